// The archiver adapters: their reading of the DOS archivers' command lines and of
// member names, and, run through nx as the relaunch batch runs them, their work with
// Debian's archivers (exit statuses where those archivers report success for nothing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archivers/adapter_request.h"
#include "archivers/member_names.h"
#include "tests/host/shell/nx_run.h"

namespace {

namespace fs = std::filesystem;
using archivers::Action;
using archivers::Archiver;

// Each row gives one command line and the request expected from it. An empty string in lists or
// volumes means that the command line names none.
TEST(AdapterRequest, ReadsTheCommandLinesTheFileManagerWrites) {
  struct Case {
    Archiver archiver;
    std::vector<std::string> args;
    bool redirected;
    Action action;
    bool keepPaths, recurse;
    std::string archive, lists, volumes;
    bool fromInput;
  };
  // The rows pin down several distinctions. Commands and switches count in either case. ARJ marks
  // a list file with "!", the PK tools with "@", and the mark is not part of the name. Volume
  // switches lose only their dash, so "-V1440" becomes "V1440". For LHA, redirected input supplies
  // the names for X and U, but not for S.
  const Case cases[] = {
      {Archiver::Arj, {"X", "C:\\A\\B.ARJ", "!C:\\NX\\NX4.TMP", "-V", "-Y"}, false, Action::Extract, true, false,
       "C:\\A\\B.ARJ", "C:\\NX\\NX4.TMP", "V", false},
      {Archiver::Arj, {"e", "B.ARJ"}, false, Action::Extract, false, false, "B.ARJ", "", "", false},
      {Archiver::Arj, {"U", "C:\\W\\DATA", "!L", "-Y", "-V1440", "-JE", "-r"}, false, Action::Update, true, true,
       "C:\\W\\DATA", "L", "V1440", false},
      {Archiver::Lha, {"X", "C:\\A.LZH"}, true, Action::Extract, true, false, "C:\\A.LZH", "", "", true},
      {Archiver::Lha, {"E", "C:\\A.LZH"}, false, Action::Extract, false, false, "C:\\A.LZH", "", "", false},
      {Archiver::Lha, {"U", "C:\\W\\DATA", "-r", "-p"}, true, Action::Update, true, true, "C:\\W\\DATA", "", "",
       true},
      {Archiver::Lha, {"S", "C:\\W\\DATA"}, true, Action::SelfExtract, true, false, "C:\\W\\DATA", "", "", false},
      {Archiver::Pkunzip, {"C:\\A.ZIP", "@C:\\NX\\NX4.TMP"}, false, Action::Extract, false, false, "C:\\A.ZIP",
       "C:\\NX\\NX4.TMP", "", false},
      {Archiver::Pkunzip, {"-d", "C:\\A.ZIP"}, false, Action::Extract, true, false, "C:\\A.ZIP", "", "", false},
      {Archiver::Pkzip, {"-D", "C:\\A.ZIP", "@L"}, false, Action::Delete, false, false, "C:\\A.ZIP", "L", "", false},
      {Archiver::Pkzip, {"C:\\W\\DATA", "@L", "-&", "-rP"}, false, Action::Add, true, true, "C:\\W\\DATA", "L", "&",
       false},
      {Archiver::Zip2exe, {"C:\\W\\DATA"}, false, Action::SelfExtract, true, false, "C:\\W\\DATA", "", "", false},
  };
  for (const Case& c : cases) {
    const archivers::Request r = archivers::ParseRequest(c.archiver, c.args, c.redirected);
    // Labels each failure with its row. Taking args[0] needs every row here to have at least one
    // argument.
    const std::string what = std::string(archivers::CommandName(c.archiver)) + " " + c.args[0];
    EXPECT_EQ(r.error, "") << what;
    EXPECT_EQ(r.action, c.action) << what;
    EXPECT_EQ(r.keepPaths, c.keepPaths) << what;
    EXPECT_EQ(r.recurse, c.recurse) << what;
    EXPECT_EQ(r.archive, c.archive) << what;
    // Only the first list file is compared.
    EXPECT_EQ(r.listFiles.empty() ? "" : r.listFiles[0], c.lists) << what;
    EXPECT_EQ(r.volumes, c.volumes) << what;
    EXPECT_EQ(r.namesFromInput, c.fromInput) << what;
  }
}

// Covers an empty command line, an unknown command, a command without an archive, an unknown
// switch and one operand too many. Failures are labelled by archiver alone, because some rows have
// no first argument to show.
TEST(AdapterRequest, RefusesWhatItDoesNotUnderstand) {
  struct Case {
    Archiver archiver;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {Archiver::Arj, {}},           {Archiver::Arj, {"Q", "A.ARJ"}}, {Archiver::Arj, {"X"}},
      {Archiver::Arj, {"X", "A.ARJ", "-Z"}}, {Archiver::Lha, {"XX", "A.LZH"}}, {Archiver::Pkzip, {"-Q", "A.ZIP"}},
      {Archiver::Pkunzip, {}},       {Archiver::Zip2exe, {"A", "B"}},
  };
  for (const Case& c : cases) {
    EXPECT_NE(archivers::ParseRequest(c.archiver, c.args, false).error, "") << archivers::CommandName(c.archiver);
  }
}

TEST(AdapterRequest, ReadsNameListsAsDosWritesThem) {
  // Blanks around a name go but those inside it stay, empty lines give no entry, and the last name
  // needs no line end.
  EXPECT_EQ(archivers::ReadNameList("a.txt\r\n  sub\\b c.txt \r\n\r\nlast"),
            (std::vector<std::string>{"a.txt", "sub\\b c.txt", "last"}));
  // 0x1A is the DOS end-of-file character, so the name after it must not appear.
  EXPECT_EQ(archivers::ReadNameList(std::string("one\r\n\x1a" "two\r\n")), (std::vector<std::string>{"one"}));
  EXPECT_TRUE(archivers::ReadNameList("").empty());
}

// Two dots count only as a whole path component, so "..a/b.." passes while "a/../../evil" does
// not. Both slashes separate components. Also refused are absolute and drive paths, characters
// special to the command shell, control characters, wildcards, a leading dash and the empty name.
TEST(MemberNames, HostileNamesAreRefusedForWhatTheyAre) {
  struct Case {
    std::string name;
    bool hostile;
  };
  const Case cases[] = {
      {"a.txt", false},         {"sub/dir/file name.txt", false}, {"sub\\file", false}, {"..a/b..", false},
      {"../evil", true},        {"a/../../evil", true},           {"a\\..\\evil", true}, {"/etc/passwd", true},
      {"\\abs", true},          {"C:evil", true},                 {"a;MD X", true},      {"100%", true},
      {"line\nbreak", true},    {"bell\x07", true},               {"*.*", true},         {"-rf", true},
      {"", true},
  };
  // HostileReason returns an explanation, empty when the name is acceptable, so the test compares
  // only whether there is one.
  for (const Case& c : cases) EXPECT_EQ(!archivers::HostileReason(c.name).empty(), c.hostile) << c.name;
}

TEST(MemberNames, ARequestedNameMeansItsMemberItsDosViewOrItsPattern) {
  // The first two members are chosen to collide: index.html cut to 8.3 is index.htm, the real name
  // of the second. The expected numbers below are positions in this list.
  const archivers::MemberIndex index =
      archivers::IndexMembers({"sub/index.html", "sub/index.htm", "Long Name.Text", "a.txt", "sub/deep/x.c"});
  struct Case {
    std::string requested;
    std::vector<size_t> meant;
  };
  // Exact names, with case and slash direction ignored, win over the DOS view. "Long Name.Text" is
  // also found by its cut to eight and three characters. The pattern "sub\*.*" reaches member 4
  // too, so it takes in deeper directories, and a name that matches nothing gives an empty list.
  const Case cases[] = {
      {"sub\\index.html", {0}},  // the full name, never the one it shares a cut with
      {"SUB/INDEX.HTM", {1}},    // a member of that very name comes first
      {"LONG NAM.TEX", {2}},     // the DOS view
      {"sub\\*.*", {0, 1, 4}},   {"*.TXT", {3}}, {"missing.txt", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(archivers::MembersMeant(c.requested, index), c.meant) << c.requested;
}

// The adapters as the relaunch batch runs them: through nx, in a directory of a tree.
struct Adapters : nxtest::Tree {
  // Every test gets its own installation and two small files, one of them in a subdirectory so
  // that kept and dropped paths can be told apart.
  Adapters() {
    nxtest::CopyInstallation(home);
    fs::create_directories(work / "sub");
    nxtest::Write(work / "a.txt", "one\n", false);
    nxtest::Write(work / "sub" / "b.txt", "two\n", false);
  }
  // One command line, the adapter named by its place in the home directory.
  nxtest::Result Run(const std::string& line, const fs::path& cwd) {
    // NX_DRIVES makes the tree's root drive C:, which is why the tests can write C:\WORK for the
    // work directory. The adapters extract into cwd.
    return nxtest::RunNx(*this, {"/C", "C:\\HOME\\" + line}, {{"NX_DRIVES", "C=" + root.string()}}, cwd);
  }
  // Runs a host command in the work directory. ASSERT_EQ needs a function returning void, and a
  // failure leaves only this function: the calling test carries on.
  void Host(const std::string& command) {
    ASSERT_EQ(std::system(("cd '" + work.string() + "' && (" + command + ") >/dev/null 2>&1").c_str()), 0) << command;
  }
};

TEST(Adapters, ANameThatMatchesNothingIsAFailureForEveryArchiver) {
  Adapters t;
  // The archives come from the host's own archivers, so the adapters are tested on input they did
  // not make.
  t.Host("zip -qr T.ZIP a.txt sub && arj a -r -y T.ARJ a.txt sub && lha a T.LZH a.txt sub/b.txt");
  fs::create_directories(t.root / "out");
  struct Case {
    std::string line;
  };
  const Case cases[] = {{"PKUNZIP.EXE C:\\WORK\\T.ZIP NOSUCH.TXT"},
                        {"ARJ.EXE X C:\\WORK\\T.ARJ NOSUCH.TXT"},
                        {"LHA.EXE X C:\\WORK\\T.LZH NOSUCH.TXT"},
                        {"PKZIP.EXE -D C:\\WORK\\T.ZIP NOSUCH.TXT"},
                        {"LHA.EXE D C:\\WORK\\T.LZH NOSUCH.TXT"},
                        {"PKZIP.EXE C:\\WORK\\T NOSUCH.TXT"}};
  // All the commands run in the empty "out" directory, where anything extracted by mistake would
  // show. The message must name what was missing, not just fail.
  for (const Case& c : cases) {
    const nxtest::Result r = t.Run(c.line, t.root / "out");
    EXPECT_EQ(r.code, 1) << c.line << r.out << r.err;
    EXPECT_NE(r.out.find("NOSUCH.TXT"), std::string::npos) << c.line << r.out;
  }
  // Must come before the extractions below, which do write here.
  EXPECT_TRUE(fs::is_empty(t.root / "out"));
  // And what matches is done: X keeps the directories, E does not.
  EXPECT_EQ(t.Run("ARJ.EXE X C:\\WORK\\T.ARJ sub\\b.txt", t.root / "out").code, 0);
  EXPECT_EQ(nxtest::Read(t.root / "out" / "sub" / "b.txt"), "two\n");
  // E drops the directory, so this b.txt lands directly in "out", beside the sub directory that X
  // made.
  EXPECT_EQ(t.Run("LHA.EXE E C:\\WORK\\T.LZH sub\\b.txt", t.root / "out").code, 0);
  EXPECT_EQ(nxtest::Read(t.root / "out" / "b.txt"), "two\n");
}

TEST(Adapters, ZipToExeMakesAProgramThatExtractsItself) {
  Adapters t;
  t.Host("zip -q T.ZIP a.txt");
  // The archive is given without its extension: T stands for T.ZIP, and the program is written
  // beside it as T.EXE.
  const nxtest::Result r = t.Run("ZIP2EXE.EXE C:\\WORK\\T", t.work);
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  fs::create_directories(t.root / "out");
  // The result is started directly by the host shell, without nx, from another directory. It has
  // to carry the archive's contents itself and unpack them where it is run.
  ASSERT_EQ(std::system(("cd '" + (t.root / "out").string() + "' && '" + (t.work / "T.EXE").string() +
                         "' >/dev/null 2>&1")
                            .c_str()),
            0);
  EXPECT_EQ(nxtest::Read(t.root / "out" / "a.txt"), "one\n");
}

}  // namespace
