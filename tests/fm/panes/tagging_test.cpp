// Tagging over real pane files: the eight modes, the totals, directories counted by the
// files below them, the tag files and their restoring after a reread.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/dos_services.h"
#include "common/names.h"
#include "fm/panes/pane.h"
#include "fm/panes/sorting.h"
#include "fm/panes/tagging.h"
#include "tests/support/scripted_screen.h"

namespace {

// C:\WORK holds two directories and five files; SUB has three files below it.
class Tagging : public testing::Test {
 protected:
  void SetUp() override {
    s.tree.write("WORK/a.txt", std::string(10, 'a'));
    s.tree.write("WORK/b.txt", std::string(20, 'b'));
    s.tree.write("WORK/readme.txt", std::string(30, 'r'));
    s.tree.write("WORK/run.bat", std::string(5, 'x'));
    s.tree.write("WORK/go.exe", std::string(7, 'g'));
    s.tree.write("WORK/sub/one", std::string(100, '1'));
    s.tree.write("WORK/sub/two", std::string(200, '2'));
    s.tree.write("WORK/sub/deep/three", std::string(50, '3'));
    s.tree.mkdir("WORK/empty");
    s.tree.write("ELSE/x.txt", "x");
    gPanes = PaneState{};
    ASSERT_EQ(OpenPaneFiles(), 0);
    Read(0, "C:\\WORK");
    Read(1, "C:\\ELSE");
  }
  void TearDown() override { ClosePaneFiles(); }

  void Read(int n, const std::string& directory, const std::string& sort = "NAME") {
    Pane& pane = gPanes.pane[n];
    pane.directory = directory;
    pane.sortMethod = sort;
    ReadPane(n);
    pane.taggedCount = 0;
    pane.taggedBytes = 0;
  }
  // The tagged names of a pane in display order.
  std::vector<std::string> TaggedNames(int n = 0) {
    std::vector<std::string> names;
    for (int p = 1; p <= gPanes.pane[n].count; ++p) {
      FileEntry e;
      if (GetEntry(e, p, n) && (e.attributes & kEntryTagged)) names.push_back(Unpad83(e.name));
    }
    return names;
  }
  int PositionOf(const std::string& name, int n = 0) {
    for (int p = 1; p <= gPanes.pane[n].count; ++p) {
      FileEntry e;
      if (GetEntry(e, p, n) && Unpad83(e.name) == name) return p;
    }
    return 0;
  }
  void Range(int from, int to, int mode, std::string pattern = "") {
    Pane& pane = gPanes.pane[0];
    TagRange(from, to, mode, 0, pane.taggedCount, pane.taggedBytes, pattern);
  }
  void All(int mode) { Range(1, gPanes.pane[0].count, mode); }
  void ExpectTotals(int count, int64_t bytes, int n = 0) {
    EXPECT_EQ(gPanes.pane[n].taggedCount, count);
    EXPECT_EQ(gPanes.pane[n].taggedBytes, bytes);
  }

