// The relaunch batch file and the command templates, in a home directory of their own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/dos_services.h"
#include "common/names.h"
#include "fm/main/expand_command.h"
#include "fm/main/relaunch.h"
#include "tests/home_sandbox.h"

namespace {

std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> BatchLines() {
  std::string text = ReadHost(nxtest::HomeSandbox() + "/NX.BAT");
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(WriteRelaunchBatch, IdleAndCommandForms) {
  NX_IN_HOME_SANDBOX();
  StartServices();
  const std::string home = HomeDir();
  ASSERT_FALSE(home.empty());
  ASSERT_EQ(WriteRelaunchBatch(""), 0);
  std::vector<std::string> idle = BatchLines();
  EXPECT_EQ(idle, (std::vector<std::string>{"@ECHO OFF", ":LOOP", home + "\\NX4MAIN RUN %1 %2"}));

  ASSERT_EQ(WriteRelaunchBatch("ECHO one;ECHO two;ECHO three"), 0);
  std::vector<std::string> command = BatchLines();
  EXPECT_EQ(command, (std::vector<std::string>{"@ECHO OFF", ":LOOP", home + "\\NX4MAIN SET %1 %2", "ECHO one",
                                               "ECHO two", "ECHO three", "GOTO LOOP"}));
  // The interpreter resumes behind line 3 of either form: same bytes up to there.
  EXPECT_EQ(idle[2].size(), command[2].size());

  struct Case {
    const char* commands;
    std::vector<std::string> middle;
  } cases[] = {
      {"A;;B", {"A", "", "B"}},            // an empty piece gives an empty line
      {"A;", {"A"}},                        // a trailing ";" ends the list
      {";A", {"", "A"}},
      {"EDIT \"a;b.txt\";X", {"EDIT \"a;b.txt\"", "X"}},  // a quoted ";" is part of a name
  };
  for (const Case& c : cases) {
    ASSERT_EQ(WriteRelaunchBatch(c.commands), 0);
    std::vector<std::string> lines = BatchLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end() - 1), c.middle) << c.commands;
    EXPECT_EQ(lines.back(), "GOTO LOOP");
  }
}

// Another program may have left anything in NX.BAT: the idle form is written whenever
// the file does not hold exactly it, and a file that cannot be written fails as a write
// fails, even where it holds the idle form already.
TEST(WriteRelaunchBatch, TheIdleFormReplacesWhateverTheFileHolds) {
  NX_IN_HOME_SANDBOX();
  StartServices();
  const std::string path = nxtest::HomeSandbox() + "/NX.BAT";
  ASSERT_EQ(WriteRelaunchBatch(""), 0);
  const std::string idle = ReadHost(path);
  std::string oneByteOff = idle;
  oneByteOff[oneByteOff.size() - 3] = '3';  // "%2" -> "%3", the same length
  struct Case {
    const char* what;
    std::string held;
    const char* storedAttributes;  // user.DOSATTRIB, or nullptr
    bool readOnly, heldByAnother;
    int error;
  } cases[] = {
      {"the idle form", idle, nullptr, false, false, 0},
      {"one byte changed", oneByteOff, nullptr, false, false, 0},
      {"a command behind it", idle + "ECHO x\r\n", nullptr, false, false, 0},
      {"cut short", idle.substr(0, idle.size() - 2), nullptr, false, false, 0},
      {"empty", "", nullptr, false, false, 0},
      {"the idle form, marked hidden", idle, "0x22", false, false, 0},
      {"the idle form, read-only", idle, nullptr, true, false, 5},
      {"the idle form, held by another program", idle, nullptr, false, true, 32},
  };
  for (const Case& c : cases) {
    chmod(path.c_str(), 0644);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.held;
    if (c.storedAttributes) ASSERT_EQ(setxattr(path.c_str(), "user.DOSATTRIB", c.storedAttributes, 4, 0), 0);
    if (c.readOnly) chmod(path.c_str(), 0444);
    const int other = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (c.heldByAnother) ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(WriteRelaunchBatch(""), c.error) << c.what;
    close(other);
    EXPECT_EQ(ReadHost(path), c.error ? c.held : idle) << c.what;
    if (!c.error) EXPECT_EQ(GetAttributes(HomeDir() + "\\NX.BAT"), kAttrArchive) << c.what;
  }
  chmod(path.c_str(), 0644);
}

