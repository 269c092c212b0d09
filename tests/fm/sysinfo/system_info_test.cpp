// The figures of the information screens as they are formatted.
#include <gtest/gtest.h>

#include "fm/sysinfo/disk_info.h"
#include "fm/sysinfo/system_info.h"

namespace {

TEST(SystemInfoTexts, Versions) {
  EXPECT_EQ(VersionText(6, 22), "6.22");
  EXPECT_EQ(VersionText(7, 0), "7.0");
  EXPECT_EQ(VersionText(3, 30), "3.30");
  EXPECT_EQ(VersionText(4, 0), "4.0");
}

TEST(SystemInfoTexts, DetailsCapacityAndFreeShare) {
  struct Case {
    double capacity, free;
    const char* capacityText;
    const char* availableText;
  };
  const Case cases[] = {
      {1'474'560, 737'280, "1,475 KB", "  737 KB  ( 50%)"},
      {500'000'000'000, 125'000'000'000, "%500,000 MB", "%125,000 MB  ( 25%)"},
      {20'000'000, 20'000'000, "   20 MB", "   20 MB  (100%)"},
      // An empty or unready medium: no share rather than a division by nothing.
      {0, 0, "    0 KB", "    0 KB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DetailCapacity(c.capacity), c.capacityText) << c.capacity;
    EXPECT_EQ(DetailAvailable(c.capacity, c.free), c.availableText) << c.capacity;
  }
}

}  // namespace

#include "fm/sysinfo/format_disk.h"

namespace {

// Each size goes to a drive that can take it, whatever the order of the drives.
TEST(FormatSizes, EachSizeGoesToADriveThatTakesIt) {
  struct Case {
    FloppyPair types;
    const char* expected;  // name = command (target of %D); ...
  };
  const Case cases[] = {
      {{3, 2}, "720K 3\xAB\" = FORMAT A:/U (A); 1.2MB 5\xAC\" = FORMAT B:/U (B); 360K 5\xAC\" = FORMAT B:/4/U (B); "},
      {{2, 3}, "720K 3\xAB\" = FORMAT B:/U (B); 1.2MB 5\xAC\" = FORMAT A:/U (A); 360K 5\xAC\" = FORMAT A:/4/U (A); "},
      {{4, 4}, "1.44MB 3\xAB\" = FORMAT B:/U (A); 720K 3\xAB\" = FORMAT B:/N:9/T:80/U (A); "},
      {{4, 0}, "1.44MB 3\xAB\" = FORMAT A:/U (A); 720K 3\xAB\" = FORMAT A:/N:9/T:80/U (A); "},
      {{1, 0}, "360K 5\xAC\" = FORMAT A:/U (A); "},
      {{0, 0}, ""},
      {{7, 0}, ""},  // an unknown type takes nothing
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const FormatSize& size : FormatSizes(c.types)) {
      shown += size.name + " = " + size.command + " (" + size.target + "); ";
    }
    EXPECT_EQ(shown, c.expected) << c.types.a << "," << c.types.b;
  }
}

TEST(FormatSizes, SavedCommandTakesTheDrive) {
  EXPECT_EQ(SavedFormatCommand("FORMAT %D/U/V:WORK", 'A'), "FORMAT A:/U/V:WORK");
  EXPECT_EQ(SavedFormatCommand("FORMAT B:/U", 'A'), "FORMAT B:/U");
}

}  // namespace
