// The main screen as the user sees it, through the real programs on the scripted
// terminal: whole screens at 25 and 50 lines against golden dumps, and the panes
// following what changes on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <string>

#include "tests/host/shell/nx_run.h"
#include "tests/support/golden_screen.h"

namespace {

namespace fs = std::filesystem;
using nxtest::FrameRows;
using nxtest::Read;
using nxtest::Write;

// Every entry below `dir` (and `dir`) dated 1 December 2026, 09:30 local time, so that
// the screens do not depend on when the test ran.
void FixTimes(const fs::path& dir) {
  std::tm tm{};
  tm.tm_year = 126;
  tm.tm_mon = 11;
  tm.tm_mday = 1;
  tm.tm_hour = 9;
  tm.tm_min = 30;
  tm.tm_isdst = -1;
  const timespec when{std::mktime(&tm), 0};
  const timespec times[2] = {when, when};
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    utimensat(AT_FDCWD, entry.path().c_str(), times, AT_SYMLINK_NOFOLLOW);
  utimensat(AT_FDCWD, dir.c_str(), times, 0);
}

// The build's installation in home/, and the directory the panes show in work/data
// (its parent work/ is touched by nothing, so "<UP-DIR>" keeps its date). Drive D: is
// work/, so that the drive list has two drives to list.
struct Installation : nxtest::Tree {
  fs::path data = work / "data";
  fs::path session = root / "session";
  Installation() {
    fs::create_directories(data / "DOCS");
    fs::create_directories(data / "TOOLS");
    fs::create_directories(session);
    nxtest::CopyInstallation(home);
    SetConfig("Pause After Execution", "0");
  }
  void SetConfig(const std::string& key, const std::string& value) {
    std::string text = Read(home / "NX4.CFG");
    const size_t at = text.find("\r\n" + key + "=");
    if (at == std::string::npos) {
      text.insert(text.find("[General]\r\n") + 11, key + "=" + value + "\r\n");
    } else {
      text.replace(at + 2, text.find("\r\n", at + 2) - at - 2, key + "=" + value);
    }
    Write(home / "NX4.CFG", text, false);
  }
  void Files(int count, const std::string& prefix = "F") {
    for (int i = 1; i <= count; ++i) Write(data / (prefix + std::to_string(i) + ".TXT"), std::string(i % 7 + 1, 'x'), false);
  }
  // Runs the session with the key script; the screens it showed.
  std::string Drive(const std::string& keys, bool fiftyLines = false, const std::string& what = "") {
    SetConfig("EGA Lines", fiftyLines ? "1" : "0");
    FixTimes(work);
    std::string screens;
    nxtest::Result r = nxtest::RunScripted(*this, keys, screens,
                                           {{"NX_SESSION_DIR", session.string()},
                                            {"NX_DRIVES", "C=" + root.string() + ";D=" + work.string()},
                                            {"NX_SCREEN_ATTRS", "1"}},
                                           data);
    EXPECT_EQ(r.code, 0) << what << ": " << r.err;
    return screens;
  }
};

struct GoldenCase {
  const char* name;  // of the dump: <name>_25.txt, <name>_50.txt
  const char* keys;  // ends with "snap shown", then leaves
  int files;
};

// Each screen fault once, at both sizes.
TEST(MainScreen, GoldenScreens) {
  const GoldenCase cases[] = {
      // A brief view after the normal one: nothing of the wider panes stays between them.
      {"brief_after_normal", "I\nsnap shown\nALT+Q\n", 12},
      // The stats box after four steps through the brief views.
      {"stats_after_brief", "I\nI\nI\nI\nsnap shown\nALT+Q\n", 12},
      // 1,200 tagged files: the footers keep every figure apart.
      {"many_tagged", "CTRL+T\nsnap shown\nALT+Q\n", 1200},
      {"many_tagged_brief", "CTRL+T\nI\nsnap shown\nALT+Q\n", 1200},
      // The sort menu: its bar in the middle of its box.
      {"sort_menu", "S\nsnap shown\nESC\nALT+Q\n", 12},
      // The drive list: sizes in their columns, whatever the disk (the wait lets the
      // list, which looks for a typed drive letter while it is built, come up first).
      {"drive_list", "L\nwait 2\nsnap shown\nESC\nALT+Q\n", 12},
      // A question waits with the clock going (its seconds are masked; see below).
      {"delete_question", "END\nD\nwait 2\nsnap shown\n\"n\"\nALT+Q\n", 12},
  };
  for (const GoldenCase& c : cases) {
    for (bool fifty : {false, true}) {
      Installation t;
      t.Files(c.files);
      // The characters, then their attributes (the bar, the marked keys, the colours).
      const std::string rows = FrameRows(t.Drive(c.keys, fifty, c.name), "snap shown", true);
      const int lines = fifty ? 50 : 25;
      nxtest::ExpectGoldenScreen(rows, std::string(c.name) + (fifty ? "_50" : "_25"), 2 * lines + 1);
    }
  }
}

// The clock runs while a Y/N question waits: two seconds on, the time has moved.
TEST(MainScreen, ClockRunsWhileAQuestionWaits) {
  Installation t;
  t.Files(3);
  const std::string screens = t.Drive("END\nD\nwait 1\nsnap asked\nwait 2\nsnap later\n\"n\"\nALT+Q\n");
  const std::string asked = FrameRows(screens, "snap asked");
  const std::string later = FrameRows(screens, "snap later");
  ASSERT_NE(asked.find("? (Y/N)"), std::string::npos) << asked;
  const auto clock = [](const std::string& rows) {
    const size_t last = rows.rfind('\n', rows.size() - 2);
    return rows.substr(last + 1 + 71, 8);
  };
  ASSERT_EQ(clock(asked).substr(0, 6), "10:00:") << asked;
  ASSERT_EQ(clock(later).substr(0, 6), "10:00:") << later;
  EXPECT_GE(std::stoi(clock(asked).substr(6, 2)), 1);
  EXPECT_GE(std::stoi(clock(later).substr(6, 2)) - std::stoi(clock(asked).substr(6, 2)), 2);
}

}  // namespace

