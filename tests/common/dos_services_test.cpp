// Contract of the DOS file and directory services, against a real temporary tree
// mapped as drives C: and D: (and E:, whose directory is missing).
#include "common/dos_services.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>

#include "common/names.h"
#include "tests/support/temp_tree.h"

namespace {

// Gives each test a fresh temporary tree whose directories c and d stand for drives C: and D:,
// while E: is mapped to a directory that is never made. The tests work on both sides of the
// mapping: they prepare and check entries under host paths through the tree and call the services
// with DOS paths, so one side confirms the other. Drive table, current drive and current
// directories are process-wide, taken up by StartServices from the environment. A test that
// changes NX_DRIVES or NX_SESSION must therefore call StartServices again before the change
// counts.
class DosServices : public ::testing::Test {
 protected:
  // The variables are set before StartServices, which takes the drive table from them. NX_SESSION
  // is removed so that no drive or directory saved by an earlier session becomes the starting
  // state; a test starts on C: in its root.
  void SetUp() override {
    t.mkdir("c");
    t.mkdir("d");
    std::string drives = "C=" + t.path("c") + ";D=" + t.path("d") + ";E=" + t.path("missing");
    setenv("NX_DRIVES", drives.c_str(), 1);
    setenv("XDG_STATE_HOME", t.path("state").c_str(), 1);
    unsetenv("NX_SESSION");
    StartServices();
  }
  void TearDown() override { unsetenv("NX_DRIVES"); }

  // Whether the tree's file system keeps extended attributes.
  bool HasXattrs() {
    t.write("c/probe", "");
    // Setting a real attribute is the test, because support depends on the file system under the
    // temporary directory and not on the platform alone. The probe is removed afterwards, so that
    // it does not turn up in later searches of the root.
    bool ok = setxattr(t.path("c/probe").c_str(), "user.test", "1", 1, 0) == 0;
    unlink(t.path("c/probe").c_str());
    return ok;
  }

  // Runs a whole search and collects the names in a set, so the order of the directory does not
  // matter to the caller. Any non-zero result ends the loop: a search that fails at once gives the
  // same empty set as one without matches, and a name returned twice would show once. Tests that
  // care about either use FindFirst or CountMatches directly.
  std::set<std::string> Names(const std::string& pattern, int mask) {
    std::set<std::string> names;
    FindRecord record;
    for (int e = FindFirst(record, pattern, mask); e == 0; e = FindNext(record)) names.insert(FoundName(record));
    return names;
  }

