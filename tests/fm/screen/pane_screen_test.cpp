// Both panes read from a real tree and drawn through the scripted terminal, in every
// view mode, and read back from the screen cell by cell.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/colours.h"
#include "common/device_services.h"
#include "common/dos_services.h"
#include "common/text_screen.h"
#include "fm/panes/pane.h"
#include "fm/screen/pane_display.h"

namespace fs = std::filesystem;

namespace {

std::string Row(int row, int from = 1, int to = 80) {
  std::string s;
  for (int c = from; c <= to; ++c) s += static_cast<char>(ScreenCharAt(row, c));
  return s;
}

// Attributes of the colour names at their defaults.
constexpr uint8_t kNormal = 0x13, kHidden = 0x1E, kCursor = 0x70, kHeader = 0x30, kFooter = 0x30,
                  kExe = 0x17, kDirectory = 0x13;

// Drive C: is a temporary tree holding the panes' directories; the program's own
// directory is on no drive, so the pane files live in the root of C:.
class PaneScreen : public testing::Test {
 protected:
  static inline fs::path root;

  static void MakeFile(const fs::path& path, const std::string& text = "x") {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }

  static void SetUpTestSuite() {
    root = fs::path(testing::TempDir()) / ("nxscreen-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::path tree = root / "TREE";
    MakeFile(tree / "README.TXT", "hello");
    MakeFile(tree / "GO.BAT", "@echo off");
    MakeFile(tree / ".profile", "hidden by its dot");
    MakeFile(tree / "Quarterly Report For The Board.text", "long");
    MakeFile(tree / "RO.TXT", "read only");
    fs::permissions(tree / "RO.TXT", fs::perms::owner_read | fs::perms::group_read);
    // Names no DOS ever had: control characters, bytes that are not UTF-8, letters
    // code page 437 has and letters it lacks.
    for (const char* name : {"line\nbreak.txt", "tab\there", "\xff\xfe.bin", "caf\xc3\xa9.txt",
                             "\xe5\x90\x8d\xe5\x89\x8d.txt"})
      MakeFile(tree / name);
    fs::create_directories(tree / "SUB");
    fs::create_directories(tree / "A Long Directory Name");
    int fd = open((tree / "SPARSE.DAT").c_str(), O_CREAT | O_WRONLY, 0644);
    EXPECT_EQ(ftruncate(fd, 3LL << 30), 0);
    close(fd);
    fs::path big = root / "BIG";
    fs::create_directories(big);
    for (int i = 0; i < 40000; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%07d.TXT", i);
      close(open((big / name).c_str(), O_CREAT | O_WRONLY, 0644));
    }
    std::ofstream(root / "keys") << "";
    setenv("NX_DRIVES", ("C=" + root.string()).c_str(), 1);
    unsetenv("NX_SESSION");
    setenv("NX_KEYS", (root / "keys").c_str(), 1);
    setenv("NX_SCREEN", (root / "screen").c_str(), 1);
    setenv("NX_KEYS_STATE", (root / "state").c_str(), 1);
    StartServices();
    StopDevices();
    ASSERT_TRUE(StartDevices());
    LoadColours();
    SetScreenRows(25);
    ASSERT_EQ(OpenPaneFiles(), 0);
    gPanes = PaneState{};
    gPanes.pane[0].directory = "C:\\TREE";
    gPanes.pane[1].directory = "C:\\BIG";
    ReadPane(0);
    ReadPane(1);
  }
  static void TearDownTestSuite() {
    ClosePaneFiles();
    fs::remove_all(root);
  }

  void Draw(int mode) {
    SetTextColours(7, 0);
    ClearScreen();
    DrawPane(0, mode);
    DrawPane(1, mode);
  }
  // The row of the left pane that shows `name` in columns 2-13, or 0.
  int RowOf(std::string_view name, int from = 2, int width = 12) {
    for (int r = 2; r <= 22; ++r)
      if (Row(r, from, from + width - 1).starts_with(name)) return r;
    return 0;
  }
};

TEST_F(PaneScreen, ReadsBothPanes) {
  EXPECT_EQ(gPanes.pane[0].count, 14);  // eleven files, two directories, the parent
  EXPECT_EQ(gPanes.pane[1].count, kMaxPaneEntries);
  EXPECT_EQ(gPanes.pane[0].totalBytes, 5 + 9 + 17 + 4 + 9 + 5 + (3LL << 30));  // the real size of the 3 GiB file
  EXPECT_EQ(gPanes.pane[0].driveLine.size(), 23u);
  EXPECT_EQ(gPanes.pane[0].driveLine.substr(0, 3), "C: ");
}

TEST_F(PaneScreen, NormalMode) {
  gPanes.current = 0;
  gPanes.pane[0].cursor = 1;
  Draw(kModeNormal);
  EXPECT_EQ(Row(1, 1, 40), " " + std::string("C:\\TREE\\*.*") + std::string(27, ' ') + " ");
  EXPECT_EQ(ScreenAttributeAt(1, 1), kHeader);
  EXPECT_EQ(ScreenAttributeAt(1, 41), kNormal);  // the inactive pane's title
  // Sorted by name: the parent, the directories, then the files.
  EXPECT_EQ(Row(2, 1, 40), "\xB3<UP-DIR>    \xB3 <SUB-DIR>\xB3" + Row(2, 26, 33) + "\xB3" + Row(2, 35, 39) + "\xB3");
  EXPECT_EQ(ScreenAttributeAt(2, 2), kCursor);
  int sub = RowOf("SUB ");
  ASSERT_GT(sub, 0);
  EXPECT_EQ(ScreenAttributeAt(sub, 2), kDirectory);
  int go = RowOf("go      .bat");
  ASSERT_GT(go, sub);
  EXPECT_EQ(ScreenAttributeAt(go, 2), kExe);
  int sparse = RowOf("sparse  .dat");
  ASSERT_GT(sparse, 0);
  EXPECT_EQ(Row(sparse, 15, 24), "  2,147 MB");
  // The dot file: an alias, hidden, its first letter upper-cased.
  int hidden = 0;
  for (int r = 2; r <= 22; ++r)
    if (ScreenAttributeAt(r, 2) == kHidden) hidden = r;
  ASSERT_GT(hidden, 0);
  EXPECT_TRUE(std::isupper(ScreenCharAt(hidden, 2))) << Row(hidden);
  // Blank rows below the last entry, the footer and the bottom lines.
  EXPECT_EQ(Row(16, 1, 40), "\xB3            \xB3          \xB3        \xB3     \xB3");
  // 14 entries, the parent entry not counted.
  EXPECT_EQ(Row(23, 1, 34), "   0/  13           0/ 3,221,225K ");
  EXPECT_EQ(ScreenAttributeAt(23, 1), kFooter);
  EXPECT_EQ(Row(24, 2, 4), "C: ");
  EXPECT_EQ(Row(24, 28, 52), "F1:HELP  I:INFO  F10:MENU");
  EXPECT_EQ(Row(25, 1, 10), "NXFM V3.74");
  // The right pane: 32,767 entries in reading order, the count in thousands.
  EXPECT_EQ(Row(1, 41, 80), " " + std::string("C:\\BIG\\*.*") + std::string(28, ' ') + " ");
  EXPECT_EQ(Row(2, 42, 53), "<UP-DIR>    ");
  EXPECT_EQ(Row(23, 41, 50), "   0/ 32K ");
  EXPECT_EQ(Row(24, 57, 59), "C: ");
}

TEST_F(PaneScreen, AttributesInsteadOfTime) {
  gPanes.pane[0].showAttributes = true;
  Draw(kModeNormal);
  gPanes.pane[0].showAttributes = false;
  int ro = RowOf("ro      .txt");
  ASSERT_GT(ro, 0);
  EXPECT_EQ(Row(ro, 35, 39), " RA..");
  int hidden = 0;
  for (int r = 2; r <= 22; ++r)
    if (ScreenAttributeAt(r, 2) == kHidden) hidden = r;
  EXPECT_EQ(Row(hidden, 35, 39), " .A.H");
}

TEST_F(PaneScreen, BriefModes) {
  for (int mode : {kModeBriefSimpleHelp, kModeBriefNormalHelp, kModeBriefHotkeys}) {
    Draw(mode);
    EXPECT_EQ(Row(1, 1, 25), " " + std::string("C:\\TREE\\*.*") + std::string(12, ' ') + " ") << mode;
    EXPECT_EQ(Row(2, 1, 25), "\xB3<UP-DIR>    \xB3 <SUB-DIR>\xB3");
    EXPECT_EQ(Row(2, 56, 80), "\xB3<UP-DIR>    \xB3 <SUB-DIR>\xB3");
    EXPECT_EQ(Row(23, 1, 19), "  13  3,221,225K   ");
    EXPECT_EQ(Row(23, 56, 74), " 32K           0   ");
    EXPECT_EQ(Row(2, 26, 55), std::string(30, ' ')) << "the help column is left alone";
  }
}

TEST_F(PaneScreen, StatsMode) {
  Draw(kModeStats);
  EXPECT_EQ(Row(17, 1, 40), "\xB3            \xB3          \xB3        \xB3     \xB3");
  EXPECT_EQ(Row(18, 1, 2), "\xC3\xC4");
  EXPECT_EQ(Row(19, 1, 40), "\xB3   13 total files       3,221,225,521 \xB3");
  EXPECT_EQ(Row(20, 1, 40), "\xB3    0 tagged files                  0 \xB3");
  EXPECT_EQ(Row(21, 1, 22), "\xB3 Total bytes on disk ");
  EXPECT_EQ(Row(23, 1, 2), "\xC0\xC4");
  EXPECT_EQ(Row(19, 41, 80), "\xB3  32K total files                   0 \xB3");
}

TEST_F(PaneScreen, LongNameMode) {
  Draw(kModeLongNames);
  EXPECT_EQ(Row(2, 1, 40), "\xB3<up-dir>" + std::string(30, ' ') + "\xB3");
  bool report = false, directory = false;
  for (int r = 2; r <= 22; ++r) {
    std::string shown = Row(r, 2, 39);
    report = report || shown == "Quarterly Report For The Board.text   ";
    directory = directory || shown.starts_with("A LONG DIRECTORY NAME") || shown.starts_with("A Long Directory Name");
  }
  EXPECT_TRUE(report) << Row(9);
  EXPECT_TRUE(directory);
  // Strange names stay inside their row, in code page 437 where it has the letters.
  bool cafe = false;
  for (int r = 1; r <= 25; ++r) {
    cafe = cafe || Row(r, 2, 39).starts_with("caf\x82.txt ");
    if (r >= 2 && r <= 22) {
      EXPECT_EQ(ScreenCharAt(r, 1), 0xB3) << r;
      EXPECT_EQ(ScreenCharAt(r, 40), 0xB3) << r;
    }
  }
  EXPECT_TRUE(cafe);
  // Under DOS 6.22 there are no long names: the short ones stay.
  setenv("NX_DOS_VERSION", "6.22", 1);
  Draw(kModeLongNames);
  unsetenv("NX_DOS_VERSION");
  bool alias = false;
  for (int r = 2; r <= 22; ++r) alias = alias || Row(r, 2, 39).starts_with("QUA~") || Row(r, 2, 39).starts_with("qua~");
  EXPECT_TRUE(alias);
  // A global list cannot show long names: the view becomes the normal one.
  gPanes.infoMode = kModeLongNames;
  gPanes.pane[1].source = std::string(kGlobalSource);
  DrawPane(1, kModeLongNames);
  gPanes.pane[1].source.clear();
  EXPECT_EQ(gPanes.infoMode, kModeNormal);
}

}  // namespace
