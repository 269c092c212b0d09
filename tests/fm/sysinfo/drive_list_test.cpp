// The lines of the drive list: sizes in their 7-character columns at any size.
#include <gtest/gtest.h>

#include "fm/sysinfo/log_disk.h"

TEST(DriveList, SizesKeepTheirColumns) {
  struct Case {
    double megabytes;
    const char* field;
  } cases[] = {
      {0, "    0MB"},        {540, "  540MB"},      {9999.4, "9,999MB"},  {9999.5, "   10GB"},
      {270553.2, "  271GB"}, {9999.4e3, "9,999GB"}, {9999.5e3, "   10TB"}, {4.2e6, "4,200GB"}, {4.2e7, "   42TB"},
      {9999.4e6, "9,999TB"}, {9999.5e6, "   10PB"}, {5e12, "5,000PB"},
  };
  for (const Case& c : cases) EXPECT_EQ(MegabytesField(c.megabytes), c.field) << c.megabytes;
  // 270,553 MB with 81,068 MB free: no "%" and no figure wider than its column.
  EXPECT_EQ(DriveListLine('C', "SYSTEM", 270553.2, 81067.7), "C: SYSTEM           271GB    81GB");
}