  nxtest::TempTree t;
};

TEST_F(DosServices, EmptyDirectoryHoldsDotAndDotDot) {
  t.mkdir("c/EMPTY");
  EXPECT_EQ(Names("C:\\EMPTY\\*.*", 255), (std::set<std::string>{".", ".."}));
  // Starts at a value that is not the expected one, so the check for 0 proves that CountMatches
  // sets the argument on success too.
  int error = -1;
  EXPECT_EQ(CountMatches("C:\\EMPTY\\*.*", 255, error), 2);
  EXPECT_EQ(error, 0);
  FindRecord record;
  ASSERT_EQ(FindFirst(record, "C:\\EMPTY\\*.*", 255), 0);
  EXPECT_EQ(FoundAttr(record) & kAttrDirectory, kAttrDirectory);
  // A drive's root has no "." and "..".
  EXPECT_EQ(Names("C:\\*.*", 255), (std::set<std::string>{"EMPTY"}));
}

TEST_F(DosServices, MaskDecidesWhichEntriesComeBack) {
  t.write("c/M/PLAIN.TXT", "x");
  t.write("c/M/.hidden", "x");
  t.mkdir("c/M/SUB");
  t.mkdir("c/M/.hdir");
  // Mask 0 returns only entries without special attributes. Each bit adds entries to these and
  // does not replace them: the hidden bit adds .hidden but not .hdir, which would need the
  // directory bit as well.
  EXPECT_EQ(Names("C:\\M\\*.*", 0), (std::set<std::string>{"PLAIN.TXT"}));
  std::set<std::string> hidden = Names("C:\\M\\*.*", kAttrHidden);
  EXPECT_EQ(hidden.size(), 2u);
  EXPECT_TRUE(hidden.count("PLAIN.TXT"));
  EXPECT_EQ(Names("C:\\M\\*.*", kAttrDirectory), (std::set<std::string>{".", "..", "PLAIN.TXT", "SUB"}));
  // The directory holds six entries counting "." and "..". 55 is 32+16+4+2+1, the DOS bits for
  // archive, directory, system, hidden and read-only; 247 adds 128 and 64. Both leave out 8, the
  // volume label bit, which would turn the search into one for the label.
  EXPECT_EQ(Names("C:\\M\\*.*", 55).size(), 6u);
  EXPECT_EQ(Names("C:\\M\\*.*", 247).size(), 6u);
  int error = -1;
  // Exact attribute: plain directories only (not the hidden one, "." and ".." are plain).
  EXPECT_EQ(CountMatches("C:\\M\\*.*", -kAttrDirectory, error), 3);
  EXPECT_EQ(error, 0);
  // A DOS name cannot begin with a dot, so the host file .hidden has to come back under a made-up
  // alias. The alias itself is not fixed here, only that it has no leading dot.
  for (const auto& name : hidden) EXPECT_NE(name[0], '.') << name;
}

TEST_F(DosServices, PatternsMatchAsOnDos) {
  for (const char* name : {"A.TXT", "B.TXT", "AB.DOC", "NOEXT", "ABC.TX"}) t.write(std::string("c/P/") + name, "");
  struct Case {
    const char* pattern;
    std::set<std::string> names;
  } cases[] = {
      {"*.TXT", {"A.TXT", "B.TXT"}},
      {"?.TXT", {"A.TXT", "B.TXT"}},
      {"A*.*", {"A.TXT", "AB.DOC", "ABC.TX"}},
      {"*.", {"NOEXT"}},
      {"*", {"NOEXT"}},
      {"*.TX?", {"A.TXT", "B.TXT", "ABC.TX"}},
      {"noext", {"NOEXT"}},
      {"NOEXT.", {"NOEXT"}},
      {"a.txt", {"A.TXT"}},
  };
  // Name and extension are matched separately. A pattern without a dot has an empty extension, so
  // "*" finds NOEXT but not A.TXT. A "?" at the end of a part also matches nothing, which is why
  // "*.TX?" finds ABC.TX. Case does not count on either side.
  for (const auto& c : cases) EXPECT_EQ(Names(std::string("C:\\P\\") + c.pattern, 0), c.names) << c.pattern;
}

TEST_F(DosServices, SearchFailuresAreErrorNumbers) {
  t.write("c/F/ONE.TXT", "");
  FindRecord record;
  // The number tells why nothing was found: 18 for a wildcard without matches, 2 for a plain name
  // that is not there, 3 for a missing directory, 15 for a letter without a drive and 21 for a
  // mapped drive whose host directory is missing.
  EXPECT_EQ(FindFirst(record, "C:\\F\\*.BAS", 55), 18);
  EXPECT_EQ(FindFirst(record, "C:\\F\\TWO.TXT", 55), 2);
  EXPECT_EQ(FindFirst(record, "C:\\NONE\\*.*", 55), 3);
  EXPECT_EQ(FindFirst(record, "", 55), 2);
  EXPECT_EQ(FindFirst(record, "Q:\\*.*", 55), 15);
  EXPECT_EQ(FindFirst(record, "E:\\*.*", 55), 21);
  // The record was last used by a search that failed, and the next one was never used at all. Both
  // must answer "no more files" and not go on with an older search.
  EXPECT_EQ(FindNext(record), 18);
  FindRecord blank;
  EXPECT_EQ(FindNext(blank), 18);
  int error = 0;
  // The count is 0 for a failed search as well as for one without matches, so callers need the
  // error argument to tell the two apart.
  EXPECT_EQ(CountMatches("", 55, error), 0);
  EXPECT_EQ(error, 2);
  EXPECT_EQ(CountMatches("C:\\NONE\\*.*", 55, error), 0);
  EXPECT_EQ(error, 3);
}

TEST_F(DosServices, SearchesRunIndependently) {
  for (int i = 0; i < 30; ++i) {
    t.write("c/X/F" + std::to_string(i), "");
    t.write("c/Y/G" + std::to_string(i), "");
  }
  FindRecord x, y;
  std::set<std::string> xs, ys;
  // Two searches are stepped in turn, so the position has to belong to the record. With one
  // position shared by all searches, the second FindFirst or the CountMatches inside the loop
  // would lose the place of the others.
  int ex = FindFirst(x, "C:\\X\\*", 0), ey = FindFirst(y, "C:\\Y\\*", 0);
  while (ex == 0 || ey == 0) {
    // The name is taken before FindNext, which overwrites the record with the next entry.
    if (ex == 0) xs.insert(FoundName(x)), ex = FindNext(x);
    if (ey == 0) ys.insert(FoundName(y)), ey = FindNext(y);
    // A whole search in between disturbs neither.
    int error = 0;
    EXPECT_EQ(CountMatches("C:\\Y\\*", 0, error), 30);
  }
  EXPECT_EQ(xs.size(), 30u);
  EXPECT_EQ(ys.size(), 30u);
  // The set sorts as text, where F0 comes before F1 and F10, so the first element shows that the
  // first entry was not skipped.
  EXPECT_EQ(*xs.begin(), "F0");
}

TEST_F(DosServices, SearchKeepsGoingWhileEntriesAreDeleted) {
  for (int i = 0; i < 20; ++i) t.write("c/DEL/F" + std::to_string(i) + ".TMP", "x");
  FindRecord record;
  int deleted = 0;
  // The usual DOS way to clear a directory: each file is deleted while the search stands on it. If
  // removing an entry moved the position of the rest, some files would be passed over and the
  // count would stay below 20.
  for (int e = FindFirst(record, "C:\\DEL\\*.*", 0); e == 0; e = FindNext(record)) {
    EXPECT_EQ(DeleteFile("C:\\DEL\\" + FoundName(record)), 0) << FoundName(record);
    ++deleted;
  }
  EXPECT_EQ(deleted, 20);
  int error = 0;
  EXPECT_EQ(CountMatches("C:\\DEL\\*.*", 0, error), 0);
}

TEST_F(DosServices, FoundDateAndTimeTexts) {
  FindRecord record;
  // Writes the DOS time word to bytes 22 and 23 and the date word to bytes 24 and 25 of the
  // record, low byte first, so the text functions can be tested without a file of that date.
  auto put = [&record](uint16_t time, uint16_t date) {
    record.bytes[22] = time & 0xFF, record.bytes[23] = time >> 8;
    record.bytes[24] = date & 0xFF, record.bytes[25] = date >> 8;
  };
  // Zero words are formatted as they stand: month 0 and day 0 are not refused, and year 0 counts
  // from 1980.
  put(0, 0);
  EXPECT_EQ(FoundDate(record), "00-00-1980");
  EXPECT_EQ(FoundTime(record), "00:00:00");
  // The time word holds the hour from bit 11, the minute from bit 5 and half the seconds below, so
  // 29 reads as 58. Here it is 0xBF7D, stored as 7D BF. The date word holds the years since 1980
  // from bit 9 (27 for 2007), the month from bit 5 and the day below, which gives 0x379F.
  put((23 << 11) | (59 << 5) | 29, ((2007 - 1980) << 9) | (12 << 5) | 31);
  EXPECT_EQ(FoundDate(record), "12-31-2007");
  EXPECT_EQ(FoundTime(record), "23:59:58");
}

TEST_F(DosServices, FoundFieldsDescribeTheEntry) {
  t.write("c/R/DATA.BIN", std::string(1234, 'x'));
  struct tm when {};
  // Months count from 0 in struct tm, so 2 is March. The odd second 7 is chosen on purpose: DOS
  // keeps two-second steps, so 05:06:07 must read back as 05:06:06.
  when.tm_year = 2001 - 1900, when.tm_mon = 2, when.tm_mday = 4, when.tm_hour = 5, when.tm_min = 6, when.tm_sec = 7;
  // A negative value lets mktime find out whether summer time applies on that day, so the test
  // does not depend on the zone of the machine.
  when.tm_isdst = -1;
  timespec times[2] = {{mktime(&when), 0}, {mktime(&when), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, t.path("c/R/DATA.BIN").c_str(), times, 0), 0);
  FindRecord record;
  ASSERT_EQ(FindFirst(record, "C:\\R\\DATA.BIN", 55), 0);
  EXPECT_EQ(FoundName(record), "DATA.BIN");
  EXPECT_EQ(FoundSize(record), 1234);
  EXPECT_EQ(FoundDate(record), "03-04-2001");
  EXPECT_EQ(FoundTime(record), "05:06:06");
  EXPECT_EQ(FoundAttr(record), kAttrArchive);
  DosDate d = FileDateOf("C:\\R\\DATA.BIN");
  EXPECT_EQ((std::vector<int>{d.month, d.day, d.year}), (std::vector<int>{3, 4, 2001}));
  DosTime tm = FileTimeOf("C:\\R\\DATA.BIN");
  EXPECT_EQ((std::vector<int>{tm.hour, tm.minute, tm.second}), (std::vector<int>{5, 6, 6}));
  // A missing file is reported in the first field, -1, which no real month or hour can have.
  EXPECT_EQ(FileDateOf("C:\\R\\NONE").month, -1);
  EXPECT_EQ(FileTimeOf("C:\\R\\NONE").hour, -1);
  EXPECT_EQ(FileSizeOf("C:\\R\\DATA.BIN"), 1234);
  // Size 0 stands for a missing file and for a directory as well as for an empty file, so the size
  // cannot be used to ask whether a file exists.
  EXPECT_EQ(FileSizeOf("C:\\R\\NONE"), 0);
  EXPECT_EQ(FileSizeOf("C:\\R"), 0);
}

TEST_F(DosServices, SizesBeyondTwoGigabytesAreClamped) {
  t.write("c/BIG.DAT", "");
  // Makes a 5 GiB file that is one hole, so hardly any disk space is used. A file system that
  // refuses such a size skips the test.
  if (truncate(t.path("c/BIG.DAT").c_str(), int64_t{5} << 30) != 0) GTEST_SKIP() << "no sparse files";
  FindRecord record;
  ASSERT_EQ(FindFirst(record, "C:\\BIG.DAT", 0), 0);
  // 2147483647 is the largest signed 32-bit value. Cut to its low 32 bits, 5 GiB would read as 1
  // GiB, a believable but wrong size; clamping keeps it recognisably large.
  EXPECT_EQ(FoundSize(record), 2147483647);
  EXPECT_EQ(FileSizeOf("C:\\BIG.DAT"), 2147483647);
  EXPECT_GE(DiskFreeBytes("C"), 0);
}

TEST_F(DosServices, FileAndDirectoryQuestions) {
  t.write("c/Q/FILE.TXT", "x");
  t.mkdir("c/Q/DIR");
  struct Case {
    const char* path;
    bool file, dir;
  } cases[] = {
      {"C:\\Q\\FILE.TXT", true, false}, {"C:\\Q\\DIR", false, true},   {"C:\\Q\\NONE", false, false},
      {"", false, false},               {"C:\\Q\\*.TXT", false, false}, {"\\", false, true},
      {"C:", false, true},              {"C:\\", false, true},          {"D:\\", false, true},
      {"E:", false, false},             {"Q:\\", false, false},         {"C:\\Q\\DIR\\..", false, true},
      {"c:\\q\\file.txt", true, false}, {"C:\\Q\\DIR\\", false, false},
  };
  for (const auto& c : cases) {
    // The table holds the cases that are easy to get wrong. A wildcard is not a file even when
    // something matches it. A trailing backslash is accepted for a root but not after C:\Q\DIR.
    // "C:" and "\" count as directories, while "E:" does not because its host directory is
    // missing.
    EXPECT_EQ(FileExists(c.path), c.file) << c.path;
    EXPECT_EQ(DirExists(c.path), c.dir) << c.path;
    // Questions about D:, E: or an unknown drive must not leave that drive selected, so the
    // current drive is checked after each path.
    EXPECT_EQ(CurrentDrive(), "C") << c.path;
  }
}

TEST_F(DosServices, FileHeldExclusivelyDoesNotExistForOthers) {
  t.write("c/LOCK.TXT", "x");
  // Access 2 is reading and writing, share mode 1 denies everything to others. While it is held,
  // even an open for reading that denies nothing (mode 4) fails with 32, the DOS sharing
  // violation, and FileExists answers no.
  OpenResult held = OpenFile("C:\\LOCK.TXT", 2, 1);
  ASSERT_NE(held.handle, 0);
  EXPECT_FALSE(FileExists("C:\\LOCK.TXT"));
  EXPECT_EQ(OpenFile("C:\\LOCK.TXT", 0, 4).error, 32);
  EXPECT_EQ(CloseFile(held.handle), 0);
  EXPECT_TRUE(FileExists("C:\\LOCK.TXT"));
}

TEST_F(DosServices, AttributesRoundTrip) {
  t.write("c/A/FILE.TXT", "x");
  t.mkdir("c/A/DIR");
  t.write("c/A/.dotfile", "x");
  EXPECT_EQ(GetAttributes("C:\\A\\FILE.TXT"), kAttrArchive);
  EXPECT_EQ(GetAttributes("C:\\A\\DIR"), kAttrDirectory);
  EXPECT_EQ(GetAttributes("C:\\A\\NONE"), 0);
  // The read-only bit maps to the owner's write permission, so this part works without extended
  // attributes and comes before the check for them. The hidden and system bits tested further down
  // need them.
  SetAttributes("C:\\A\\FILE.TXT", kAttrReadOnly | kAttrArchive);
  EXPECT_EQ(GetAttributes("C:\\A\\FILE.TXT"), kAttrReadOnly | kAttrArchive);
  struct stat st;
  ASSERT_EQ(stat(t.path("c/A/FILE.TXT").c_str(), &st), 0);
  EXPECT_FALSE(st.st_mode & S_IWUSR) << "read-only is the owner's write bit";
  SetAttributes("C:\\A\\FILE.TXT", kAttrArchive);
  EXPECT_EQ(GetAttributes("C:\\A\\FILE.TXT"), kAttrArchive);
  if (!HasXattrs()) GTEST_SKIP() << "no extended attributes here";
  struct Case {
    const char* path;
    uint8_t set, read;
  } cases[] = {
      {"C:\\A\\FILE.TXT", kAttrHidden | kAttrSystem, kAttrHidden | kAttrSystem},
      {"C:\\A\\FILE.TXT", kAttrReadOnly | kAttrHidden, kAttrReadOnly | kAttrHidden},
      {"C:\\A\\FILE.TXT", 0, 0},
      {"C:\\A\\FILE.TXT", kAttrArchive, kAttrArchive},
      {"C:\\A\\DIR", kAttrReadOnly | kAttrHidden, kAttrDirectory | kAttrReadOnly | kAttrHidden},
      {"C:\\A\\DIR", 0, kAttrDirectory},
  };
  for (const auto& c : cases) {
    // The cases run in order on the same entries, so each one starts from what the last left.
    // Setting replaces the whole group of bits: 0 clears archive too. The directory bit is not
    // part of it: a directory set to 0 still reads as kAttrDirectory.
    SetAttributes(c.path, c.set);
    EXPECT_EQ(GetAttributes(c.path), c.read) << c.path << " " << int{c.set};
  }
  // A search reads the same attributes, each entry in its own directory: one file per
  // case, so that every one is read afresh.
  std::map<std::string, uint8_t> expected;
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::string name = "E" + std::to_string(i);
    // The expected bits also decide what is made, so an entry meant to read back as a directory
    // really is one.
    if (cases[i].read & kAttrDirectory) t.mkdir("c/B/" + name);
    else t.write("c/B/" + name, "x");
    SetAttributes("C:\\B\\" + name, cases[i].set);
    expected[name] = cases[i].read;
  }
  std::map<std::string, uint8_t> found;
  FindRecord record;
  // Mask 0x37 is needed to get hidden, system and directory entries back. The pattern E* keeps "."
  // and ".." out of the result, which would otherwise not match the expected map.
  for (int e = FindFirst(record, "C:\\B\\E*", 0x37); e == 0; e = FindNext(record))
    found[FoundName(record)] = FoundAttr(record);
  EXPECT_EQ(found, expected);
  // A read-only directory can still be filled.
  SetAttributes("C:\\A\\DIR", kAttrReadOnly);
  EXPECT_EQ(WriteWholeFile("C:\\A\\DIR\\NEW.TXT", "x"), 0);
  EXPECT_EQ(RemoveDir("C:\\A\\DIR"), 5);
}

