// Damaged and hostile archives, built byte by byte: every walk ends, lists what came
// before the damage and says what went wrong.
#include <gtest/gtest.h>

#include <cstdio>

#include "fm/archive/archive_list.h"
#include "tests/fm/archive/archive_test_util.h"

namespace {

// DOS packing: the year since 1980 from bit 9, the month from bit 5, the day below. Seconds are
// stored halved, so the 15 in kTime stands for 30.
constexpr uint32_t kDate = (19 << 9) | (12 << 5) | 31;  // 31/12/99
constexpr uint32_t kTime = (23 << 11) | (58 << 5) | 15;  // 23:58:30

// A method 1 header ends before the uncompressed length and takes 25 bytes, the others take 29;
// the walk has to know this to find the data. The date comes before the time here, the other way
// round from ZIP.
std::string ArcHeader(int method, const std::string& name, uint32_t compressed,
                      uint32_t uncompressed) {
  std::string field = name;
  field.resize(13, '\0');
  std::string h = "\x1A" + std::string(1, static_cast<char>(method)) + field.substr(0, 13) +
                  Le32(compressed) + Le16(kDate) + Le16(kTime) + Le16(0);
  if (method != 1) h += Le32(uncompressed);
  return h;
}

std::string ArcMember(int method, const std::string& name, const std::string& data,
                      uint32_t uncompressed) {
  return ArcHeader(method, name, static_cast<uint32_t>(data.size()), uncompressed) + data;
}

// A local header of 30 bytes, then the name and the stored data. nameLength lets the header claim
// a length other than the real one. The default 0xFFFFFFFF means the real length and cannot
// collide with a 16-bit claim such as 0xFFFF.
std::string ZipMember(const std::string& name, const std::string& data,
                      uint32_t nameLength = 0xFFFFFFFF) {
  if (nameLength == 0xFFFFFFFF) nameLength = static_cast<uint32_t>(name.size());
  uint32_t size = static_cast<uint32_t>(data.size());
  return "PK\x03\x04" + Le16(10) + Le16(0) + Le16(0) + Le16(kTime) + Le16(kDate) + Le32(0) +
         Le32(size) + Le32(size) + Le16(nameLength) + Le16(0) + name + data;
}

// An end record with all its counts zero. ZipMember writes no central directory either, so these
// archives can be listed only by walking the local headers.
const std::string kZipEnd = "PK\x05\x06" + std::string(18, '\0');

// A ZOO archive header whose directory starts at `first`.
std::string ZooHeader(uint32_t first) {
  std::string h = "ZOO 2.10 Archive.\x1a";
  h.resize(20, '\0');
  return h + "\xDC\xA7\xC4\xFD" + Le32(first) + Le32(0u - first) + std::string("\x02\x00", 2);
}

// next is the absolute position of the following entry, not a distance. An entry with next 0 and
// an empty name closes the chain.
std::string ZooEntry(uint32_t next, const std::string& name, bool deleted = false) {
  std::string e = "\xDC\xA7\xC4\xFD" + std::string("\x01\x00", 2) + Le32(next) + Le32(0) +
                  Le16(kDate) + Le16(kTime) + Le16(0) + Le32(7) + Le32(5) + std::string("\x01\x00", 2) +
                  std::string(1, deleted ? '\x01' : '\x00') + std::string(7, '\0');
  std::string field = name;
  field.resize(13, '\0');
  return e + field;
}

// Both must match the sizes that ZooHeader and ZooEntry produce. Counting from 0, entry n starts
// at 34 + 51 * n, so the second one is at 85.
constexpr uint32_t kZooFirst = 34;
constexpr uint32_t kZooEntry = 51;

// fixed is both the length of the fixed part and the value of its first byte, and must be at least
// 8, where the first replace begins. With 12, the replaces at 12 and 16 land on the end of the
// string and lengthen it to 20 bytes, while the header still claims 12.
std::string ArjHeader(int fixed, const std::string& namesAndComment, int type = 0,
                      uint32_t compressed = 0, const std::string& extended = "") {
  std::string basic(static_cast<size_t>(fixed), '\0');
  basic[0] = static_cast<char>(fixed);
  basic[1] = 11;
  basic[3] = 0;  // MS-DOS: DOS time stamps
  basic[6] = static_cast<char>(type);
  std::string stamp = Le16(kTime) + Le16(kDate);
  basic.replace(8, 4, stamp);
  basic.replace(12, 4, Le32(compressed));
  basic.replace(16, 4, Le32(9));
  std::string body = basic + namesAndComment;
  std::string extensions;
  if (!extended.empty()) extensions = Le16(static_cast<uint32_t>(extended.size())) + extended + Le32(0);
  // The checksums are left zero, so the cases below also count on the listing not verifying them.
  // The data are filler of the stated length, which the walk must skip to reach the next header.
  return "\x60\xEA" + Le16(static_cast<uint32_t>(body.size())) + body + Le32(0) + extensions +
         Le16(0) + std::string(compressed, 'x');
}

// The main header has the shape of a member's but is not listed, and a header of length 0 closes
// the archive. Name and comment each need their own NUL.
std::string ArjArchive(const std::vector<std::string>& files) {
  std::string a = ArjHeader(30, std::string("A.ARJ\0\0", 7));
  for (const std::string& f : files) a += f;
  return a + "\x60\xEA" + Le16(0);
}

std::vector<std::string> NamesOf(const Listing& listing) {
  std::vector<std::string> names;
  for (const FileEntry& e : listing.entries) names.push_back(e.directory + e.name);
  return names;
}

// A case passes only if both the members read before the damage and the reason for stopping are
// right. An empty message means that the walk came to a proper end.
TEST(DamagedArchives, EndWithWhatWasReadAndSaySo) {
  struct Case {
    const char* what;
    std::string data;
    int kind;
    std::vector<std::string> names;
    std::string message;
  };
  const std::string kPastEnd = ArchiveProblemText(ArchiveProblem::kPastEnd);
  const std::string kBackwards = ArchiveProblemText(ArchiveProblem::kBackwards);
  const std::string kCut = ArchiveProblemText(ArchiveProblem::kHeaderCut);
  const std::string kBad = ArchiveProblemText(ArchiveProblem::kBadHeader);
  // Where the damage lies decides whether a member counts. The ZIP cut at 36 bytes still has its
  // header (30) and name (5) and lacks only data, so it is listed with kPastEnd; a name that runs
  // out of the file gives kCut and no entry. An ARJ name without NUL is skipped with no message,
  // and the next member is still read.
  const Case cases[] = {
      {"ARC complete", ArcMember(2, "A.TXT", "abc", 3) + "\x1A" + '\0', kArchiveArc,
       {"a       .txt"}, ""},
      {"ARC without members", std::string("\x1A\x00", 2), kArchiveArc, {}, ""},
      // 32-bit arithmetic would wrap this size to a position before the header.
      {"ARC size that wraps", ArcHeader(2, "A.TXT", 0xFFFFFFF0u, 1) + "abc", kArchiveArc,
       {"a       .txt"}, kPastEnd},
      {"ARC cut in a header", ArcMember(2, "A.TXT", "abc", 3) + ArcHeader(2, "B", 1, 1).substr(0, 20),
       kArchiveArc, {"a       .txt"}, kCut},
      {"ARC ending without its mark", ArcMember(2, "A.TXT", "abc", 3), kArchiveArc,
       {"a       .txt"}, kCut},
      {"ARC garbage after a member", ArcMember(2, "A.TXT", "abc", 3) + "garbage", kArchiveArc,
       {"a       .txt"}, kBad},
      {"ARC name without NUL", ArcMember(2, "ABCDEFGH.TXTX", "", 0) + "\x1A" + '\0', kArchiveArc,
       {"abcdefgh.txt"}, ""},
      {"ZOO chain pointing back",
       ZooHeader(kZooFirst) + ZooEntry(kZooFirst + kZooEntry, "A.TXT") + ZooEntry(kZooFirst, "B.TXT"),
       kArchiveZoo, {"a       .txt", "b       .txt"}, kBackwards},
      {"ZOO entry pointing at itself", ZooHeader(kZooFirst) + ZooEntry(kZooFirst, "A.TXT"),
       kArchiveZoo, {"a       .txt"}, kBackwards},
      {"ZOO chain past the end", ZooHeader(kZooFirst) + ZooEntry(0x7FFFFFF0u, "A.TXT"), kArchiveZoo,
       {"a       .txt"}, kPastEnd},
      {"ZOO directory before its header", ZooHeader(0) + ZooEntry(0, ""), kArchiveZoo, {},
       kBackwards},
      {"ZOO deleted and no-NUL names",
       ZooHeader(kZooFirst) + ZooEntry(kZooFirst + kZooEntry, "GONE.TXT", true) +
           ZooEntry(kZooFirst + 2 * kZooEntry, "ABCDEFGH.TXTX") + ZooEntry(0, ""),
       kArchiveZoo, {"abcdefgh.txt"}, ""},
      {"ZOO entry of the wrong shape",
       ZooHeader(kZooFirst) + ZooEntry(kZooFirst + kZooEntry, "A.TXT") + std::string(60, 'z'),
       kArchiveZoo, {"a       .txt"}, kBad},
      // A name length of 255 in a header that holds far fewer bytes.
      {"LZH name longer than its header",
       std::string("\x20\x00-lh0-", 7) + Le32(0) + Le32(0) + Le16(kTime) + Le16(kDate) + "\x20" +
           '\0' + "\xFF" + "NAME" + std::string(300, 'n'),
       kArchiveLzh, {}, kBad},
      {"ZIP name running past the end", ZipMember("A.TXT", "x") + ZipMember("B", "", 0xFFFF),
       kArchiveZip, {"a       .txt"}, kCut},
      {"ZIP cut inside its data", ZipMember("A.TXT", "xyz").substr(0, 36), kArchiveZip,
       {"a       .txt"}, kPastEnd},
      {"ZIP of directories only", ZipMember("A/", "") + ZipMember("A/B/", "") + kZipEnd,
       kArchiveZip, {}, ""},
      {"ARJ name without NUL", ArjArchive({ArjHeader(30, "NONUL.TXT"), ArjHeader(30, std::string("OK.TXT\0\0", 8))}),
       kArchiveArj, {"ok      .txt"}, ""},
      {"ARJ extended headers",
       ArjArchive({ArjHeader(30, std::string("A.TXT\0\0", 7), 0, 3, "owner data"),
                   ArjHeader(30, std::string("B.TXT\0\0", 7), 0, 2)}),
       kArchiveArj, {"a       .txt", "b       .txt"}, ""},
      {"ARJ fixed part too short", ArjArchive({ArjHeader(12, std::string("A.TXT\0\0", 7))}),
       kArchiveArj, {}, kBad},
      {"ARJ directories and comments",
       ArjArchive({ArjHeader(30, std::string("DIR\0\0", 5), 3), ArjHeader(30, std::string("C\0\0", 3), 2),
                   ArjHeader(30, std::string("DIR/F.TXT\0\0", 11), 0, 4)}),
       kArchiveArj, {"DIR\\f       .txt"}, ""},
  };
  for (const Case& c : cases) {
    Listing listing = ListBytes(c.data, c.kind);
    EXPECT_EQ(NamesOf(listing), c.names) << c.what;
    EXPECT_EQ(listing.result.message, c.message) << c.what;
  }
}

// A method 1 header has no field for the 999, so the length of the data is used instead, in the
// entry and in the total.
TEST(DamagedArchives, MethodOneArcShowsItsCompressedSize) {
  Listing listing = ListBytes(ArcMember(1, "OLD.TXT", "12345", 999) + "\x1A" + '\0', kArchiveArc);
  ASSERT_EQ(listing.entries.size(), 1u);
  EXPECT_EQ(listing.entries[0].size, 5);
  EXPECT_EQ(listing.totalBytes, 5);
}

// Listing turns / into a backslash and fits the name to its columns, but resolves nothing: "..",
// drive letters and control bytes stay as stored. A directory is cut at 80 characters, which here
// loses its closing backslash, and a name at 8 and 3.
TEST(HostileNames, StayInTheirFieldsAsStored) {
  struct Case {
    std::string stored;
    std::string directory, name;
  };
  const Case cases[] = {
      {"../../etc/passwd", "..\\..\\etc\\", "passwd      "},
      {"/abs/file.txt", "\\abs\\", "file    .txt"},
      {"C:\\DOS\\CMD.COM", "C:\\DOS\\", "cmd     .com"},
      {"a\x01\x1b[2J.txt", "", "a\x01\x1b[2j  .txt"},
      {std::string(200, 'd') + "/" + std::string(54, 'n') + ".txt",
       std::string(80, 'd'), "nnnnnnnn.txt"},
  };
  for (const Case& c : cases) {
    Listing listing = ListBytes(ZipMember(c.stored, "") + kZipEnd, kArchiveZip);
    ASSERT_EQ(listing.entries.size(), 1u) << c.stored;
    EXPECT_EQ(listing.entries[0].directory, c.directory);
    EXPECT_EQ(listing.entries[0].name, c.name);
  }
}

// The limit includes what the pane already holds: with 32760 there, 7 more fit. An archive that
// fills the pane exactly gives no message; that takes one member too many.
TEST(ArchiveLimits, APaneTakesAtMost32767Members) {
  struct Case {
    int members, countBefore;
    size_t added;
    bool says;
  };
  const Case cases[] = {{32767, 0, 32767, false}, {33000, 0, 32767, true}, {100, 32760, 7, true}};
  for (const Case& c : cases) {
    Listing listing = ListBytes(ManyMemberZip(c.members), kArchiveZip, "*.*", c.countBefore);
    EXPECT_EQ(listing.entries.size(), c.added);
    EXPECT_EQ(!listing.result.message.empty(), c.says) << listing.result.message;
    if (!listing.entries.empty()) {
      char last[16];
      std::snprintf(last, sizeof last, "f%07d.txt", static_cast<int>(c.added - 1));
      EXPECT_EQ(listing.entries.back().name, last);
    }
  }
}

// No member matches *.XYZ, so the pane never fills and only the limit on steps can end the walk.
TEST(ArchiveLimits, AWalkTakesABoundedNumberOfSteps) {
  Listing listing = ListBytes(ManyMemberZip(kMaxWalkSteps + 3), kArchiveZip, "*.XYZ");
  EXPECT_TRUE(listing.entries.empty());
  EXPECT_EQ(listing.result.message, ArchiveProblemText(ArchiveProblem::kTooManySteps));
}

TEST(ArchiveErrors, AFailingReadOrPaneEndsTheListWithItsError) {
  std::string data = ZipMember("A.TXT", "x") + ZipMember("B.TXT", "y") + kZipEnd;
  ArchiveBytes failing = BytesOf(data);
  auto plain = failing.readAt;
  // The first header, at 0, is read; the second, at 30 + 5 + 1 = 36, fails with 30. plain is a
  // copy of the old function taken before readAt is replaced, or the lambda would call itself.
  failing.readAt = [plain](int64_t position, std::string& buffer) {
    return position > 10 ? 30 : plain(position, buffer);
  };
  int count = 0;
  int64_t total = 0;
  std::vector<FileEntry> got;
  ArchiveListResult result = ListArchiveBytes(
      failing, kArchiveZip, "*.*",
      [&](int, const FileEntry& e) {
        got.push_back(e);
        return 0;
      },
      count, total);
  EXPECT_EQ(result.status, 30);
  EXPECT_EQ(got.size(), 1u);
  EXPECT_NE(result.message.find("Error reading archive"), std::string::npos);

  count = 0;
  result = ListArchiveBytes(
      BytesOf(data), kArchiveZip, "*.*", [&](int, const FileEntry&) { return 29; }, count, total);
  // A member that the callback refuses is not counted.
  EXPECT_EQ(count, 0);
  EXPECT_NE(result.message.find("Error listing archive"), std::string::npos);
}

// Upper and lower case are alike, and no dot is needed: ZIP alone is a ZIP. EXE and COM get
// kArchiveProbe, since such an ending cannot tell whether the file holds an archive or of which
// kind.
TEST(ArchiveKinds, AreChosenByTheNameEnding) {
  struct Case {
    const char* name;
    int kind;
  };
  const Case cases[] = {
      {"A.ARC", kArchiveArc}, {"a.pak", kArchiveArc}, {"C:\\X\\A.LZH", kArchiveLzh},
      {"A.ZIP", kArchiveZip}, {"A.ZOO", kArchiveZoo}, {"A.ARJ", kArchiveArj},
      {"A.EXE", kArchiveProbe}, {"A.com", kArchiveProbe}, {"A.TXT", kArchiveNone},
      {"A.", kArchiveNone}, {"ZIP", kArchiveZip}, {"IP", kArchiveNone}, {"", kArchiveNone},
  };
  for (const Case& c : cases) EXPECT_EQ(ArchiveKindOfName(c.name), c.kind) << c.name;
}

// Nothing is checked against a calendar: 0xFFFF comes out as day 31, month 15, year 2107 and as
// 31:63. The year keeps two digits and the seconds are dropped. Sizes from 0x80000000 up are held
// at 2147483647, the largest value of a signed 32-bit field.
TEST(MemberEntries, CarryTheDosDateAndTimeAsText) {
  struct Case {
    uint16_t date, time;
    uint32_t size;
    std::string dateText, timeText;
    int32_t shown;
  };
  const Case cases[] = {
      {kDate, kTime, 1, "31/12/99", "23:58", 1},
      {(21 << 9) | (3 << 5) | 5, (9 << 11) | (7 << 5), 0, "05/03/01", "09:07", 0},
      {0, 0, 0xFFFFFFFF, "00/00/80", "00:00", 2147483647},
      {0xFFFF, 0xFFFF, 0x80000000u, "31/15/07", "31:63", 2147483647},
  };
  for (const Case& c : cases) {
    ArchiveMember member{"F.TXT", c.size, 0, c.date, c.time};
    FileEntry entry = MemberEntry(member);
    EXPECT_EQ(entry.date, c.dateText);
    EXPECT_EQ(entry.time, c.timeText);
    EXPECT_EQ(entry.size, c.shown);
    EXPECT_EQ(entry.attributes, 0);
  }
}

}  // namespace