  nxtest::ScriptedScreen s;
  using Names = std::vector<std::string>;
};

TEST_F(Tagging, ModesOverThePane) {
  // <up-dir>, empty, sub, then a.txt b.txt go.exe readme.txt run.bat.
  ASSERT_EQ(gPanes.pane[0].count, 8);
  const Names files = {"a.txt", "b.txt", "go.exe", "readme.txt", "run.bat"};
  const Names everything = {"empty", "sub", "a.txt", "b.txt", "go.exe", "readme.txt", "run.bat"};
  All(kTagFiles);
  EXPECT_EQ(TaggedNames(), files);
  ExpectTotals(5, 72);
  All(kTagFiles);  // tagged ones stay as they are
  ExpectTotals(5, 72);
  All(kUntagFiles);
  EXPECT_EQ(TaggedNames(), Names{});
  ExpectTotals(0, 0);
  All(kTagAll);
  EXPECT_EQ(TaggedNames(), everything);
  ExpectTotals(7, 72);
  All(kUntagFiles);  // the directories keep their tags
  EXPECT_EQ(TaggedNames(), (Names{"empty", "sub"}));
  ExpectTotals(2, 0);
  All(kUntagAll);
  ExpectTotals(0, 0);

  // Reversing: one of three files tagged, ALT+R leaves the other two.
  Range(PositionOf("a.txt"), PositionOf("a.txt"), kTagReverse);
  Range(PositionOf("sub"), PositionOf("sub"), kTagReverse);  // a single directory takes part
  ExpectTotals(2, 10);
  All(kTagReverse);
  EXPECT_EQ(TaggedNames(), (Names{"sub", "b.txt", "go.exe", "readme.txt", "run.bat"}));
  ExpectTotals(5, 62);
  All(kTagReverseAll);
  EXPECT_EQ(TaggedNames(), (Names{"empty", "a.txt"}));
  ExpectTotals(2, 10);
  // From 0 does nothing; the parent entry never takes part.
  Range(0, 8, kTagAll);
  Range(1, 1, kTagReverse);
  All(kTagAll);
  EXPECT_EQ(TaggedNames(), everything);
}

TEST_F(Tagging, ALargeFileCountsItsRealSize) {
  // 3 GiB (sparse): the record says 2,147,483,647, the totals the real bytes.
  int fd = open(s.tree.path("WORK/huge.img").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 3LL << 30), 0);
  close(fd);
  Read(0, "C:\\WORK");
  int at = PositionOf("huge.img");
  ASSERT_GT(at, 0);
  Range(at, at, kTagFiles);
  ExpectTotals(1, 3LL << 30);
  Range(at, at, kUntagFiles);
  ExpectTotals(0, 0);
  EXPECT_EQ(gPanes.pane[0].totalBytes, 72 + (3LL << 30));
}

TEST_F(Tagging, ASingleDirectoryPaneReversesItsTag) {
  s.tree.mkdir("ONLY/dir");
  Read(0, "C:\\ONLY");
  ASSERT_EQ(gPanes.pane[0].count, 2);  // <up-dir> and dir
  Range(2, 2, kTagReverse);
  EXPECT_EQ(TaggedNames(), Names{"dir"});
  Range(2, 2, kTagReverse);
  EXPECT_EQ(TaggedNames(), Names{});
  ExpectTotals(0, 0);
}

TEST_F(Tagging, DirectoriesCountTheFilesBelowThemInThePanesDirectory) {
  s.WriteFile("NX4.CFG", "[Copy Options]\r\nCount Tagged Files=1\r\n");
  // The DOS current directory is elsewhere: the pane's own directory is what counts.
  std::string other = "C:\\ELSE";
  ASSERT_EQ(EnterDirectory(other), 0);
  const int sub = PositionOf("sub");
  Range(sub, sub, kTagReverse);
  ExpectTotals(3, 350);
  All(kTagAll);
  ExpectTotals(3 + 0 + 5, 350 + 72);  // the empty directory adds nothing
  // Files change below the directory while it is tagged, and the setting goes off:
  // untagging takes away exactly what tagging added.
  s.tree.write("WORK/sub/four", std::string(1000, '4'));
  s.WriteFile("NX4.CFG", "[Copy Options]\r\nCount Tagged Files=0\r\n");
  Range(sub, sub, kTagReverse);
  ExpectTotals(5, 72);
  All(kUntagAll);
  ExpectTotals(0, 0);
  // Without the setting a directory is one entry of no bytes.
  Range(sub, sub, kTagReverse);
  ExpectTotals(1, 0);
  Range(sub, sub, kTagReverse);

  // A command that untags what it has done (a copy with "Auto Untag") takes away the
  // same amounts.
  s.WriteFile("NX4.CFG", "[Copy Options]\r\nCount Tagged Files=1\r\n");
  All(kTagAll);
  ExpectTotals(4 + 5, 1350 + 72);
  for (int p = 1; p <= gPanes.pane[0].count; ++p) {
    FileEntry e;
    ASSERT_TRUE(GetEntry(e, p, 0));
    UntagEntry(0, p, e);
  }
  ExpectTotals(0, 0);
  EXPECT_EQ(TaggedNames(), Names{});
}

