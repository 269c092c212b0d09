// The command templates as a user runs them: the parameters typed after X, the view,
// edit and print keys, the batch for tagged files and the associations. What reaches
// the command interpreter is read twice: from the activity log (the line the program
// handed over) and from a small program that writes down the arguments it was given.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fm/main/installation.h"

namespace {

namespace fs = std::filesystem;
using nxtest::Holds;
using nxtest::Outcome;
using nxtest::Read;

// The work tree of Installation: the parent, ALPHA, BETA, then FOO.C, README.TXT,
// RECIPE.DOC, REPORT.TXT, RUN.BAT, ZEBRA.TXT. The keys that reach each file:
constexpr const char* kToAlpha = "DOWN\n";
constexpr const char* kToFooC = "DOWN\nDOWN\nDOWN\n";
constexpr const char* kToReadme = "DOWN\nDOWN\nDOWN\nDOWN\n";

// The installation with the log on and ARGS, a program on the path that writes one line
// of its arguments, each in brackets, to args.log.
struct Launchers : nxtest::Installation {
  Launchers() {
    SetConfig("Keep Log", "1");
    nxtest::MakeExecutable(home / "ARGS",
                           "#!/bin/sh\nfor a; do printf '[%s]' \"$a\"; done >> \"$ARGS_LOG\"; echo >> \"$ARGS_LOG\"\n");
    env["ARGS_LOG"] = (root / "args.log").string();
  }
  Outcome Run(const std::string& keys, const std::string& drives = "") {
    fs::remove(root / "args.log");
    fs::remove(home / "NX4.LOG");
    return Drive(keys + "ALT+Q\n", drives);
  }
  // The lines ARGS wrote, one a run.
  std::string Args() { return Read(root / "args.log"); }
  // The commands the program handed to the interpreter, one a line, as the log has them.
  std::string Commands() {
    std::string out;
    const std::string log = Read(home / "NX4.LOG"), mark = " : Executed command ";
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
      const size_t from = at + mark.size();
      std::string line = log.substr(from, log.find("\r\n", from) - from);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line + "\n";
    }
    return out;
  }
};

// Typed after X, a template's parameters reach the interpreter expanded.
TEST(Templates, ParametersTypedAfterX) {
  Launchers t;
  nxtest::Write(t.work / "ZZ", "no extension\n");  // the last entry
  struct Case {
    const char* what;
    std::string keys;
    std::string command;  // as the log has it
    std::string args;     // as ARGS got them
  } cases[] = {
      {"%F is the name in lower case", std::string(kToReadme) + "X\nCTRL+Y\n\"ARGS %F %N %E\"\nENTER\n",
       "ARGS readme.txt readme txt\n", "[README.TXT][readme][txt]\n"},
      {"a name without extension keeps its period in %F; %E is empty",
       "END\nX\nCTRL+Y\n\"ARGS %F [%E]\"\nENTER\n", "ARGS zz. []\n", "[ZZ][[]]\n"},
      {"%O ends with a backslash, in the root too", "TAB\nCTRL+HOME\nTAB\nX\nCTRL+Y\n\"ARGS %O\"\nENTER\n",
       "ARGS C:\\\n", "[/]\n"},
      {"%U twice asks once", "X\nCTRL+Y\n\"ARGS %U %U\"\nENTER\n\"hi\"\nENTER\n", "ARGS hi hi\n", "[hi][hi]\n"},
      {"%U#8 with a prompt and a default takes at most 8 characters",
       "X\nCTRL+Y\n\"ARGS %U#8Disk label?WORK!\"\nENTER\nCTRL+Y\n\"ABCDEFGHIJ\"\nENTER\n", "ARGS ABCDEFGH\n",
       "[ABCDEFGH]\n"},
      {"%U#8: the default", "X\nCTRL+Y\n\"ARGS %U#8Disk label?WORK!\"\nENTER\nENTER\n", "ARGS WORK\n", "[WORK]\n"},
      {"%U left with ESC runs nothing", "X\nCTRL+Y\n\"ARGS %U\"\nENTER\nESC\n", "", ""},
      {"a typed ; is no second command", "X\nCTRL+Y\n\"ARGS %U\"\nENTER\n\"a;ECHO b\"\nENTER\n", "ARGS a;ECHO b\n",
       "[a;ECHO][b]\n"},
      {"%M: Slow chosen below the preselected Fast", "X\nCTRL+Y\n\"ARGS %M[*Fast?/F,Slow?/S]\"\nENTER\nDOWN\nENTER\n",
       "ARGS /S\n", "[/S]\n"},
      {"%M left with ESC runs nothing", "X\nCTRL+Y\n\"ARGS %M[*Fast?/F,Slow?/S]\"\nENTER\nESC\n", "", ""},
      {"%S runs its command at once, the rest through the relaunch",
       "X\nCTRL+Y\n\"%SARGS now,ARGS later\"\nENTER\n", "ARGS later\n", "[now]\n[later]\n"},
      {"several commands run in order", "X\nCTRL+Y\n\"ARGS one;ARGS two\"\nENTER\n", "ARGS one;ARGS two\n",
       "[one]\n[two]\n"},
  };
  for (const Case& c : cases) {
    Outcome r = t.Run(c.keys);
    EXPECT_EQ(r.code, 0) << c.what << "\n" << r.err;
    EXPECT_EQ(t.Commands(), c.command) << c.what;
    EXPECT_EQ(t.Args(), c.args) << c.what;
  }
  Outcome r = t.Run("X\nCTRL+Y\n\"ARGS %U#8Disk label?WORK!\"\nENTER\nENTER\n");
  EXPECT_TRUE(Holds(r.screens, "Disk label?")) << r.screens;
  r = t.Run("X\nCTRL+Y\n\"ARGS %M[*Fast?/F,Slow?/S]\"\nENTER\nESC\n");
  EXPECT_TRUE(Holds(r.screens, "Fast")) << r.screens;
  EXPECT_TRUE(Holds(r.screens, "Slow"));
}

