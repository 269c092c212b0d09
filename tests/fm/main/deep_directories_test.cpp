// Deep directories in the running file manager: nx started far below DOS's limits, the
// panes going down and up through them, commands run there, and whole trees copied,
// moved and pruned there. DOS names a current directory in 64 characters; the host
// gives deep directories' ancestors drive letters of their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/host/shell/nx_run.h"

namespace {

namespace fs = std::filesystem;
using nxtest::LineValue;
using nxtest::Read;
using nxtest::Write;

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A copy or delete looks at the keyboard now and then while it works: time passes for
// those looks, so that they take no key of the script.
const std::string kWhileItWorks = "wait 300\n";


struct Installation : nxtest::Tree {
  Installation() {
    nxtest::CopyInstallationAskingNothing(home);
    std::string config = Read(home / "NX4.CFG");
    const size_t at = config.find("[General]\r\n");
    config.insert(at + 11, "Pause After Execution=0\r\n");
    Write(home / "NX4.CFG", config, false);
    fs::create_directories(root / "z");
    fs::create_directories(root / "y");
    fs::create_directories(session);
  }
  // The user's own Z: and Y: are never taken for deep directories.
  std::string Drives() const {
    return "C=" + root.string() + ";Z=" + (root / "z").string() + ";Y=" + (root / "y").string();
  }
  nxtest::Result Drive(const std::string& keys, const fs::path& cwd, const std::string& drives = "") {
    auto r = nxtest::RunScripted(*this, keys, screens,
                                 {{"NX_SESSION_DIR", session.string()},
                                  {"NX_DRIVES", drives.empty() ? Drives() : drives}},
                                 cwd);
    ini = Read(session / "NX4.INI");
    return r;
  }
  // Directories below `base` until the host path is at least `length` characters long,
  // 8.3 names and long names by turns.
  fs::path DeepDirectory(const fs::path& base, size_t length) const {
    fs::path path = base;
    for (int i = 1; path.string().size() - root.string().size() < length; ++i) {
      path /= i % 2 ? "LEVEL" + std::to_string(i) : "a long directory name " + std::to_string(i);
    }
    fs::create_directories(path);
    return path;
  }
  fs::path session = root / "session";  // the session's own files
  std::string screens, ini;
};

// The drive letter of a pane's directory as NX4.INI keeps it ("Directory left").
char PaneDrive(const std::string& ini, const char* key = "Directory left") {
  const std::string dir = LineValue(ini, key);
  return dir.empty() ? 0 : dir[0];
}

TEST(DeepDirectories, StartedDeepThePanesOpenThere) {
  for (size_t depth : {140u, 300u}) {
    Installation t;
    const fs::path deep = t.DeepDirectory(t.work, depth);
    Write(deep / "MARKER.TXT", "here\n");
    auto r = t.Drive("ALT+Q\n", deep);
    EXPECT_EQ(r.code, 0) << depth << r.err;
    const std::string left = LineValue(t.ini, "Directory left");
    EXPECT_LE(left.size(), 66u) << left;
    for (const char* key : {"Directory left", "Directory right"}) {
      const char drive = PaneDrive(t.ini, key);
      EXPECT_NE(drive, 'C') << depth;
      EXPECT_NE(drive, 'Z') << depth;
      EXPECT_NE(drive, 'Y') << depth;
    }
    EXPECT_TRUE(Holds(t.screens, "marker  .txt") || Holds(t.screens, "MARKER  .TXT")) << depth << t.screens;
    // The pane header names the directory on that drive; the drive line, which
    // directory the drive stands for.
    EXPECT_TRUE(Holds(t.screens, left)) << depth << " " << left;
    EXPECT_TRUE(Holds(t.screens, left.substr(0, 2) + " \u2192")) << t.screens;
    EXPECT_FALSE(Holds(t.screens, "(no label)"));
  }
}

// From C:\ down 30 levels with ENTER, and back up with ESC to C:\.
TEST(DeepDirectories, DownThirtyLevelsAndBackUp) {
  Installation t;
  fs::path c = t.root / "c";
  fs::path path = c;
  for (int i = 1; i <= 30; ++i) path /= "LEVEL" + std::to_string(i < 10 ? 10 + i : i) + "X";
  fs::create_directories(path);
  const std::string drives = "C=" + c.string() + ";D=" + t.root.string() + ";Z=" + (t.root / "z").string() +
                             ";Y=" + (t.root / "y").string();
  // Every directory holds one entry below <UP-DIR> (none at a root): DOWN, ENTER.
  std::string down, up;
  for (int i = 0; i < 30; ++i) down += "DOWN\nENTER\n";
  for (int i = 0; i < 30; ++i) up += "ESC\n";
  auto r = t.Drive(down + "ALT+Q\n", c, drives);
  EXPECT_EQ(r.code, 0) << r.err;
  const std::string bottom = LineValue(t.ini, "Directory left");
  EXPECT_TRUE(bottom.ends_with("\\LEVEL30X")) << bottom;
  EXPECT_NE(bottom[0], 'C');
  EXPECT_NE(bottom[0], 'Z');
  EXPECT_NE(bottom[0], 'Y');
  EXPECT_FALSE(Holds(t.screens, "Error changing directory"));
  r = t.Drive(down + up + "ALT+Q\n", c, drives);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(LineValue(t.ini, "Directory left"), "C:");
  EXPECT_EQ(LineValue(t.ini, "Cursor left"), " 1 ");  // on LEVEL11X
  EXPECT_FALSE(Holds(t.screens, "Error changing directory"));
  // The drives given to deep directories are listed as such while they are in use, and
  // are gone when the session ends: a new session lists none.
  r = t.Drive(down + "L\nwait 3\nESC\nALT+Q\n", c, drives);
  EXPECT_TRUE(Holds(t.screens, "SUBST ")) << t.screens;
  r = t.Drive("L\nwait 3\nESC\nALT+Q\n", c, drives);
  EXPECT_TRUE(Holds(t.screens, "[ SELECT DRIVE"));
  EXPECT_FALSE(Holds(t.screens, "SUBST "));
}

// X and ENTER on a program in a directory 200 characters deep run there.
TEST(DeepDirectories, CommandsRunInTheDeepDirectory) {
  Installation t;
  const fs::path deep = t.DeepDirectory(t.work, 200);
  Write(deep / "MARKER.TXT", "marker\n");
  Write(deep / "RUN.BAT", "@ECHO OFF\nECHO ran > RAN.TXT\n");
  // The full DOS paths a command is given (%D%P: the substitute drive and directory)
  // name the files there.
  auto r = t.Drive(
      "X\n\"ECHO made > MADE.TXT\"\nENTER\nX\n\"/bin/cp MARKER.TXT COPIED.TXT\"\nENTER\n"
      "X\n\"/bin/cp %D%PMARKER.TXT %D%PFULL.TXT\"\nENTER\nALT+Q\n",
      deep);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Read(deep / "MADE.TXT"), "made \r\n");
  EXPECT_EQ(Read(deep / "COPIED.TXT"), "marker\r\n");
  EXPECT_EQ(Read(deep / "FULL.TXT"), "marker\r\n") << t.screens;
  // The panes came back where they were.
  EXPECT_NE(PaneDrive(t.ini), 'C');
  // ENTER on the batch file: <UP-DIR>, MARKER.TXT, RUN.BAT.
  r = t.Drive("END\nENTER\nALT+Q\n", deep);
  EXPECT_EQ(Read(deep / "RAN.TXT"), "ran \r\n") << t.screens;
  EXPECT_FALSE(fs::exists(t.root / "RAN.TXT"));
}

