// The directory walk against a real temporary tree mapped as drive C:, its listings
// compared with what ls finds there.
#include "common/dir_walk.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "host/dosfs/dosfs.h"
#include "tests/support/shell.h"
#include "tests/support/temp_tree.h"

namespace {

class DirWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    t.mkdir("c");
    setenv("NX_DRIVES", ("C=" + t.path("c")).c_str(), 1);
    setenv("XDG_STATE_HOME", t.path("state").c_str(), 1);
    unsetenv("NX_SESSION");
    StartServices();
  }
  void TearDown() override { unsetenv("NX_DRIVES"); }
  nxtest::TempTree t;
};

TEST_F(DirWalk, ListsADirectoryAsLsDoes) {
  for (const char* name : {"ONE.TXT", "TWO.BAS", "SUB/INNER.TXT", "OTHER/X", "NOEXT"}) t.write(std::string("c/W/") + name, "x");
  t.mkdir("c/W/EMPTY");
  std::set<std::string> names, directories;
  for (const DirEntry& entry : ListDirectory("C:\\W", 55)) {
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name;  // each once
    if (entry.directory()) directories.insert(entry.name);
  }
  auto lines = [](const std::string& text) {
    std::set<std::string> set;
    size_t at = 0;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) set.insert(text.substr(at, end - at));
    return set;
  };
  EXPECT_EQ(names, lines(nxtest::Shell("ls -A '" + t.path("c/W") + "'")));
  EXPECT_EQ(directories, lines(nxtest::Shell("cd '" + t.path("c/W") + "' && find . -mindepth 1 -maxdepth 1 -type d -printf '%P\\n'")));
  // Below a directory too (where DOS lists "." and ".."), and nothing of a missing one.
  EXPECT_EQ(ListDirectory("C:\\W\\EMPTY", 55).size(), 0u);
  ASSERT_EQ(ListDirectory("C:\\W\\SUB", 55).size(), 1u);
  EXPECT_EQ(ListDirectory("C:\\W\\SUB", 55)[0].name, "INNER.TXT");
  EXPECT_TRUE(ListDirectory("C:\\NONE", 55).empty());
}

TEST_F(DirWalk, EndsAsTheSearchEndsOrWhenTheVisitStops) {
  t.write("c/F/ONE.TXT", "1");
  t.write("c/F/TWO.TXT", "2");
  struct Case {
    const char* pattern;
    int visits;  // how many entries the visit takes before it stops (-1: all)
    int status;
    size_t seen;
  } cases[] = {
      {"C:\\F\\*.TXT", -1, 18, 2},     // every entry, then "no more files"
      {"C:\\F\\*.TXT", 1, 0, 1},       // stopped by the visit
      {"C:\\F\\*.BAS", -1, 18, 0},     // nothing matches
      {"C:\\F\\THREE.TXT", -1, 2, 0},  // no such file
      {"C:\\NONE\\*.*", -1, 3, 0},     // no such path
  };
  for (const Case& c : cases) {
    size_t seen = 0;
    int status = ListEntries(c.pattern, 0, [&](const FindRecord& record) {
      EXPECT_EQ(FoundName(record).substr(3), ".TXT") << c.pattern;
      ++seen;
      return c.visits < 0 || static_cast<int>(seen) < c.visits;
    });
    EXPECT_EQ(status, c.status) << c.pattern << " " << c.visits;
    EXPECT_EQ(seen, c.seen) << c.pattern << " " << c.visits;
  }
}

