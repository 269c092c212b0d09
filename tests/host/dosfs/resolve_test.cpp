// DOS paths to host entries and back, long names, links, and host errors.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "common/dir_walk.h"
#include "common/dos_services.h"
#include "host/dosfs/dosfs.h"
#include "tests/support/temp_tree.h"

namespace {

class Resolve : public ::testing::Test {
 protected:
  void SetUp() override {
    t.mkdir("c/Projects/nx source");
    t.write("c/Projects/nx source/Main Program.cpp", "main");
    t.write("c/README.TXT", "upper");
    t.mkdir("c/home/ann");
    t.write("c/home/ann/notes", "notes");
    t.mkdir("outside");
    t.write("outside/SECRET.TXT", "secret");
    // D: lies inside C:'s tree, as D=/home/ann beside C=/ would.
    std::string drives = "C=" + t.path("c") + ";D=" + t.path("c/home/ann");
    setenv("NX_DRIVES", drives.c_str(), 1);
    unsetenv("NX_SESSION");
    dosfs::Init();
  }
  std::string Host(const std::string& dos, int expected = 0) {
    std::string host;
    EXPECT_EQ(dosfs::HostPathOf(dos, host), expected) << dos;
    return host;
  }
  nxtest::TempTree t;
};

TEST_F(Resolve, PathsOfEveryShape) {
  struct Case {
    const char* dos;
    int error;
    const char* host;  // below the tree
  } cases[] = {
      {"C:\\README.TXT", 0, "c/README.TXT"},
      {"c:/readme.txt", 0, "c/README.TXT"},
      {"\\HOME\\ANN\\NOTES", 0, "c/home/ann/notes"},
      {"C:\\HOME\\.\\ANN\\..\\ANN\\NOTES", 0, "c/home/ann/notes"},
      {"C:\\HOME\\ANN\\", 0, "c/home/ann"},
      {"C:\\", 0, "c"},
      {"C:", 0, "c"},
      {"D:\\NOTES", 0, "c/home/ann/notes"},
      {"C:\\HOME\\NEW.TXT", 2, "c/home/NEW.TXT"},
      {"C:\\HOME\\ANN\\NOTES\\", 3, nullptr},
      {"C:\\NONE\\X.TXT", 3, nullptr},
      {"C:\\..", 3, nullptr},
      {"D:\\..\\..\\OUTSIDE\\SECRET.TXT", 3, nullptr},
      {"C:\\HOME\\\\ANN", 3, nullptr},
      {"C:\\HOME\\*", 3, nullptr},
      {"C:\\PROJECTS\\nx source", 2, "c/Projects/nx source"},  // a long name is no DOS name
      {"Q:\\X", 15, nullptr},
      {"", 2, nullptr},
  };
  for (const auto& c : cases) {
    std::string host = Host(c.dos, c.error);
    if (c.host) EXPECT_EQ(host, t.path(c.host)) << c.dos;
  }
}

TEST_F(Resolve, DosPathsOfHostPaths) {
  EXPECT_EQ(dosfs::DosPathOf(t.path("c/README.TXT")).value_or("?"), "C:\\README.TXT");
  // The deepest drive that holds a path names it.
  EXPECT_EQ(dosfs::DosPathOf(t.path("c/home/ann/notes")).value_or("?"), "D:\\NOTES");
  EXPECT_EQ(dosfs::DosPathOf(t.path("c/home")).value_or("?"), "C:\\HOME");
  EXPECT_EQ(dosfs::DosPathOf(t.path("c")).value_or("?"), "C:\\");
  EXPECT_FALSE(dosfs::DosPathOf(t.path("outside/SECRET.TXT")));
  EXPECT_FALSE(dosfs::DosPathOf(t.path("c/none")));
  std::string alias = dosfs::DosPathOf(t.path("c/Projects/nx source/Main Program.cpp")).value_or("?");
  EXPECT_EQ(Host(alias), t.path("c/Projects/nx source/Main Program.cpp"));
  EXPECT_EQ(alias.substr(0, 3), "C:\\");
}

TEST_F(Resolve, LongNames) {
  std::string shortPath = ShortPathOf("C:\\Projects\\nx source\\Main Program.cpp");
  ASSERT_FALSE(shortPath.empty());
  EXPECT_EQ(Host(shortPath), t.path("c/Projects/nx source/Main Program.cpp"));
  EXPECT_EQ(LongPathOf(shortPath), "C:\\Projects\\nx source\\Main Program.cpp");
  // Without regard to case when only one entry fits; the drive named stays.
  EXPECT_EQ(ShortPathOf("c:\\projects\\NX SOURCE\\main program.CPP"), shortPath);
  EXPECT_EQ(ShortPathOf("C:\\HOME\\ANN\\notes"), "C:\\HOME\\ANN\\NOTES");
  EXPECT_EQ(LongPathOf("C:\\HOME\\ANN\\NOTES"), "C:\\home\\ann\\notes");
  EXPECT_EQ(LongPathOf("C:\\"), "C:\\");
  EXPECT_EQ(LongPathOf("C:\\NONE"), "");
  EXPECT_EQ(ShortPathOf("C:\\No Such File.txt"), "");
  EXPECT_EQ(MakeDirLong("C:\\Projects\\Another Long Directory"), 0);
  EXPECT_TRUE(t.exists("c/Projects/Another Long Directory"));
  EXPECT_EQ(MakeDirLong("C:\\Projects\\another long directory"), 5);
  EXPECT_EQ(RenameLong("C:\\Projects\\nx source\\Main Program.cpp", "C:\\Projects\\Another Long Directory\\Moved Here.cpp"), 0);
  EXPECT_EQ(t.read("c/Projects/Another Long Directory/Moved Here.cpp"), "main");
  t.write("c/Projects/Keep Me.txt", "keep");
  EXPECT_NE(RenameLong("C:\\Projects\\Another Long Directory\\Moved Here.cpp", "C:\\Projects\\Keep Me.txt"), 0);
  EXPECT_EQ(t.read("c/Projects/Keep Me.txt"), "keep");
  // A long name changes case in place.
  EXPECT_EQ(RenameLong("C:\\Projects\\Keep Me.txt", "C:\\Projects\\KEEP me.TXT"), 0);
  EXPECT_EQ(t.read("c/Projects/KEEP me.TXT"), "keep");
  EXPECT_FALSE(t.exists("c/Projects/Keep Me.txt"));
}

TEST_F(Resolve, LongNamesAreCodePage437Texts) {
  t.write("c/caf\xc3\xa9.txt", "coffee");       // "café.txt" in UTF-8
  t.write("c/\xe6\x97\xa5\xe6\x9c\xac.txt", "jp");  // a name code page 437 cannot show
  EXPECT_EQ(LongPathOf(ShortPathOf("C:\\caf\x82.txt")), "C:\\caf\x82.txt");
  EXPECT_EQ(ShortPathOf("C:\\CAF\x82.TXT"), ShortPathOf("C:\\caf\x82.txt")) << "case goes by ASCII letters";
  EXPECT_EQ(RenameLong("C:\\caf\x82.txt", "C:\\na\x8Fve.txt"), 0);
  EXPECT_EQ(t.read("c/na\xc3\x85ve.txt"), "coffee");
  EXPECT_EQ(MakeDirLong("C:\\\x9B cents"), 0);
  EXPECT_TRUE(t.exists("c/\xc2\xa2 cents"));
  // A name it cannot show is reached through its short name.
  FindRecord record;
  ASSERT_EQ(FindFirst(record, "C:\\*.TXT", 0), 0);
  std::string alias;
  for (int e = 0; e == 0; e = FindNext(record))
    if (LongPathOf("C:\\" + FoundName(record)) == "C:\\??.txt") alias = FoundName(record);
  ASSERT_FALSE(alias.empty());
  std::string contents;
  EXPECT_EQ(ReadWholeFile("C:\\" + alias, contents), 0);
  EXPECT_EQ(contents, "jp");
}

// Whatever the bytes of a host name, its exact long form names it again and gives it
// to what the long-name functions make: a copy keeps the name it had.
TEST_F(Resolve, ExactLongNamesKeepEveryHostName) {
  struct Case {
    const char* host;
    const char* exact;  // the last component of ExactLongPathOf
  } cases[] = {
      {"en\xe2\x80\x93" "dash.txt", "en<e28093>dash.txt"},
      {"\xe6\x97\xa5\xe6\x9c\xac.txt", "<e697a5><e69cac>.txt"},
      {"bad\xff.txt", "bad<ff>.txt"},
      {"cut\xe2\x80", "cut<e2><80>"},               // a character cut short
      {"over\xc0\xaf", "over<c0af>"},                // an overlong "/"
      {"caf\xc3\xa9 au lait.txt", "caf\x82 au lait.txt"},  // code page 437 has it
      {"what?.txt", "what<3f>.txt"},
      {"a<b>c", "a<3c>b<3e>c"},
      {"back\\slash", "back<5c>slash"},
      {"line\nbreak", "line<0a>break"},
      {"smile\xe2\x98\xba", "smile<e298ba>"},           // shown as byte 1, a control
  };
  for (const Case& c : cases) {
    t.write(std::string("c/N/") + c.host, c.host);
    const std::string exact = std::string("C:\\N\\") + c.exact;
    const std::string shortPath = ShortPathOf(exact);
    EXPECT_EQ(ExactLongPathOf(shortPath), exact) << c.exact;
    ASSERT_FALSE(shortPath.empty()) << c.exact;
    std::string contents;
    EXPECT_EQ(ReadWholeFile(shortPath, contents), 0) << c.exact;
    EXPECT_EQ(contents, c.host);
    // Renamed away and back under the exact form: the very bytes again.
    ASSERT_EQ(RenameLong(exact, "C:\\N\\plain"), 0) << c.exact;
    ASSERT_EQ(RenameLong("C:\\N\\plain", exact), 0) << c.exact;
    EXPECT_EQ(t.read(std::string("c/N/") + c.host), c.host) << c.exact;
    // Case goes by the ASCII letters, the hexadecimal digits too.
    std::string upper = exact;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (upper != exact) EXPECT_EQ(ShortPathOf(upper), shortPath) << c.exact;
  }
  EXPECT_EQ(MakeDirLong("C:\\N\\<e697a5> dir"), 0);
  EXPECT_TRUE(t.exists("c/N/\xe6\x97\xa5 dir"));
  // The screen's form stays as it was: "?" for what code page 437 lacks.
  EXPECT_EQ(LongPathOf("C:\\N\\bad<ff>.txt"), "C:\\N\\bad?.txt");
  // A name to be made holds "<" and ">" only in that form, and never "/" or NUL.
  for (const char* bad : {"C:\\N\\a<b", "C:\\N\\a>b", "C:\\N\\<2f>etc", "C:\\N\\x<00>", "C:\\N\\<zz>", "C:\\N\\<2e2e>"}) {
    EXPECT_EQ(MakeDirLong(bad), 3) << bad;
    EXPECT_EQ(RenameLong("C:\\README.TXT", bad), 3) << bad;
  }
  EXPECT_EQ(t.read("c/README.TXT"), "upper");
}

// Every path that reaches a directory tells the same identities: another drive letter,
// a link, a spelling with ".."; a path not made yet is told by the nearest directory.
TEST_F(Resolve, IdentityChainsTellTheRealDirectory) {
  std::filesystem::create_directory_symlink(t.path("c/home/ann"), t.path("c/link"));
  const IdentityChain ann = IdentityChainOf("C:\\HOME\\ANN");
  ASSERT_FALSE(ann.identities.empty());
  EXPECT_FALSE(ann.throughLink);
  struct stat st;
  ASSERT_EQ(stat(t.path("c/home/ann").c_str(), &st), 0);
  EXPECT_EQ(ann.identities[0], (FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)}));
  ASSERT_EQ(stat("/", &st), 0);
  EXPECT_EQ(ann.identities.back(), (FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)}));
  for (const char* path : {"D:\\", "C:\\home\\ann\\", "C:\\HOME\\.\\ANN\\..\\ANN", "C:\\LINK"}) {
    const IdentityChain other = IdentityChainOf(path);
    EXPECT_EQ(other.identities, ann.identities) << path;
    EXPECT_EQ(other.throughLink, std::string(path) == "C:\\LINK") << path;
  }
  const IdentityChain notYet = IdentityChainOf("D:\\NEW\\DEEPER\\");
  EXPECT_EQ(notYet.missing, 2);
  EXPECT_EQ(notYet.identities, ann.identities);
  EXPECT_TRUE(IdentityChainOf("Q:\\X").identities.empty());
}