TEST(BatchCallPrefix, BatchFilesAreCalled) {
  NX_IN_HOME_SANDBOX();
  StartServices();
  std::filesystem::create_directories(nxtest::HomeSandbox() + "/BATS");
  std::ofstream(nxtest::HomeSandbox() + "/BATS/MYBATCH.BAT") << "@ECHO OFF\r\n";
  std::ofstream(nxtest::HomeSandbox() + "/PROG.BAT") << "@ECHO OFF\r\n";
  ASSERT_EQ(ChangeDir(HomeDir()), 0);
  std::string path = "C:\\NOWHERE;" + HomeDir() + "\\BATS";
  setenv("PATH", path.c_str(), 1);
  struct Case {
    const char* command;
    const char* expected;
  } cases[] = {
      {"MYBATCH X", "CALL MYBATCH X"},        // found along PATH
      {"mybatch", "CALL mybatch"},
      {"PROG.BAT", "CALL PROG.BAT"},          // in the current directory
      {"PROG X", "CALL PROG X"},
      {"EDIT X.BAT", "EDIT X.BAT"},           // ".BAT" behind the blank does not count
      {"OTHER.BAT ARG", "CALL OTHER.BAT ARG"},  // ".BAT" in the command word counts
      {"OTHER.BAT", "OTHER.BAT"},             // ... only with a blank behind it
      {"ls -l", "ls -l"},
  };
  for (const Case& c : cases) EXPECT_EQ(BatchCallPrefix(c.command), c.expected) << c.command;
  // A "." in a directory of the path is no extension: the batch file is still called (else
  // the interpreter would hand control to it for good and the program would not come back).
  std::filesystem::create_directories(nxtest::HomeSandbox() + "/NX4.DIR");
  std::ofstream(nxtest::HomeSandbox() + "/NX4.DIR/RUNME.BAT") << "@ECHO OFF\r\n";
  const std::string dotted = HomeDir() + "\\NX4.DIR\\RUNME.BAT";
  EXPECT_EQ(BatchCallPrefix(dotted), "CALL " + dotted);
  std::ofstream(nxtest::HomeSandbox() + "/EDIT.BAT") << "@ECHO OFF\r\n";
  EXPECT_EQ(BatchCallPrefix("EDIT X.BAT"), "CALL EDIT X.BAT");
  // The command word as the interpreter reads it: "%%" is a plain "%" there.
  std::ofstream(nxtest::HomeSandbox() + "/%PATH%.BAT") << "@ECHO OFF\r\n";
  EXPECT_EQ(BatchCallPrefix("%%PATH%%.BAT"), "CALL %%PATH%%.BAT");
}

TEST(ExpandCommand, Parameters) {
  NX_IN_HOME_SANDBOX();
  StartServices();
  std::filesystem::create_directories(nxtest::HomeSandbox() + "/DOCS");
  ASSERT_EQ(ChangeDir(HomeDir() + "\\DOCS"), 0);
  const std::string drive = CurrentDrive() + ":";
  const std::string dir = HomeDir().substr(2) + "\\DOCS\\";  // without the drive
  setenv("TEMP", "C:\\TEMP", 1);
  struct Case {
    const char* templateText;
    const char* name;
    const char* other;
    std::string expected;
  } cases[] = {
      {"EDIT %F", "readme.txt", "C:\\", "EDIT readme.txt"},
      {"EDIT %f   ", "readme.txt", "C:\\", "EDIT readme.txt"},  // trailing blanks go
      {"TYPE %A", "readme.txt", "C:\\", "TYPE " + drive + dir + "readme.txt"},
      {"[%F] [%E]", "NAME", "C:\\", "[NAME.] []"},
      {"%N+%E", "ARCHIVE.ZIP", "C:\\", "ARCHIVE+ZIP"},
      {"%D%P", "X", "C:\\", drive + dir},
      {"COPY %F %O", "A.TXT", "D:\\WORK", "COPY A.TXT D:\\WORK\\"},
      {"COPY %F %O", "A.TXT", "C:\\", "COPY A.TXT C:\\"},
      {"%T|%Q", "A", "C:\\", "C:\\TEMP|" + HomeDir() + "\\"},
      {"[%F]", "", "C:\\", "[]"},
      // An inserted name is never expanded again, and its "%" is doubled for the
      // interpreter; the template's own "%%" stays a plain "%".
      {"ECHO %F", "%N%F.%S", "C:\\", "ECHO %%N%%F.%%S"},
      {"ECHO %%F=%F", "X.Y", "C:\\", "ECHO %%F=X.Y"},
      {"%W", "NOSUCH.TXT", "C:\\", "NOSUCH.TXT"},  // no long name: the short one stands
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandCommand(c.templateText, c.name, c.other), c.expected) << c.templateText << " on " << c.name;
  }
  // "%W" hands on the host's own name of the file behind a generated short name.
  std::ofstream(nxtest::HomeSandbox() + "/DOCS/Notes for Ann.txt") << "x";
  const std::string shortPath = ShortPathOf(HomeDir() + "\\DOCS\\Notes for Ann.txt");
  ASSERT_FALSE(shortPath.empty());
  EXPECT_EQ(ExpandCommand("EDIT \"%W\"", LastComponent(shortPath), "C:\\"), "EDIT \"Notes for Ann.txt\"");
  ASSERT_EQ(ChangeDir("C:\\"), 0);
  EXPECT_EQ(ExpandCommand("%P|%A", "NAME.EXT", "C:\\"), "\\|" + CurrentDrive() + ":\\NAME.EXT");
}