TEST_F(Tagging, PatternsAskedForAndSplitAtSemicolons) {
  s.Start("ENTER\n");
  Range(1, gPanes.pane[0].count, kTagMatching, "txt");  // ALT+T on readme.txt offers *.txt
  EXPECT_TRUE(s.FirstFrame().Holds("Tag/Untag files matching"));
  EXPECT_TRUE(s.FirstFrame().Holds("*.txt"));
  EXPECT_TRUE(s.FirstFrame().Holds("Press UP arrow for pick list"));
  EXPECT_EQ(TaggedNames(), (Names{"a.txt", "b.txt", "readme.txt"}));
  ExpectTotals(3, 60);

  // Two pieces; the answer comes back upper-cased.
  s.Start("ENTER\n");
  std::string pattern = "   ";
  Pane& pane = gPanes.pane[0];
  TagRange(1, pane.count, kUntagMatching, 0, pane.taggedCount, pane.taggedBytes, pattern);
  EXPECT_TRUE(s.FirstFrame().Holds("*.*"));
  EXPECT_EQ(pattern, "*.*");
  s.Start("CTRL+Y\n\"*.bat;*.TXT\"\nENTER\n");
  pattern = "txt";
  TagRange(1, pane.count, kUntagMatching, 0, pane.taggedCount, pane.taggedBytes, pattern);
  EXPECT_EQ(TaggedNames(), (Names{}));

  s.Start("CTRL+Y\n\"*.BAT;*.exe\"\nENTER\n");
  pattern = "";
  TagRange(1, pane.count, kTagMatching, 0, pane.taggedCount, pane.taggedBytes, pattern);
  EXPECT_EQ(pattern, "*.BAT;*.EXE");
  EXPECT_EQ(TaggedNames(), (Names{"go.exe", "run.bat"}));
  ExpectTotals(2, 12);

  // UP offers the filespec list; a choice other than the pattern is taken at once.
  s.WriteFile("NX4.CFG", "[FileSpecs]\r\n*.TXT\r\n*.EXE\r\n");
  s.Start("UP\nDOWN\nENTER\n");
  pattern = "bat";
  TagRange(1, pane.count, kUntagMatching, 0, pane.taggedCount, pane.taggedBytes, pattern);
  EXPECT_EQ(pattern, "*.EXE");
  EXPECT_EQ(TaggedNames(), (Names{"run.bat"}));
  // The same pattern chosen again asks again.
  s.Start("UP\nENTER\nENTER\n");
  pattern = "txt";
  TagRange(1, pane.count, kTagMatching, 0, pane.taggedCount, pane.taggedBytes, pattern);
  EXPECT_EQ(pattern, "*.TXT");
  ASSERT_EQ(s.Frames().size(), 3u);
  EXPECT_TRUE(s.Frames()[2].Holds("Tag/Untag files matching"));
  EXPECT_EQ(TaggedNames(), (Names{"a.txt", "b.txt", "readme.txt", "run.bat"}));
  All(kUntagFiles);
  Range(PositionOf("go.exe"), PositionOf("go.exe"), kTagReverse);
  Range(PositionOf("run.bat"), PositionOf("run.bat"), kTagReverse);

  // ESC changes nothing.
  s.Start("ESC\n");
  pattern = "txt";
  TagRange(1, pane.count, kTagMatching, 0, pane.taggedCount, pane.taggedBytes, pattern);
  EXPECT_EQ(TaggedNames(), (Names{"go.exe", "run.bat"}));
  EXPECT_EQ(pattern, "txt");
}

TEST_F(Tagging, TagFilesHoldTheNameFieldsInDisplayOrder) {
  All(kTagAll);
  Range(PositionOf("b.txt"), PositionOf("b.txt"), kTagReverse);
  gPanes.pane[1].cursor = 1;
  Pane& other = gPanes.pane[1];
  std::string pattern;
  TagRange(1, other.count, kTagFiles, 1, other.taggedCount, other.taggedBytes, pattern);
  SaveTags();
  EXPECT_EQ(s.ReadFile("NX40.TAG"),
            "empty       \r\nsub         \r\na       .txt\r\ngo      .exe\r\nreadme  .txt\r\nrun     .bat\r\n");
  EXPECT_EQ(s.ReadFile("NX41.TAG"), "x       .txt\r\n");
  All(kUntagAll);
  SaveTags();
  EXPECT_EQ(s.ReadFile("NX40.TAG"), "");  // no tags, an empty file
}

