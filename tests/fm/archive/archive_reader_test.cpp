// The archive reader and identification on real files, through the DOS services.
#include "fm/archive/archive_reader.h"

#include <gtest/gtest.h>

#include "common/text_screen.h"
#include "fm/archive/archive_list.h"
#include "fm/identify/identify_file.h"
#include "tests/fm/archive/archive_test_util.h"
#include "tests/support/temp_tree.h"

namespace {

// Each test has its own temporary tree as drive C, so a file put as "ARC/TREE.ZIP" is read as
// "C:\ARC\TREE.ZIP".
class ArchiveFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The variables are set before StartServices, so that the services start with this test's tree
    // in place.
    setenv("NX_DRIVES", ("C=" + t.root()).c_str(), 1);
    unsetenv("NX_SESSION");
    StartServices();
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    // A failed ASSERT can leave a test before its own ArcClose, so it is called again here, where
    // nothing may be open any more. It runs before t is destroyed.
    ArcClose();
    unsetenv("NX_DRIVES");
  }
  void Put(const std::string& name, const std::string& contents) { t.write(name, contents); }

  // The count is a copy, so the caller does not see it grow; only the positions and the returned
  // Listing show the result.
  Listing Read(const std::string& archive, const std::string& pattern, int count = 0) {
    Listing listing;
    // Positions go on from the count passed in: with 0 the first member is 1, with 5 it would be
    // 6. The start is kept apart because count is updated by the reading.
    const int start = count;
    listing.result = ReadArchiveList(
        archive, pattern, 0,
        [&](int position, const FileEntry& entry) {
          EXPECT_EQ(position, start + 1 + static_cast<int>(listing.entries.size()));
          listing.entries.push_back(entry);
          return 0;
        },
        count, listing.totalBytes);
    return listing;
  }
  nxtest::TempTree t;
};

std::vector<std::string> Names(const Listing& listing) {
  std::vector<std::string> names;
  // The directory is put in front so that equal file names in different directories stay distinct.
  for (const FileEntry& e : listing.entries) names.push_back(e.directory + e.name);
  return names;
}

TEST_F(ArchiveFiles, ListsWhatTheBytesHold) {
  struct Case {
    const char* fixture;
    const char* dosName;
  };
  // tree.arc appears under two names, so the same bytes are read once as ARC and once as PAK.
  const Case cases[] = {{"tree.zip", "TREE.ZIP"},   {"level2.lzh", "LEVEL2.LZH"},
                        {"tree.arj", "TREE.ARJ"},   {"tree.arc", "TREE.ARC"},
                        {"tree.arc", "TREE.PAK"},   {"tree.zoo", "TREE.ZOO"},
                        {"piped.zip", "PIPED.ZIP"}};
  for (const Case& c : cases) {
    std::string bytes = ReadFixture(c.fixture);
    Put(std::string("ARC/") + c.dosName, bytes);
    Listing fromFile = Read(std::string("C:\\ARC\\") + c.dosName, "*.*");
    Listing fromBytes = ListBytes(bytes, ArchiveKindOfName(c.dosName));
    EXPECT_EQ(Names(fromFile), Names(fromBytes)) << c.dosName;
    EXPECT_FALSE(fromFile.entries.empty()) << c.dosName;
    EXPECT_EQ(fromFile.totalBytes, fromBytes.totalBytes);
    EXPECT_EQ(fromFile.result.message, "");
  }
}

TEST_F(ArchiveFiles, ManyMembersReadInBlocksMatchTheBytes) {
  // Headers across the edges of the blocks the reader takes from the file.
  std::string zip = ManyMemberZip(6000);
  // The archive is 252022 bytes long: 6000 members of 42 bytes and 22 bytes at the end.
  Put("MANY.ZIP", zip);
  Listing fromFile = Read("C:\\MANY.ZIP", "*.*");
  Listing fromBytes = ListBytes(zip, kArchiveZip);
  ASSERT_EQ(fromFile.entries.size(), 6000u);
  EXPECT_EQ(Names(fromFile), Names(fromBytes));
  EXPECT_EQ(fromFile.result.message, "");
}

