/*
 * Pins down the 111-byte record that a pane entry is stored as, in both directions.
 * FileEntryToBytes writes the fields back to back with no separators, each text cut or
 * blank-padded to its width, and FileEntryFromBytes takes them apart again. Text comes back at
 * full field width, blanks included, so a comparison with the original has to allow for the
 * padding.
 */
#include "fm/panes/file_entry.h"

#include <gtest/gtest.h>

namespace {

TEST(FileEntry, WritesTheExactRecordBytes) {
  FileEntry entry{"readme  .txt", 0x01020304, "31/12/99", "23:58", 0x0021 | kEntryTagged,
                  "SRC\\UTIL\\"};
  std::string bytes = FileEntryToBytes(entry);
  ASSERT_EQ(bytes.size(), 111u);
  std::string expected = "readme  .txt";
  expected += std::string("\x04\x03\x02\x01", 4);
  expected += "31/12/9923:58";
  // The count of 2 keeps the zero high byte, at which a plain literal would end. The low byte is
  // 0x21 with the tag bit added.
  expected += std::string("\x61\x00", 2);
  // The path has 9 characters, so 71 blanks fill its field: 12 + 4 + 8 + 5 + 2 + 80 = 111.
  expected += "SRC\\UTIL\\" + std::string(71, ' ');
  EXPECT_EQ(bytes, expected);
}

TEST(FileEntry, CutsAndPadsEveryTextToItsField) {
  struct Case {
    FileEntry entry;
    std::string name, date, time, directory;
  };
  const Case cases[] = {
      {{"", 0, "", "", 0, ""}, std::string(12, ' '), std::string(8, ' '), std::string(5, ' '),
       std::string(80, ' ')},
      {{"averylongname.text", 0, "01/02/031999", "12:34:56", 0, std::string(100, 'D')},
       "averylongnam", "01/02/03", "12:34", std::string(80, 'D')},
  };
  for (const Case& c : cases) {
    std::string bytes = FileEntryToBytes(c.entry);
    ASSERT_EQ(bytes.size(), 111u);
    std::optional<FileEntry> back = FileEntryFromBytes(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, c.name);
    EXPECT_EQ(back->date, c.date);
    EXPECT_EQ(back->time, c.time);
    EXPECT_EQ(back->directory, c.directory);
  }
}

TEST(FileEntry, ReadsBackWhatWasWritten) {
  const FileEntry entries[] = {
      {"<up-dir>    ", 0, "01/01/80", "00:00", 16, "\\"},
      {"big     .iso", -1, "05/03/97", "09:07", 1 | 2 | 4 | 32, "C:\\DOCS\\"},
      {"x       .   ", 2147483647, "29/02/00", "23:59", 0, std::string(80, '\xB3')},
  };
  for (const FileEntry& entry : entries) {
    std::optional<FileEntry> back = FileEntryFromBytes(FileEntryToBytes(entry));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size, entry.size);
    EXPECT_EQ(back->attributes, entry.attributes);
    EXPECT_EQ(back->name, entry.name);
    EXPECT_EQ(back->date, entry.date);
    // Only the prefix can match, since a short path returns padded to 80 characters.
    EXPECT_EQ(back->directory.substr(0, entry.directory.size()), entry.directory);
  }
}

TEST(FileEntry, RefusesARecordCutShort) {
  std::string bytes = FileEntryToBytes(FileEntry{});
  EXPECT_FALSE(FileEntryFromBytes(std::string_view(bytes).substr(0, 110)));
  // Bytes after the first 111 are ignored, while one byte too few gives no entry at all.
  EXPECT_TRUE(FileEntryFromBytes(bytes + "extra"));
}

}  // namespace