// "%L" offers the drives of its kinds; only the kinds directly after it are read.
TEST(Templates, DriveParameter) {
  Launchers t;
  fs::create_directories(t.root / "d");
  const std::string drives = "C=" + t.root.string() + ";D=" + (t.root / "d").string();
  // The drive list is built before it waits; the script lets that time pass first.
  Outcome r = t.Run("X\nCTRL+Y\n\"ARGS %LH:\\\"\nENTER\nwait 3\nDOWN\nENTER\n", drives);
  EXPECT_TRUE(Holds(r.screens, "SELECT DRIVE")) << r.screens;
  EXPECT_EQ(t.Commands(), "ARGS D:\\\n") << r.err;
  r = t.Run("X\nCTRL+Y\n\"ARGS %L*.* C:\\BAK\"\nENTER\nwait 3\nDOWN\nENTER\n", drives);
  EXPECT_EQ(t.Commands(), "ARGS D:*.* C:\\BAK\n");
  r = t.Run("X\nCTRL+Y\n\"ARGS %L\"\nENTER\nwait 3\nESC\n", drives);
  EXPECT_EQ(t.Commands(), "");
  EXPECT_EQ(t.Args(), "");
  // No drive of the kind asked for: nothing else in its place.
  r = t.Run("X\nCTRL+Y\n\"ARGS %LF:\"\nENTER\nwait 3\nESC\n", drives);
  EXPECT_TRUE(Holds(r.screens, "No drive of this kind is ready.")) << r.screens;
  EXPECT_EQ(t.Commands(), "");
}

// V, E and P run the viewer, editor and printer of the configuration, and their ALT
// forms set those up.
TEST(ViewEditPrint, EachKey) {
  struct Case {
    const char* what;
    std::string keys;
    std::string command;
    std::string args;
  } cases[] = {
      {"V views the file", std::string(kToReadme) + "V\n", "ARGS view readme.txt\n", "[view][README.TXT]\n"},
      {"E edits it", std::string(kToReadme) + "E\n", "ARGS edit readme.txt\n", "[edit][README.TXT]\n"},
      {"P prints it", std::string(kToReadme) + "P\n", "ARGS print readme.txt\n", "[print][README.TXT]\n"},
      {"CTRL+ALT+E starts the editor without a file", std::string(kToReadme) + "CTRL+ALT+E\n", "ARGS edit\n",
       "[edit]\n"},
      {"CTRL+E edits the tagged files", std::string(kToReadme) + "T\nT\nCTRL+E\n",
       "ARGS edit readme.txt recipe.doc\n", "[edit][README.TXT][RECIPE.DOC]\n"},
      {"E with files tagged asks: the second line edits the tagged files",
       std::string(kToReadme) + "T\nT\nE\nDOWN\nENTER\n", "ARGS edit readme.txt recipe.doc\n",
       "[edit][README.TXT][RECIPE.DOC]\n"},
      {"E with files tagged asks: the first line edits the file under the cursor",
       std::string(kToReadme) + "T\nT\nE\nENTER\n", "ARGS edit report.txt\n", "[edit][REPORT.TXT]\n"},
      {"E with files tagged, the question left with ESC: nothing", std::string(kToReadme) + "T\nE\nESC\n", "", ""},
      {"V on a directory without tags runs nothing", std::string(kToAlpha) + "V\n", "", ""},
      {"V on a directory views the tagged files", std::string(kToReadme) + "T\nHOME\nV\n",
       "ARGS view readme.txt\n", "[view][README.TXT]\n"},
      {"ALT+V sets the viewer up and runs nothing", std::string(kToReadme) + "ALT+V\nCTRL+Y\n\"ARGS look %F\"\nENTER\n",
       "", ""},
      {"ALT+V set up, V runs it", std::string(kToReadme) + "ALT+V\nCTRL+Y\n\"ARGS look %F\"\nENTER\nV\n",
       "ARGS look readme.txt\n", "[look][README.TXT]\n"},
  };
  for (const Case& c : cases) {
    Launchers t;
    t.SetConfig("viewer", "ARGS view %F");
    t.SetConfig("editor", "ARGS edit %F");
    t.SetConfig("printer", "ARGS print %F");
    Outcome r = t.Run(c.keys);
    EXPECT_EQ(r.code, 0) << c.what << "\n" << r.err;
    EXPECT_EQ(t.Commands(), c.command) << c.what;
    EXPECT_EQ(t.Args(), c.args) << c.what;
    if (std::string(c.what).starts_with("ALT+V")) {
      EXPECT_EQ(nxtest::LineValue(r.config, "viewer"), "ARGS look %F") << c.what;
      EXPECT_TRUE(Holds(r.screens, "Enter viewer command")) << c.what;
    }
  }
}

