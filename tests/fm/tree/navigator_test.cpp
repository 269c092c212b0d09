// The tree navigator's geometry and look-ups, and the drive menu in the scripted
// terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/dos_services.h"
#include "fm/tree/scan_drive.h"
#include "fm/tree/tree_navigator.h"
#include "tests/support/scripted_screen.h"

namespace {

TEST(Navigator, LayoutByPaneAndDisplayMode) {
  struct Case {
    int side, mode, width, column;
  } cases[] = {{0, 0, 38, 1}, {1, 0, 38, 41}, {0, 1, 23, 1}, {1, 2, 23, 56}, {1, 3, 23, 56}, {1, 4, 38, 41}};
  for (const Case& c : cases) {
    const NavigatorLayout layout = NavigatorLayoutOf(c.side, c.mode, 45);
    EXPECT_EQ(layout.width, c.width) << c.side << " " << c.mode;
    EXPECT_EQ(layout.column, c.column) << c.side << " " << c.mode;
    EXPECT_EQ(layout.rows, 45);
  }
}

std::vector<TreeRecord> Records(const std::vector<std::string>& paths) {
  std::vector<TreeRecord> records;
  for (const std::string& p : paths) records.push_back({"", p});
  return records;
}

TEST(Navigator, SpeedSearchAndTheCursorsRecord) {
  const std::vector<TreeRecord> records =
      Records({"C:\\", "C:\\DOS\\", "C:\\WINDOWS\\", "C:\\WORK\\", "C:\\WORK\\WORDS\\", "C:\\ZIP\\"});
  struct Case {
    int from;
    const char* text;
    int expected;
  } cases[] = {
      {1, "W", 3},    {1, "WO", 4},  {5, "WO", 5},  // from the cursor on
      {6, "D", 2},                                  // wrapping past the last record
      {3, "wo", 4},                                 // without regard to case
      {4, "X", 4},                                  // nothing found: the cursor stays
  };
  for (const Case& c : cases) EXPECT_EQ(SpeedSearchRecord(records, c.from, c.text), c.expected) << c.text;
  EXPECT_EQ(RecordOfDirectory(records, "C:"), 1);
  EXPECT_EQ(RecordOfDirectory(records, "c:\\work\\words"), 5);
  EXPECT_EQ(RecordOfDirectory(records, "C:\\WORK\\"), 4);
  EXPECT_EQ(RecordOfDirectory(records, "C:\\GONE"), 1);
  EXPECT_EQ(RecordDirectory(records[0]), "C:");
  EXPECT_EQ(RecordDirectory(records[4]), "C:\\WORK\\WORDS");
}

// Drives C, D and E over the test tree; ENTER on a selected drive unselects it and moves
// down, SPACE toggles in place, F10 returns the marks as they are, ESC returns nothing.
TEST(DriveMenu, TogglesAndReturnsTheMarks) {
  nxtest::ScriptedScreen s;
  s.tree.mkdir("d");
  s.tree.mkdir("e");
  setenv("NX_DRIVES", ("C=" + s.tree.root() + ";D=" + s.tree.path("d") + ";E=" + s.tree.path("e")).c_str(), 1);
  StartServices();
  const std::vector<std::string> rows = DriveMenuRows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], "Select drives - F10 to continue");
  for (size_t i = 1; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].substr(0, 2), std::string(1, static_cast<char>('B' + i)) + ":");
    EXPECT_TRUE(DriveRowSelected(rows[i])) << rows[i];
  }
  s.Start("ENTER\nDOWN\nSPACE\nF10\n");
  std::vector<std::string> menu;
  ASSERT_EQ(SelectDrives(menu), 3);
  EXPECT_FALSE(DriveRowSelected(menu[1]));  // ENTER: unselected, bar to D:
  EXPECT_TRUE(DriveRowSelected(menu[2]));
  EXPECT_FALSE(DriveRowSelected(menu[3]));  // DOWN to E:, SPACE unselects it
  s.Start("ENTER\nESC\n");
  EXPECT_EQ(SelectDrives(menu), 0);
}

}  // namespace
