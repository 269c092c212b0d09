// Listings of archives made by real archivers, compared with an outside lister.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "common/names.h"

#include "fm/archive/archive_list.h"
#include "tests/fm/archive/archive_test_util.h"

namespace {

// Nothing restores TZ when the suite ends, so tests that run later in the same process also see
// UTC.
class RealArchives : public ::testing::Test {
 protected:
  // DOS dates carry no zone; the Unix times of level-2 LZH headers are shown in UTC
  // here, as the outside lister shows them.
  static void SetUpTestSuite() {
    // The suite hook runs once before the first test, early enough for every listing below.
    setenv("TZ", "UTC", 1);
    // setenv changes only the environment; tzset makes the C library take up the new zone, which
    // localtime_r need not do by itself.
    tzset();
  }
};

// Members are compared by index, so both lists must hold them in the same order, not merely the
// same set.
void ExpectSameEntries(const std::vector<FileEntry>& got, const std::vector<FileEntry>& want,
                       const std::string& what) {
  // Equal sizes make want[i] valid in the loop. A failed ASSERT leaves only this helper, so the
  // caller goes on to its next archive.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(what + " member " + std::to_string(i + 1));
    EXPECT_EQ(got[i].name, want[i].name);
    EXPECT_EQ(got[i].directory, want[i].directory);
    EXPECT_EQ(got[i].size, want[i].size);
    EXPECT_EQ(got[i].date, want[i].date);
    EXPECT_EQ(got[i].time, want[i].time);
    // Compared with 0 rather than with want: an archive member is expected to carry no attributes,
    // whatever the other list says.
    EXPECT_EQ(got[i].attributes, 0);
  }
}

TEST_F(RealArchives, MatchTheOutsideListing) {
  struct Case {
    const char* file;
    int kind;
    size_t members;  // files, without directories and deleted members
  };
  const Case cases[] = {
      {"tree.zip", kArchiveZip, 3},       {"stored.zip", kArchiveZip, 2},
      {"longname.zip", kArchiveZip, 1},   {"piped.zip", kArchiveZip, 3},
      {"level0.lzh", kArchiveLzh, 3},
      {"level1.lzh", kArchiveLzh, 3},     {"level2.lzh", kArchiveLzh, 2},
      {"longname0.lzh", kArchiveLzh, 1},  {"longname1.lzh", kArchiveLzh, 1},
      {"longname2.lzh", kArchiveLzh, 1},  {"tree.arj", kArchiveArj, 3},
      {"tree.arc", kArchiveArc, 3},       {"tree.zoo", kArchiveZoo, 2},
  };
  for (const Case& c : cases) {
    Listing listing = ListBytes(ReadFixture(c.file), c.kind);
    EXPECT_EQ(listing.result.message, "") << c.file;
    // The fixed count matters because OutsideListing returns an empty list when its command gives
    // no output, and two empty lists would compare equal.
    EXPECT_EQ(listing.entries.size(), c.members) << c.file;
    ExpectSameEntries(listing.entries, OutsideListing(FixturePath(c.file)), c.file);
  }
}

// The lines a command prints.
std::vector<std::string> Lines(const std::string& command) {
  std::vector<std::string> lines;
  std::FILE* pipe = popen(command.c_str(), "r");
  // A failed popen gives no lines. The caller's list then stays empty, and the size comparison
  // fails the test.
  if (pipe == nullptr) return lines;
  // fgets takes at most 1023 characters at a time, so a longer output line would become two
  // entries.
  char line[1024];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    lines.push_back(text);
  }
  pclose(pipe);
  return lines;
}

// A pane entry from a stored path, a size and "YYYYMMDD.HHMMSS" or "YY-MM-DD HH:MM:SS".
FileEntry ExpectedEntry(const std::string& stored, int32_t size, const std::string& yy,
                        const std::string& mm, const std::string& dd, const std::string& time) {
  size_t slash = stored.find_last_of('/');
  std::string directory = slash == std::string::npos ? "" : stored.substr(0, slash + 1);
  std::replace(directory.begin(), directory.end(), '/', '\\');
  std::string name = PadName83(slash == std::string::npos ? stored : stored.substr(slash + 1));
  // Only A to Z are changed; other bytes, such as accented letters in a DOS code page, stay as
  // they are whatever the locale.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; });
  // The date is put together day first: yy "99", mm "12" and dd "31" give "31/12/99". The values
  // follow the order of FileEntry's fields, with 0 for the attributes.
  return FileEntry{name, size, dd + "/" + mm + "/" + yy, time, 0, directory.substr(0, 80)};
}