TEST(ViewEditPrint, AnEmptyCommandIsAskedForAndKept) {
  Launchers t;
  t.SetConfig("editor", "");
  Outcome r = t.Run(std::string(kToReadme) + "E\n\"ARGS mine %F\"\nENTER\n");
  EXPECT_TRUE(Holds(r.screens, "Enter editor command")) << r.screens;
  EXPECT_EQ(t.Commands(), "ARGS mine readme.txt\n") << r.err;
  EXPECT_EQ(nxtest::LineValue(r.config, "editor"), "ARGS mine %F");
  // With "Multiple editing" 0, CTRL+E is E: the file under the cursor alone.
  t.SetConfig("Multiple editing", "0");
  r = t.Run(std::string(kToReadme) + "T\nCTRL+E\n");
  EXPECT_EQ(t.Commands(), "ARGS mine recipe.doc\n") << r.err;
}

// CTRL+E hands the editor nine files at most, and says so when more are tagged.
TEST(ViewEditPrint, NineFilesAtMost) {
  Launchers t;
  t.SetConfig("editor", "ARGS edit %F");
  fs::create_directories(t.work / "MANY");
  for (int i = 1; i <= 10; ++i) nxtest::Write(t.work / "MANY" / ("F" + std::to_string(i + 10) + ".TXT"), "x\n");
  // MANY is the third directory; CTRL+T tags every file there.
  Outcome r = t.Run("DOWN\nDOWN\nDOWN\nENTER\nCTRL+T\nCTRL+E\nSPACE\n");
  EXPECT_TRUE(Holds(r.screens, "Cannot edit more than 9 files at once!")) << r.screens;
  EXPECT_EQ(t.Args(), "[edit][F11.TXT][F12.TXT][F13.TXT][F14.TXT][F15.TXT][F16.TXT][F17.TXT][F18.TXT][F19.TXT]\n")
      << r.err;
}

// After a viewer or an editor the panes come back at once, whatever "Pause After
// Execution" says; after printing (as after any other command) the pause stays.
TEST(ViewEditPrint, NoPauseAfterViewerOrEditor) {
  Launchers t;
  t.SetConfig("Pause After Execution", "1");
  t.SetConfig("viewer", "ARGS view %F");
  t.SetConfig("editor", "ARGS edit %F");
  t.SetConfig("printer", "ARGS print %F");
  for (const char* key : {"V", "E"}) {
    Outcome r = t.Run(std::string(kToReadme) + key + "\n");
    EXPECT_EQ(r.code, 0) << key << "\n" << r.err;
    EXPECT_FALSE(Holds(r.screens, "*any key*")) << key;
    EXPECT_EQ(t.Args().empty(), false) << key;
  }
  Outcome r = t.Run(std::string(kToReadme) + "P\nSPACE\n");
  EXPECT_TRUE(Holds(r.screens, "=== host screen: *any key*")) << r.screens;
  // The mark of the viewer holds for its own return only.
  r = t.Run(std::string(kToReadme) + "V\nX\nCTRL+Y\n\"ARGS typed\"\nENTER\nSPACE\n");
  EXPECT_TRUE(Holds(r.screens, "=== host screen: *any key*"));
  EXPECT_EQ(t.Args(), "[view][README.TXT]\n[typed]\n");
}

