// After copy, move or rename the changed panes are read again at once and keep the tags
// of the files that are still there.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/dos_services.h"
#include "common/names.h"
#include "fm/main/loop_helpers.h"
#include "fm/panes/tagging.h"
#include "tests/support/drive_c.h"

namespace {

class RereadTags : public nxtest::DriveCTest {
 protected:
  void SetUp() override {
    DriveCTest::SetUp();
    t.write("SRC/a.txt", "aa");
    t.write("SRC/b.txt", "bbbb");
    t.write("SRC/c.txt", "c");
    t.write("DST/old.txt", "old");
    gPanes = PaneState{};
    ASSERT_EQ(OpenPaneFiles(), 0);
    gPanes.pane[0].directory = "C:\\SRC";
    gPanes.pane[1].directory = "C:\\DST";
    ReadPane(0);
    ReadPane(1);
    TagAll(0);
    TagAll(1);
  }
  void TearDown() override {
    ClosePaneFiles();
    DriveCTest::TearDown();
  }
  void TagAll(int n) {
    Pane& pane = gPanes.pane[n];
    std::string pattern;
    TagRange(1, pane.count, kTagFiles, n, pane.taggedCount, pane.taggedBytes, pattern);
  }
  std::vector<std::string> Tagged(int n) {
    std::vector<std::string> names;
    for (int p = 1; p <= gPanes.pane[n].count; ++p) {
      FileEntry e;
      if (GetEntry(e, p, n) && (e.attributes & kEntryTagged)) names.push_back(Unpad83(e.name));
    }
    return names;
  }
  using Names = std::vector<std::string>;
};

TEST_F(RereadTags, AMoveKeepsTheTagsOfWhatIsLeft) {
  // b.txt moved away from the current pane into the other.
  std::filesystem::rename(t.path("SRC/b.txt"), t.path("DST/b.txt"));
  RereadKeepingTags(1 | 2);
  EXPECT_EQ(Tagged(0), (Names{"a.txt", "c.txt"}));
  EXPECT_EQ(gPanes.pane[0].taggedCount, 2);
  EXPECT_EQ(gPanes.pane[0].taggedBytes, 3);
  // The new file in the other pane comes in untagged; the old one keeps its tag.
  EXPECT_EQ(Tagged(1), (Names{"old.txt"}));
  EXPECT_EQ(gPanes.pane[1].count, 3);
  EXPECT_EQ(gPanes.pane[1].taggedBytes, 3);
}

TEST_F(RereadTags, AnUnchangedPaneIsNotReadAgain) {
  t.write("DST/new.txt", "new");
  RereadKeepingTags(1);
  EXPECT_EQ(gPanes.pane[1].count, 2);  // <up-dir> and old.txt: not read
  EXPECT_EQ(Tagged(1), (Names{"old.txt"}));
  EXPECT_EQ(gPanes.pane[1].taggedCount, 1);
  EXPECT_EQ(Tagged(0), (Names{"a.txt", "b.txt", "c.txt"}));
}

TEST_F(RereadTags, TheOtherPaneWhoseDirectoryWentShowsWhatIsLeft) {
  std::filesystem::remove_all(t.path("DST"));
  RereadKeepingTags(1);
  EXPECT_EQ(gPanes.pane[1].directory, "C:");
  EXPECT_EQ(Tagged(1), Names{});
  EXPECT_EQ(gPanes.pane[1].taggedCount, 0);
  EXPECT_EQ(Tagged(0), (Names{"a.txt", "b.txt", "c.txt"}));
}

}  // namespace
