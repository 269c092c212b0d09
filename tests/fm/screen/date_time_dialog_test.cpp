// The date and time dialog's fields, keys and lines, and what setting them does to the
// DOS clock (kept in the host layer's state, never the host's own clock).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "common/device_services.h"
#include "fm/screen/date_time_dialog.h"

namespace {

namespace fs = std::filesystem;

// Drives the dialog's key handler and line formatter as plain functions on a DateTimeFields value,
// then the DOS clock through its real setters and getter. The key and line tests share nothing.
// The clock test works on a state directory of its own, and its steps depend on order: refusals
// first, while no clock file exists, then a date, then a time that must leave that date alone.
TEST(DateTimeDialog, KeysWrapValuesAndKeepTheSelectionInside) {
  struct Case {
    int selected, value;
    const char* key;
    int selectedAfter, valueAfter;
    bool ends;
  };
  const Case cases[] = {
      {5, 59, "RIGHT", 5, 0, false},   // minute 59 + 1
      {2, 1, "LEFT", 2, 12, false},    // month 1 - 1
      {1, 0, "LEFT", 1, 2050, false},  // year 0 - 1
      {3, 31, "RIGHT", 3, 1, false},   // date 31 + 1
      {1, 2026, "UP", 1, 2026, false},  // UP on the year stays
      {6, 30, "DOWN", 6, 30, false},    // DOWN on the second stays
      {2, 7, "DOWN", 3, 7, false},
      {4, 23, "X", 4, 23, false},       // other keys do nothing
      {4, 23, "ENTER", 4, 23, true},
      {4, 23, "ESC", 4, 23, true},
  };
  for (const Case& c : cases) {
    DateTimeFields fields{{2026, 6, 15, 12, 30, 30}, c.selected};
    // The selection counts from 1 and the values from 0, so field 5, the minute, is value[4].
    fields.value[static_cast<size_t>(c.selected - 1)] = c.value;
    EXPECT_EQ(DateTimeKey(fields, c.key), c.ends) << c.key;
    EXPECT_EQ(fields.selected, c.selectedAfter) << c.key;
    // Reads the field that was selected before the key. In the DOWN case from 2 to 3 this shows
    // that month 7 stayed as it was while the selection moved on.
    EXPECT_EQ(fields.value[static_cast<size_t>(c.selected - 1)], c.valueAfter) << c.key << " on " << c.selected;
  }
}

TEST(DateTimeDialog, LinesAreFifteenCharacters) {
  // Small numbers show the zero padding: year 7 fills four digits, the others two.
  const DateTimeFields fields{{7, 2, 9, 0, 5, 59}, 1};
  const char* expected[] = {" Year   : 0007 ", " Month  : 02   ", " Date   : 09   ",
                            " Hour   : 00   ", " Minute : 05   ", " Second : 59   "};
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(DateTimeLine(fields, k), expected[k - 1]);
    EXPECT_EQ(DateTimeLine(fields, k).size(), 15u);
  }
}

class DosClock : public testing::Test {
 protected:
  fs::path root;
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's directory.
    root = fs::path(testing::TempDir()) / ("nxclock-" + std::to_string(getpid()));
    fs::create_directories(root);
    // Must come before the first call that reads the clock, or the offset would come from the
    // user's own state directory.
    setenv("XDG_STATE_HOME", root.c_str(), 1);
  }
  void TearDown() override { fs::remove_all(root); }
};

// One test, since a program reads the clock's offset once.
TEST_F(DosClock, ImpossibleDatesAreRefusedAndASetDateMovesOnlyTheDosClock) {
  // Read while no clock file exists, so this is still the host's time. The checks of the kept time
  // and of the host's year rest on that.
  const DateTime before = DateTimeNow();
  struct Case {
    int year, month, day;
    bool taken;
  };
  // 2027 is no leap year, and 1979 and 2100 lie just outside the years accepted, 1980 to 2099.
  const Case cases[] = {{2026, 2, 31, false}, {2026, 4, 31, false}, {2027, 2, 29, false}, {1979, 12, 31, false},
                        {2100, 1, 1, false},  {2026, 13, 1, false}, {2026, 1, 0, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(SetSystemDate(c.year, c.month, c.day), c.taken) << c.year << "-" << c.month << "-" << c.day;
  }
  EXPECT_FALSE(fs::exists(root / "nx4" / "clock")) << "a refused date changes nothing";
  EXPECT_FALSE(SetSystemTime(24, 0, 0));
  EXPECT_FALSE(SetSystemTime(12, 60, 0));

  ASSERT_TRUE(SetSystemDate(2028, 2, 29));  // a leap day
  const DateTime set = DateTimeNow();
  EXPECT_EQ(set.year, 2028);
  EXPECT_EQ(set.month, 2);
  EXPECT_EQ(set.day, 29);
  // Compares minutes since midnight. One minute of slack covers a clock that ticks over between
  // the two reads, as from 12:30:59 to 12:31:00.
  EXPECT_LE(std::abs((set.hour * 60 + set.minute) - (before.hour * 60 + before.minute)), 1) << "the time is kept";
  EXPECT_TRUE(fs::exists(root / "nx4" / "clock"));
  std::tm local{};
  const std::time_t host = std::time(nullptr);
  localtime_r(&host, &local);
  EXPECT_EQ(local.tm_year + 1900, before.year) << "the host's clock is not changed";

  // Setting the time must keep the offset in days made by the date before it, so the day is still
  // 29. The second is not compared, because the clock runs on.
  ASSERT_TRUE(SetSystemTime(23, 59, 58));
  const DateTime late = DateTimeNow();
  EXPECT_EQ(late.day, 29);
  EXPECT_EQ(late.hour, 23);
  EXPECT_EQ(late.minute, 59);
}

}  // namespace
