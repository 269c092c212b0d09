// Reading real directories into the pane files, checked by an independent reader of the
// records against what stat says about the same files.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>

#include "common/dos_services.h"
#include "common/names.h"
#include "fm/panes/pane.h"
#include "fm/panes/sorting.h"

namespace fs = std::filesystem;

namespace {

// Every test gets drive C: over a fresh temporary tree. The program's own directory is
// not on any drive, so the home directory is the root of C: and the pane files land in
// the tree, apart from every other test program's.
class PaneFilesTest : public testing::Test {
 protected:
  fs::path root;

  void SetUp() override {
    root = fs::path(testing::TempDir()) / ("nxpanes-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "TREE");
    setenv("NX_DRIVES", ("C=" + root.string()).c_str(), 1);
    unsetenv("NX_SESSION");
    StartServices();
    ASSERT_EQ(OpenPaneFiles(), 0);
  }
  void TearDown() override {
    ClosePaneFiles();
    fs::remove_all(root);
  }

  void MakeFile(const fs::path& path, const std::string& text = "x") {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  static void SetTime(const fs::path& path, int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    utimbuf times{std::mktime(&t), std::mktime(&t)};
    utime(path.c_str(), &times);
  }

  // Reads a directory into pane 0 the way the pane reader does.
  int Read(const std::string& directory, const std::string& filespec, bool* complete = nullptr) {
    int count = 0;
    int64_t total = 0;
    bool whole = ReadDirectoryList(0, directory, filespec, count, total);
    if (complete) *complete = whole;
    gPanes.pane[0].count = count;
    gPanes.pane[0].totalBytes = total;
    return count;
  }
  std::vector<std::string> Names(int count) {
    std::vector<std::string> names;
    for (int p = 1; p <= count; ++p) {
      FileEntry e;
      GetEntry(e, p, 0);
      names.push_back(Unpad83(e.name));
    }
    return names;
  }
  std::string Independent(int count, bool parent) {
    std::string command = std::string("python3 ") + NX_SOURCE_DIR +
                          "/tests/fm/panes/pane_records.py " + (root / "DIR0.DIR").string() + " " +
                          (root / "DIR0.IDX").string() + " " + std::to_string(count) + " " +
                          (root / "TREE").string() + " " + (parent ? "1" : "0") + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) output += buffer;
    int status = pipe ? pclose(pipe) : -1;
    return status == 0 ? "" : output.empty() ? "failed" : output;
  }
};

TEST_F(PaneFilesTest, RecordsAgreeWithStat) {
  fs::path tree = root / "TREE";
  MakeFile(tree / "README", "hello");
  MakeFile(tree / "A.TXT", std::string(1234, 'a'));
  SetTime(tree / "A.TXT", 1999, 12, 31, 23, 59);
  MakeFile(tree / "Y2K.TXT", "b");
  SetTime(tree / "Y2K.TXT", 2000, 1, 1, 0, 1);
  MakeFile(tree / "RO.TXT", "read only");
  fs::permissions(tree / "RO.TXT", fs::perms::owner_read | fs::perms::group_read);
  MakeFile(tree / ".profile", "hidden by its dot");
  MakeFile(tree / "A Long Name For A File.text", "long");
  MakeFile(tree / "SYS.BIN", "system");
  setxattr((tree / "SYS.BIN").c_str(), "user.DOSATTRIB", "0x26", 4, 0);  // may be refused
  fs::create_directories(tree / "SUB");
  fs::create_directories(tree / "Long Directory");
  {
    // A sparse 3 GiB file: more than a DOS size can say.
    int fd = open((tree / "BIG.DAT").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 3LL << 30), 0);
    close(fd);
  }
  int count = Read("C:\\TREE", "*.*");
  EXPECT_EQ(count, 11);
  EXPECT_EQ(Independent(count, true), "");