TEST_F(ArchiveFiles, ANameWithoutEndingTakesTheFirstArchiveFound) {
  Put("DATA.ARJ", ReadFixture("tree.arj"));
  Put("DATA.ZIP", ReadFixture("stored.zip"));
  Listing listing = Read("C:\\DATA", "*.*");
  // Two names show that DATA.ZIP was taken, since stored.zip holds two members and tree.arj three.
  // The order in which the files were written does not decide.
  EXPECT_EQ(Names(listing), (std::vector<std::string>{"readme      ", "src\\util\\longname.txt"}));
  EXPECT_EQ(IsArchive("C:\\NOTHING"), kArcNotArchive);
}

TEST_F(ArchiveFiles, PiecesOfAFilespecAddUp) {
  Put("TREE.ZIP", ReadFixture("tree.zip"));
  // count and total live outside the loop, so each piece goes on from where the one before it
  // stopped.
  int count = 0;
  int64_t total = 0;
  std::vector<std::string> names;
  for (const char* piece : {"*.BIN", "*.TXT", "*.*"}) {
    ReadArchiveList(
        "C:\\TREE.ZIP", piece, 1,
        [&](int position, const FileEntry& e) {
          EXPECT_EQ(position, static_cast<int>(names.size()) + 1);
          names.push_back(e.name);
          return 0;
        },
        count, total);
  }
  // A member that matches several pieces is listed again each time: "*.*" repeats zeros.bin and
  // longname.txt. Hence five entries and 6077 bytes from an archive of three members.
  EXPECT_EQ(names, (std::vector<std::string>{"zeros   .bin", "longname.txt", "readme      ",
                                             "longname.txt", "zeros   .bin"}));
  EXPECT_EQ(count, 5);
  EXPECT_EQ(total, 3000 + 12 + 53 + 12 + 3000);
}

TEST_F(ArchiveFiles, AccessorsDescribeTheCurrentMember) {
  Put("TREE.ZIP", ReadFixture("tree.zip"));
  ASSERT_EQ(ArcFindFirst("c:\\tree.zip", "*.BIN"), kArcFound);
  // The accessor gives the name without padding, unlike the "zeros   .bin" of a pane entry.
  EXPECT_EQ(ArcEntryName(), "zeros.bin");
  EXPECT_EQ(ArcEntrySizes().uncompressed, 3000u);
  EXPECT_LT(ArcEntrySizes().compressed, 3000u);
  DosDate date = ArcEntryDate();
  EXPECT_EQ(date.day, 31);
  EXPECT_EQ(date.month, 12);
  // The full year, not the two digits a pane shows.
  EXPECT_EQ(date.year, 1999);
  DosTime time = ArcEntryTime();
  EXPECT_EQ(time.hour, 23);
  EXPECT_EQ(time.minute, 58);
  EXPECT_EQ(time.second, 30);
  EXPECT_EQ(ArcFindNext(), kArcNotArchive);  // the central directory ends the walk
  ArcClose();
  EXPECT_EQ(ArcFindNext(), kArcEndOfFile);   // nothing open
}