TEST_F(DosServices, ReadOnlyIsEnforcedByTheLayer) {
  t.write("c/RO.TXT", "keep");
  SetAttributes("C:\\RO.TXT", kAttrReadOnly);
  // POSIX decides about deleting and renaming by the permissions of the directory, not of the
  // file, and root may write to a file without the write bit. The host would let several of these
  // calls through, so the services have to check the attribute themselves and answer 5.
  EXPECT_EQ(DeleteFile("C:\\RO.TXT"), 5);
  EXPECT_EQ(OpenFile("C:\\RO.TXT", 1, 0).error, 5);
  EXPECT_EQ(OpenFile("C:\\RO.TXT", 2, 0).error, 5);
  EXPECT_EQ(CreateFile("C:\\RO.TXT").error, 5);
  EXPECT_EQ(RenameFile("C:\\RO.TXT", "C:\\RO2.TXT"), 5);
  EXPECT_EQ(WriteWholeFile("C:\\RO.TXT", "lost"), 5);
  EXPECT_FALSE(SetFileDateTime("C:\\RO.TXT", 1, 1, 1990, 0, 0, 0));
  EXPECT_EQ(t.read("c/RO.TXT"), "keep");
  // Reading stays allowed: access 0 succeeds where 1 and 2 were refused.
  EXPECT_NE(OpenFile("C:\\RO.TXT", 0, 0).handle, 0);
}

TEST_F(DosServices, CopyFileRawCopiesBytesAndDate) {
  std::string data;
  // Because 7 is odd, i * 7 runs through all 256 byte values before it repeats. Zero bytes, line
  // ends and control characters are therefore all in the data, and a copy that treated it as text
  // would be caught.
  for (int i = 0; i < 40000; ++i) data += static_cast<char>(i * 7);
  t.write("c/SRC/BIG.BIN", data);
  t.write("c/SRC/EXACT.BIN", std::string(16384, 'e'));
  t.write("c/SRC/EMPTY.BIN", "");
  t.mkdir("c/DST");
  // 315532800 is the start of 1980 in UTC; 400 days later is 4 February 1981. The other two files
  // were written just now, so a copy that merely got the present time could pass for them, but not
  // for this one.
  timespec times[2] = {{315532800 + 86400 * 400, 0}, {315532800 + 86400 * 400, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, t.path("c/SRC/EMPTY.BIN").c_str(), times, 0), 0);
  for (const char* name : {"BIG.BIN", "EXACT.BIN", "EMPTY.BIN"}) {
    std::string from = std::string("C:\\SRC\\") + name, to = std::string("C:\\DST\\") + name;
    ASSERT_EQ(CopyFileRaw(from, to), 0) << name;
    EXPECT_EQ(t.read(std::string("c/DST/") + name), t.read(std::string("c/SRC/") + name)) << name;
    EXPECT_EQ(FileDateOf(to).day, FileDateOf(from).day) << name;
    EXPECT_EQ(FileTimeOf(to).minute, FileTimeOf(from).minute) << name;
  }
  // Copying over an existing file replaces it whole.
  t.write("c/DST/OLD.TXT", std::string(50000, 'o'));
  // The old target is longer than the source. A copy that only wrote over its beginning would
  // leave 33616 old bytes at the end.
  ASSERT_EQ(CopyFileRaw("C:\\SRC\\EXACT.BIN", "C:\\DST\\OLD.TXT"), 0);
  EXPECT_EQ(t.read("c/DST/OLD.TXT"), std::string(16384, 'e'));
}

