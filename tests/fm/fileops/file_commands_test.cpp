// The copy, move, rename and delete commands on real panes, driven through the
// scripted terminal: the target prompt, tagged entries, secured directories and PRUNE.
#include "fm/fileops/file_commands.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

#include "common/dos_services.h"
#include "common/keyboard.h"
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


// Another program works in the directory while a tagged delete is under way (it runs
// while the delete waits at its question about the first marked file): each later file
// is judged as it is when its turn comes. A file renamed away, replaced by another file
// or by a link is not the file shown and stays (the error is given up with Continue); a
// file given a mark meanwhile is asked about; a file that only grew and was redated is
// still the file shown and goes; a link goes as a link; every other tagged file goes,
// and nothing untagged.
TEST_F(FileCommands, ADeleteSeesWhatAnotherProgramChangesMeanwhile) {
  for (const char* name : {"A1.TXT", "A2.TXT", "A3.TXT", "B.TXT", "G.TXT", "H.TXT", "L.TXT", "P.TXT", "R.TXT",
                           "X1.TXT", "X2.TXT", "X3.TXT"})
    T().write(std::string("SRC/") + name, name);
  T().write("SRC/U.TXT", "untagged");
  T().write("OUTSIDE.TXT", "pointed to");
  T().write("STRANGER.TXT", "stranger");
  T().write("LINKED.TXT", "linked");
  std::filesystem::create_symlink(T().path("LINKED.TXT"), T().path("SRC/K.TXT"));  // shown as a link
  chmod(T().path("SRC/B.TXT").c_str(), 0444);
  // The question about B.TXT waits long enough for the screen saver, which stands in
  // for the other program here; then B.TXT is skipped, H.TXT (hidden meanwhile) deleted
  // and the three errors given up.
  Start("wait 7\n\"n\"\n\"y\"\n\"c\"\n\"c\"\n\"c\"\n");
  Tag({"A1.TXT", "A2.TXT", "A3.TXT", "B.TXT", "G.TXT", "H.TXT", "K.TXT", "L.TXT", "P.TXT", "R.TXT", "X1.TXT",
       "X2.TXT", "X3.TXT"});
  const std::string src = T().path("SRC/");
  auto sh = [](const std::string& command) { return std::system(command.c_str()); };
  bool changed = false, deletedBefore = false;
  Keyboard().saverIdleTime = 5;
  GetKeyHooks().runScreenSaver = [&] {
    if (std::exchange(changed, true)) return;
    deletedBefore = !T().exists("SRC/A1.TXT") && !T().exists("SRC/A3.TXT") && T().exists("SRC/B.TXT");
    EXPECT_EQ(sh("printf more >> '" + src + "G.TXT' && touch -d '2001-02-03 04:05' '" + src + "G.TXT'"), 0);
    EXPECT_EQ(sh("setfattr -n user.DOSATTRIB -v '\"0x22\"' '" + src + "H.TXT'"), 0);
    EXPECT_EQ(sh("ln -sf '" + T().path("OUTSIDE.TXT") + "' '" + src + "L.TXT'"), 0);
    EXPECT_EQ(sh("mv '" + T().path("STRANGER.TXT") + "' '" + src + "P.TXT'"), 0);
    EXPECT_EQ(sh("mv '" + src + "R.TXT' '" + src + "R2.TXT'"), 0);
  };
  EXPECT_TRUE(DeleteCommand("CTRL+D", 0));
  EXPECT_TRUE(changed);
  EXPECT_TRUE(deletedBefore);  // the changes came in the middle of the delete
  for (const char* gone : {"A1.TXT", "A2.TXT", "A3.TXT", "G.TXT", "H.TXT", "X1.TXT", "X2.TXT", "X3.TXT"})
    EXPECT_FALSE(T().exists(std::string("SRC/") + gone)) << gone;
  EXPECT_FALSE(std::filesystem::is_symlink(T().path("SRC/K.TXT")));  // the link went, what it points to stays
  EXPECT_EQ(T().read("LINKED.TXT"), "linked");
  EXPECT_EQ(T().read("SRC/B.TXT"), "B.TXT");
  EXPECT_EQ(GetAttributes("C:\\SRC\\B.TXT") & kAttrReadOnly, kAttrReadOnly);
  EXPECT_TRUE(std::filesystem::is_symlink(T().path("SRC/L.TXT")));
  EXPECT_EQ(T().read("OUTSIDE.TXT"), "pointed to");
  EXPECT_EQ(T().read("SRC/P.TXT"), "stranger");
  EXPECT_EQ(T().read("SRC/R2.TXT"), "R.TXT");
  EXPECT_EQ(T().read("SRC/U.TXT"), "untagged");
  EXPECT_TRUE(SawText("C:\\SRC\\H.TXT is marked HIDDEN"));
  for (const char* kept : {"L.TXT", "P.TXT", "R.TXT"})
    EXPECT_TRUE(SawText(std::string("Error deleting file C:\\SRC\\") + kept)) << kept;
  EXPECT_EQ(gPanes.pane[0].taggedCount, 0);
}