// A 20-level tree with long names at every level, deep below a directory that already
// passes DOS's limits: copied into another deep directory, moved there, and pruned.
TEST(DeepDirectories, TreesCopiedMovedAndPrunedAtAnyDepth) {
  Installation t;
  const fs::path deep = t.DeepDirectory(t.work, 120);
  fs::path level = deep / "TREE";
  for (int i = 1; i <= 20; ++i) {
    fs::create_directories(level);
    Write(level / ("Notes of level " + std::to_string(i) + ".txt"), "level " + std::to_string(i) + "\n");
    Write(level / "DATA.BIN", std::string(static_cast<size_t>(i) * 100, static_cast<char>('a' + i)));
    level /= i % 2 ? "SUB" + std::to_string(i) : "sub directory " + std::to_string(i);
  }
  fs::create_directories(level);
  fs::copy(deep / "TREE", t.root / "pristine", fs::copy_options::recursive);
  fs::create_directories(deep / "INTO");
  fs::create_directories(deep / "MOVED");
  const std::string diff = "diff -r '" + (t.root / "pristine").string() + "' '";
  // Panes: <UP-DIR>, INTO, MOVED, TREE. The right pane goes into INTO; TREE is copied.
  auto r = t.Drive("TAB\nDOWN\nENTER\nTAB\nEND\n\"c\"\nENTER\n" + kWhileItWorks + "ALT+Q\n", deep);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(std::system((diff + (deep / "INTO" / "TREE").string() + "'").c_str()), 0) << t.screens;
  EXPECT_FALSE(Holds(t.screens, "Error"));
  // Moved into MOVED: the tree is there whole and gone from where it was.
  r = t.Drive("TAB\nDOWN\nDOWN\nENTER\nTAB\nEND\n\"m\"\nENTER\n" + kWhileItWorks + "ALT+Q\n", deep);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(std::system((diff + (deep / "MOVED" / "TREE").string() + "'").c_str()), 0) << t.screens;
  EXPECT_FALSE(fs::exists(deep / "TREE"));
  // Pruned: nothing is left of the copy.
  r = t.Drive("DOWN\nENTER\nDOWN\n\"d\"\n\"PRUNE\"\nENTER\n" + kWhileItWorks + "ALT+Q\n", deep);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(fs::exists(deep / "INTO" / "TREE")) << t.screens;
  EXPECT_TRUE(fs::is_empty(deep / "INTO"));
  EXPECT_FALSE(Holds(t.screens, "Error"));
}

