// The copy, move, rename and delete commands on real panes, driven through the
// scripted terminal: the target prompt, tagged entries, secured directories and PRUNE.
#include "fm/fileops/file_commands.h"

#include <gtest/gtest.h>

#include "common/dos_services.h"
#include "common/names.h"
#include "fm/panes/pane.h"
#include "tests/support/scripted_screen.h"

namespace {

class FileCommands : public ::testing::Test {
 protected:
  void Start(const std::string& keys, const std::string& options = "Confirm Mode=2\r\nOverwrite=1\r\n") {
    setenv("NX_SHELL", (std::string(NX_BIN_BUILD) + "/nx").c_str(), 1);
    screen.Start(keys);
    screen.WriteFile("NX4.CFG", "[General]\r\n[Copy Options]\r\n" + options + extraConfig);
    ASSERT_EQ(OpenPaneFiles(), 0);
    gPanes = PaneState{};
    gPanes.pane[0].directory = "C:\\SRC";
    gPanes.pane[1].directory = "C:\\OUT";
    ReadPane(0);
    ReadPane(1);
  }
  void TearDown() override { ClosePaneFiles(); }
  // Tags the entries of pane 0 with these names (as the pane shows them).
  void Tag(std::initializer_list<std::string> names) {
    Pane& p = gPanes.pane[0];
    for (int i = 1; i <= p.count; ++i) {
      FileEntry e;
      GetEntry(e, i, 0);
      for (const std::string& n : names) {
        if (UpperCase(Unpad83(e.name)) != n) continue;
        e.attributes |= kEntryTagged;
        PutEntry(e, i, 0);
        ++p.taggedCount;
        p.taggedBytes += e.size;
      }
    }
  }
  void Cursor(const std::string& name) {
    Pane& p = gPanes.pane[0];
    for (int i = 1; i <= p.count; ++i) {
      FileEntry e;
      GetEntry(e, i, 0);
      if (UpperCase(Unpad83(e.name)) == name) p.cursor = i;
    }
  }
  bool SawText(const std::string& text) const {
    for (const auto& frame : screen.Frames())
      if (frame.Holds(text)) return true;
    return false;
  }
  const nxtest::TempTree& T() const { return screen.tree; }
  nxtest::ScriptedScreen screen;
  std::string extraConfig;
};

TEST_F(FileCommands, NormalisesTheTarget) {
  screen.Start("");
  T().mkdir("WORK");
  ChangeDir("C:\\WORK");
  struct Case {
    const char* typed;
    const char* target;
  } cases[] = {
      {"NEW.TXT", "C:\\WORK\\NEW.TXT"}, {"C:", "C:\\WORK\\*.*"}, {"C:\\DATA\\", "C:\\DATA\\*.*"},
      {"C:\\DATA", "C:\\DATA\\*.*"},    {"C:\\D\\*.BAK", "C:\\D\\*.BAK"}, {"C:\\", "C:\\*.*"},
      // What DOS makes of the other forms.
      {"C:NEW.TXT", "C:\\WORK\\NEW.TXT"}, {"c:sub\\new.txt", "C:\\WORK\\sub\\new.txt"},
      {"README.", "C:\\WORK\\README"},    {"C:\\A\\NAME..", "C:\\A\\NAME"},   {"*.", "C:\\WORK\\*."},
      {".", "C:\\WORK\\*.*"},            {"..", "C:\\*.*"},                {"..\\X.TXT", "C:\\X.TXT"},
      {"C:.", "C:\\WORK\\*.*"},          {"SUB\\.\\..\\Y.TXT", "C:\\WORK\\Y.TXT"},
      {"\\TOP.TXT", "C:\\TOP.TXT"},       {"C:\\..\\X.TXT", "C:\\..\\X.TXT"},  // above the root: stays, and fails
      {"C:\\WORK\\V1.0", "C:\\WORK\\V1.0\\*.*"},                          // a directory with a dot
  };
  T().mkdir("WORK/V1.0");
  for (const Case& c : cases) EXPECT_EQ(NormaliseTarget(c.typed), c.target) << c.typed;
}

TEST_F(FileCommands, CopiesTaggedFilesIntoANewDirectoryNamedLikeAFile) {
  // Two files to "ONE.TXT", which does not exist: a directory of that name takes both,
  // where a literal copy would write the second over the first.
  T().write("SRC/A.TXT", "a");
  T().write("SRC/B.TXT", "b");
  T().mkdir("OUT");
  Start("CTRL+Y\n\"C:\\OUT\\ONE.TXT\"\nENTER\n");
  Tag({"A.TXT", "B.TXT"});
  int refresh = CopyCommand("CTRL+C", 0);
  EXPECT_EQ(refresh, kRefreshOther);
  EXPECT_EQ(T().read("OUT/ONE.TXT/A.TXT"), "a");
  EXPECT_EQ(T().read("OUT/ONE.TXT/B.TXT"), "b");
  EXPECT_EQ(T().read("SRC/A.TXT"), "a");
}

TEST_F(FileCommands, RefusesSeveralFilesToOneExistingFile) {
  T().write("SRC/A.TXT", "a");
  T().write("SRC/B.TXT", "b");
  T().write("OUT/ONE.TXT", "one");
  for (const char* key : {"CTRL+C", "CTRL+M"}) {
    Start("CTRL+Y\n\"C:\\OUT\\ONE.TXT\"\nENTER\nESC\n");
    Tag({"A.TXT", "B.TXT"});
    EXPECT_EQ(CopyCommand(key, 0), 0);
    EXPECT_EQ(T().read("OUT/ONE.TXT"), "one") << key;
    EXPECT_EQ(T().read("SRC/A.TXT"), "a");
    EXPECT_EQ(T().read("SRC/B.TXT"), "b");
    EXPECT_TRUE(SawText("Several files cannot go to one file name!"));
  }
  // Renaming several files to one name likewise.
  Start("CTRL+Y\n\"X.TXT\"\nENTER\nESC\n");
  Tag({"A.TXT", "B.TXT"});
  EXPECT_EQ(CopyCommand("CTRL+R", 0), 0);
  EXPECT_EQ(T().read("SRC/A.TXT"), "a");
  EXPECT_EQ(T().read("SRC/B.TXT"), "b");
}

TEST_F(FileCommands, MovesAndRenamesTheEntryUnderTheCursor) {
  T().write("SRC/A.TXT", "a");
  T().mkdir("OUT");
  Start("ENTER\n");
  Cursor("A.TXT");
  EXPECT_EQ(CopyCommand("M", 0), kRefreshSource | kRefreshOther);
  EXPECT_EQ(T().read("OUT/A.TXT"), "a");
  EXPECT_FALSE(T().exists("SRC/A.TXT"));
  T().write("SRC/B.TXT", "b");
  Start("CTRL+Y\n\"Brand new name.txt\"\nENTER\n");
  Cursor("B.TXT");
  CopyCommand("R", 0);
  EXPECT_EQ(T().read("SRC/Brand new name.txt"), "b");
}

TEST_F(FileCommands, SecuredDirectoriesStayAsTheyAre) {
  T().write("SRC/A.TXT", "a");
  T().mkdir("OUT");
  extraConfig = "[Secure Paths]\r\nC:\\SRC=YES\r\n";
  for (const char* key : {"M", "R", "D"}) {
    Start(key == std::string("R") ? "CTRL+Y\n\"B.TXT\"\nENTER\nESC\n" : "CTRL+Y\n\"C:\\OUT\\B.TXT\"\nENTER\nESC\n");
    Cursor("A.TXT");
    if (key == std::string("D")) DeleteCommand(key, 0);
    else CopyCommand(key, 0);
    EXPECT_EQ(T().read("SRC/A.TXT"), "a") << key;
    EXPECT_FALSE(T().exists("OUT/B.TXT"));
    EXPECT_FALSE(T().exists("SRC/B.TXT"));
    EXPECT_TRUE(SawText("directory is secured!")) << key;
  }
  extraConfig = "[Secure Paths]\r\nC:\\OUT=YES\r\n";
  Start("ENTER\nESC\n");
  Cursor("A.TXT");
  CopyCommand("C", 0);
  EXPECT_FALSE(T().exists("OUT/A.TXT"));
  EXPECT_TRUE(SawText("Target directory is secured!"));
}

TEST_F(FileCommands, PruneOnlyAfterTheWord) {
  struct Case {
    const char* answer;
    bool removed;
  } cases[] = {{"prun", false}, {"PRUNE", true}, {"prune", true}};
  for (const Case& c : cases) {
    T().write("SRC/DIR/SUB/F", "f");
    T().write("SRC/DIR/G", "g");
    Start(std::string("\"") + c.answer + "\"\nENTER\n", "Confirm Mode=2\r\n");
    Cursor("DIR");
    EXPECT_TRUE(DeleteCommand("D", 0) || !c.removed);
    EXPECT_EQ(T().exists("SRC/DIR"), !c.removed) << c.answer;
  }
  // An empty directory goes without the question.
  T().mkdir("SRC/EMPTY");
  Start("", "Confirm Mode=2\r\n");
  Cursor("EMPTY");
  DeleteCommand("D", 0);
  EXPECT_FALSE(T().exists("SRC/EMPTY"));
}

TEST_F(FileCommands, DeleteAsksAndSkipsMarkedFiles) {
  T().write("SRC/A.TXT", "a");
  T().write("SRC/B.TXT", "b");
  T().write("SRC/C.TXT", "c");
  chmod(T().path("SRC/A.TXT").c_str(), 0444);
  chmod(T().path("SRC/C.TXT").c_str(), 0444);
  // "Skip, skip all marked files." holds for the rest of the command.
  Start("\"y\"\n\"s\"\n", "Confirm Mode=1\r\n");
  Tag({"A.TXT", "B.TXT", "C.TXT"});
  EXPECT_TRUE(DeleteCommand("CTRL+D", 0));
  EXPECT_TRUE(T().exists("SRC/A.TXT"));
  EXPECT_FALSE(T().exists("SRC/B.TXT"));
  EXPECT_TRUE(T().exists("SRC/C.TXT"));
  EXPECT_EQ(GetAttributes("C:\\SRC\\A.TXT") & kAttrReadOnly, kAttrReadOnly);
}

}  // namespace