// Another program renames, deletes and makes files under names that meet the pane's
// short names while tagged files are deleted, copied and moved: whatever it does,
// every file that was not tagged stays with its contents. (A copy reads its source
// without the check: it may copy the other program's file, but loses none.)
TEST_F(FileCommands, AnotherProgramsChangesNeverCostAnUntaggedFile) {
  // Pairs whose first short names meet, and a third name that the second's next
  // choice meets.
  const char* trios[][3] = {{"file0000272.txt", "file0000334.txt", "filx1150096.txt"},
                            {"file0000416.txt", "file0001403.txt", "filx0447735.txt"},
                            {"file0000570.txt", "file0001478.txt", "filx0004459.txt"},
                            {"file0001382.txt", "file0002541.txt", "filx0983525.txt"}};
  std::vector<std::string> tagged[3], untagged;  // tagged: deleted, copied, moved
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 3; ++k) {
      const std::string name = trios[i][k];
      T().write("SRC/" + name, name);
      usleep(5000);
      if (k == 0) tagged[i % 3].push_back(name);
      else untagged.push_back(name);
    }
  }
  for (int i = 0; i < 6; ++i) {
    std::string name = "plain file " + std::to_string(i) + ".txt";
    T().write("SRC/" + name, name);
    (i < 3 ? tagged[i] : untagged).push_back(name);
  }
  T().mkdir("OUT");
  T().mkdir("MOVED");
  // The short names the pane shows, for the other program to aim at.
  std::map<std::string, std::string> aliasOf;
  {
    screen.Start("");
    FindRecord record;
    for (int e = FindFirst(record, "C:\\SRC\\*.*", 0); e == 0; e = FindNext(record)) {
      const std::string longPath = LongPathOf("C:\\SRC\\" + FoundName(record));
      aliasOf[longPath.substr(longPath.rfind('\\') + 1)] = FoundName(record);
    }
  }
  ASSERT_EQ(aliasOf.size(), 18u);
  std::vector<std::string> aliases;
  for (const auto& [name, alias] : aliasOf) aliases.push_back(alias);
  const std::string src = T().path("SRC/");
  pid_t racer = fork();
  if (racer == 0) {
    for (unsigned round = 0;; ++round) {
      for (size_t i = 0; i < aliases.size(); ++i) {
        const std::string& alias = aliases[(i + round) % aliases.size()];
        std::string lower = alias;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string longName = "filx" + std::to_string(round % 7) + std::to_string(i) + ".txt";
        std::ofstream(src + alias) << "racer";
        std::ofstream(src + longName) << "racer";
        usleep(50);
        rename((src + alias).c_str(), (src + lower).c_str());
        rename((src + longName).c_str(), (src + alias).c_str());
        usleep(50);
        unlink((src + lower).c_str());
        unlink((src + alias).c_str());
      }
    }
  }
  ASSERT_GT(racer, 0);
  // The user tags what the pane shows while the other program rests and has left
  // nothing of its own behind; it goes on while the command runs.
  auto pause = [&] {
    kill(racer, SIGSTOP);
    waitpid(racer, nullptr, WUNTRACED);
    for (const auto& entry : std::filesystem::directory_iterator(T().path("SRC")))
      if (T().read("SRC/" + entry.path().filename().string()) == "racer") std::filesystem::remove(entry.path());
  };
  auto resume = [&] { kill(racer, SIGCONT); };
  std::string answers;
  for (int i = 0; i < 200; ++i) answers += "\"c\"\n";
  auto tagByName = [&](const std::vector<std::string>& names) {
    Pane& p = gPanes.pane[0];
    for (int i = 1; i <= p.count; ++i) {
      FileEntry e;
      GetEntry(e, i, 0);
      for (const std::string& n : names) {
        // Tagged by what the pane shows now: the other program's names may have moved
        // the short names of files that met them.
        const std::string now = ShortPathOf("C:\\SRC\\" + n);
        if ("C:\\SRC\\" + UpperCase(Unpad83(e.name)) != now) continue;
        e.attributes |= kEntryTagged;
        PutEntry(e, i, 0);
        ++p.taggedCount;
        p.taggedBytes += e.size;
      }
    }
  };
  pause();
  Start(answers);
  tagByName(tagged[0]);
  resume();
  DeleteCommand("CTRL+D", 0);
  pause();
  Start("ENTER\n" + answers);
  tagByName(tagged[1]);
  resume();
  CopyCommand("CTRL+C", 0);
  pause();
  Start("CTRL+Y\n\"C:\\MOVED\"\nENTER\n" + answers);
  tagByName(tagged[2]);
  resume();
  CopyCommand("CTRL+M", 0);
  kill(racer, SIGKILL);
  waitpid(racer, nullptr, 0);
  for (const std::string& name : untagged) EXPECT_EQ(T().read("SRC/" + name), name) << name;
  // A tagged file went where it was sent, or stayed; a move never took the other
  // program's file in its place.
  for (const std::string& name : tagged[0])
    if (T().exists("SRC/" + name)) EXPECT_EQ(T().read("SRC/" + name), name);
  for (const std::string& name : tagged[1]) EXPECT_EQ(T().read("SRC/" + name), name);
  for (const auto& entry : std::filesystem::directory_iterator(T().path("MOVED")))
    EXPECT_NE(T().read("MOVED/" + entry.path().filename().string()), "racer") << entry.path();
}

}  // namespace
