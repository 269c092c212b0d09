// The information box's lines and the dates and times it accepts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fm/fileops/file_info.h"

namespace {

// Each row goes through the parser, and the optional it returns must be filled exactly when the
// row is marked valid.
TEST(FileInfo, TypedDatesAndTimes) {
  // Two-digit years are windowed: 96 and 97 become 1996 and 1997, while 00, 05 and 79 become 2000,
  // 2005 and 2079. 29/02/00 passes because 2000 is a leap year.
  struct Case {
    const char* text;
    bool valid;
    int day, month, year;
  } dates[] = {
      {"05/03/97", true, 5, 3, 1997},   {"05/03/05", true, 5, 3, 2005},   {"05/03/1997", true, 5, 3, 1997},
      {"29/02/96", true, 29, 2, 1996},  {"29/02/00", true, 29, 2, 2000},  {"31/12/79", true, 31, 12, 2079},
      {"29/02/97", false, 0, 0, 0},     {"31/04/97", false, 0, 0, 0},     {"00/01/97", false, 0, 0, 0},
      {"12/13/97", false, 0, 0, 0},     {"12/00/97", false, 0, 0, 0},     {"5/3/97", false, 0, 0, 0},
      {"ab/cd/ef", false, 0, 0, 0},     {"", false, 0, 0, 0},
  };
  for (const Case& c : dates) {
    const auto d = ParseInfoDate(c.text);
    ASSERT_EQ(d.has_value(), c.valid) << c.text;
    // A refused date has no value to dereference, so the zeros in its row are never compared.
    if (!d) continue;
    EXPECT_EQ(d->day, c.day) << c.text;
    EXPECT_EQ(d->month, c.month) << c.text;
    EXPECT_EQ(d->year, c.year) << c.text;
  }
  struct TimeCase {
    const char* text;
    bool valid;
  } times[] = {{"00:00", true}, {"23:59", true}, {"24:00", false}, {"12:60", false}, {"1:30", false}, {"", false}};
  for (const TimeCase& c : times) EXPECT_EQ(ParseInfoTime(c.text).has_value(), c.valid) << c.text;
}

TEST(FileInfo, LinesOfAFileADirectoryAndTaggedEntries) {
  FileInfoView file;
  file.directory = "C:\\WORK\\";
  file.name = "empty.txt";
  // Zero is a real CRC, distinct from an unset one, and must still be printed.
  file.crc = 0;
  file.date = "05/03/97";
  file.time = "13:45";
  // Bit 1 gives the READ ONLY line its Yes and bit 32 the ARCHIVE line; HIDDEN stays No.
  file.attributes = 1 | 32;
  file.description = "Text file";
  std::vector<std::string> lines = FileInfoLines(file);
  // Fatal on a mismatch, because the checks below index up to lines[15].
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[0], "View/Edit file attributes");
  EXPECT_EQ(lines[1], "PATH        : C:\\WORK\\");
  EXPECT_EQ(lines[2], "FILENAME    : EMPTY.TXT   CRC  0");
  EXPECT_EQ(lines[3], "SIZE        :           0 bytes");
  EXPECT_EQ(lines[4], "Text file");
  EXPECT_EQ(lines[5], std::string(43, static_cast<char>(0xC4)));
  EXPECT_EQ(lines[8], "READ ONLY   : Yes");
  EXPECT_EQ(lines[9], "HIDDEN      : No");
  EXPECT_EQ(lines[11], "ARCHIVE     : Yes");
  EXPECT_EQ(lines[13], "WRITE ATTRIBUTES");
  EXPECT_EQ(lines[15], "EXIT");
  // The CRC of "123456789" as a signed number.
  file.crc = static_cast<int32_t>(0xCBF43926u);
  // 0xCBF43926 is 3421780262; less 2^32 that is -873187034. The minus sign takes the column that
  // is blank before the 0 above.
  EXPECT_EQ(FileInfoLines(file)[2], "FILENAME    : EMPTY.TXT   CRC -873187034");
  // A file that could not be read shows why, never a number.
  file.crc.reset();
  file.crcError = "unreadable (error 5)";
  EXPECT_EQ(FileInfoLines(file)[2], "FILENAME    : EMPTY.TXT   CRC unreadable (error 5)");
  // A directory or an archive member: no CRC line at all.
  FileInfoView directory = file;
  // The CRC was already reset, so with the error text gone too the name stands alone.
  directory.crcError.clear();
  directory.description = "Sub-directory";
  directory.size = 1234567;
  lines = FileInfoLines(directory);
  EXPECT_EQ(lines[2], "FILENAME    : EMPTY.TXT");
  EXPECT_EQ(lines[3], "SIZE        :   1,234,567 bytes");
  FileInfoView tagged = file;
  tagged.tagged = true;
  tagged.taggedCount = 3;
  tagged.size = 1000;
  lines = FileInfoLines(tagged);
  EXPECT_EQ(lines[2], "FILENAME    : 3 tagged files");
  EXPECT_EQ(lines[4], "");
}

}  // namespace