TEST_F(Resolve, ALongNameMeansTheEntryOfThatName) {
  t.write("c/K/readme.txt", "lower");
  t.write("c/K/README.TXT", "upper");
  EXPECT_EQ(LongPathOf("C:\\K\\README.TXT"), "C:\\K\\README.TXT");
  std::string lower = ShortPathOf("C:\\K\\readme.txt");
  ASSERT_FALSE(lower.empty());
  EXPECT_NE(lower, "C:\\K\\README.TXT");
  EXPECT_EQ(LongPathOf(lower), "C:\\K\\readme.txt");
}

// A long name typed in another case is looked up in the directory's listing, which this
// process's own creates, renames and deletes change in place: each lookup must see them,
// and two entries that fit the typed name make it name neither.
TEST_F(Resolve, LongNamesInAnotherCaseFollowEachChange) {
  t.write("c/F/Alpha Beta.txt", "a");
  t.write("c/F/Two Ways.txt", "1");
  t.write("c/F/two ways.TXT", "2");
  EXPECT_EQ(LongPathOf("C:\\F\\alpha BETA.txt"), "C:\\F\\Alpha Beta.txt");
  EXPECT_EQ(LongPathOf("C:\\F\\TWO WAYS.TXT"), "") << "two entries fit";
  struct Step {
    const char* what;
    std::function<int()> change;
    const char* typed;
    const char* found;  // "" when the typed name names nothing
  } steps[] = {
      {"made", [] { return WriteWholeFile("C:\\F\\NEW.TXT", "n"); }, "C:\\F\\new.txt", "C:\\F\\NEW.TXT"},
      {"renamed", [] { return RenameFile("C:\\F\\NEW.TXT", "C:\\F\\OTHER.TXT"); }, "C:\\F\\Other.Txt",
       "C:\\F\\OTHER.TXT"},
      {"old name gone", [] { return 0; }, "C:\\F\\new.txt", ""},
      {"deleted", [] { return DeleteFile("C:\\F\\OTHER.TXT"); }, "C:\\F\\other.txt", ""},
      {"one of two gone", [] { return RenameLong("C:\\F\\two ways.TXT", "C:\\F\\Alone.txt"); },
       "C:\\F\\TWO WAYS.TXT", "C:\\F\\Two Ways.txt"},
      {"the moved one", [] { return 0; }, "C:\\F\\ALONE.TXT", "C:\\F\\Alone.txt"},
      {"a long name stays", [] { return 0; }, "C:\\F\\ALPHA beta.TXT", "C:\\F\\Alpha Beta.txt"},
  };
  for (const auto& step : steps) {
    ASSERT_EQ(step.change(), 0) << step.what;
    EXPECT_EQ(LongPathOf(step.typed), step.found) << step.what;
  }
  EXPECT_EQ(t.read("c/F/Alone.txt"), "2");
}