TEST_F(DirWalk, SearchesUnderWayAtOnceKeepTheirOwnPlace) {
  for (const char* name : {"A/1", "A/2", "A/3", "B/4", "B/5"}) t.write(std::string("c/") + name, "x");
  DirSearch a("C:\\A\\*.*", 0);
  std::multiset<std::string> seen;
  for (; a.found(); a.Next()) {
    seen.insert(FoundName(a.record()));
    DirSearch b("C:\\B\\*.*", 0);  // begun and ended at every step of the other
    for (; b.found(); b.Next()) seen.insert(FoundName(b.record()));
    EXPECT_EQ(b.status(), 18);
    EXPECT_FALSE(b.Next());  // an ended search stays ended
    EXPECT_EQ(b.status(), 18);
  }
  EXPECT_EQ(a.status(), 18);
  EXPECT_EQ(seen, (std::multiset<std::string>{"1", "2", "3", "4", "5", "4", "5", "4", "5"}));
}

// The walk's names are the aliases the panes show: where long names meet, the alias of
// each depends on the directory's other names, their ages and the choices remembered for
// the directory, and the walk must come to the same, whether it reads the directory
// first, after a pane, or after the name that won a contest has gone.
TEST_F(DirWalk, AWalkNamesEntriesAsTheSearchDoes) {
  // Alias -> size (each file has a size of its own, so the sizes tell which file has
  // which alias), -1 for a directory.
  auto walked = [](const std::string& path) {
    std::map<std::string, int> names;
    WalkDirectory listing(path);
    EXPECT_EQ(listing.error(), 0) << path;
    for (size_t i = 0; i < listing.size(); ++i) {
      FindRecord record;
      EXPECT_TRUE(listing.Record(i, record)) << listing.Name(i);
      names[listing.Name(i)] = listing.IsDirectory(i) ? -1 : FoundSize(record);
    }
    return names;
  };
  auto searched = [](const std::string& path) {
    std::map<std::string, int> names;
    ListEntries(path + "\\*.*", 255, [&](const FindRecord& record) {
      const std::string name = FoundName(record);
      if (name != "." && name != "..") names[name] = (FoundAttr(record) & kAttrDirectory) ? -1 : FoundSize(record);
      return true;
    });
    return names;
  };
  // Two names that want one alias (the first variant of each is the same), made one
  // after the other: the older keeps it, the younger takes the next variant.
  const std::string older = "file0001403.txt", younger = "file0000416.txt";
  const std::string wanted = dosfs::ComputeAliases({older}, [](size_t) { return 0; })[0];
  ASSERT_EQ(wanted, dosfs::ComputeAliases({younger}, [](size_t) { return 0; })[0]) << "the names are meant to meet";
  std::string contents = "x";
  for (const std::string& name : {std::string("readme.txt"), older, younger, std::string("Program Files"), std::string(".hidden")}) {
    if (name == "Program Files") t.mkdir("c/D/" + name);
    else t.write("c/D/" + name, contents += "x");
    usleep(20000);
  }
  const auto first = walked("C:\\D");  // read by the walk before any search
  ASSERT_EQ(first.size(), 5u);
  EXPECT_EQ(first.count("README.TXT"), 1u);
  EXPECT_EQ(first.at(wanted), 3) << "the older file keeps the alias both want";
  EXPECT_EQ(std::count_if(first.begin(), first.end(), [](const auto& entry) { return entry.second < 0; }), 1);
  EXPECT_EQ(first, searched("C:\\D"));
  EXPECT_EQ(walked("C:\\D"), first);  // now that the search's listing is kept
  // The older goes behind the program's back: the younger keeps its variant, as the
  // panes remember it, and the alias both wanted stays free.
  std::filesystem::remove(t.path("c/D/" + older));
  const auto after = walked("C:\\D");
  EXPECT_EQ(after.size(), 4u);
  EXPECT_EQ(after.count(wanted), 0u);
  for (const auto& [alias, size] : after) EXPECT_EQ(first.at(alias), size) << alias;
  EXPECT_EQ(after, searched("C:\\D"));
  // A directory that is not there: an error and no entries.
  WalkDirectory missing("C:\\NONE");
  EXPECT_EQ(missing.error(), kErrPathNotFound);
  EXPECT_EQ(missing.size(), 0u);
}

}  // namespace