  // Directories first, the parent among them, each record in lower case.
  std::vector<std::string> names = Names(count);
  int directories = 0;
  for (int p = 1; p <= count; ++p) {
    FileEntry e;
    ASSERT_TRUE(GetEntry(e, p, 0));
    if (e.attributes & 16) {
      EXPECT_EQ(p, ++directories) << "directory " << names[static_cast<size_t>(p - 1)] << " after a file";
    }
  }
  EXPECT_EQ(directories, 3);
  // The record keeps the DOS size; the total adds the real one.
  FileEntry big;
  for (int p = 1; p <= count; ++p)
    if (GetEntry(big, p, 0) && big.name.rfind("big", 0) == 0) break;
  EXPECT_EQ(big.size, 2147483647);
  EXPECT_EQ(gPanes.pane[0].totalBytes, 5 + 1234 + 1 + 9 + 17 + 4 + 6 + (3LL << 30));
}

TEST_F(PaneFilesTest, FilespecPiecesInTurn) {
  fs::path tree = root / "TREE";
  for (const char* name : {"Z.EXE", "A.EXE", "M.COM", "B.BAT", "NOTES.TXT", "X.BA"}) MakeFile(tree / name);
  fs::create_directories(tree / "DIR");
  int count = Read("C:\\TREE", "*.BAT;*.COM;*.EXE");
  std::vector<std::string> names = Names(count);
  ASSERT_EQ(count, 6);
  EXPECT_EQ((std::vector<std::string>(names.begin() + 2, names.begin() + 4)),
            (std::vector<std::string>{"b.bat", "m.com"}));
  EXPECT_EQ((std::set<std::string>(names.begin() + 4, names.end())),
            (std::set<std::string>{"a.exe", "z.exe"}));
  SortPane(0, count, "NAME");
  names = Names(count);
  EXPECT_EQ((std::vector<std::string>(names.begin() + 2, names.end())),
            (std::vector<std::string>{"a.exe", "b.bat", "m.com", "z.exe"}));

  // A file matching two pieces is listed twice.
  count = Read("C:\\TREE", "*.TXT;NOTES.*");
  EXPECT_EQ(count, 4);
  // Only subdirectories when no file matches.
  count = Read("C:\\TREE", "*.DOC");
  names = Names(count);
  EXPECT_EQ((std::set<std::string>(names.begin(), names.end())),
            (std::set<std::string>{"<up-dir>", "dir"}));
}

TEST_F(PaneFilesTest, RootHasNoParentAndMissingDirectoryIsEmpty) {
  MakeFile(root / "TREE" / "A.TXT");
  int count = Read("C:", "*.TXT");
  std::vector<std::string> names = Names(count);
  EXPECT_EQ(names, (std::vector<std::string>{"tree"}));
  EXPECT_EQ(Read("C:\\NOWHERE", "*.*"), 0);
}

TEST_F(PaneFilesTest, EntriesByPosition) {
  for (const char* name : {"C.TXT", "A.TXT", "B.TXT"}) MakeFile(root / "TREE" / name);
  int count = Read("C:\\TREE", "*.*");
  ASSERT_EQ(count, 4);
  SortPane(0, count, "NAME");
  FileEntry e;
  e.name = "untouched";
  EXPECT_FALSE(GetEntry(e, 0, 0));
  EXPECT_FALSE(GetEntry(e, count + 1, 0));
  EXPECT_FALSE(GetEntry(e, -3, 0));
  EXPECT_EQ(e.name, "untouched");
  ASSERT_TRUE(GetEntry(e, 3, 0));
  EXPECT_EQ(e.name, "b       .txt");
  e.attributes |= kEntryTagged;
  ASSERT_TRUE(PutEntry(e, 3, 0));
  FileEntry again;
  ASSERT_TRUE(GetEntry(again, 3, 0));
  EXPECT_EQ(again.attributes & kEntryTagged, kEntryTagged);
  // The record under position 3 was changed, not the third record read.
  EXPECT_EQ(FindEntry(0, count, "B.TXT", kFormNameExt), 3);
  EXPECT_EQ(FindEntry(0, count, "BB.TXT", kFormNameExt), 4);
  // A new reading starts again from record 1.
  EXPECT_EQ(Read("C:\\TREE", "A.TXT"), 2);
  EXPECT_EQ(Names(2), (std::vector<std::string>{"<up-dir>", "a.txt"}));
}

TEST_F(PaneFilesTest, OpeningDeletesOldPaneFiles) {
  for (int i = 0; i < 50; ++i) MakeFile(root / "TREE" / ("F" + std::to_string(i) + ".TXT"));
  Read("C:\\TREE", "*.*");
  ClosePaneFiles();
  EXPECT_GT(fs::file_size(root / "DIR0.DIR"), 0u);
  ASSERT_EQ(OpenPaneFiles(), 0);
  EXPECT_EQ(fs::file_size(root / "DIR0.DIR"), 0u);
  EXPECT_EQ(fs::file_size(root / "DIR1.IDX"), 0u);
}

TEST_F(PaneFilesTest, SortsUpTo1000EntriesAndLeavesLargerPanes) {
  for (int count : {1, 2, 999, 1000, 1001}) {
    int written = 0;
    for (int k = 0; k < count; ++k) {
      FileEntry e;
      // Names in an order of their own: the reading order is never the sorted one.
      e.name = PadName83("f" + std::to_string((k * 7919) % 10007) + ".txt");
      e.size = (k * 31) % 97;
      e.date = "01/02/03";
      e.time = "04:05";
      e.attributes = 32;
      e.directory = "\\";
      ASSERT_TRUE(AppendEntry(0, e, written));
    }
    gPanes.pane[0].count = written;
    for (const auto& m : kSortMethods) {
      SortPane(0, count, m.method);
      std::vector<int> order = ReadOrder(0, count);
      std::vector<FileEntry> records = ReadRecords(0, count);
      ASSERT_EQ(static_cast<int>(order.size()), count);
      if (count > kMaxSortedEntries) {
        std::vector<int> reading(static_cast<size_t>(count));
        for (int k = 0; k < count; ++k) reading[static_cast<size_t>(k)] = k + 1;
        EXPECT_EQ(order, reading) << m.method;
        continue;
      }
      for (int p = 1; p < count; ++p) {
        std::string a = SortKey(records[static_cast<size_t>(order[static_cast<size_t>(p - 1)] - 1)],
                                order[static_cast<size_t>(p - 1)], m.method);
        std::string b = SortKey(records[static_cast<size_t>(order[static_cast<size_t>(p)] - 1)],
                                order[static_cast<size_t>(p)], m.method);
        for (auto* key : {&a, &b})
          for (char& c : *key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        ASSERT_LE(a, b) << m.method << " at " << count << ", position " << p;
      }
    }
  }
}

TEST_F(PaneFilesTest, ArchiveMembersThroughTheSameRecords) {
  fs::copy_file(fs::path(NX_SOURCE_DIR) / "tests/fixtures/archive/tree.zip", root / "TREE" / "TREE.ZIP");
  Pane& pane = gPanes.pane[0];
  pane = Pane{};
  pane.directory = "C:\\TREE";
  pane.source = "C:\\TREE\\TREE.ZIP";
  ReadPane(0);
  // unzip -Z1 lists README, src/util/longname.txt and zeros.bin beside two directories.
  ASSERT_EQ(pane.count, 3);
  std::vector<std::string> names = Names(pane.count);
  EXPECT_EQ(names, (std::vector<std::string>{"longname.txt", "readme", "zeros.bin"}));
  FileEntry member;
  ASSERT_TRUE(GetEntry(member, 1, 0));
  EXPECT_EQ(member.directory.substr(0, 10), "src\\util\\ ");
  EXPECT_EQ(pane.driveLine.substr(0, 3), "C: ");
  // A filespec picks members in turn, as in a directory.
  pane.filespec = "*.BIN;*.TXT";
  ReadPane(0);
  EXPECT_EQ(pane.count, 2);
}

TEST_F(PaneFilesTest, EmptyListsAndTheOtherPane) {
  gPanes = PaneState{};
  gPanes.pane[0].directory = "C:\\TREE";
  gPanes.pane[0].filespec = "*.NONE";
  ReadPane(0);
  EXPECT_EQ(gPanes.pane[0].count, 1);  // the parent alone
  fs::create_directories(root / "TREE" / "DEEP");
  MakeFile(root / "TREE" / "DEEP" / "X.TXT");
  gPanes.current = 0;
  SetOtherPaneDirectory("C:\\TREE\\DEEP");
  EXPECT_EQ(gPanes.pane[1].directory, "C:\\TREE\\DEEP");
  EXPECT_EQ(gPanes.pane[1].count, 2);
  EXPECT_EQ(gPanes.pane[0].directory, "C:\\TREE");
}

TEST_F(PaneFilesTest, EnterDirectory) {
  fs::create_directories(root / "TREE" / "DEEP");
  struct Case {
    const char* path;
    const char* left;
    int error;
    const char* current;
  };
  const Case cases[] = {
      {"C:\\TREE\\DEEP\\", "C:\\TREE\\DEEP", 0, "\\TREE\\DEEP"},
      {"C:", "C:", 0, "\\"},
      {"C:\\TREE", "C:\\TREE", 0, "\\TREE"},
      {"C:\\NOWHERE", "C:\\NOWHERE", 3, "\\TREE"},
  };
  for (const auto& c : cases) {
    std::string path = c.path;
    EXPECT_EQ(EnterDirectory(path) != 0, c.error != 0) << c.path;
    EXPECT_EQ(path, c.left);
    EXPECT_EQ(CurrentDirOf("C"), c.current) << c.path;
  }
}

TEST_F(PaneFilesTest, MoreThan32767EntriesAreCut) {
  fs::path tree = root / "TREE";
  for (int i = 0; i < 40000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%07d", i);
    int fd = open((tree / name).c_str(), O_CREAT | O_WRONLY, 0644);
    close(fd);
  }
  bool complete = true;
  int count = Read("C:\\TREE", "*.*", &complete);
  EXPECT_FALSE(complete);
  EXPECT_EQ(count, kMaxPaneEntries);
  FileEntry first, last;
  ASSERT_TRUE(GetEntry(first, 1, 0));
  EXPECT_EQ(first.name, "<up-dir>    ");
  ASSERT_TRUE(GetEntry(last, count, 0));
  EXPECT_EQ(last.name.substr(0, 1), "f");
  EXPECT_EQ(fs::file_size(root / "DIR0.DIR"), static_cast<uintmax_t>(kMaxPaneEntries) * 111);
}

// The pane's limit exactly, and one entry over it, with and without subdirectories
// (which are listed first and take places from the files).
TEST_F(PaneFilesTest, TheLimitIsExactWithAndWithoutDirectories) {
  struct Case {
    int directories, files;
    bool complete;
  };
  // Each count with "<UP-DIR>".
  const Case cases[] = {{0, kMaxPaneEntries - 1, true}, {0, kMaxPaneEntries, false},
                        {3, kMaxPaneEntries - 4, true}, {3, kMaxPaneEntries - 3, false}};
  int round = 0;
  for (const Case& c : cases) {
    const std::string name = "T" + std::to_string(round++);
    fs::path tree = root / name;
    fs::create_directories(tree);
    for (int i = 0; i < c.directories; ++i) fs::create_directory(tree / ("D" + std::to_string(i)));
    for (int i = 0; i < c.files; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%07d", i);
      close(open((tree / name).c_str(), O_CREAT | O_WRONLY, 0644));
    }
    bool complete = !c.complete;
    int count = Read("C:\\" + name, "*.*", &complete);
    EXPECT_EQ(complete, c.complete) << c.directories << " directories, " << c.files << " files";
    EXPECT_EQ(count, std::min(1 + c.directories + c.files, kMaxPaneEntries));
    FileEntry last;
    ASSERT_TRUE(GetEntry(last, count, 0));
    EXPECT_EQ(last.name.substr(0, 1), "f");
  }
}

}  // namespace

// Both panes on one directory: the second read may take the first one's records, but
// what it shows is always what a reading of its own would show, with every change
// another program made in between, and none of the first pane's tags.
TEST_F(PaneFilesTest, TwoPanesOnOneDirectoryShowWhatIsThere) {
  fs::path tree = root / "TREE";
  MakeFile(tree / "A.TXT", "alpha");
  MakeFile(tree / "B.TXT", "beta");
  MakeFile(tree / "SUB" / "C.TXT", "gamma");
  auto bytesOf = [](int pane, int count) {
    std::vector<std::string> bytes;
    for (const FileEntry& e : ReadRecords(pane, count)) bytes.push_back(FileEntryToBytes(e));
    return bytes;
  };
  struct Case {
    const char* change;  // by another program, between the two panes' reads ("" none)
    const char* filespec1;
  } cases[] = {
      {"", "*.*"},
      {"echo more >> TREE/A.TXT", "*.*"},
      {"touch -d '2001-02-03 04:05' TREE/B.TXT", "*.*"},
      {"chmod a-w TREE/B.TXT", "*.*"},
      {"mv TREE/B.TXT TREE/D.TXT", "*.*"},
      {"cp TREE/A.TXT TREE/E.TXT", "*.*"},
      {"rm TREE/A.TXT", "*.*"},
      {"", "*.TXT;SUB"},
  };
  for (const auto& c : cases) {
    gPanes = PaneState{};
    for (int pane = 0; pane < 2; ++pane) gPanes.pane[static_cast<size_t>(pane)].directory = "C:\\TREE";
    gPanes.pane[1].filespec = c.filespec1;
    ReadPane(0);
    // A tag in the first pane.
    FileEntry tagged;
    ASSERT_TRUE(GetEntry(tagged, 2, 0));
    tagged.attributes |= kEntryTagged;
    ASSERT_TRUE(PutEntry(tagged, 2, 0));
    if (*c.change) ASSERT_EQ(std::system(("cd '" + root.string() + "' && " + c.change).c_str()), 0) << c.change;
    ReadPane(1);
    const Pane shown = gPanes.pane[1];
    const std::vector<std::string> second = bytesOf(1, shown.count);
    for (const FileEntry& e : ReadRecords(1, shown.count)) EXPECT_FALSE(e.attributes & kEntryTagged) << e.name;
    // A reading of its own, into the first pane's files.
    int count = 0;
    int64_t total = 0;
    int parents = 0;
    ASSERT_TRUE(ReadDirectoryList(0, "C:\\TREE", c.filespec1, count, total, &parents));
    EXPECT_EQ(shown.count, count) << c.change;
    EXPECT_EQ(shown.totalBytes, total) << c.change;
    EXPECT_EQ(shown.parentEntries, parents) << c.change;
    EXPECT_EQ(second, bytesOf(0, count)) << c.change;
    ASSERT_EQ(std::system(("chmod -R u+w '" + tree.string() + "'").c_str()), 0);
  }
}