TEST_F(Resolve, LinksShowAsWhatTheyPointTo) {
  ASSERT_EQ(symlink(t.path("c/home/ann").c_str(), t.path("c/ANNLINK").c_str()), 0);
  ASSERT_EQ(symlink(t.path("outside").c_str(), t.path("c/OUT").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", t.path("c/DANGLE").c_str()), 0);
  EXPECT_TRUE(DirExists("C:\\ANNLINK"));
  EXPECT_TRUE(IsSymbolicLink("C:\\ANNLINK"));
  EXPECT_FALSE(IsSymbolicLink("C:\\HOME"));
  EXPECT_TRUE(FileExists("C:\\ANNLINK\\NOTES"));
  EXPECT_EQ(ChangeDir("C:\\ANNLINK"), 0);
  EXPECT_EQ(CurrentDirOf("C"), "\\ANNLINK");
  EXPECT_EQ(ChangeDir(".."), 0);
  EXPECT_EQ(CurrentDirOf("C"), "\\");
  // A link may lead out of the drive's tree; what lies there is still reached through it.
  EXPECT_TRUE(FileExists("C:\\OUT\\SECRET.TXT"));
  FindRecord record;
  ASSERT_EQ(FindFirst(record, "C:\\DANGLE", 55), 0);
  EXPECT_EQ(DeleteFile("C:\\DANGLE"), 0);
  EXPECT_EQ(RemoveDir("C:\\ANNLINK"), 0);
  EXPECT_FALSE(t.exists("c/ANNLINK"));
  EXPECT_EQ(t.read("c/home/ann/notes"), "notes");
}

TEST_F(Resolve, ChangesShowThroughEveryPathToADirectory) {
  ASSERT_EQ(symlink(t.path("c/home/ann").c_str(), t.path("c/ANNLINK").c_str()), 0);
  int error = 0;
  EXPECT_EQ(CountMatches("C:\\ANNLINK\\*.*", 0, error), 1);
  EXPECT_EQ(CountMatches("C:\\HOME\\ANN\\*.*", 0, error), 1);
  t.write("c/home/ann/more", "");
  EXPECT_EQ(CountMatches("C:\\ANNLINK\\*.*", 0, error), 2);
  EXPECT_EQ(CountMatches("C:\\HOME\\ANN\\*.*", 0, error), 2);
  unlink(t.path("c/home/ann/more").c_str());
  EXPECT_EQ(CountMatches("C:\\ANNLINK\\*.*", 0, error), 1);
  EXPECT_EQ(CountMatches("D:\\*.*", 0, error), 1);
}

int OpenDescriptors() {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) n += !entry.path().empty();
  return n;
}

TEST_F(Resolve, SearchesHoldFewDirectoriesOpen) {
  // An open directory would keep a removable drive from being unmounted.
  for (int i = 0; i < 30; ++i) t.write("c/MANY/D" + std::to_string(i) + "/F1", ""), t.write("c/MANY/D" + std::to_string(i) + "/F2", "");
  int error = 0;
  CountMatches("C:\\MANY\\*.*", 16, error);  // the layer's own descriptors exist from here on
  int before = OpenDescriptors();
  std::vector<FindRecord> abandoned(30);
  for (int i = 0; i < 30; ++i) ASSERT_EQ(FindFirst(abandoned[static_cast<size_t>(i)], "C:\\MANY\\D" + std::to_string(i) + "\\F*", 0), 0);
  EXPECT_LE(OpenDescriptors() - before, 8);
  // Each goes on where it stopped, reopening its directory as needed.
  for (auto& record : abandoned) {
    EXPECT_EQ(FindNext(record), 0);
    EXPECT_EQ(FindNext(record), 18);
  }
  EXPECT_LE(OpenDescriptors() - before, 0);
}

TEST_F(Resolve, CurrentDirectoryFollowsARename) {
  EXPECT_EQ(ChangeDir("C:\\HOME\\ANN"), 0);
  EXPECT_EQ(RenameFile("C:\\HOME", "C:\\USERS"), 0);
  EXPECT_EQ(CurrentDirOf("C"), "\\USERS\\ANN");
  EXPECT_TRUE(FileExists("NOTES"));
}

// The layer remembers the host directories of paths it walked. Another program's
// renames, replacements and new names show at the very next call: a path never leads to
// where its directory used to be.
TEST_F(Resolve, DirectoriesWalkedBeforeFollowOtherProgramsChanges) {
  t.write("c/DATA/SUB/F.TXT", "first");
  t.write("c/DATA/SUB/G.TXT", "second");
  struct Step {
    const char* shell;  // what another program does first, in the tree's root
    const char* dos;
    int error;
    const char* host;  // below the tree
  } steps[] = {
      {nullptr, "C:\\DATA\\SUB\\F.TXT", 0, "c/DATA/SUB/F.TXT"},
      {"mv c/DATA c/MOVED", "C:\\DATA\\SUB\\F.TXT", 3, nullptr},
      {nullptr, "C:\\MOVED\\SUB\\F.TXT", 0, "c/MOVED/SUB/F.TXT"},
      {"mkdir -p c/DATA/SUB && echo new > c/DATA/SUB/H.TXT", "C:\\DATA\\SUB\\F.TXT", 2, "c/DATA/SUB/F.TXT"},
      {nullptr, "C:\\DATA\\SUB\\H.TXT", 0, "c/DATA/SUB/H.TXT"},
      {"rm -r c/DATA/SUB && echo x > c/DATA/SUB", "C:\\DATA\\SUB\\H.TXT", 3, nullptr},
      // A link in the directory's place leads where it points.
      {"rm c/DATA/SUB && ln -s ../MOVED/SUB c/DATA/SUB", "C:\\DATA\\SUB\\G.TXT", 0, "c/DATA/SUB/G.TXT"},
      {nullptr, "C:\\DATA\\SUB\\H.TXT", 2, "c/DATA/SUB/H.TXT"},
      // A directory reached through its alias gives the alias up to an exact name.
      {"mv c/MOVED c/moved", "C:\\MOVED\\SUB\\F.TXT", 0, "c/moved/SUB/F.TXT"},
      {"mkdir -p c/MOVED/SUB && echo y > c/MOVED/SUB/F.TXT", "C:\\MOVED\\SUB\\F.TXT", 0, "c/MOVED/SUB/F.TXT"},
      {"rm -r c/MOVED", "C:\\MOVED\\SUB\\F.TXT", 0, "c/moved/SUB/F.TXT"},
      // Below a link that comes to point elsewhere, the aliases are those of where it points.
      {"mkdir -p T1/deep T2/DEEP T2/deep && echo 1 > T1/deep/F.TXT && echo 2 > T2/DEEP/G.TXT && "
       "echo 3 > T2/deep/F.TXT && ln -s ../T1 c/LNK",
       "C:\\LNK\\DEEP\\F.TXT", 0, "c/LNK/deep/F.TXT"},
      {"ln -sfn ../T2 c/LNK", "C:\\LNK\\DEEP\\F.TXT", 2, "c/LNK/DEEP/F.TXT"},
      {nullptr, "C:\\LNK\\DEEP\\G.TXT", 0, "c/LNK/DEEP/G.TXT"},
  };
  for (const auto& step : steps) {
    if (step.shell) ASSERT_EQ(std::system(("cd '" + t.root() + "' && " + step.shell).c_str()), 0) << step.shell;
    for (int again = 0; again < 2; ++again) {
      std::string host = Host(step.dos, step.error);
      if (step.host) EXPECT_EQ(host, t.path(step.host)) << step.dos;
    }
  }
  EXPECT_EQ(t.read("c/moved/SUB/G.TXT"), "second");
  // Long names likewise.
  EXPECT_EQ(LongPathOf("C:\\Projects\\nx source\\Main Program.cpp"), "C:\\Projects\\nx source\\Main Program.cpp");
  ASSERT_EQ(std::system(("cd '" + t.root() + "/c' && mv Projects Old && mkdir -p Projects/'nx source'").c_str()), 0);
  EXPECT_EQ(LongPathOf("C:\\Projects\\nx source\\Main Program.cpp"), "");
  EXPECT_EQ(LongPathOf("C:\\Old\\nx source\\Main Program.cpp"), "C:\\Old\\nx source\\Main Program.cpp");
}

// Deep directories are held open for the calls on their entries. Each call still goes
// where the path leads now: another program's rename of the directory or of one above
// it, a link or a file in its place, all show at the very next call (sizes tell the
// files apart: each file's text has its own length).
TEST_F(Resolve, DeepDirectoriesHeldOpenFollowOtherProgramsChanges) {
  const std::string deep = "c/D1/D2/D3/D4/D5/D6/D7";
  const std::string dos = "C:\\D1\\D2\\D3\\D4\\D5\\D6\\D7\\SUB\\";
  t.write(deep + "/SUB/F.TXT", "1");
  t.write("T1/F.TXT", "22");
  t.write("T2/F.TXT", "333");
  const struct Step {
    const char* shell;  // what another program does first, in the tree's root
    const char* name;   // in SUB
    int64_t size;       // 0: not there
  } steps[] = {
      {nullptr, "F.TXT", 1},
      {"mv c/D1/D2/D3/D4/D5/D6/D7/SUB c/D1/D2/D3/D4/D5/D6/D7/OLD && mkdir c/D1/D2/D3/D4/D5/D6/D7/SUB && "
       "echo -n 4444 > c/D1/D2/D3/D4/D5/D6/D7/SUB/F.TXT",
       "F.TXT", 4},
      {"rm -r c/D1/D2/D3/D4/D5/D6/D7/SUB && ln -s \"$PWD/T1\" c/D1/D2/D3/D4/D5/D6/D7/SUB", "F.TXT", 2},
      {"ln -sfn \"$PWD/T2\" c/D1/D2/D3/D4/D5/D6/D7/SUB", "F.TXT", 3},
      {"rm c/D1/D2/D3/D4/D5/D6/D7/SUB && echo -n 55555 > c/D1/D2/D3/D4/D5/D6/D7/SUB", "F.TXT", 0},
      {"rm c/D1/D2/D3/D4/D5/D6/D7/SUB && mv c/D1/D2/D3/D4/D5/D6/D7/OLD c/D1/D2/D3/D4/D5/D6/D7/SUB", "F.TXT", 1},
      // A directory above it renamed, and another put in its place.
      {"mv c/D1/D2/D3 c/D1/D2/OLD3 && mkdir -p c/D1/D2/D3/D4/D5/D6/D7/SUB && "
       "echo -n 666666 > c/D1/D2/D3/D4/D5/D6/D7/SUB/F.TXT",
       "F.TXT", 6},
      {"rm -r c/D1/D2/D3 && mv c/D1/D2/OLD3 c/D1/D2/D3", "F.TXT", 1},
      // One on the way deleted and made again; one replaced by a link to a copy.
      {"cp -a c/D1/D2/D3/D4/D5 c/KEEP5 && rm -r c/D1/D2/D3/D4/D5 && mkdir -p c/D1/D2/D3/D4/D5/D6/D7/SUB && "
       "echo -n 88888888 > c/D1/D2/D3/D4/D5/D6/D7/SUB/F.TXT",
       "F.TXT", 8},
      {"rm -r c/D1/D2/D3/D4/D5 && mv c/KEEP5 c/D1/D2/D3/D4/D5", "F.TXT", 1},
      {"mv c/D1/D2 c/X2 && cp -a c/X2 c/Y2 && echo -n 999999999 > c/Y2/D3/D4/D5/D6/D7/SUB/F.TXT && "
       "ln -s \"$PWD/c/Y2\" c/D1/D2",
       "F.TXT", 9},
      {"rm c/D1/D2 && rm -r c/Y2 && mv c/X2 c/D1/D2", "F.TXT", 1},
      // The drive's root itself moved away.
      {"mv c c2 && mkdir -p c/D1/D2/D3/D4/D5/D6/D7/SUB && echo -n 7777777 > c/D1/D2/D3/D4/D5/D6/D7/SUB/F.TXT",
       "F.TXT", 7},
  };
  for (const auto& step : steps) {
    if (step.shell) ASSERT_EQ(std::system(("cd '" + t.root() + "' && " + step.shell).c_str()), 0) << step.shell;
    for (int again = 0; again < 2; ++again) {
      const std::string path = dos + step.name;
      EXPECT_EQ(FullFileSize(path), step.size) << (step.shell ? step.shell : "") << " " << path;
      EXPECT_EQ(FileExists(path), step.size > 0) << path;
      EXPECT_EQ(EntryKindOf(path), step.size > 0 ? EntryKind::File : EntryKind::Missing) << path;
    }
  }
  // Changes go where the path leads now too, never into the directory that was there.
  ASSERT_EQ(FullFileSize(dos + "F.TXT"), 7);
  ASSERT_EQ(std::system(("cd '" + t.root() + "' && mv c c3 && mv c2 c").c_str()), 0);
  OpenResult made = CreateFile(dos + "NEW.TXT");
  ASSERT_EQ(made.error, 0);
  CloseFile(made.handle);
  EXPECT_TRUE(t.exists(deep + "/SUB/NEW.TXT"));
  EXPECT_FALSE(t.exists("c3/D1/D2/D3/D4/D5/D6/D7/SUB/NEW.TXT"));
  ASSERT_EQ(std::system(("cd '" + t.root() + "' && mv c c2 && mv c3 c").c_str()), 0);
  EXPECT_EQ(RenameFile(dos + "F.TXT", dos + "G.TXT"), 0);
  EXPECT_EQ(t.read(deep + "/SUB/G.TXT"), "7777777");
  EXPECT_EQ(t.read("c2/D1/D2/D3/D4/D5/D6/D7/SUB/F.TXT"), "1");
  ASSERT_EQ(std::system(("cd '" + t.root() + "' && mv c c3 && mv c2 c").c_str()), 0);
  EXPECT_EQ(DeleteFile(dos + "F.TXT"), 0);
  EXPECT_FALSE(t.exists(deep + "/SUB/F.TXT"));
  EXPECT_EQ(t.read("c3/D1/D2/D3/D4/D5/D6/D7/SUB/G.TXT"), "7777777");
  EXPECT_EQ(MakeDir(dos + "MADE"), 0);
  EXPECT_TRUE(t.exists(deep + "/SUB/MADE"));
  EXPECT_FALSE(t.exists("c3/D1/D2/D3/D4/D5/D6/D7/SUB/MADE"));
}

// The listing of a deep directory held open is of the directory its path leads to now,
// after another program moved, deleted or replaced a directory on the way.
TEST_F(Resolve, DeepListingsFollowOtherProgramsChanges) {
  const std::string dos = "C:\\D1\\D2\\D3\\D4\\D5\\D6\\D7\\SUB";
  t.write("c/D1/D2/D3/D4/D5/D6/D7/SUB/A.TXT", "1");
  const struct {
    const char* shell;  // another program's work first, in the tree's root
    const char* listed;
  } steps[] = {
      {nullptr, "A.TXT"},
      {"mv c/D1/D2/D3 c/OLD3 && mkdir -p c/D1/D2/D3/D4/D5/D6/D7/SUB && touch c/D1/D2/D3/D4/D5/D6/D7/SUB/B.TXT",
       "B.TXT"},
      {"rm -r c/D1/D2/D3 && mv c/OLD3 c/D1/D2/D3", "A.TXT"},
      {"cp -a c/D1/D2/D3/D4/D5 c/KEEP5 && rm -r c/D1/D2/D3/D4/D5 && mkdir -p c/D1/D2/D3/D4/D5/D6/D7/SUB && "
       "touch c/D1/D2/D3/D4/D5/D6/D7/SUB/C.TXT",
       "C.TXT"},
      {"rm -r c/D1/D2/D3/D4/D5 && mv c/KEEP5 c/D1/D2/D3/D4/D5", "A.TXT"},
      {"mv c/D1/D2/D3/D4 c/X4 && cp -a c/X4 c/Y4 && mv c/Y4/D5/D6/D7/SUB/A.TXT c/Y4/D5/D6/D7/SUB/D.TXT && "
       "ln -s \"$PWD/c/Y4\" c/D1/D2/D3/D4",
       "D.TXT"},
      {"rm c/D1/D2/D3/D4 && mv c/X4 c/D1/D2/D3/D4", "A.TXT"},
      {"mv c/D1/D2/D3/D4/D5/D6/D7/SUB/A.TXT c/D1/D2/D3/D4/D5/D6/D7/SUB/E.TXT", "E.TXT"},
  };
  for (const auto& step : steps) {
    if (step.shell) ASSERT_EQ(std::system(("cd '" + t.root() + "' && " + step.shell).c_str()), 0) << step.shell;
    for (int again = 0; again < 2; ++again) {
      std::string names;
      for (const DirEntry& entry : ListDirectory(dos, kAttrDirectory)) names += entry.name;
      EXPECT_EQ(names, step.listed) << (step.shell ? step.shell : "");
    }
  }
}

// A file system mounted over a directory on the way to a deep directory held open (and
// unmounted again) by another program: the path leads into it at once. Done in a mount
// namespace of a child's own, so that nothing is mounted outside the test.
TEST_F(Resolve, DeepDirectoriesHeldOpenFollowAMountOnTheWay) {
  const std::string dos = "C:\\D1\\D2\\D3\\D4\\D5\\D6\\D7\\SUB\\F.TXT";
  t.write("c/D1/D2/D3/D4/D5/D6/D7/SUB/F.TXT", "1");
  t.write("other/F.TXT", "333");
  const std::string over = t.path("c/D1/D2/D3"), other = t.path("other");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Exit status: 0 when every look saw what the path leads to, 77 when nothing can be
    // mounted here, else the number of the step that went wrong.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(77);
    const struct {
      const char* shell;  // another program's work first
      int64_t size;       // of F.TXT then (0: not there)
    } steps[] = {
        {nullptr, 1},
        {"mount -t tmpfs tmpfs '$O'", 0},
        {"mkdir -p '$O/D4/D5/D6/D7/SUB' && echo -n 22 > '$O/D4/D5/D6/D7/SUB/F.TXT'", 2},
        {"umount -l '$O'", 1},  // (lazily: the directories held open there keep it busy)
        // Another directory over the deep directory itself.
        {"mount --bind '$T' '$O/D4/D5/D6/D7/SUB'", 3},
        {"umount -l '$O/D4/D5/D6/D7/SUB'", 1},
    };
    int number = 0;
    for (const auto& step : steps) {
      ++number;
      if (step.shell) {
        std::string command = step.shell;
        for (size_t at; (at = command.find("$O")) != std::string::npos;) command.replace(at, 2, over);
        for (size_t at; (at = command.find("$T")) != std::string::npos;) command.replace(at, 2, other);
        if (std::system((command + " 2>/dev/null").c_str()) != 0) _exit(number == 2 ? 77 : 100 + number);
      }
      for (int again = 0; again < 2; ++again)
        if (FullFileSize(dos) != step.size || FileExists(dos) != (step.size > 0)) _exit(number);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no file system can be mounted here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "step " << WEXITSTATUS(status) << " saw another file";
  EXPECT_EQ(t.read("c/D1/D2/D3/D4/D5/D6/D7/SUB/F.TXT"), "1");
}

// The DOS name of a host path below a deep drive root is made from the listings of the
// directories on the way, each reached from the one above it: a link on the way that
// another program points elsewhere gives the aliases of where it points now.
TEST_F(Resolve, DosPathsBelowADeepRootFollowALinkPointedElsewhere) {
  const std::string root = "c/D1/D2/D3/D4/D5/D6/D7";
  t.mkdir(root);
  t.write("T1/Alpha Long Name/F.TXT", "1");
  t.write("T2/Beta Long Name/F.TXT", "2");
  ASSERT_EQ(std::system(("cd '" + t.root() + "' && ln -s \"$PWD/T1\" " + root + "/L").c_str()), 0);
  setenv("NX_DRIVES", ("C=" + t.path("c") + ";E=" + t.path(root)).c_str(), 1);
  dosfs::Init();
  const struct {
    const char* target;
    const char* name;
  } steps[] = {{"T1", "Alpha Long Name"}, {"T2", "Beta Long Name"}, {"T1", "Alpha Long Name"}};
  for (const auto& step : steps) {
    ASSERT_EQ(std::system(("cd '" + t.root() + "' && ln -sfn \"$PWD/" + step.target + "\" " + root + "/L").c_str()), 0);
    const std::string file = t.path(root + "/L/" + step.name + "/F.TXT");
    for (int again = 0; again < 2; ++again) {
      const std::string dos = dosfs::DosPathOf(file).value_or("?");
      EXPECT_EQ(dos.substr(0, 5), "E:\\L\\") << step.target << " " << dos;
      EXPECT_EQ(Host(dos), file) << step.target << " " << dos;
    }
  }
}

TEST(HostErrors, BecomeDosErrorNumbers) {
  struct Case {
    int host;
    bool writing;
    int dos;
  } cases[] = {
      {ENOENT, false, 2}, {ENOTDIR, false, 3}, {EMFILE, false, 4}, {ENFILE, true, 4},  {EACCES, false, 5},
      {EPERM, true, 5},   {EEXIST, true, 80},  {EROFS, true, 19},  {ENXIO, false, 21}, {ENOMEDIUM, false, 21},
      {EIO, true, 29},    {EIO, false, 30},    {ENOSPC, true, 29}, {EXDEV, true, 17},  {EINVAL, false, 31},
      {0, true, 29},      {0, false, 30},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dosfs::DosErrorOf(c.host, c.writing), c.dos) << c.host;
    EXPECT_NE(dosfs::DosErrorOf(c.host, c.writing), 0);
  }
}

}  // namespace
