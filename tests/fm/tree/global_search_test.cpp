// The global file search against find -name over the same tree, and the directory
// search over the tree files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/dos_services.h"
#include "common/names.h"
#include "common/text_helpers.h"
#include "fm/panes/pane.h"
#include "fm/tree/global_search.h"
#include "fm/tree/scan_drive.h"
#include "fm/tree/tree_file.h"
#include "tests/support/drive_c.h"
#include "tests/support/shell.h"

namespace {

namespace fs = std::filesystem;

class GlobalSearchTest : public nxtest::DriveCTest {
 protected:
  void SetUp() override {
    nxtest::DriveCTest::SetUp();
    for (const char* file : {"WORK/A.TXT", "WORK/B.BAK", "WORK/SUB/C.TXT", "WORK/SUB/AB.TMP", "WORK/SUB/DEEP/X.TXT",
                             "WORK/SUB/DEEP/A.BAK", "WORK/Long Directory/ALPHA.TXT", "WORK/Long Directory/Z.BIK",
                             "OTHER/Q.TXT", "OTHER/A", "OTHER/README", "ROOT.TXT", "TARGET/LINKED.TXT"}) {
      t.write(file, "data");
    }
    fs::create_directory_symlink(t.path("TARGET"), t.path("WORK/LINK"));
  }

  // find -name for each pattern in turn below a host directory, as DOS paths.
  std::vector<std::string> Find(const std::string& below, const std::vector<std::string>& patterns) {
    std::vector<std::string> out;
    for (const std::string& pattern : patterns) {
      std::istringstream in(nxtest::Shell("cd '" + t.path(below) + "' && find . -type f -name '" + pattern +
                                          "' -printf '%P\\n' | sort"));
      std::vector<std::string> found;
      for (std::string line; std::getline(in, line);) {
        std::string dos = "C:\\" + below + "\\" + line;
        std::replace(dos.begin(), dos.end(), '/', '\\');
        found.push_back(ShortPathOf(dos));
      }
      std::sort(found.begin(), found.end());
      out.insert(out.end(), found.begin(), found.end());
    }
    return out;
  }