TEST_F(DosServices, CopyFileRawFailures) {
  t.write("c/S.TXT", "source");
  t.write("c/RO.TXT", "keep");
  SetAttributes("C:\\RO.TXT", kAttrReadOnly);
  struct Case {
    const char* from;
    const char* to;
    int error;
  } cases[] = {
      {"", "C:\\T.TXT", 2},           {"C:\\S.TXT", "", 2},
      {"C:\\NONE.TXT", "C:\\T.TXT", 2}, {"C:\\S.TXT", "C:\\NODIR\\T.TXT", 3},
      {"C:\\S.TXT", "C:\\RO.TXT", 5}, {"C:\\S.TXT", "Q:\\T.TXT", 15},
      {"C:\\S.TXT", "C:\\S.TXT", 32},
  };
  // A missing source is 2, a missing target directory 3, a read-only target 5 and an unknown
  // target drive 15. Copying a file onto itself is 32, as if it were held open by another.
  for (const auto& c : cases) EXPECT_EQ(CopyFileRaw(c.from, c.to), c.error) << c.from << " -> " << c.to;
  // Opening the target usually empties it, so a copy onto itself that noticed too late would
  // destroy the source. The same goes for the read-only target checked next.
  EXPECT_EQ(t.read("c/S.TXT"), "source");
  EXPECT_EQ(t.read("c/RO.TXT"), "keep");
}