namespace {

bool Lists(const std::string& rows, const std::string& name) { return rows.find(name) != std::string::npos; }

// A delete shows in both panes at once, and a pane inside a directory that went shows
// the nearest directory above it that is still there.
TEST(MainScreen, ADeleteShowsInEveryPaneItTouched) {
  Installation t;
  t.Files(9);
  fs::create_directories(t.data / "DOCS" / "INSIDE");
  Write(t.data / "DOCS" / "INSIDE" / "NOTE.TXT", "note", false);
  // Both panes in D:\DATA; the last file deleted; then the right pane goes into
  // DOCS\INSIDE and the left one prunes DOCS.
  const std::string screens =
      t.Drive("END\nD\n\"y\"\nsnap file gone\nTAB\nHOME\nDOWN\nENTER\nDOWN\nENTER\nsnap inside\nTAB\nHOME\nDOWN\n"
              "D\n\"y\"\n\"PRUNE\"\nENTER\nsnap pruned\nALT+Q\n");
  const std::string gone = FrameRows(screens, "snap file gone");
  EXPECT_FALSE(Lists(gone, "f9      .txt")) << gone;
  EXPECT_TRUE(Lists(gone, "f8      .txt")) << gone;
  EXPECT_FALSE(fs::exists(t.data / "F9.TXT"));
  EXPECT_TRUE(Lists(FrameRows(screens, "snap inside"), "D:\\DATA\\DOCS\\INSIDE\\*.*"));
  const std::string pruned = FrameRows(screens, "snap pruned");
  EXPECT_FALSE(fs::exists(t.data / "DOCS"));
  EXPECT_FALSE(Lists(pruned, "DOCS")) << pruned;
  // The right pane's title: the directory above the one that went.
  EXPECT_EQ(pruned.substr(0, pruned.find('\n')).substr(40), " D:\\DATA\\*.*                            ") << pruned;
}

// More than 1,000 entries are sorted when "Sort Limit" says so (the shipped
// configuration: the pane's capacity); without it the pane stays in reading order.
TEST(MainScreen, SortLimit) {
  for (bool shipped : {true, false}) {
    Installation t;
    t.Files(5000);
    if (!shipped) {
      std::string config = Read(t.home / "NX4.CFG");
      const size_t at = config.find("Sort Limit=32767\r\n");
      ASSERT_NE(at, std::string::npos);
      Write(t.home / "NX4.CFG", config.erase(at, 18), false);
    }
    const std::string screens = t.Drive("snap shown\nALT+Q\n");
    const std::string rows = FrameRows(screens, "snap shown");
    const bool sorted = rows.find("│f1      .txt│") != std::string::npos &&
                        rows.find("│f10     .txt│") != std::string::npos &&
                        rows.find("│f100    .txt│") != std::string::npos &&
                        rows.find("│f1000   .txt│") != std::string::npos;
    EXPECT_EQ(sorted, shipped) << rows;
    // 5,000 files and 2 directories; the parent entry is not counted.
    EXPECT_TRUE(Lists(rows, "   0/5002 ")) << rows;
  }
}

// The program pauses after a command the user typed, never after the viewer or the
// editor (the configured ones, whichever way they are started).
TEST(MainScreen, NoPauseAfterTheViewer) {
  struct Case {
    const char* command;
    bool pauses;
  } cases[] = {{"ECHO typed", true}, {"SHOWIT F1.TXT", false}, {"NXEDIT F1.TXT", false}};
  for (const Case& c : cases) {
    Installation t;
    t.Files(3);
    t.SetConfig("Pause After Execution", "1");
    t.SetConfig("viewer", "SHOWIT %F");
    t.SetConfig("editor", "NXEDIT %F");
    Write(t.home / "SHOWIT.BAT", "@ECHO OFF\nECHO shown %1\n");
    Write(t.home / "NXEDIT.BAT", "@ECHO OFF\nECHO edited %1\n");
    const std::string screens =
        t.Drive(std::string("X\n\"") + c.command + "\"\nENTER\n" + (c.pauses ? "SPACE\n" : "") + "ALT+Q\n");
    EXPECT_EQ(Lists(screens, "=== host screen: *any key*"), c.pauses) << c.command;
  }
}

}  // namespace