TEST(ReplaceAll, GoesOnBehindTheValue) {
  struct Case {
    const char* text;
    const char* parameter;
    const char* value;
    const char* expected;
  } cases[] = {
      {"%F and %f", "%F", "x", "x and x"},
      {"%F", "%F", "%F%F", "%F%F"},  // the value is not searched again
      {"%%F %F", "%F", "v", "%%F v"},
      {"%%%F", "%F", "v", "%%v"},
      {"none", "%F", "v", "none"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    ReplaceAll(text, c.parameter, c.value);
    EXPECT_EQ(text, c.expected) << c.text;
  }
}

// Inserted values as the interpreter must read them: quoted where a blank or a mark of
// the command line would split them, joined with a quoted part beside them, "%" and
// quotes doubled; an ordinary name unchanged.
TEST(ExpandWithValues, InsertedValuesAreLiteral) {
  struct Case {
    const char* templateText;
    const char* longName;
    const char* expected;
  } cases[] = {
      {"EDIT %W", "notes.txt", "EDIT notes.txt"},
      {"EDIT %W", "a;b c.txt", "EDIT \"a;b c.txt\""},
      {"EDIT \"%W\"", "a;b c.txt", "EDIT \"a;b c.txt\""},
      {"EDIT %W", "say \"hi\".txt", "EDIT \"say \"\"hi\"\".txt\""},
      {"EDIT \"%W\"", "say \"hi\".txt", "EDIT \"say \"\"hi\"\".txt\""},
      {"EDIT %W", "100%.txt", "EDIT 100%%.txt"},
      {"EDIT %W", "x|y>z", "EDIT \"x|y>z\""},
      {"%W", "@echo", "\"@echo\""},
      {"EDIT %P%W", "a b", "EDIT \\DIR\\\"a b\""},
      {"EDIT %W%W", "a b", "EDIT \"a ba b\""},
      {"EDIT \"x y\"%W", "a b", "EDIT \"x ya b\""},
      {"EDIT %W\"x y\"", "a b", "EDIT \"a bx y\""},
      // A name no batch line can hold goes by its short name.
      {"EDIT %W", "a\nMD X", "EDIT SHORT~1.TXT"},
      {"EDIT \"%W\"", "a\x1aMD X", "EDIT \"SHORT~1.TXT\""},
  };
  for (const Case& c : cases) {
    TemplateValues v;
    v.file = "SHORT~1.TXT";
    v.path = "\\DIR\\";
    v.longName = c.longName;
    EXPECT_EQ(ExpandWithValues(c.templateText, v), c.expected) << c.templateText << " with " << c.longName;
  }
}

TEST(RelaunchBatchText, RefusesWhatNoLineCanHold) {
  auto same = [](std::string_view command) { return std::string(command); };
  EXPECT_FALSE(RelaunchBatchText("C:\\NX4", "ECHO a\r\nMD X", same));
  EXPECT_FALSE(RelaunchBatchText("C:\\NX4", "ECHO a\x1a", same));
  EXPECT_EQ(RelaunchBatchText("C:\\NX4", "EDIT \"a;b\";DIR", same),
            "@ECHO OFF\r\n:LOOP\r\nC:\\NX4\\NX4MAIN SET %1 %2\r\nEDIT \"a;b\"\r\nDIR\r\nGOTO LOOP\r\n");
}

}  // namespace