TEST_F(Tagging, RestoredAfterARereadAndASortWithoutTheNamesThatWentAway) {
  All(kTagAll);
  SaveTags();
  // Between the save and the restore, a tagged file goes and another comes.
  std::remove(s.tree.path("WORK/b.txt").c_str());
  s.tree.write("WORK/new.txt", "n");
  Read(0, "C:\\WORK", "SIZE");
  Read(1, "C:\\ELSE");
  SortPane(0, gPanes.pane[0].count, "NAME");
  LoadTags();
  SortPane(0, gPanes.pane[0].count, "SIZE");
  // Directories are not restored; the rest are, in the pane's own order.
  EXPECT_EQ(TaggedNames(), (Names{"run.bat", "go.exe", "a.txt", "readme.txt"}));
  ExpectTotals(4, 52);
  ExpectTotals(0, 0, 1);
}

TEST_F(Tagging, RestoringKeepsTheTagsOfAPaneThatWasNotReadAgain) {
  s.WriteFile("NX4.CFG", "[Copy Options]\r\nCount Tagged Files=1\r\n");
  All(kTagAll);  // sub counts 3 files, 350 bytes
  ExpectTotals(8, 422);
  SaveTags();
  // Only the other pane is read again (a copy into it): this pane's bits and totals
  // stay in step, its directories included, and untagging all comes back to zero.
  Read(1, "C:\\ELSE");
  LoadTags();
  ExpectTotals(8, 422);
  All(kUntagAll);
  ExpectTotals(0, 0);
}

TEST_F(Tagging, APaneTooLargeToSortGetsItsTagsBack) {
  // Beyond 1,000 entries a pane stays in the directory's order, which is no name order.
  for (int i = 0; i < 1200; ++i) s.tree.write("BIG/f" + std::to_string(i * 7919 % 1200) + ".dat", "12");
  Read(0, "C:\\BIG");
  ASSERT_EQ(gPanes.pane[0].count, 1201);
  Pane& pane = gPanes.pane[0];
  for (int p = 2; p <= pane.count; p += 3) Range(p, p, kTagReverse);
  const Names before = TaggedNames();
  ASSERT_EQ(before.size(), 400u);
  SaveTags();
  Read(0, "C:\\BIG");
  LoadTags();
  EXPECT_EQ(TaggedNames(), before);
  ExpectTotals(400, 800);
}

TEST_F(Tagging, BadTagFilesRestoreWhatTheyCan) {
  s.WriteFile("NX40.TAG", "\r\n   a       .txt\r\nnot-here.txt\r\nREADME  .TXT\r\n\xff\xfe\r\ngo      .exe");
  std::remove(s.tree.path("NX41.TAG").c_str());
  LoadTags();
  // Upper case is not the name's own spelling; the last line needs no CR LF.
  EXPECT_EQ(TaggedNames(), (Names{"a.txt", "go.exe"}));
  ExpectTotals(2, 17);
  ExpectTotals(0, 0, 1);
}

TEST_F(Tagging, KeysOfTheMainLoop) {
  gPanes.current = 0;
  Pane& pane = gPanes.pane[0];
  pane.cursor = PositionOf("a.txt");
  EXPECT_TRUE(TagKey("T", "txt"));
  EXPECT_EQ(pane.cursor, PositionOf("b.txt"));
  EXPECT_TRUE(TagKey("SHIFT+DOWN", "txt"));
  EXPECT_TRUE(TagKey("SHIFT+UP", "exe"));
  EXPECT_EQ(pane.cursor, PositionOf("b.txt"));
  EXPECT_EQ(TaggedNames(), (Names{"a.txt", "b.txt", "go.exe"}));
  EXPECT_TRUE(TagKey("ALT+R", ""));
  EXPECT_EQ(TaggedNames(), (Names{"readme.txt", "run.bat"}));
  EXPECT_TRUE(TagKey("CTRL+ALT+T", ""));
  EXPECT_EQ(TaggedNames().size(), 7u);
  EXPECT_TRUE(TagKey("CTRL+U", ""));
  EXPECT_EQ(TaggedNames(), (Names{"empty", "sub"}));
  EXPECT_TRUE(TagKey("CTRL+ALT+R", ""));
  EXPECT_TRUE(TagKey("CTRL+ALT+U", ""));
  EXPECT_TRUE(TagKey("CTRL+T", ""));
  EXPECT_EQ(TaggedNames().size(), 5u);
  ExpectTotals(5, 72);
  s.Start("ENTER\n");
  EXPECT_TRUE(TagKey("ALT+U", "txt"));
  EXPECT_EQ(TaggedNames(), (Names{"go.exe", "run.bat"}));
  EXPECT_FALSE(TagKey("X", ""));
}

}  // namespace