// 120 levels of 8-character names: far more than the free drive letters could name at
// once. Copied (identical to diff -r, the user's Z: and Y: untouched) and pruned.
TEST(DeepDirectories, TreesDeeperThanTheFreeLetters) {
  Installation t;
  fs::path level = t.work / "TREE";
  for (int i = 1; i <= 120; ++i) {
    level /= "LVL" + std::to_string(10000 + i).substr(1);
    fs::create_directories(level);
    Write(level / "LEVEL.TXT", "level " + std::to_string(i) + "\n");
  }
  fs::copy(t.work / "TREE", t.root / "pristine", fs::copy_options::recursive);
  fs::create_directories(t.work / "INTO");
  Write(t.root / "z" / "OWN.TXT", "z\n", false);
  // Panes: <UP-DIR>, INTO, TREE. The right pane goes into INTO; TREE is copied.
  auto r = t.Drive("TAB\nDOWN\nENTER\nTAB\nEND\n\"c\"\nENTER\n" + kWhileItWorks + "ALT+Q\n", t.work);
  EXPECT_EQ(r.code, 0) << r.err;
  const std::string diff = "diff -r '" + (t.root / "pristine").string() + "' '";
  EXPECT_EQ(std::system((diff + (t.work / "INTO" / "TREE").string() + "'").c_str()), 0);
  EXPECT_FALSE(Holds(t.screens, "Error"));
  EXPECT_EQ(Read(t.root / "z" / "OWN.TXT"), "z\n");
  EXPECT_TRUE(fs::is_empty(t.root / "y"));
  r = t.Drive("DOWN\nENTER\nDOWN\n\"d\"\n\"PRUNE\"\nENTER\n" + kWhileItWorks + "ALT+Q\n", t.work);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(fs::is_empty(t.work / "INTO")) << t.screens;
  EXPECT_FALSE(Holds(t.screens, "Error"));
  EXPECT_EQ(std::system((diff + (t.work / "TREE").string() + "'").c_str()), 0);
}

}  // namespace
