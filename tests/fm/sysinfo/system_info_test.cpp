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
