// The tree navigator, the global search and the file information box in the real file
// manager: nx runs NX4MAIN with keys from a script; the disk (stat, getfattr, find),
// the tree file and the window settings show what the keys did.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "tests/host/shell/nx_run.h"
#include "tests/support/shell.h"

namespace {

namespace fs = std::filesystem;
using nxtest::LineValue;
using nxtest::Read;
using nxtest::Write;

struct Installation : nxtest::Tree {
  Installation() {
    nxtest::CopyInstallationAskingNothing(home);
    fs::create_directories(session);
  }
  nxtest::Result Drive(const std::string& keys) {
    auto r = nxtest::RunScripted(*this, keys, screens,
                                 {{"NX_SESSION_DIR", session.string()}, {"NX_DRIVES", "C=" + root.string()}});
    ini = Read(session / "NX4.INI");
    return r;
  }
  bool Saw(const std::string& text) const { return screens.find(text) != std::string::npos; }
  void AppendToConfig(const std::string& text) { Write(home / "NX4.CFG", Read(home / "NX4.CFG") + text, false); }
  // The paths of the tree file of C:, one a line.
  std::string TreePaths() const {
    const std::string bytes = Read(home / "NXTREE-C.TRE");
    std::string out;
    for (size_t at = 0; at + 118 <= bytes.size(); at += 118) {
      std::string path = bytes.substr(at + 38, 80);
      path.erase(path.find_last_not_of(' ') + 1);
      out += path + "\n";
    }
    return out;
  }
  fs::path session = root / "session";
  std::string screens, ini;
};

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The work directory holds ALPHA (with INNER), BETA (with a file) and GAMMA, which is
// secured. The navigator opens on C:\WORK, whose children follow it in the tree.
TEST(TreeKeys, TheNavigatorPicksMakesPrunesAndFollows) {
  Installation t;
  fs::create_directories(t.work / "ALPHA" / "INNER");
  fs::create_directories(t.work / "BETA");
  fs::create_directories(t.work / "GAMMA");
  Write(t.work / "BETA" / "ONLYBETA.TXT", "beta\n");
  t.AppendToConfig("\r\n[Secure Paths]\r\nC:\\WORK\\GAMMA=YES\r\n");
  auto r = t.Drive(
      // No tree file yet: Q scans the drive first (the wait lets the scan look at the
      // keyboard without taking a key), then shows it with the cursor on C:\WORK.
      "\"q\"\nwait 0.5\nDOWN\nENTER\n"  // pick: the pane goes to C:\WORK\ALPHA
      "\"q\"\nINS\n\"new\"\nENTER\n"    // make C:\WORK\ALPHA\NEW
      "ALT+V\n\"BE\"\n"                 // follow: the right pane shows BETA
      "snap following\n"
      "ALT+V\nDEL\n\"prune\"\nENTER\n"  // prune BETA, where the right pane is
      "\"GA\"\nDEL\n"                   // GAMMA is secured: it stays
      "ESC\nALT+Q\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(t.Saw("Scanning directory tree for drive C:"));
  EXPECT_EQ(LineValue(t.ini, "Directory left"), "C:\\WORK\\ALPHA");
  EXPECT_TRUE(fs::is_directory(t.work / "ALPHA" / "NEW"));
  EXPECT_FALSE(fs::exists(t.work / "BETA"));
  EXPECT_TRUE(fs::is_directory(t.work / "GAMMA"));
  // The other pane was in BETA: it moved to the parent before BETA went.
  EXPECT_EQ(LineValue(t.ini, "Directory right"), "C:\\WORK");
  const size_t follow = t.screens.find("=== ") == std::string::npos ? 0 : t.screens.find("snap following");
  ASSERT_NE(follow, std::string::npos);
  EXPECT_TRUE(Holds(t.screens.substr(follow, 81 * 30), "onlybeta") ||
              Holds(t.screens.substr(follow, 81 * 30), "ONLYBETA"))
      << t.screens.substr(follow, 81 * 30);
  // The tree file follows what the navigator did.
  const std::string tree = t.TreePaths();
  EXPECT_TRUE(Holds(tree, "C:\\WORK\\ALPHA\\NEW\\\n")) << tree;
  EXPECT_FALSE(Holds(tree, "C:\\WORK\\BETA\\")) << tree;
  EXPECT_TRUE(Holds(tree, "C:\\WORK\\GAMMA\\\n")) << tree;
}

// A drive whose tree file cannot be written (a directory stands in its place): the
// error is told and no empty tree is shown.
TEST(TreeKeys, ATreeFileThatCannotBeWrittenIsReported) {
  Installation t;
  fs::create_directories(t.home / "NXTREE-C.TRE");
  auto r = t.Drive("\"q\"\nwait 0.5\nsnap error\nENTER\nsnap after\nALT+Q\n");
  EXPECT_EQ(r.code, 0) << r.err;
  const size_t error = t.screens.find("snap error"), after = t.screens.find("snap after");
  ASSERT_NE(after, std::string::npos);
  EXPECT_TRUE(Holds(t.screens.substr(error, after - error), "Error writing tree file")) << t.screens.substr(error, 4000);
  // Back in the panes, not in a tree.
  EXPECT_FALSE(Holds(t.screens.substr(after, 81 * 27), "F2:Rescan")) << t.screens.substr(after, 81 * 27);
  EXPECT_TRUE(fs::is_directory(t.home / "NXTREE-C.TRE"));
}

// G over a tree file written by hand: C:\WORK\GONE is in it but not on the disk.
TEST(TreeKeys, GotoDirectoryByTheBeginningOfItsName) {
  Installation t;
  fs::create_directories(t.work / "GAMMA");
  std::string tree;
  for (const char* path : {"C:\\", "C:\\WORK\\", "C:\\WORK\\GAMMA\\", "C:\\WORK\\GONE\\"}) {
    std::string record = std::string(38, ' ') + path;
    record.resize(118, ' ');
    tree += record;
  }
  Write(t.home / "NXTREE-C.TRE", tree, false);
  auto r = t.Drive(
      "\"g\"\n\"g\"\nENTER\nsnap menu\nDOWN\nENTER\n"  // two found; GONE chosen: not there any more
      "snap after gone\n"
      "\"g\"\n\"gam\"\nENTER\n"                        // one found: the pane goes there
      "ALT+Q\n");
  EXPECT_EQ(r.code, 0) << r.err;
  const size_t menu = t.screens.find("snap menu"), gone = t.screens.find("snap after gone");
  ASSERT_NE(gone, std::string::npos);
  const std::string shown = t.screens.substr(menu, gone - menu);
  EXPECT_TRUE(Holds(shown, "C:\\WORK\\GAMMA") && Holds(shown, "C:\\WORK\\GONE")) << shown;
  EXPECT_TRUE(Holds(t.screens.substr(gone, 81), "snap after gone"));
  EXPECT_TRUE(Holds(t.screens.substr(gone, 81 * 2), " C:\\WORK\\*.*")) << t.screens.substr(gone, 81 * 3);
  EXPECT_EQ(LineValue(t.ini, "Directory left"), "C:\\WORK\\GAMMA");
}

// The global search over the work tree, stopped with ESC at once, then again in full.
TEST(TreeKeys, AGlobalSearchStoppedWithEscAndTheNextFindsFiles) {
  Installation t;
  fs::create_directories(t.work / "SUB" / "DEEPER");
  Write(t.work / "SUB" / "FOUND.TXT", "x\n");
  Write(t.work / "SUB" / "DEEPER" / "ALSO.TXT", "x\n");
  Write(t.work / "OTHER.DAT", "x\n");
  auto r = t.Drive(
      // Scope "Current directory only" (the bar starts on row 3); ESC at once stops
      // the search below C:\WORK.
      "CTRL+G\nCTRL+Y\n\"*.TXT\"\nENTER\nUP\nUP\nENTER\nESC\n"
      "snap after the stop\n"
      "CTRL+G\n"  // leaves the global list
      "CTRL+G\nCTRL+Y\n\"*.TXT\"\nENTER\nUP\nUP\nENTER\nwait 0.5\n"
      "snap complete\n"
      "END\nCTRL+HOME\n"  // to the directory of the last entry
      "ALT+Q\n");
  EXPECT_EQ(r.code, 0) << r.err;
  const size_t stopped = t.screens.find("snap after the stop"), complete = t.screens.find("snap complete");
  ASSERT_NE(stopped, std::string::npos);
  ASSERT_NE(complete, std::string::npos);
  const std::string first = t.screens.substr(stopped, complete - stopped);
  const std::string second = t.screens.substr(complete, 81 * 27);
  EXPECT_FALSE(Holds(first, "found") || Holds(first, "FOUND")) << first;
  EXPECT_TRUE(Holds(second, "found") || Holds(second, "FOUND")) << second;
  EXPECT_TRUE(Holds(second, "also") || Holds(second, "ALSO")) << second;
  // CTRL+HOME went to the found file's own directory.
  const std::string left = LineValue(t.ini, "Directory left");
  EXPECT_TRUE(left == "C:\\WORK\\SUB" || left == "C:\\WORK\\SUB\\DEEPER") << left;
}

// Two of three files tagged get a new date, time and attributes from CTRL+A; an
// impossible date is asked again. A on the third shows its CRC.
TEST(TreeKeys, TheInformationBoxWritesTheTaggedFiles) {
  Installation t;
  Write(t.work / "F1.TXT", "one\n");
  Write(t.work / "F2.TXT", "two\n");
  Write(t.work / "F3.TXT", "123456789", false);
  const std::string untouched = nxtest::Shell("stat -c %Y '" + (t.work / "F3.TXT").string() + "'");
  auto r = t.Drive(
      "DOWN\n\"t\"\n\"t\"\n"                              // F1 and F2 tagged
      "CTRL+A\n"                                          // bar on DATE
      "ENTER\nCTRL+Y\n\"31/02/97\"\nENTER\n"              // no such day: asked again
      "snap asked again\n"
      "CTRL+Y\n\"05/03/97\"\nENTER\n"                     //
      "DOWN\nENTER\nCTRL+Y\n\"13:45\"\nENTER\n"           // TIME
      "DOWN\nENTER\nDOWN\nENTER\n"                        // READ ONLY and HIDDEN on
      "DOWN\nDOWN\nDOWN\nDOWN\nENTER\n"                   // WRITE ATTRIBUTES
      "END\n\"a\"\nsnap crc\nESC\n"
      "ALT+Q\n");
  EXPECT_EQ(r.code, 0) << r.err;
  const size_t again = t.screens.find("snap asked again");
  ASSERT_NE(again, std::string::npos);
  EXPECT_TRUE(Holds(t.screens.substr(again, 81 * 27), "Enter new date"));
  EXPECT_TRUE(Holds(t.screens.substr(again, 81 * 27), "31/02/97"));
  for (const char* name : {"F1.TXT", "F2.TXT"}) {
    const std::string path = (t.work / name).string();
    EXPECT_EQ(nxtest::Shell("TZ=" + std::string(getenv("TZ") ? getenv("TZ") : "") +
                            " date -d @$(stat -c %Y '" + path + "') '+%Y-%m-%d %H:%M:%S'"),
              "1997-03-05 13:45:00\n")
        << name;
    EXPECT_EQ(nxtest::Shell("stat -c %A '" + path + "' | cut -c3"), "-\n") << name << " is read-only";
    const std::string attributes = nxtest::Shell("getfattr --only-values -n user.DOSATTRIB '" + path + "' 2>/dev/null");
    // Hidden set and archive kept as the new file had it; read-only is the write bit.
    EXPECT_EQ(attributes, "0x22") << name;
  }
  EXPECT_EQ(nxtest::Shell("stat -c %Y '" + (t.work / "F3.TXT").string() + "'"), untouched);
  const size_t crc = t.screens.find("snap crc");
  ASSERT_NE(crc, std::string::npos);
  EXPECT_TRUE(Holds(t.screens.substr(crc, 81 * 27), "CRC -873187034")) << t.screens.substr(crc, 81 * 27);
}

}  // namespace