  // What the search gives, each pattern's part sorted (within one pattern the order is
  // that of the walk, which find does not share).
  std::vector<std::string> Search(const std::string& start, const std::vector<std::string>& patterns,
                                  GlobalSearchCounts* counts = nullptr) {
    std::vector<std::pair<std::string, std::string>> entries;
    const GlobalSearchCounts c = SearchDirectories({start}, patterns, [&](const FileEntry& e) {
      entries.push_back({TrimRight(e.directory), UpperCase(Unpad83(e.name))});
      return true;
    });
    if (counts) *counts = c;
    std::vector<std::string> out;
    size_t from = 0;
    for (const std::string& pattern : patterns) {
      std::vector<std::string> part;
      while (from < entries.size() && MatchesDosPattern(pattern, entries[from].second)) {
        part.push_back(entries[from].first + entries[from].second);
        ++from;
      }
      std::sort(part.begin(), part.end());
      out.insert(out.end(), part.begin(), part.end());
    }
    EXPECT_EQ(from, entries.size()) << "entries out of pattern order";
    return out;
  }
};

TEST_F(GlobalSearchTest, FindsWhatFindFinds) {
  const std::vector<std::vector<std::string>> specs = {
      {"*.TXT"}, {"*.BAK", "*.TMP"}, {"?.TXT"}, {"*.B?K"}, {"A*.*"}, {"README"}, {"*.NONE"}};
  for (const auto& spec : specs) {
    // "A*.*" is every name beginning with A, with an extension or without, as find's "A*".
    std::vector<std::string> findSpec = spec;
    for (std::string& p : findSpec) {
      if (p == "A*.*") p = "A*";
    }
    EXPECT_EQ(Search("C:\\WORK", spec), Find("WORK", findSpec)) << spec[0];
    EXPECT_EQ(Search("C:", spec), Find(".", findSpec)) << spec[0] << " on the drive";
  }
}

TEST_F(GlobalSearchTest, EntriesCarryTheirOwnDirectory) {
  std::vector<FileEntry> found;
  SearchDirectories({"C:"}, {"ROOT.TXT", "X.TXT"}, [&](const FileEntry& e) {
    found.push_back(e);
    return true;
  });
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(TrimRight(found[0].directory), "C:\\");
  EXPECT_EQ(TrimRight(found[1].directory), "C:\\WORK\\SUB\\DEEP\\");
  EXPECT_EQ(found[1].size, 4);
  EXPECT_FALSE(found[1].attributes & kAttrDirectory);
}

// The search reads an entry's attributes, date and size only for a match: they must be
// what the pane's own directory search gives for that file, and what it showed is what a
// later delete must still find there.
TEST_F(GlobalSearchTest, MatchesAreAsThePaneShowsThemAndGuardedAsShown) {
  t.write("WORK/SUB/Read Only Notes.txt", "twelve bytes");
  SetAttributes("C:\\WORK\\SUB\\C.TXT", kAttrHidden | kAttrArchive);
  ASSERT_EQ(chmod(t.path("WORK/SUB/Read Only Notes.txt").c_str(), 0444), 0);
  fs::create_symlink(t.path("WORK/A.TXT"), t.path("WORK/SUB/TOA.TXT"));
  std::vector<FileEntry> found;
  SearchDirectories({"C:"}, {"*.TXT"}, [&](const FileEntry& e) {
    found.push_back(e);
    return true;
  });
  ASSERT_EQ(found.size(), 9u);  // with the link to a file, by its own name
  for (const FileEntry& e : found) {
    const std::string path = TrimRight(e.directory) + Unpad83(e.name);
    FindRecord record;
    ASSERT_EQ(FindFirst(record, path, 255), 0) << path;
    FileEntry shown;
    ASSERT_TRUE(EntryFromFound(record, TrimRight(e.directory).substr(0, TrimRight(e.directory).size() - 1), shown));
    EXPECT_EQ(e.name, shown.name) << path;
    EXPECT_EQ(e.attributes, shown.attributes) << path;
    EXPECT_EQ(e.size, shown.size) << path;
    EXPECT_EQ(e.date, shown.date) << path;
    EXPECT_EQ(e.time, shown.time) << path;
  }
  // Another program puts a different file in place of one the search listed.
  ASSERT_EQ(rename(t.path("WORK/SUB/DEEP/X.TXT").c_str(), t.path("ASIDE").c_str()), 0);
  t.write("WORK/SUB/DEEP/X.TXT", "stranger");
  EXPECT_NE(DeleteFile("C:\\WORK\\SUB\\DEEP\\X.TXT"), 0);
  EXPECT_EQ(t.read("WORK/SUB/DEEP/X.TXT"), "stranger");
  EXPECT_EQ(DeleteFile("C:\\OTHER\\Q.TXT"), 0);  // one left as it was shown goes
}

TEST_F(GlobalSearchTest, AStoppedSearchListsItsStartAndTheNextFindsAll) {
  int calls = 0;
  std::vector<std::string> names;
  auto add = [&](const FileEntry& e) {
    names.push_back(UpperCase(Unpad83(e.name)));
    return true;
  };
  // Stopped at the first look: the start directory is still searched, nothing below.
  GlobalSearchCounts stopped = SearchDirectories(
      {"C:\\WORK"}, {"*.TXT"}, add, [&](const TreeWalkCounts&, const std::string&, int) { return ++calls > 1; });
  EXPECT_TRUE(stopped.walk.stopped);
  EXPECT_EQ(names, std::vector<std::string>{"A.TXT"});
  names.clear();
  GlobalSearchCounts next = SearchDirectories({"C:\\WORK"}, {"*.TXT"}, add);
  EXPECT_FALSE(next.walk.stopped);
  EXPECT_EQ(names.size(), 4u);
}

TEST_F(GlobalSearchTest, AFullPaneEndsTheSearchWithWhatFits) {
  int room = 2;
  GlobalSearchCounts c = SearchDirectories({"C:"}, {"*.*"}, [&](const FileEntry&) { return room-- > 0; });
  EXPECT_TRUE(c.cut);
  EXPECT_EQ(c.matches, 2);
}

TEST(DosPattern, FieldsAsDosMatchesThem) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.*", "README", true},       {"*", "A.TXT", true},         {"*.TXT", "A.TXT", true},
      {"*.TXT", "A.TX", false},      {"FILE?.*", "FILE.TXT", true}, {"FILE?.*", "FILE12.TXT", false},
      {"A*.B?K", "ABC.BAK", true},   {"A*.B??", "ABC.BK", true},    {"README", "README.TXT", false},
      {"*.", "README", true},        {"*.", "README.TXT", false},   {"a*.txt", "ALPHA.TXT", true},
      {"??????~1.*", "LONGDI~1", true},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesDosPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST_F(GlobalSearchTest, DirectoriesByTheBeginningOfTheirName) {
  t.mkdir("DOS");
  t.mkdir("DOCS/OLD");
  t.mkdir("WORK/DOTS");
  TreeWalkCounts counts;
  ASSERT_EQ(WriteTreeFile('C', ScanDirectories("C:", counts)), 0);
  EXPECT_EQ(DirectoriesNamed("do"), (std::vector<std::string>{"C:\\DOCS", "C:\\DOS", "C:\\WORK\\DOTS"}));
  int error = 0;
  // An empty text is every directory, the root among them.
  EXPECT_EQ(DirectoriesNamed("").size(), ReadTreeFile('C', error).size());
  EXPECT_TRUE(DirectoriesNamed("nothing").empty());
}

}  // namespace
