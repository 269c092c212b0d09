// Batch files against what DOS 6 does with them: each case is a batch file run by the
// real interpreter, with the output, the messages and the files DOS gives for it.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "tests/host/shell/nx_run.h"

namespace {

using nxtest::Read;
using nxtest::RunNx;
using nxtest::Tree;
using nxtest::Write;

struct Case {
  const char* name;
  const char* batch;  // "\n" becomes CR LF; "@ECHO OFF" is put in front
  const char* out;
  const char* err = "";
  std::vector<std::pair<const char*, std::string>> files = {};  // name, exact content
};

const Case kCases[] = {
    // ERRORLEVEL: only programs set it.
    {"internal commands keep ERRORLEVEL", "sh -c \"exit 3\"\nECHO x\nSET A=1\nIF ERRORLEVEL 3 ECHO three\n"
     "IF ERRORLEVEL 4 ECHO four\nCD .\nIF ERRORLEVEL 3 ECHO still\nNOSUCH\nIF ERRORLEVEL 2 ECHO no\n"
     "IF ERRORLEVEL 1 ECHO missing program\n",
     "x\r\nthree\r\nstill\r\nmissing program\r\n", "Bad command or file name\r\n"},
    // ECHO.
    {"echo skips one delimiter", "ECHO  two\nECHO\ttab\nECHO.\nECHO:\nECHO.text\nECHO   \n",
     " two\r\ntab\r\n\r\n\r\ntext\r\nECHO is off\r\n"},
    // IF.
    {"if with an empty parameter", "IF %1==X ECHO no\nECHO goes on\n", "goes on\r\n", "Syntax error\r\n"},
    {"if with a missing operand", "IF ERRORLEVEL ECHO a\nIF EXIST\nIF a==a\nIF NOT\nECHO goes on\n",
     "goes on\r\n", "Syntax error\r\nSyntax error\r\nSyntax error\r\nSyntax error\r\n"},
    {"if exist and directories", "IF EXIST SUB ECHO dir as file\nIF EXIST SUB\\NUL ECHO dir\n"
     "IF EXIST NOSUB\\NUL ECHO no dir\nIF EXIST A.TXT ECHO file\nIF EXIST A.TXT\\NUL ECHO file as dir\n"
     "IF EXIST \\NUL ECHO root\nIF EXIST \"Long Dir\\NUL\" ECHO long dir\nIF EXIST \"Long Dir\" ECHO long as file\n"
     "IF EXIST \"Long Name.text\" ECHO long file\n",
     "dir\r\nfile\r\nroot\r\nlong dir\r\nlong file\r\n"},
    // GOTO.
    {"goto compares eight characters", "GOTO LongLabel9\nECHO skipped\n:LONGLABE rest of line\nECHO here\n",
     "here\r\n"},
    {"goto to no label ends the file", "GOTO nowhere\nECHO never\n", "", "Label not found\r\n"},
    // CALL and the ECHO state.
    {"call restores the echo state", "CALL ON.BAT\nECHO back\n", "back\r\n"},
    // Redirection.
    {"redirection", "ECHO test>O1>O2\nECHO y>T.TXT:\nECHO z >Z.TXT\n", "", "",
     {{"O1", ""}, {"O2", "test \r\n"}, {"T.TXT", "y\r\n"}, {"Z.TXT", "z \r\n"}}},
    // FOR.
    {"for over words", "FOR %%V IN (one,two;three) DO ECHO [%%V]\nFOR %%v IN (x) DO ECHO %%V%%v\n",
     "[one]\r\n[two]\r\n[three]\r\n%Vx\r\n"},
    {"for over files", "FOR %%F IN (*.DAT SUB\\*.*) DO TYPE %%F\n", "data\r\nsub\r\n"},
    {"for errors", "FOR %%V IN (a b DO ECHO %%V\nFOR %%V IN (a) ECHO %%V\nFOR %%V (a) DO ECHO\n"
     "FOR %%V IN (a) DO FOR %%W IN (b) DO ECHO %%W\nECHO goes on\n",
     "goes on\r\n", "Syntax error\r\nSyntax error\r\nSyntax error\r\nFOR cannot be nested\r\n"},
    // PROMPT, shown before each echoed line.
    {"prompt codes", "PROMPT $N$G$$$Q$L$B$_[\nECHO ON\nECHO hi\n@ECHO OFF\nPROMPT\nECHO ON\nREM x\n",
     "\r\nC>$=<|\r\n[ECHO hi\r\nhi\r\n\r\n{P}>REM x\r\n"},
    {"for echoes each command", "ECHO ON\nFOR %%V IN (a b) DO REM %%V\n",
     "\r\n{P}>FOR %V IN (a b) DO REM %V\r\n\r\n{P}>REM a\r\n\r\n{P}>REM b\r\n"},
    // COPY.
    {"copy joins as text", "COPY A.TXT+B.TXT C.TXT >NUL\nCOPY /B A.TXT+B.TXT D.TXT >NUL\n", "", "",
     {{"C.TXT", "a\r\nbb\x1a"}, {"D.TXT", "a\r\nbb\x1ajunk"}}},
};

class BatchConformance : public testing::TestWithParam<Case> {};

TEST_P(BatchConformance, AsDosRunsIt) {
  const Case& c = GetParam();
  Tree t;
  Write(t.work / "A.TXT", "a\r\n", false);
  Write(t.work / "B.TXT", "bb\x1ajunk", false);
  Write(t.work / "X.DAT", "data\r\n", false);
  std::filesystem::create_directories(t.work / "SUB");
  std::filesystem::create_directories(t.work / "Long Dir");
  Write(t.work / "Long Name.text", "long", false);
  Write(t.work / "SUB" / "S.TXT", "sub\r\n", false);
  Write(t.work / "ON.BAT", "@ECHO ON\n");
  Write(t.work / "T.BAT", std::string("@ECHO OFF\n") + c.batch);
  auto r = RunNx(t, {"T.BAT"});
  // "{P}" in the output stands for the work directory as the prompt shows it.
  std::string cd = RunNx(t, {"/C", "CD"}).out;
  cd = cd.substr(0, cd.find('\r'));
  std::string out = c.out;
  for (size_t at; (at = out.find("{P}")) != std::string::npos;) out.replace(at, 3, cd);
  EXPECT_EQ(r.out, out) << c.name;
  EXPECT_EQ(r.err, c.err) << c.name;
  for (const auto& [name, content] : c.files) {
    EXPECT_TRUE(std::filesystem::exists(t.work / name)) << c.name << ": " << name;
    EXPECT_EQ(Read(t.work / name), content) << c.name << ": " << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BatchConformance, testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

// A typed FOR names its variable with one "%"; nx /C ends with the code of the last
// command, while ERRORLEVEL stays the program's.
TEST(BatchConformanceTyped, ForOnACommandLine) {
  Tree t;
  auto r = RunNx(t, {"/C", "FOR %V IN (a b) DO ECHO %V"});
  EXPECT_EQ(r.out, "a\r\nb\r\n");
  EXPECT_EQ(RunNx(t, {"/C", "DEL nothing.x"}).code, 1);
}

// Files with long host names and names full of host shell syntax: the FOR hands each
// 8.3 name to the command as one argument, a host program gets the file's own name
// intact, and nothing in a name runs.
TEST(BatchConformanceTyped, ForOverLongAndHostileNames) {
  Tree t;
  const std::vector<std::string> names{"Long Name One.txt", "$(touch PWNED1).txt", "a;touch PWNED2;.txt",
                                       "x`touch PWNED3`y.txt", "p|touch PWNED4.txt", "q>PWNED5.txt"};
  for (const auto& n : names) Write(t.work / n, "x");
  Write(t.work / "F.BAT", "@ECHO OFF\nFOR %%F IN (*.TXT) DO ECHO %%F\nFOR %%F IN (*.TXT) DO printf [%%s]\\n %%F\n");
  auto r = RunNx(t, {"F.BAT"});
  std::istringstream lines(r.out);
  std::vector<std::string> shortNames, hostNames;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    (line.starts_with("[") ? hostNames : shortNames).push_back(line);
  }
  const std::regex shortName("[A-Z0-9_~!#$&'(){}^@`-]{1,8}\\.TXT");
  ASSERT_EQ(shortNames.size(), names.size()) << r.out << r.err;
  for (const auto& n : shortNames) EXPECT_TRUE(std::regex_match(n, shortName)) << n;
  std::vector<std::string> want;
  for (const auto& n : names) want.push_back("[" + n + "]");
  std::sort(hostNames.begin(), hostNames.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(hostNames, want) << r.err;
  for (int i = 1; i <= 5; ++i) EXPECT_FALSE(std::filesystem::exists(t.work / ("PWNED" + std::to_string(i)))) << i;
}

}  // namespace