TEST_F(RealArchives, MatchUnzipAndArjListings) {
  for (const char* file : {"tree.zip", "stored.zip", "piped.zip", "longname.zip"}) {
    // "-rw-r--r--  3.0 unx       53 t- defN 19991231.235830 README"
    std::vector<FileEntry> want;
    for (const std::string& line : Lines("unzip -Z -T '" + FixturePath(file) + "'")) {
      std::istringstream fields(line);
      std::string mode, version, os, size, kind, method, stamp, name;
      // A line with fewer than eight fields is not a member. Fields end at blanks, so a name
      // containing a space would be cut there.
      if (!(fields >> mode >> version >> os >> size >> kind >> method >> stamp >> name)) continue;
      // The ten-character mode and the fifteen-character stamp tell member lines from headings and
      // totals. A mode starting with d is a directory, which the listing leaves out.
      if (mode.size() != 10 || mode[0] == 'd' || stamp.size() != 15) continue;
      // In "19991231.235830" positions 2, 4 and 6 give 99, 12 and 31, and positions 9 and 11 give
      // 23 and 58. The seconds are dropped, as the pane's time has none.
      want.push_back(ExpectedEntry(name, std::stoi(size), stamp.substr(2, 2), stamp.substr(4, 2),
                                   stamp.substr(6, 2), stamp.substr(9, 2) + ":" + stamp.substr(11, 2)));
    }
    ExpectSameEntries(ListBytes(ReadFixture(file), kArchiveZip).entries, want, file);
  }
  // "001) src/util/longname.txt" then " 11 UNIX   12   12 1.000 99-12-31 23:58:30 -rw-r--r-- ..."
  std::vector<FileEntry> want;
  std::vector<std::string> lines = Lines("arj v '" + FixturePath("tree.arj") + "'");
  // Each member takes two lines, so the loop stops one early. Writing i + 1 on the left also
  // avoids size() - 1, which would wrap on an empty list.
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    // In "001) name" the mark ") " sits at position 3 and the name starts at 5. The length test
    // comes first because compare throws when its start lies past the end.
    if (lines[i].size() < 6 || lines[i].compare(3, 2, ") ") != 0) continue;
    std::istringstream fields(lines[i + 1]);
    std::string revision, os, size, compressed, ratio, date, time, mode;
    if (!(fields >> revision >> os >> size >> compressed >> ratio >> date >> time >> mode)) continue;
    if (mode[0] == 'd') continue;
    // Here the date has dashes: "99-12-31" is cut at 0, 3 and 6, and the first five characters of
    // the time are "23:58".
    want.push_back(ExpectedEntry(lines[i].substr(5), std::stoi(size), date.substr(0, 2),
                                 date.substr(3, 2), date.substr(6, 2), time.substr(0, 5)));
  }
  ExpectSameEntries(ListBytes(ReadFixture("tree.arj"), kArchiveArj).entries, want, "tree.arj");
}

TEST_F(RealArchives, ShowTheFieldsAPaneShows) {
  Listing zip = ListBytes(ReadFixture("tree.zip"), kArchiveZip);
  ASSERT_EQ(zip.entries.size(), 3u);
  const FileEntry& deep = zip.entries[1];
  EXPECT_EQ(deep.name, "longname.txt");
  EXPECT_EQ(deep.directory, "src\\util\\");
  EXPECT_EQ(deep.size, 12);
  EXPECT_EQ(deep.date, "31/12/99");
  EXPECT_EQ(deep.time, "23:58");
  // Names are padded to twelve columns: "readme" gets six spaces, while "longname.txt" already
  // fills them.
  EXPECT_EQ(zip.entries[0].name, "readme      ");
  EXPECT_EQ(zip.entries[0].directory, "");
  EXPECT_EQ(zip.totalBytes, 53 + 12 + 3000);

  // The name is read at the end of the first header's own fixed part, which Debian's
  // arj makes longer than the oldest ARJ versions did.
  Listing arj = ListBytes(ReadFixture("tree.arj"), kArchiveArj);
  ASSERT_EQ(arj.entries.size(), 3u);
  EXPECT_EQ(arj.entries[2].name, "longname.txt");
  EXPECT_EQ(arj.entries[2].directory, "src\\util\\");
}

TEST_F(RealArchives, PatternsChooseByFileNameAlone) {
  struct Case {
    const char* file;
    int kind;
    const char* pattern;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"tree.zip", kArchiveZip, "*.TXT", {"longname.txt"}},
      {"tree.zip", kArchiveZip, "LONG*.*", {"longname.txt"}},
      {"tree.zip", kArchiveZip, "*.", {"readme      "}},
      {"level1.lzh", kArchiveLzh, "ZEROS.BIN", {"zeros   .bin"}},
      {"tree.arc", kArchiveArc, "*.XYZ", {}},
      {"tree.zoo", kArchiveZoo, "OLD.TXT", {}},  // deleted
  };
  for (const Case& c : cases) {
    Listing listing = ListBytes(ReadFixture(c.file), c.kind, c.pattern);
    std::vector<std::string> names;
    for (const FileEntry& e : listing.entries) names.push_back(e.name);
    EXPECT_EQ(names, c.names) << c.file << " " << c.pattern;
  }
}

