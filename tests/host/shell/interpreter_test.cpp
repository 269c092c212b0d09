// The command interpreter, run as the real program on a temporary tree.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/host/shell/nx_run.h"

namespace {

using nxtest::Read;
using nxtest::RunNx;
using nxtest::Tree;
using nxtest::Write;

// The relaunch protocol: a program rewrites the batch file that started it, keeping
// the first three lines of one length; the interpreter resumes behind line 3.
TEST(Interpreter, ResumesBehindTheLineAfterTheFileWasRewritten) {
  Tree t;
  // RUN.BAT starts the program on line 3; the program (cp) puts the command form in
  // place, whose line 3 (same length) puts the idle form in place on the next round.
  Write(t.work / "RUN.BAT", "@ECHO OFF\n:LOOP\ncp two.txt RUN.BAT\n");
  Write(t.work / "two.txt", "@ECHO OFF\n:LOOP\ncp end.txt RUN.BAT\nECHO resumed at line 4\nGOTO LOOP\n");
  Write(t.work / "end.txt", "@ECHO OFF\n:LOOP\ncp end.txt RUN.BAT\n");
  auto r = RunNx(t, {"RUN.BAT"});
  EXPECT_EQ(r.out, "resumed at line 4\r\n");
  EXPECT_EQ(r.err, "");
}

// The same with the file manager's own batch file and a stand-in for the program that
// writes it as the file manager does (command form after RUN, idle form after SET).
TEST(Interpreter, RelaunchLoopOfNxBat) {
  Tree t;
  std::string homeDos;  // the interpreter names the home directory in DOS form
  auto r0 = RunNx(t, {"/C", "CD"}, {}, t.home);
  homeDos = r0.out.substr(0, r0.out.find('\r'));
  ASSERT_FALSE(homeDos.empty()) << r0.err;
  std::string idle = "@ECHO OFF\r\n:LOOP\r\n" + homeDos + "\\NX4MAIN RUN %1 %2\r\n";
  std::string command = "@ECHO OFF\r\n:LOOP\r\n" + homeDos + "\\NX4MAIN SET %1 %2\r\nECHO command ran\r\nGOTO LOOP\r\n";
  Write(t.home / "idle.txt", idle, false);
  Write(t.home / "command.txt", command, false);
  // The batch file is the session's own: the program finds it where the session keeps it.
  nxtest::MakeExecutable(t.home / "NX4MAIN.EXE",
                         "#!/bin/sh\n"
                         "echo \"started with: $*\" >> \"$NX_HOME/calls.txt\"\n"
                         "case \"$1\" in\n"
                         "  '') /bin/cp \"$NX_HOME/idle.txt\" \"$NX_SESSION_DIR/NX.BAT\" ;;\n"
                         "  RUN) /bin/cp \"$NX_HOME/command.txt\" \"$NX_SESSION_DIR/NX.BAT\" ;;\n"
                         "  SET) /bin/cp \"$NX_HOME/idle.txt\" \"$NX_SESSION_DIR/NX.BAT\" ;;\n"
                         "esac\n");
  auto r = RunNx(t, {"NOMOUSE"});
  EXPECT_EQ(r.out, "command ran\r\n");
  EXPECT_EQ(Read(t.home / "calls.txt"), "started with: \nstarted with: RUN NOMOUSE\nstarted with: SET NOMOUSE\n");
  EXPECT_FALSE(std::filesystem::exists(t.home / "NX.BAT"));
}

// A new session has no batch file yet: the install run makes it; its hint how to start
// is not shown to a user who just started.
TEST(Interpreter, InstallRunMakesTheMissingBatchFile) {
  Tree t;
  nxtest::MakeExecutable(t.home / "NX4MAIN.EXE",
                         "#!/bin/sh\n"
                         "if [ $# -eq 0 ]; then printf '@ECHO OFF\\r\\n:LOOP\\r\\nECHO idle\\r\\n' > \"$NX_SESSION_DIR/NX.BAT\";"
                         " echo Type NX to run NXFM; fi\n");
  auto r = RunNx(t, {});
  EXPECT_EQ(r.out, "idle\r\n");
  EXPECT_EQ(r.err, "");
}

TEST(Interpreter, NestedCallAndPassingControl) {
  Tree t;
  Write(t.work / "A.BAT", "@ECHO OFF\nECHO a1\nCALL B.BAT x \"y z\"\nECHO a2 %1\nB q\nECHO not after B\n");
  Write(t.work / "B.BAT", "ECHO b %1 %2\nCALL c %1\nECHO b-end %0\n");
  Write(t.work / "C.BAT", "ECHO c %0 %1\n");
  auto r = RunNx(t, {"A.BAT", "p"});
  EXPECT_EQ(r.out,
            "a1\r\nb x \"y z\"\r\nc c x\r\nb-end B.BAT\r\n"  // CALL returns
            "a2 p\r\nb q \r\nc c q\r\nb-end B\r\n");        // without CALL, B takes over
  EXPECT_EQ(r.err, "");
}

TEST(Interpreter, GotoMissingLabelEndsThatBatchFile) {
  Tree t;
  Write(t.work / "OUTER.BAT", "@ECHO OFF\nCALL INNER\nECHO outer goes on\n");
  Write(t.work / "INNER.BAT", "GOTO nowhere\nECHO not reached\n:NOWHERE2\n");
  auto r = RunNx(t, {"OUTER.BAT"});
  EXPECT_EQ(r.out, "outer goes on\r\n");
  EXPECT_EQ(r.err, "Label not found\r\n");

  Write(t.work / "JUMP.BAT", "@ECHO OFF\nGOTO :Second\n:FIRST\nECHO first\n:second extra words\nECHO second\n");
  EXPECT_EQ(RunNx(t, {"JUMP.BAT"}).out, "second\r\n");  // labels ignore case and what follows
}

TEST(Interpreter, PercentHandling) {
  Tree t;
  Write(t.work / "P.BAT",
        "@ECHO OFF\nECHO 100%% [%1] [%2] [%9]\nECHO [%UNSET%] [%NXTEST%] [%nxtest%]\nSET X=set here\n"
        "ECHO %X%\nECHO 50% off\nSET X=\nECHO [%X%]\nECHO %%X%%\n");
  auto r = RunNx(t, {"P.BAT", "one", "two"}, {{"NXTEST", "from env"}});
  EXPECT_EQ(r.out,
            "100% [one] [two] []\r\n[] [from env] [from env]\r\nset here\r\n50 off\r\n[]\r\n%X%\r\n");
}

TEST(Interpreter, EchoAndPrompt) {
  Tree t;
  Write(t.work / "E.BAT", "ECHO\n@ECHO OFF\nECHO\nECHO.\nECHO ON\n@ECHO visible\n");
  auto r = RunNx(t, {"E.BAT"});
  // With ECHO on, each line is shown after the prompt before it runs.
  EXPECT_NE(r.out.find(">ECHO\r\nECHO is on\r\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ECHO is off\r\n\r\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("visible\r\n"), std::string::npos);
  EXPECT_EQ(r.out.find(">@ECHO visible"), std::string::npos);
}

TEST(Interpreter, Redirection) {
  Tree t;
  Write(t.work / "in.txt", "pear\napple\n", false);
  Write(t.work / "R.BAT",
        "@ECHO OFF\nECHO one> out.txt\nECHO two >>out.txt\nsort < in.txt > sorted.txt\n"
        "ECHO piped | tr a-z A-Z\nTYPE out.txt | sort -r\nECHO gone > NUL\nDIR /B *.TXT > list.txt\n");
  auto r = RunNx(t, {"R.BAT"});
  EXPECT_EQ(Read(t.work / "out.txt"), "one\r\ntwo \r\n");  // the blank before ">>" is text
  EXPECT_EQ(Read(t.work / "sorted.txt"), "apple\npear\n");
  EXPECT_EQ(r.out, "PIPED \r\ntwo \r\none\r\n");
  EXPECT_NE(Read(t.work / "list.txt").find("OUT.TXT\r\n"), std::string::npos);

  auto bad = RunNx(t, {"/C", "ECHO x >"});
  EXPECT_EQ(bad.err, "Syntax error\r\n");
  auto missing = RunNx(t, {"/C", "sort < nothere.txt"});
  EXPECT_EQ(missing.err, "File not found\r\n");
}

TEST(Interpreter, MissingCommandIsReportedAndTheBatchGoesOn) {
  Tree t;
  Write(t.work / "M.BAT", "@ECHO OFF\nNOSUCHPROGRAM with args\nC:\\NO\\SUCH\\PLACE\\X.EXE\nECHO goes on\n");
  auto r = RunNx(t, {"M.BAT"});
  EXPECT_EQ(r.out, "goes on\r\n");
  EXPECT_EQ(r.err, "Bad command or file name\r\nBad command or file name\r\n");
}

// Names that a host shell would act on reach the program as they are, whether the
// command names them by their 8.3 aliases (as the file manager does) or in quotes.
TEST(Interpreter, HostileFileNamesPassedIntactAndNeverRun) {
  Tree t;
  const std::vector<std::string> names{
      "semi;touch PWNED1", "amp&touch PWNED2", "$(touch PWNED3)", "`touch PWNED4`", "quote\"d'name",
      "pipe|touch PWNED5", "gt>PWNED6", "two  blanks", "per%cent%N", "lt<x"};
  for (const auto& n : names) Write(t.work / n, "x");
  auto dir = RunNx(t, {"/C", "DIR /B"});
  std::vector<std::string> aliases;
  std::istringstream lines(dir.out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) aliases.push_back(line);
  }
  ASSERT_EQ(aliases.size(), names.size()) << dir.out << dir.err;
  std::string command = "printf [%%s]\\n";
  for (const auto& a : aliases) command += " " + a;
  auto r = RunNx(t, {"/C", command});
  std::vector<std::string> got;
  std::istringstream outs(r.out);
  for (std::string line; std::getline(outs, line);) got.push_back(line);
  std::vector<std::string> want;
  for (const auto& n : names) want.push_back("[" + n + "]");
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want) << r.err;

  // The same names written out in quotes, inner quotes doubled.
  for (const auto& n : names) {
    std::string quoted = "\"";
    for (char c : n) quoted += c == '"' ? std::string("\"\"") : c == '%' ? std::string("%%") : std::string(1, c);
    quoted += "\"";
    auto one = RunNx(t, {"/C", "printf [%%s] " + quoted});
    EXPECT_EQ(one.out, "[" + n + "]") << quoted << one.err;
  }
  for (int i = 1; i <= 6; ++i) EXPECT_FALSE(std::filesystem::exists(t.work / ("PWNED" + std::to_string(i)))) << i;
}

TEST(Interpreter, ProgramLookup) {
  Tree t;
  std::filesystem::create_directories(t.work / "tools");
  nxtest::MakeExecutable(t.work / "ls", "#!/bin/sh\necho planted\n");
  nxtest::MakeExecutable(t.work / "onlyhere", "#!/bin/sh\necho from the current directory\n");
  nxtest::MakeExecutable(t.work / "tools" / "MixedCase", "#!/bin/sh\necho mixed \"$@\"\n");
  Write(t.work / "tools" / "HELLO.BAT", "@ECHO hello from %0\n");
  auto r = RunNx(t, {"/C", "ls -d /"});
  EXPECT_EQ(r.out, "/\n");  // a file in the current directory does not replace a system command
  EXPECT_EQ(RunNx(t, {"/C", "ONLYHERE"}).out, "from the current directory\n");
  EXPECT_EQ(RunNx(t, {"/C", "tools\\mixedcase.exe a"}).out, "mixed a\n");  // case ignored, .EXE dropped
  EXPECT_EQ(RunNx(t, {"/C", "PRINTF.EXE x"}).out, "x");
  EXPECT_EQ(RunNx(t, {"/C", (t.work / "tools" / "MixedCase").string() + " by host path"}).out, "mixed by host path\n");
  auto withPath = RunNx(t, {"/C", "hello"}, {{"PATH", "/usr/bin:/bin:" + (t.work / "tools").string()}});
  EXPECT_EQ(withPath.out, "hello from hello\r\n");
}

TEST(Interpreter, DirectoryChangesReachTheNextProgram) {
  Tree t;
  std::filesystem::create_directories(t.work / "Sub Dir");
  Write(t.work / "D.BAT", "@ECHO OFF\nMD NEWDIR\nCD NEWDIR\npwd\nCD ..\nRD NEWDIR\nIF NOT EXIST NEWDIR ECHO removed\n");
  auto r = RunNx(t, {"D.BAT"});
  EXPECT_EQ(r.out, (t.work / "NEWDIR").string() + "\nremoved\r\n") << r.err;
}

TEST(Interpreter, FileCommands) {
  Tree t;
  Write(t.work / "a.txt", "alpha\n", false);
  Write(t.work / "b.txt", "beta\n", false);
  Write(t.work / "F.BAT",
        "@ECHO OFF\nMD OUT\nCOPY *.TXT OUT > NUL\nCOPY a.txt+b.txt both.dat > NUL\nREN OUT\\*.TXT *.BAK\n"
        "TYPE both.dat\nDEL OUT\\A.BAK\nXCOPY OUT COPY2\\ > NUL\nDEL nothing.x\n");
  auto r = RunNx(t, {"F.BAT"});
  EXPECT_EQ(r.out, "alpha\nbeta\n");
  EXPECT_EQ(r.err, "File not found\r\n");
  EXPECT_FALSE(std::filesystem::exists(t.work / "OUT" / "A.BAK"));
  EXPECT_EQ(Read(t.work / "OUT" / "B.BAK"), "beta\n");
  EXPECT_EQ(Read(t.work / "COPY2" / "B.BAK"), "beta\n");
}

TEST(Interpreter, IfAndShiftAndErrorlevel) {
  Tree t;
  Write(t.work / "I.BAT",
        "@ECHO OFF\nIF \"%1\"==\"\" ECHO no parameter\nIF \"%1\"==\"a\" ECHO first is a\nSHIFT\nECHO now %1\n"
        "false\nIF ERRORLEVEL 1 ECHO failed\ntrue\nIF NOT ERRORLEVEL 1 ECHO fine\nIF EXIST I.BAT ECHO exists\n"
        "IF EXIST \"with blank.txt\" ECHO quoted exists\nIF NOT EXIST NONE.TXT ECHO none\n"
        "IF \"a b\" == \"a b\" ECHO equal\n");
  Write(t.work / "with blank.txt", "x");
  EXPECT_EQ(RunNx(t, {"I.BAT", "a", "b"}).out,
            "first is a\r\nnow b\r\nfailed\r\nfine\r\nexists\r\nquoted exists\r\nnone\r\nequal\r\n");
  EXPECT_EQ(RunNx(t, {"I.BAT"}).out.substr(0, 14), "no parameter\r\n");
}

TEST(Interpreter, ExitCodeOfOneCommand) {
  Tree t;
  EXPECT_EQ(RunNx(t, {"/C", "false"}).code, 1);
  EXPECT_EQ(RunNx(t, {"/C", "true"}).code, 0);
  EXPECT_EQ(RunNx(t, {"/C", "sh -c \"exit 7\""}).code, 7);
  // The session's state file goes with the session.
  for (const auto& entry : std::filesystem::directory_iterator(t.root)) {
    EXPECT_EQ(entry.path().filename().string().find("nx-session"), std::string::npos) << entry.path();
  }
}

// The editor and viewer batch files shipped in the home directory run the programs
// that EDITOR and PAGER name, with the file the file manager hands them.
TEST(Interpreter, ShippedViewerAndEditorFollowTheEnvironment) {
  Tree t;
  for (const char* f : {"NXVIEW.BAT", "NXEDIT.BAT"}) {
    std::filesystem::copy_file(std::filesystem::path(NX_HOME_BUILD) / f, t.home / f);
  }
  Write(t.work / "Notes of Ann.txt", "the notes\n", false);
  auto dir = RunNx(t, {"/C", "DIR /B"});
  std::string alias = dir.out.substr(0, dir.out.find('\r'));
  auto view = RunNx(t, {"/C", "NXVIEW " + alias}, {{"PAGER", "cat"}});
  EXPECT_EQ(view.out, "the notes\n") << view.err;
  auto edit = RunNx(t, {"/C", "NXEDIT " + alias}, {{"EDITOR", "sed -n p"}});
  EXPECT_EQ(edit.out, "the notes\n") << edit.err;
}

// The shipped printer batch file prints with lp; where there is no lp it says so.
TEST(Interpreter, ShippedPrinterUsesLpOrSaysItIsMissing) {
  Tree t;
  std::filesystem::copy_file(std::filesystem::path(NX_HOME_BUILD) / "NXPRINT.BAT", t.home / "NXPRINT.BAT");
  Write(t.work / "page.txt", "the page\n", false);
  std::filesystem::create_directories(t.root / "bin");
  nxtest::MakeExecutable(t.root / "bin" / "lp", "#!/bin/sh\nprintf 'lp got:'; cat \"$@\"\n");
  auto printed = RunNx(t, {"/C", "NXPRINT PAGE.TXT"}, {{"PATH", (t.root / "bin").string() + ":/usr/bin:/bin"}});
  EXPECT_EQ(printed.out, "lp got:the page\n") << printed.err;
  auto missing = RunNx(t, {"/C", "NXPRINT PAGE.TXT"}, {{"PATH", (t.root / "none").string()}});
  EXPECT_NE(missing.out.find("Not printed: P prints with lp"), std::string::npos) << missing.out << missing.err;
}

}  // namespace