// The exclusive create refuses every name that is taken, whatever holds it, and
// leaves that entry as it was; a free name gives a new empty file.
TEST_F(DosServices, CreateNewFileMakesOnlyNewFiles) {
  t.write("c/FILE.TXT", "kept");
  t.mkdir("c/DIR");
  // The link points to nothing, so a check that follows links would call the name free and the
  // create would make the file "nowhere". The name itself is taken and has to be refused.
  ASSERT_EQ(symlink("nowhere", t.path("c/DANGLE").c_str()), 0);
  // Opening a FIFO for writing waits for a reader, so a create that opened it instead of refusing
  // it would hang the test.
  ASSERT_EQ(mkfifo(t.path("c/PIPE").c_str(), 0644), 0);
  SetAttributes("C:\\FILE.TXT", kAttrReadOnly | kAttrHidden);
  // Compared again after the refused creates, so a handle left open on one of the error paths
  // shows up.
  const int open = OpenFileCount();
  // Read back and not assumed, because the hidden bit is kept only where extended attributes are.
  // The read-only bit must be there in either case.
  const uint8_t marks = GetAttributes("C:\\FILE.TXT");
  ASSERT_TRUE(marks & kAttrReadOnly);
  struct Case {
    const char* path;
    int error;
  } cases[] = {
      {"C:\\FILE.TXT", kErrFileExists}, {"C:\\file.txt", kErrFileExists}, {"C:\\DIR", kErrFileExists},
      {"C:\\DANGLE", kErrFileExists},   {"C:\\PIPE", kErrFileExists},     {"C:\\NUL", kErrFileExists},
      {"C:\\NODIR\\NEW.TXT", 3},        {"Q:\\NEW.TXT", 15},              {"", 2},
  };
  for (const auto& c : cases) {
    OpenResult made = CreateNewFile(c.path);
    EXPECT_EQ(made.handle, 0) << c.path;
    EXPECT_EQ(made.error, c.error) << c.path;
  }
  EXPECT_EQ(t.read("c/FILE.TXT"), "kept");
  EXPECT_EQ(GetAttributes("C:\\FILE.TXT"), marks);
  struct stat st;
  EXPECT_TRUE(lstat(t.path("c/DANGLE").c_str(), &st) == 0 && S_ISLNK(st.st_mode));
  EXPECT_TRUE(lstat(t.path("c/PIPE").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
  EXPECT_TRUE(lstat(t.path("c/DIR").c_str(), &st) == 0 && S_ISDIR(st.st_mode));
  EXPECT_EQ(OpenFileCount(), open);
  OpenResult made = CreateNewFile("C:\\new.txt");
  ASSERT_NE(made.handle, 0);
  EXPECT_EQ(WriteBlock(made.handle, "fresh"), 0);
  EXPECT_EQ(CloseFile(made.handle), 0);
  EXPECT_EQ(t.read("c/NEW.TXT"), "fresh");
  EXPECT_EQ(CreateNewFile("C:\\NEW.TXT").error, kErrFileExists);
}

TEST_F(DosServices, CopyFileRawCopiesLargeSparseFilesWhole) {
  // 4.2 GiB of hole with data at the start, in the middle and at the very end: every
  // byte arrives (the marker beyond 4 GiB), and the holes stay holes.
  const off_t size = 4509715660;
  int fd = open(t.path("c/SPARSE.IMG").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  const std::string marker = "marker at the end";
  ASSERT_EQ(pwrite(fd, "head", 4, 0), 4);
  // Offset 3 GiB lies beyond what a signed 32-bit offset can hold, and the marker at the end lies
  // beyond 4 GiB, so a narrowed offset puts at least one of them in the wrong place.
  ASSERT_EQ(pwrite(fd, "middle", 6, off_t{3} << 30), 6);
  ASSERT_EQ(pwrite(fd, marker.data(), marker.size(), size - static_cast<off_t>(marker.size())),
            static_cast<ssize_t>(marker.size()));
  close(fd);
  int64_t last = 0;
  // The callback gets the bytes done so far and the total. The first must grow with every call and
  // end at the file size, holes included; returning false would stop the copy.
  ASSERT_EQ(CopyFileRaw("C:\\SPARSE.IMG", "C:\\COPY.IMG", [&](int64_t done, int64_t total) {
              EXPECT_EQ(total, size);
              EXPECT_GT(done, last);
              last = done;
              return true;
            }),
            0);
  EXPECT_EQ(last, size);
  struct stat st;
  ASSERT_EQ(stat(t.path("c/COPY.IMG").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, size);
  // st_blocks counts units of 512 bytes whatever the block size of the file system. Less than 1
  // MiB allocated for 4.2 GiB of length means that the holes were not written out as zeros.
  EXPECT_LT(st.st_blocks * 512, 1 << 20);
  char end[32] = {};
  fd = open(t.path("c/COPY.IMG").c_str(), O_RDONLY);
  ASSERT_EQ(pread(fd, end, marker.size(), size - static_cast<off_t>(marker.size())),
            static_cast<ssize_t>(marker.size()));
  EXPECT_EQ(std::string(end), marker);
  ASSERT_EQ(pread(fd, end, 6, off_t{3} << 30), 6);
  EXPECT_EQ(std::string(end, 6), "middle");
  close(fd);
  // Told to stop, the copy ends with -4 at once.
  int calls = 0;
  // The first call raises the counter to 1, and 1 < 1 is false, so the copy is told to stop at its
  // first report. The counter staying at 1 shows that the callback is not asked again.
  EXPECT_EQ(CopyFileRaw("C:\\SPARSE.IMG", "C:\\STOPPED.IMG", [&](int64_t, int64_t) { return ++calls < 1; }), -4);
  EXPECT_EQ(calls, 1);
}

TEST_F(DosServices, CopiesNeverReadDevicesFifosOrSockets) {
  // Each special entry, named directly or through a link: the block copy refuses to
  // read it (and writes nothing), and the entry itself is made anew as what it is.
  setenv("NX_DRIVES", ("C=" + t.path("c") + ";F=/dev").c_str(), 1);
  StartServices();
  symlink("/dev/zero", t.path("c/ZERO").c_str());
  // Seen from inside c, "../c" is c itself, so this is a link to a directory.
  symlink("../c", t.path("c/DIRLINK").c_str());
  symlink("nowhere", t.path("c/DANGLE").c_str());
  t.write("c/FILE.TXT", "text");
  symlink("FILE.TXT", t.path("c/FILELINK").c_str());
  ASSERT_EQ(mkfifo(t.path("c/FIFO").c_str(), 0600), 0);
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string where = t.path("c/SOCK");
  // A socket address has a short fixed buffer for the path. The strict comparison leaves room for
  // the final zero, which the cleared structure already holds.
  ASSERT_LT(where.size(), sizeof address.sun_path);
  where.copy(address.sun_path, where.size());
  // bind makes the socket entry in the directory, and it stays there after the descriptor is
  // closed.
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(sock);
  t.mkdir("c/OUT");
  struct Case {
    const char* path;
    EntryKind kind;
    int rawError;  // of the block copy, which follows links
  } cases[] = {
      {"C:\\ZERO", EntryKind::Link, 5},     {"F:\\ZERO", EntryKind::CharDevice, 5},
      {"C:\\FIFO", EntryKind::Fifo, 5},     {"C:\\SOCK", EntryKind::Socket, 5},
      {"C:\\DANGLE", EntryKind::Link, 2},   {"C:\\DIRLINK", EntryKind::Link, 5},
      {"C:\\FILELINK", EntryKind::Link, 0}, {"C:\\FILE.TXT", EntryKind::File, 0},
  };
  for (const Case& c : cases) {
    // EntryKindOf looks at the entry itself, so a link is a Link whatever it points to. The block
    // copy on the next line follows it: FILELINK copies, DANGLE gives 2 because its target is
    // missing, and the links to a device and to a directory give 5.
    EXPECT_EQ(EntryKindOf(c.path), c.kind) << c.path;
    EXPECT_EQ(CopyFileRaw(c.path, "C:\\OUT\\RAW"), c.rawError) << c.path;
    if (c.rawError) EXPECT_FALSE(FileExists("C:\\OUT\\RAW")) << c.path;
    // Clears the name for the next case. The result is ignored, because after a refused copy there
    // is nothing to delete.
    DeleteFile("C:\\OUT\\RAW");
    if (c.kind == EntryKind::File) continue;
    // The entry is made anew and not opened, so nothing is read from it. Making a character device
    // is a privileged operation on Linux, so the case F:\ZERO needs a run with that right.
    ASSERT_EQ(CopyEntryNode(c.path, "C:\\OUT\\NODE"), 0) << c.path;
    EXPECT_EQ(EntryKindOf("C:\\OUT\\NODE"), c.kind) << c.path;
    EXPECT_EQ(CopyEntryNode(c.path, "C:\\OUT\\NODE"), kErrFileExists) << c.path;
    struct stat a, b;
    ASSERT_EQ(lstat(t.path("c/OUT/NODE").c_str(), &b), 0);
    if (c.kind == EntryKind::Link) {
      char x[64] = {}, y[64] = {};
      std::string name = std::string(c.path).substr(3);
      // readlink does not end the text with a zero; the cleared buffers do. The link text has to
      // be copied unchanged, even where a relative target such as "../c" means another place when
      // seen from OUT.
      ASSERT_GT(readlink(t.path("c/" + name).c_str(), x, sizeof x), 0);
      ASSERT_GT(readlink(t.path("c/OUT/NODE").c_str(), y, sizeof y), 0);
      EXPECT_STREQ(x, y) << c.path;
    } else if (c.kind == EntryKind::CharDevice) {
      ASSERT_EQ(stat("/dev/zero", &a), 0);
      // The device number is what makes the new node the same device; the kind alone would also
      // fit any other character device.
      EXPECT_EQ(a.st_rdev, b.st_rdev);
    }
    // The next case needs the name free, otherwise CopyEntryNode would report it as taken.
    unlink(t.path("c/OUT/NODE").c_str());
  }
  EXPECT_EQ(CopyEntryNode("C:\\FILE.TXT", "C:\\OUT\\NODE"), kErrAccessDenied);  // files are read, not made
  EXPECT_EQ(EntryKindOf("C:\\NONE"), EntryKind::Missing);
  EXPECT_EQ(EntryKindOf("C:\\"), EntryKind::Directory);
}

TEST_F(DosServices, FreeBytesAreThoseOfTheTargetsFileSystem) {
  // A file system mounted below a drive's root has its own free space, unclamped.
  t.mkdir("c/ROOMY");
  // Mounting needs privileges, so an ordinary run skips the test here.
  if (mount("tmpfs", t.path("c/ROOMY").c_str(), "tmpfs", 0, "size=8g") != 0) GTEST_SKIP() << "no tmpfs here";
  t.mkdir("c/ROOMY/SUB");
  // A fresh tmpfs has its whole 8 GiB free. That differs from the file system around it and is
  // more than 32 bits can hold, so both a look at the drive's root and a clamped value would fail.
  // DiskFreeBytes below keeps the limit of 0x7FFFFFFF.
  EXPECT_EQ(FreeBytesOf("C:\\ROOMY"), int64_t{8} << 30);
  EXPECT_EQ(FreeBytesOf("C:\\ROOMY\\SUB\\"), int64_t{8} << 30);
  EXPECT_LE(DiskFreeBytes("C:"), 0x7FFFFFFF);
  EXPECT_EQ(FreeBytesOf("C:\\NOWHERE\\"), -1);
  EXPECT_EQ(FreeBytesOf("Q:\\"), -1);
  // The mount has to go before the temporary tree is removed, because a directory that is a mount
  // point cannot be deleted.
  umount(t.path("c/ROOMY").c_str());
}

TEST_F(DosServices, ShortWriteIsAnError) {
  struct stat st;
  if (stat("/dev/full", &st) != 0) GTEST_SKIP() << "no /dev/full";
  std::string drives = "C=" + t.path("c") + ";F=/dev";
  setenv("NX_DRIVES", drives.c_str(), 1);
  StartServices();
  t.write("c/S.TXT", "some bytes");
  EXPECT_EQ(CopyFileRaw("C:\\S.TXT", "F:\\NULL"), 0);
  // Writing to /dev/full fails with "no space left", which stands in for a full disk. The copy to
  // F:\NULL before it shows that a device as target is not what causes the error.
  EXPECT_EQ(CopyFileRaw("C:\\S.TXT", "F:\\FULL"), kErrWriteFault);
  OpenResult full = OpenFile("F:\\FULL", 1, 0);
  ASSERT_NE(full.handle, 0);
  EXPECT_NE(WriteBlock(full.handle, "x"), 0);
  CloseFile(full.handle);
}

TEST_F(DosServices, RenameNeverReplaces) {
  t.write("c/A.TXT", "a");
  t.write("c/B.TXT", "b");
  t.mkdir("c/SUB");
  t.write("d/D.TXT", "d");
  struct Case {
    const char* from;
    const char* to;
    int error;
  } cases[] = {
      {"C:\\A.TXT", "C:\\B.TXT", 5},       {"C:\\A.TXT", "c:\\b.txt", 5},
      {"C:\\A.TXT", "D:\\A.TXT", 17},      {"C:\\NONE.TXT", "C:\\X.TXT", 2},
      {"C:\\A.TXT", "C:\\NODIR\\A.TXT", 3}, {"", "C:\\X.TXT", 2},
      {"C:\\A.TXT", "C:\\TOOLONGNAME.TXT", 3}, {"C:\\SUB", "C:\\SUB\\IN", 5},
  };
  // The host's rename replaces an existing target without asking, so the refusal with 5 has to
  // come from the services. C: and D: lie on one file system here, where the host could move the
  // file, so 17 must follow from the drive letters. TOOLONGNAME has more than eight characters and
  // is refused, not shortened.
  for (const auto& c : cases) EXPECT_EQ(RenameFile(c.from, c.to), c.error) << c.from << " -> " << c.to;
  EXPECT_EQ(t.read("c/A.TXT"), "a");
  EXPECT_EQ(t.read("c/B.TXT"), "b");
  EXPECT_EQ(RenameFile("C:\\A.TXT", "C:\\SUB\\moved.txt"), 0);
  EXPECT_EQ(t.read("c/SUB/MOVED.TXT"), "a");
  // A directory moves with its contents: the file renamed into SUB just before is then found under
  // SUB2.
  EXPECT_EQ(RenameFile("C:\\SUB", "C:\\SUB2"), 0);
  EXPECT_TRUE(FileExists("C:\\SUB2\\MOVED.TXT"));
}

TEST_F(DosServices, DeleteFile) {
  t.write("c/GONE.TXT", "x");
  t.mkdir("c/DIR");
  t.write("c/TARGET.TXT", "stays");
  ASSERT_EQ(symlink(t.path("c/TARGET.TXT").c_str(), t.path("c/LINK.TXT").c_str()), 0);
  struct Case {
    const char* path;
    int error;
  } cases[] = {{"C:\\GONE.TXT", 0}, {"C:\\GONE.TXT", 2}, {"C:\\DIR", 5}, {"", 2}, {"C:\\NODIR\\X", 3}, {"C:\\*.TXT", 3}};
  // The order of the table matters: the first delete of GONE.TXT succeeds and the second finds
  // nothing. A wildcard is refused with 3 and deletes nothing, so TARGET.TXT is still there for
  // the checks below.
  for (const auto& c : cases) EXPECT_EQ(DeleteFile(c.path), c.error) << c.path;
  EXPECT_TRUE(IsSymbolicLink("C:\\LINK.TXT"));
  EXPECT_FALSE(IsSymbolicLink("C:\\TARGET.TXT"));
  // The link goes even when what it points to is read-only, which stays as it was.
  SetAttributes("C:\\TARGET.TXT", kAttrReadOnly);
  EXPECT_EQ(DeleteFile("C:\\LINK.TXT"), 0);
  EXPECT_FALSE(t.exists("c/LINK.TXT"));
  EXPECT_EQ(t.read("c/TARGET.TXT"), "stays");
  EXPECT_EQ(GetAttributes("C:\\TARGET.TXT") & kAttrReadOnly, kAttrReadOnly);
}

TEST_F(DosServices, SetFileDateTimeTakesTwoDigitYears) {
  t.write("c/D.TXT", "x");
  struct Case {
    int year, stored;
  } cases[] = {{95, 1995}, {5, 2005}, {79, 2079}, {80, 1980}, {1999, 1999}, {2024, 2024}};
  for (const auto& c : cases) {
    // Years below 100 turn at 80: 80 and 95 become 1980 and 1995, while 5 and 79 become 2005 and
    // 2079. Four-digit years are kept as given. Second 31 is stored as 30 because of the
    // two-second steps.
    ASSERT_TRUE(SetFileDateTime("C:\\D.TXT", 6, 15, c.year, 13, 45, 31)) << c.year;
    DosDate d = FileDateOf("C:\\D.TXT");
    EXPECT_EQ(d.year, c.stored);
    EXPECT_EQ(d.month, 6);
    EXPECT_EQ(d.day, 15);
    DosTime tm = FileTimeOf("C:\\D.TXT");
    EXPECT_EQ((std::vector<int>{tm.hour, tm.minute, tm.second}), (std::vector<int>{13, 45, 30}));
  }
  EXPECT_FALSE(SetFileDateTime("C:\\NONE.TXT", 1, 1, 1990, 0, 0, 0));
  // Month 13 is refused and not carried over into January of the next year, as mktime would do.
  EXPECT_FALSE(SetFileDateTime("C:\\D.TXT", 13, 1, 1990, 0, 0, 0));
}

// A date given to a file is a local time of the zone in force as it is given: in zones
// with and without summer time, in either season, next to the changes of offset (a
// local time that comes twice or not at all), and after TZ changes. The file gets the
// moment mktime makes of the same local time.
TEST_F(DosServices, FileDatesAreLocalTimesOfTheZoneInForce) {
  t.write("c/D.TXT", "x");
  const char* old = getenv("TZ");
  // Copied at once, because the setenv calls below may make the pointer from getenv invalid.
  const std::string saved = old ? old : "";
  struct When {
    int year, month, day, hour, minute;
  };
  // For the CET zone, 02:30 on 28 March 2021 does not exist and 02:30 on 31 October comes twice.
  // For the NZST zone, the same holds for 26 September and 4 April. Minutes are even and seconds
  // 0, so the two-second steps of DOS take nothing away.
  const When times[] = {{2021, 1, 15, 12, 0},  {2021, 7, 15, 12, 0},  {2021, 3, 28, 1, 58}, {2021, 3, 28, 2, 30},
                        {2021, 3, 28, 3, 30},  {2021, 10, 31, 2, 30}, {2021, 10, 31, 3, 0}, {2021, 12, 31, 23, 58},
                        {2021, 4, 4, 2, 30},   {2021, 9, 26, 2, 30},  {2021, 1, 16, 12, 0}};
  // In these strings the sign counts westward, so CET-1 is one hour ahead of UTC. UTC0 comes first
  // and last, so an offset kept from an earlier zone would show when the zone changes back.
  for (const char* zone : {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "JST-9", "NZST-12NZDT,M9.5.0,M4.1.0/3", "UTC0"}) {
    setenv("TZ", zone, 1);
    tzset();
    for (const When& w : times) {
      struct tm local {};
      local.tm_year = w.year - 1900;
      local.tm_mon = w.month - 1;
      local.tm_mday = w.day;
      local.tm_hour = w.hour;
      local.tm_min = w.minute;
      local.tm_isdst = -1;
      const time_t want = mktime(&local);
      ASSERT_TRUE(SetFileDateTime("C:\\D.TXT", w.month, w.day, w.year, w.hour, w.minute, 0));
      struct stat st;
      ASSERT_EQ(stat(t.path("c/D.TXT").c_str(), &st), 0);
      EXPECT_EQ(st.st_mtime, want) << zone << " " << w.year << "-" << w.month << "-" << w.day << " " << w.hour << ":"
                                   << w.minute;
    }
  }
  // The zone is process-wide and would reach the tests that follow. A variable that was not set
  // before is removed again, not set to an empty text.
  if (old) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

// A path that cannot be made says why, at the step where it stopped, instead of
// passing for made.
TEST_F(DosServices, MakePathReportsTheStepThatFailed) {
  t.write("c/PLAIN", "a file, no directory");
  // PLAIN is there but is a file, so the step below it fails with 5.
  EXPECT_EQ(MakePath("C:\\PLAIN\\SUB"), 5);
  EXPECT_FALSE(DirExists("C:\\PLAIN\\SUB"));
  EXPECT_NE(MakePath("E:\\X\\Y"), 0);  // E: stands for a missing host directory
  EXPECT_NE(MakePath("Q:\\X"), 0);       // no such drive
  EXPECT_EQ(MakePath(""), 2);
  // The outer part made before the failure stays; a whole path already there is fine.
  t.write("c/OUT/FILE", "");
  EXPECT_EQ(MakePath("C:\\OUT\\FILE\\DEEP"), 5);
  // Unlike MakeDir, which answers 5 for a directory that exists, MakePath takes it as done.
  EXPECT_EQ(MakePath("C:\\OUT"), 0);
  EXPECT_EQ(MakePath("C:\\"), 0);
}

TEST_F(DosServices, DirectoriesMadeChangedAndRemoved) {
  EXPECT_EQ(MakeDir("C:\\ONE"), 0);
  EXPECT_EQ(MakeDir("C:\\ONE"), 5);
  EXPECT_EQ(MakeDir("C:\\NO\\TWO"), 3);
  EXPECT_EQ(MakeDir(""), 2);
  EXPECT_EQ(MakeDir("C:\\dotted."), 0);  // DOS reads "NAME." as NAME
  EXPECT_TRUE(t.exists("c/DOTTED"));
  EXPECT_TRUE(DirExists("C:\\DOTTED."));
  EXPECT_EQ(MakePath("C:\\A\\B\\C\\D"), 0);
  EXPECT_TRUE(DirExists("C:\\A\\B\\C\\D"));
  // C: is the current drive, so from here on a path without a drive or a leading backslash starts
  // in \A\B, and an empty drive means C:.
  EXPECT_EQ(ChangeDir("C:\\A\\B"), 0);
  EXPECT_EQ(CurrentDirOf("C"), "\\A\\B");
  EXPECT_EQ(CurrentDirOf(""), "\\A\\B");
  // Without a colon, "C" is not the drive but a relative name: the directory C:\A\B\C made above.
  EXPECT_TRUE(DirExists("C"));
  // Relative paths start in the drive's current directory.
  EXPECT_EQ(MakeDir("REL"), 0);
  EXPECT_TRUE(DirExists("C:\\A\\B\\REL"));
  EXPECT_TRUE(DirExists("..\\B\\REL"));
  EXPECT_TRUE(DirExists("C:REL"));
  EXPECT_EQ(ChangeDir("C:\\NONE"), 3);
  // There is nothing above the root, so the change fails. A failed change leaves the current
  // directory as it was, which the next check confirms.
  EXPECT_EQ(ChangeDir("C:\\.."), 3);
  EXPECT_EQ(CurrentDirOf("C"), "\\A\\B");
  // \A\B is the current directory and also not empty. The answer is 16, so the check for the
  // current directory comes before the one for contents; \A, which only has contents, gives 5.
  EXPECT_EQ(RemoveDir("C:\\A\\B"), 16);
  EXPECT_EQ(RemoveDir("C:\\A"), 5);
  EXPECT_EQ(RemoveDir("C:\\A\\B\\REL"), 0);
  EXPECT_EQ(RemoveDir("C:\\A\\B\\REL"), 3);
  EXPECT_EQ(ChangeDir("\\"), 0);
  EXPECT_EQ(CurrentDirOf("C"), "\\");
}

TEST_F(DosServices, DrivesKeepTheirOwnCurrentDirectory) {
  t.mkdir("c/CC");
  t.mkdir("d/DD");
  EXPECT_EQ(ChangeDir("C:\\CC"), 0);
  EXPECT_EQ(ChangeDir("D:\\DD"), 0);
  // Changing the directory on D: does not select D:, as on DOS; only SelectDrive does.
  EXPECT_EQ(CurrentDrive(), "C");
  EXPECT_EQ(CurrentDirOf("D"), "\\DD");
  SelectDrive("d");
  EXPECT_EQ(CurrentDrive(), "D");
  EXPECT_EQ(CurrentDirOf(""), "\\DD");
  // An unknown letter and an empty text are ignored without an error, so a caller has to read
  // CurrentDrive to see whether the selection worked.
  SelectDrive("Q");
  EXPECT_EQ(CurrentDrive(), "D");
  SelectDrive("");
  EXPECT_EQ(CurrentDrive(), "D");
  EXPECT_EQ(CurrentDirOf("C"), "\\CC");
  std::string dir;
  // CurrentDirOf can only give an empty text on failure. This form also gives the reason: 15 for a
  // letter without a drive, 21 for a drive whose host directory is missing.
  EXPECT_EQ(CurrentDirOfChecked("Q", dir), 15);
  EXPECT_EQ(CurrentDirOf("Q"), "");
  EXPECT_EQ(CurrentDirOfChecked("E", dir), 21);
  struct Case {
    const char* drive;
    int status;
  } cases[] = {{"C", 0}, {"d", 0}, {"", 0}, {"E", 2}, {"Q", 3}};
  // The status tells the two kinds of unusable drive apart: 2 is mapped but without its directory,
  // 3 is not mapped at all.
  for (const auto& c : cases) EXPECT_EQ(DriveStatus(c.drive), c.status) << c.drive;
}

TEST_F(DosServices, FreeSpaceAndDriveKind) {
  DiskSpace space = DiskFreeSpace("C");
  EXPECT_GT(space.sectorsPerCluster, 0);
  EXPECT_EQ(space.bytesPerSector, 512);
  EXPECT_GE(space.totalClusters, space.freeClusters);
  // A failure is marked by -1 in sectorsPerCluster, so this field has to be checked before the
  // others are multiplied into a size.
  EXPECT_EQ(DiskFreeSpace("Q").sectorsPerCluster, -1);
  EXPECT_EQ(DiskFreeSpace("E").sectorsPerCluster, -1);
  EXPECT_EQ(DiskFreeBytes("Q"), -1);
  EXPECT_GE(DiskFreeBytes(""), 0);
  EXPECT_EQ(DriveKind("C").status, 0);
  EXPECT_EQ(DriveKind("Q").status, -1);
}

TEST_F(DosServices, VolumeLabels) {
  std::string label;
  EXPECT_EQ(VolumeLabelOf("C", label), 18);
  // A label is passed padded to exactly eleven characters; "TOO SHORT" with nine is refused
  // further down. Reading takes the padding off again, so "SHORT" with six spaces comes back as
  // five characters.
  EXPECT_EQ(SetVolumeLabel("C", "NEW LABEL11"), 0);
  EXPECT_EQ(VolumeLabelOf("C", label), 0);
  EXPECT_EQ(label, "NEW LABEL11");
  EXPECT_EQ(VolumeLabelOf("", label), 0);
  // Both the empty text and "@" stand for the current drive, which is C: here.
  EXPECT_EQ(VolumeLabelOf("@", label), 0);
  EXPECT_EQ(VolumeLabelOf("D", label), 18) << "labels are kept per drive";
  EXPECT_EQ(SetVolumeLabel("C", "SHORT      "), 0);
  EXPECT_EQ(VolumeLabelOf("C", label), 0);
  EXPECT_EQ(label, "SHORT");
  // The label shows in a search of the root with the label bit, and only there.
  FindRecord record;
  ASSERT_EQ(FindFirst(record, "C:\\*.*", kAttrVolume), 0);
  EXPECT_EQ(FoundAttr(record), kAttrVolume);
  EXPECT_EQ(FindNext(record), 18);
  int error = 0;
  // Mask 55 lacks the volume bit, and the root holds nothing else, so the count is 0 although the
  // label is set.
  EXPECT_EQ(CountMatches("C:\\*.*", 55, error), 0);
  EXPECT_EQ(SetVolumeLabel("C", "TOO SHORT"), -1);
  EXPECT_EQ(SetVolumeLabel("Q", "NEW LABEL11"), -1);
  EXPECT_EQ(DeleteVolumeLabel("C"), 0);
  EXPECT_EQ(VolumeLabelOf("C", label), 18);
  EXPECT_EQ(DeleteVolumeLabel("C"), -1);
  // Drives are numbered from 1 for A:, so 3 is C:, 4 is D: and 17 is Q:. Serial 0 means that there
  // is none, and number 0 gives it too instead of standing for the current drive.
  EXPECT_NE(VolumeSerialOf(3), 0u);
  EXPECT_EQ(VolumeSerialOf(3), VolumeSerialOf(4)) << "C: and D: lie on one file system";
  EXPECT_EQ(VolumeSerialOf(17), 0u);
  EXPECT_EQ(VolumeSerialOf(0), 0u);
}

TEST_F(DosServices, ReadingPiecewise) {
  t.write("c/P.BIN", "0123456789");
  OpenResult file = OpenFile("C:\\P.BIN", 0, 2);
  ASSERT_NE(file.handle, 0);
  EXPECT_EQ(file.error, 0);
  std::string buffer(4, ' ');
  int shortRead = 99;
  // The length of the buffer says how many bytes are wanted, so the caller has to size it first.
  // An empty buffer asks for nothing, reads 0 bytes and does not count as a short read.
  EXPECT_EQ(ReadBlock(file.handle, buffer, shortRead), 4);
  EXPECT_EQ(buffer, "0123");
  EXPECT_EQ(shortRead, 0);
  // Positions count from 1: after four bytes the next one is 5. Position 9 therefore holds '8',
  // and only "89" is left there, so the read returns 2 and sets shortRead to -1.
  EXPECT_EQ(TellPos(file.handle), 5);
  EXPECT_EQ(SeekTo(file.handle, 9), 9);
  EXPECT_EQ(ReadBlock(file.handle, buffer, shortRead), 2);
  EXPECT_EQ(buffer.substr(0, 2), "89");
  EXPECT_EQ(shortRead, -1);
  std::string none;
  EXPECT_EQ(ReadBlock(file.handle, none, shortRead), 0);
  EXPECT_EQ(shortRead, 0);
  EXPECT_EQ(FileLengthOf(file.handle), 10);
  EXPECT_EQ(CloseFile(file.handle), 0);
  // The handle is no longer valid after the first close, so the second has to report an error.
  EXPECT_NE(CloseFile(file.handle), 0);
  OpenResult missing = OpenFile("C:\\NONE.BIN", 0, 0);
  EXPECT_EQ(missing.handle, 0);
  EXPECT_EQ(missing.error, 2);
  EXPECT_EQ(OpenFile("C:\\", 0, 0).handle, 0);
  std::string contents;
  EXPECT_EQ(ReadWholeFile("C:\\P.BIN", contents), 0);
  EXPECT_EQ(contents, "0123456789");
  EXPECT_EQ(ReadWholeFile("C:\\NONE.BIN", contents), 2);
}

TEST_F(DosServices, RandomFilesAreCreatedWhenMissing) {
  OpenResult file = OpenOrCreateFile("C:\\R.DAT");
  ASSERT_NE(file.handle, 0);
  EXPECT_EQ(WriteBlock(file.handle, "abcdef"), 0);
  EXPECT_EQ(SeekTo(file.handle, 3), 3);
  EXPECT_EQ(WriteBlock(file.handle, "X"), 0);
  EXPECT_EQ(CloseFile(file.handle), 0);
  // Opening a file that exists keeps its contents, which the length of 6 proves. The X written at
  // position 3 replaced the third byte and did not cut off the rest.
  file = OpenOrCreateFile("C:\\R.DAT");
  ASSERT_NE(file.handle, 0);
  EXPECT_EQ(FileLengthOf(file.handle), 6);
  CloseFile(file.handle);
  EXPECT_EQ(t.read("c/R.DAT"), "abXdef");
  // Files are made under the name DOS was given, in upper case.
  EXPECT_EQ(WriteWholeFile("C:\\new.txt", "n"), 0);
  EXPECT_TRUE(t.exists("c/NEW.TXT"));
  // A space is not allowed in a DOS name, so the path is refused with 3 and not changed into a
  // similar name.
  EXPECT_EQ(WriteWholeFile("C:\\a name.txt", "n"), 3);
}

TEST_F(DosServices, DeviceNamesWhereNoFileHasThem) {
  EXPECT_EQ(WriteWholeFile("C:\\NUL", "gone"), 0);
  EXPECT_FALSE(t.exists("c/NUL"));
  // NUL counts as existing without a file behind it, and writes to it succeed and vanish. Deleting
  // it, further down, gives 2 because there is no file to remove.
  EXPECT_TRUE(FileExists("NUL"));
  EXPECT_EQ(WriteWholeFile("NUL:", "gone"), 0);
  for (const char* port : {"C:\\PRN", "LPT1", "LPT1:", "C:\\AUX", "com2"}) {
    // Printer and serial ports are recognised as devices but answer "not ready", with or without a
    // colon or a directory in front. No file of that name may be made instead.
    EXPECT_EQ(WriteWholeFile(port, "x"), kErrNotReady) << port;
    EXPECT_EQ(OpenFile(port, 0, 0).error, kErrNotReady) << port;
  }
  EXPECT_FALSE(t.exists("c/PRN"));
  // A file of such a name stays a file, and so does any name with an extension.
  t.write("c/aux", "file");
  t.write("c/nul.txt", "file");
  std::string contents;
  EXPECT_EQ(ReadWholeFile("C:\\AUX", contents), 0);
  EXPECT_EQ(contents, "file");
  // The DOS name finds the host file nul.txt despite its lower case and writes into it, so no
  // second file in upper case appears.
  EXPECT_EQ(WriteWholeFile("C:\\NUL.TXT", "kept"), 0);
  EXPECT_EQ(t.read("c/nul.txt"), "kept");
  EXPECT_EQ(DeleteFile("C:\\NUL"), 2);
}

TEST_F(DosServices, PathsLongerThanDosCanNameAreRefused) {
  // 80 characters: cutting it to 79 would name the file "...\X.TX".
  std::string dir = "C:\\" + std::string(8, 'D');
  while (dir.size() < 70) dir += "\\" + std::string(8, 'D');
  // The loop adds nine characters at a time and stops at 74. A backslash, one X and ".TXT" bring
  // the path to exactly 80, one more than is allowed.
  ASSERT_EQ(MakePath(dir), 0);
  std::string path = dir + "\\" + std::string(80 - dir.size() - 5, 'X') + ".TXT";
  ASSERT_EQ(path.size(), 80u);
  std::string cut = path.substr(0, 79);
  // The file with the shortened name has to exist. Otherwise a service that cut the path would
  // fail for lack of a file and seem to have refused it.
  ASSERT_EQ(WriteWholeFile(cut, "the file a cut path names"), 0);
  EXPECT_EQ(WriteWholeFile(path, "x"), 3);
  EXPECT_EQ(CopyFileRaw(cut, path), 3);
  EXPECT_EQ(DeleteFile(path), 3);
  EXPECT_EQ(RenameFile(cut, path), 3);
  EXPECT_EQ(OpenFile(path, 0, 0).error, 3);
  EXPECT_EQ(MakeDir(path), 3);
  EXPECT_FALSE(FileExists(path));
  FindRecord record;
  EXPECT_EQ(FindFirst(record, path, 55), 3);
  EXPECT_TRUE(FileExists(cut));
  // A text stops at an embedded NUL.
  EXPECT_TRUE(FileExists(cut + std::string(1, '\0') + "junk"));
}

TEST_F(DosServices, UnreadableDirectoryIsAccessDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every directory";
  t.write("c/LOCKED/F.TXT", "x");
  // Without permissions the directory can be found but not listed, so the search has to answer 5
  // and not claim that there are no files. The mode is put back at the end so that the tree can be
  // cleared away.
  chmod(t.path("c/LOCKED").c_str(), 0);
  FindRecord record;
  EXPECT_EQ(FindFirst(record, "C:\\LOCKED\\*.*", 55), 5);
  chmod(t.path("c/LOCKED").c_str(), 0755);
}

TEST_F(DosServices, ProgramPathAndHomeDir) {
  // Mapping C: to the host's root gives the running test program a DOS path wherever it lies,
  // provided that it is short enough.
  setenv("NX_DRIVES", "C=/", 1);
  StartServices();
  std::string program = ProgramPath();
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  ASSERT_GT(n, 0);
  // readlink does not end the text with a zero, so the string is built from the returned length.
  std::string host(buffer, static_cast<size_t>(n));
  if (host.size() > 70) GTEST_SKIP() << "the test program lies deeper than DOS can name";
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(program.substr(0, 3), "C:\\");
  EXPECT_EQ(HomeDir(), DirPart(program));
  EXPECT_TRUE(FileExists(program));
}

// The program's path is asked for at every configuration read; it follows what other
// programs do to the directories on its way.
TEST_F(DosServices, ProgramPathFollowsChangesByOthers) {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  ASSERT_GT(n, 0);
  const std::string self(buffer, static_cast<size_t>(n));
  // Linked into a home directory on drive C:, as an installed program is.
  const std::string link = t.path("c/home") + self.substr(self.rfind('/'));
  t.mkdir("c/home");
  ASSERT_EQ(symlink(self.c_str(), link.c_str()), 0);
  setenv("NX_HOME", t.path("c/home").c_str(), 1);
  const std::string first = ProgramPath();
  EXPECT_EQ(first.substr(0, 8), "C:\\HOME\\");
  // Asked twice without a change in between, the path stays the same; the differences below thus
  // come from the changes alone.
  EXPECT_EQ(ProgramPath(), first);
  // An entry named HOME takes that alias from "home", which gets one made from its name.
  ASSERT_EQ(std::system(("mkdir '" + t.path("c/HOME") + "'").c_str()), 0);
  const std::string second = ProgramPath();
  EXPECT_EQ(second.substr(0, 7), "C:\\HOM~");
  EXPECT_EQ(second, DosPathOfHostPath(link));
  EXPECT_TRUE(FileExists(second));
  EXPECT_EQ(HomeDir(), DirPart(second));
  // Without the link the program is where it runs from, which drive C: does not hold.
  ASSERT_EQ(std::system(("rm '" + link + "'").c_str()), 0);
  EXPECT_EQ(ProgramPath(), DosPathOfHostPath(self));
  unsetenv("NX_HOME");
}

TEST_F(DosServices, SessionCarriesTheDosState) {
  t.mkdir("c/WORK/DEEP");
  // A percent sign and a line break in the host name would upset a session file that stored names
  // without escaping them. The test reaches the directory through the alias that a search returns.
  t.mkdir("d/odd%name\nline");
  std::string session = t.path("session");
  setenv("NX_SESSION", session.c_str(), 1);
  StartServices();
  ASSERT_EQ(ChangeDir("C:\\WORK\\DEEP"), 0);
  FindRecord record;
  ASSERT_EQ(FindFirst(record, "D:\\ODD*.*", 16), 0);
  ASSERT_EQ(ChangeDir("D:\\" + FoundName(record)), 0);
  std::string odd = CurrentDirOf("D");
  SelectDrive("D");
  // EndServices saves the state. The drive and directory are then changed in memory, so the values
  // found after the restart can only come from the session.
  EndServices();
  // A later program of the session starts where this one left.
  SelectDrive("C");
  ChangeDir("C:\\");
  StartServices();
  EXPECT_EQ(CurrentDrive(), "D");
  EXPECT_EQ(CurrentDirOf("C"), "\\WORK\\DEEP");
  EXPECT_EQ(CurrentDirOf("D"), odd);
  // A directory removed in between leaves the drive in the nearest one above.
  EndServices();
  rmdir(t.path("c/WORK/DEEP").c_str());
  StartServices();
  // DEEP is gone but WORK still exists, so the drive starts in WORK and does not fall back to the
  // root.
  EXPECT_EQ(CurrentDirOf("C"), "\\WORK");
  unsetenv("NX_SESSION");
}

}  // namespace