// CTRL+B writes one line for each tagged file and runs the batch file when no name was
// given; a name of its own only writes it.
TEST(MakeBatch, TaggedFiles) {
  Launchers t;
  const std::string tagTwo = std::string(kToReadme) + "T\nT\nCTRL+B\n\"ARGS batch %F\"\nENTER\n";
  Outcome r = t.Run(tagTwo + "ENTER\n");
  EXPECT_EQ(Read(t.work / "NXBATCH.BAT"), "ARGS batch readme.txt\r\nARGS batch recipe.doc\r\n") << r.err;
  EXPECT_EQ(t.Commands(), "NXBATCH.BAT\n");
  EXPECT_EQ(t.Args(), "[batch][README.TXT]\n[batch][RECIPE.DOC]\n");
  EXPECT_TRUE(Holds(r.screens, "Enter batch command for tagged files"));
  EXPECT_TRUE(Holds(r.screens, "Enter batch filename ( Press ENTER to run directly )"));
  fs::remove(t.work / "NXBATCH.BAT");
  // JOB: JOB.BAT is written, and the panes come back.
  r = t.Run(tagTwo + "\"JOB\"\nENTER\n");
  EXPECT_EQ(Read(t.work / "JOB.BAT"), "ARGS batch readme.txt\r\nARGS batch recipe.doc\r\n");
  EXPECT_EQ(t.Commands(), "");
  EXPECT_EQ(t.Args(), "");
  // The file name box left with ESC writes nothing.
  fs::remove(t.work / "JOB.BAT");
  r = t.Run(tagTwo + "ESC\n");
  EXPECT_FALSE(fs::exists(t.work / "NXBATCH.BAT"));
  // A cancelled answer writes nothing and runs nothing.
  r = t.Run(std::string(kToReadme) + "T\nCTRL+B\n\"ARGS %U\"\nENTER\nENTER\nESC\n");
  EXPECT_FALSE(fs::exists(t.work / "NXBATCH.BAT"));
  EXPECT_EQ(t.Args(), "");
  // Nothing tagged: no batch.
  r = t.Run("CTRL+B\n");
  EXPECT_FALSE(Holds(r.screens, "Enter batch command for tagged files"));
}

TEST(MakeBatch, ABatchFileThatCannotBeCreatedRunsNothing) {
  Launchers t;
  Outcome r = t.Run(std::string(kToReadme) + "T\nCTRL+B\n\"ARGS batch %F\"\nENTER\n\"NODIR\\JOB\"\nENTER\nESC\n");
  EXPECT_TRUE(Holds(r.screens, "Cannot create batch file NODIR\\JOB.BAT, nothing is run")) << r.screens;
  EXPECT_EQ(t.Commands(), "");
  EXPECT_EQ(t.Args(), "");
  // The direct batch file in a directory that cannot be written: said, nothing runs.
  fs::permissions(t.work / "ALPHA", fs::perms::owner_read | fs::perms::owner_exec);
  r = t.Run(std::string(kToAlpha) + "ENTER\nDOWN\nT\nCTRL+B\n\"ARGS batch %F\"\nENTER\nENTER\nESC\n");
  fs::permissions(t.work / "ALPHA", fs::perms::owner_all);
  if (getuid() != 0) {
    EXPECT_TRUE(Holds(r.screens, "Cannot create batch file NXBATCH.BAT, nothing is run")) << r.screens;
    EXPECT_EQ(t.Args(), "");
  }
}

// CTRL+ENTER sets the association of the file's extension, ENTER then runs it;
// SHIFT+ENTER lists them, DEL removes one, ENTER edits one.
TEST(Associations, FromThePanes) {
  Launchers t;
  Outcome r = t.Run(std::string(kToFooC) + "CTRL+ENTER\n\"ARGS assoc %F\"\nENTER\nENTER\n");
  EXPECT_TRUE(Holds(r.screens, "Enter association for .C")) << r.screens;
  EXPECT_EQ(nxtest::LineValue(r.config, ".C"), "ARGS assoc %F");
  EXPECT_EQ(t.Args(), "[assoc][FOO.C]\n") << r.err;
  // The shipped list starts with .TXT: DEL removes it.
  r = t.Run("SHIFT+ENTER\nDEL\nESC\n");
  EXPECT_TRUE(Holds(r.screens, ".DOC=NXVIEW %F")) << r.screens;
  EXPECT_EQ(nxtest::LineValue(r.config, ".TXT"), "(missing)");
  // ENTER on a line edits it (the list now starts with .DOC); an empty command removes it.
  r = t.Run("SHIFT+ENTER\nENTER\nCTRL+Y\n\"ARGS doc %F\"\nENTER\nDOWN\nENTER\nCTRL+Y\nENTER\nESC\n");
  EXPECT_EQ(nxtest::LineValue(r.config, ".DOC"), "ARGS doc %F");
  EXPECT_EQ(nxtest::LineValue(r.config, ".LOG"), "(missing)");
  // CTRL+ENTER on a directory changes nothing.
  const std::string before = Read(t.home / "NX4.CFG");
  r = t.Run(std::string(kToAlpha) + "CTRL+ENTER\n");
  EXPECT_EQ(Read(t.home / "NX4.CFG"), before);
}

}  // namespace