TEST_F(ArchiveFiles, IsArchiveTellsListableArchives) {
  std::string zip = ReadFixture("stored.zip");
  Put("GOOD.ZIP", zip);
  // The length 2 keeps the zero byte, at which a plain C string would end.
  Put("EMPTY.ARC", std::string("\x1A\x00", 2));
  Put("NOTES.TXT", "hello");
  Put("PLAIN.EXE", "MZ" + std::string(20000, '\0'));
  // With "MZ" the archive starts at 12784, and in SFX.COM at 1636, both offsets where the probe
  // looks.
  Put("SFX.EXE", "MZ" + std::string(12782, '\0') + zip);
  Put("SFX.COM", "MZ" + std::string(1634, '\0') + ReadFixture("level0.lzh"));
  Put("EMPTY.ZIP", "");
  struct Case {
    const char* name;
    int status;
  };
  // 0 means listable. A missing file gives DOS error 2, while an existing file without bytes gives
  // kArcEndOfFile.
  const Case cases[] = {
      {"C:\\GOOD.ZIP", 0},          {"C:\\EMPTY.ARC", kArcNotArchive},
      {"C:\\NOTES.TXT", kArcNotArchive}, {"C:\\PLAIN.EXE", kArcNotArchive},
      {"C:\\SFX.EXE", 0},           {"C:\\SFX.COM", 0},
      {"C:\\MISSING.ZIP", 2},       {"C:\\EMPTY.ZIP", kArcEndOfFile},
  };
  for (const Case& c : cases) EXPECT_EQ(IsArchive(c.name), c.status) << c.name;
}

TEST_F(ArchiveFiles, IdentifiesFilesInTheCurrentDirectory) {
  // The ending and the contents disagree on purpose: "MZ" makes PROG.COM an EXE, and TOOL.EXE
  // without it counts as COM.
  Put("PROG.COM", "MZ and then some more bytes");
  Put("TOOL.EXE", "\xE9\x10\x20 a COM program in disguise");
  Put("PIC.BAS", std::string("\xFD\x00\xB8\x00\x10", 5));
  Put("OLD.PAK", "\x1A\x08");
  Put("README", "text");
  ASSERT_EQ(ChangeDir("C:\\"), 0);
  struct Case {
    const char* name;
    const char* description;
  };
  // The two GONE files were never written: a .TXT is described by its name alone, while an .EXE
  // needs its contents and gives an empty text.
  const Case cases[] = {
      {"PROG.COM", "executable code, EXE-format"},
      {"TOOL.EXE", "executable code, COM-format"},
      {"PIC.BAS", "picture (BASIC, CGA/Herc)"},
      {"OLD.PAK", "compressed library of files"},
      {"README", ""},
      {"GONE.EXE", ""},
      {"GONE.TXT", "text file"},
  };
  for (const Case& c : cases) EXPECT_EQ(IdentifyFile(c.name), c.description) << c.name;
}

std::string ScreenRow(int row) {
  std::string text;
  for (int column = 1; column <= 80; ++column) text += static_cast<char>(ScreenCharAt(row, column));
  return text;
}

TEST_F(ArchiveFiles, ReadingShowsABoxAndPutsTheScreenBack) {
  std::string zip = ReadFixture("tree.zip");
  Put("TREE.ZIP", zip);
  // The first 100 bytes must still deliver a member, because the screen is sampled in the
  // callback.
  Put("CUT.ZIP", zip.substr(0, 100));
  SetScreenRows(25);
  ClearScreen();
  // Row 11 is filled with a pattern the box has to cover, so both its showing and the putting back
  // can be seen.
  PrintAt(11, 1, std::string(80, '#'));
  for (const char* name : {"C:\\TREE.ZIP", "C:\\CUT.ZIP"}) {
    std::string during;
    int count = 0;
    int64_t total = 0;
    ArchiveListResult result = ReadArchiveList(
        name, "*.*", 0,
        [&](int, const FileEntry&) {
          // The box stands only while reading goes on, so the row must be copied here and not
          // after the call.
          during = ScreenRow(11);
          return 0;
        },
        count, total);
    EXPECT_NE(during.find("Reading archive..."), std::string::npos) << name;
    EXPECT_EQ(ScreenRow(11), std::string(80, '#')) << name;
    // Only the whole archive may end without a message; the cut one must have one, and the screen
    // is put back in both cases.
    EXPECT_EQ(result.message.empty(), std::string(name) == "C:\\TREE.ZIP") << name;
  }
}

}  // namespace