TEST_F(RealArchives, ArcReadAsPakMatchesNomarch) {
  // nomarch lists PAK archives (and ARC, their older form) in lower case.
  std::FILE* pipe = popen(("nomarch -l '" + FixturePath("tree.arc") + "'").c_str(), "r");
  // fgets must not be given a null pipe, so the test stops here if popen fails.
  ASSERT_NE(pipe, nullptr);
  std::vector<std::string> outside;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string text(line);
    // The name is the first column, so the line is cut at its first blank or tab.
    outside.push_back(text.substr(0, text.find_first_of(" \t")));
  }
  pclose(pipe);
  // The kind is taken from the name "TREE.PAK" while the bytes come from tree.arc; this is what
  // makes the ARC file be read as a PAK.
  Listing listing = ListBytes(ReadFixture("tree.arc"), ArchiveKindOfName("TREE.PAK"));
  ASSERT_EQ(listing.entries.size(), outside.size());
  for (size_t i = 0; i < outside.size(); ++i) {
    std::string name = listing.entries[i].name;
    // The outside names have no padding, so "zeros   .bin" must become "zeros.bin" before the
    // comparison.
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    EXPECT_EQ(name, outside[i]);
  }
}

// A program stub of `length` bytes that begins with "MZ".
std::string Stub(size_t length) { return "MZ" + std::string(length - 2, '\0'); }

TEST_F(RealArchives, SelfExtractingProgramsListTheirArchive) {
  struct Case {
    // At least 2, because Stub subtracts the two bytes of "MZ" from an unsigned length.
    size_t stub;
    const char* archive;
  };
  // The stub length is also the offset at which the archive begins. Not every offset is tried: an
  // archive behind 1000 bytes is not found in the next test.
  const Case cases[] = {
      {1636, "level0.lzh"}, {12784, "stored.zip"}, {15770, "tree.zip"},
      {12784, "piped.zip"},  {14858, "tree.arj"}};
  for (const Case& c : cases) {
    std::string archive = ReadFixture(c.archive);
    Listing plain = ListBytes(archive, ArchiveKindOfName(c.archive));
    Listing program = ListBytes(Stub(c.stub) + archive, kArchiveProbe);
    EXPECT_EQ(program.result.message, "") << c.archive;
    ExpectSameEntries(program.entries, plain.entries, c.archive);
    // Guards against both listings being empty, which the comparison above would accept.
    EXPECT_FALSE(program.entries.empty());
  }
}

TEST_F(RealArchives, ProgramsWithoutAnArchiveAreNone) {
  const std::string cases[] = {
      Stub(20000),                                 // a plain program
      "XY" + ReadFixture("tree.zip"),              // no "MZ"
      Stub(1000) + ReadFixture("tree.zip"),        // an archive where no probe looks
      ReadFixture("tree.zip"),                     // a ZIP named .EXE
      "",
      "M",
  };
  for (const std::string& data : cases) {
    Listing listing = ListBytes(data, kArchiveProbe);
    EXPECT_TRUE(listing.entries.empty());
    EXPECT_EQ(listing.result.status, kArcNotArchive);
    EXPECT_EQ(listing.result.message, "");
  }
}

// Every prefix of a real archive, as a copy broken off early leaves it: the members
// listed are the first ones of the whole list, and a shorter list says why.
TEST_F(RealArchives, CutShortTheyListWhatCameAndSaySo) {
  struct Case {
    const char* file;
    int kind;
  };
  const Case cases[] = {{"tree.zip", kArchiveZip},    {"level0.lzh", kArchiveLzh},
                        {"level1.lzh", kArchiveLzh},  {"longname2.lzh", kArchiveLzh},
                        {"tree.arj", kArchiveArj},    {"tree.arc", kArchiveArc},
                        {"tree.zoo", kArchiveZoo},    {"longname.zip", kArchiveZip},
                        {"piped.zip", kArchiveZip}};
  for (const Case& c : cases) {
    std::string whole = ReadFixture(c.file);
    Listing full = ListBytes(whole, c.kind);
    // Each length lists the archive afresh, from no bytes at all up to one byte short of the
    // whole.
    for (size_t length = 0; length < whole.size(); ++length) {
      SCOPED_TRACE(std::string(c.file) + " cut to " + std::to_string(length));
      Listing part = ListBytes(whole.substr(0, length), c.kind);
      // Keeps full.entries[i] in range below.
      ASSERT_LE(part.entries.size(), full.entries.size());
      for (size_t i = 0; i < part.entries.size(); ++i) {
        EXPECT_EQ(FileEntryToBytes(part.entries[i]), FileEntryToBytes(full.entries[i]));
      }
      // A message is demanded only when some members came and others are lacking. A cut that loses
      // no member, or one before the first, may pass without one.
      if (part.entries.size() < full.entries.size() && length > 0 && !part.entries.empty()) {
        EXPECT_NE(part.result.message, "");
      }
    }
  }
}

}  // namespace
