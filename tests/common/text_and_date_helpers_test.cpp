// The small shared helpers: packed DOS dates and times, blank trimming, wildcard tests.
#include <gtest/gtest.h>

#include "common/packed_date.h"
#include "common/text_helpers.h"

namespace {

// The words as DOS stores them in a directory entry and a zip header keeps them (its
// "last mod file date/time" fields; the third case checked against a zip written by
// another program).
TEST(PackedDate, KnownWordsBothWays) {
  struct Case {
    int year, month, day, hour, minute, second;
    uint16_t date, time;
  } cases[] = {
      {1980, 1, 1, 0, 0, 0, 0x0021, 0x0000},
      {2107, 12, 31, 23, 59, 58, 0xFF9F, 0xBF7D},
      {1999, 12, 31, 12, 30, 10, 0x279F, 0x63C5},
      {2026, 2, 28, 7, 5, 3, 0x5C5C, 0x38A1},  // an odd second is stored as the even one below
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PackDate(c.year, c.month, c.day), c.date) << c.year;
    EXPECT_EQ(PackTime(c.hour, c.minute, c.second), c.time) << c.hour;
    DosDate date = UnpackDate(c.date);
    EXPECT_EQ(date.year, c.year);
    EXPECT_EQ(date.month, c.month);
    EXPECT_EQ(date.day, c.day);
    DosTime time = UnpackTime(c.time);
    EXPECT_EQ(time.hour, c.hour);
    EXPECT_EQ(time.minute, c.minute);
    EXPECT_EQ(time.second, c.second / 2 * 2);
  }
}

TEST(TextHelpers, TrimRightAndWildcards) {
  EXPECT_EQ(TrimRight("NAME    "), "NAME");
  EXPECT_EQ(TrimRight("  A B  "), "  A B");  // only the end
  EXPECT_EQ(TrimRight("    "), "");
  EXPECT_EQ(TrimRight(""), "");
  EXPECT_EQ(TrimRight("TAB\t"), "TAB\t");  // blanks only
  EXPECT_TRUE(HasWildcard("*.TXT"));
  EXPECT_TRUE(HasWildcard("A?C"));
  EXPECT_FALSE(HasWildcard("C:\\DOS\\README.TXT"));
  EXPECT_FALSE(HasWildcard(""));
}

}  // namespace
