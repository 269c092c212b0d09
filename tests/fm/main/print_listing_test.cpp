// The printed directory listing: its exact lines, for all files and for the tagged ones.
#include <gtest/gtest.h>

#include "fm/main/print_listing.h"

namespace {

// Date and time are the same in every entry, so the expected lines differ only by name, size and
// attributes.
FileEntry Entry(const char* name, int32_t size, uint16_t attributes) {
  return FileEntry{name, size, "31/12/99", "23:58", attributes, "\\"};
}

TEST(PrintListing, AllFilesAndTaggedFiles) {
  Pane pane;
  pane.directory = "C:\\WORK";
  pane.filespec = "*.*";
  pane.count = 4;
  pane.totalBytes = 123456789 + 1234;
  const std::vector<FileEntry> entries = {
      Entry("<up-dir>    ", 0, 16),
      Entry("alpha       ", 0, 16),
      Entry("big     .dat", 123456789, 32),
      Entry("notes   .txt", 1234, 32 | kEntryTagged),
  };
  // Parentheses matter here: braces would give a string of two characters instead of forty.
  const std::string rule(40, '\xC4');
  // 123456789 bytes show as 123 MB, so a megabyte counts as 1,000,000 here, while the total keeps
  // every digit. Entries with attribute 16 are directories: shown in capitals, and counted among
  // the 4 files.
  EXPECT_EQ(DirectoryListing(pane, entries),
            "Directory of C:\\WORK\\*.* ( All Files )\r\n" + rule + "\r\n"
            "<UP-DIR>      <SUB-DIR> 31/12/99 23:58 \r\n"
            "ALPHA         <SUB-DIR> 31/12/99 23:58 \r\n"
            "big     .dat     123 MB 31/12/99 23:58 \r\n"
            "notes   .txt      1,234 31/12/99 23:58 \r\n"
            "\r\n"
            "Total 4 files     123,458,023 bytes\r\n"
            "\f");
  // Once the tagged count is nonzero, the same entries yield only those carrying kEntryTagged.
  pane.taggedCount = 1;
  pane.taggedBytes = 1234;
  EXPECT_EQ(DirectoryListing(pane, entries),
            "Directory of C:\\WORK\\*.* ( Tagged Files )\r\n" + rule + "\r\n"
            "notes   .txt      1,234 31/12/99 23:58 \r\n"
            "\r\n"
            "Total 1 files           1,234 bytes\r\n"
            "\f");
}

}  // namespace
