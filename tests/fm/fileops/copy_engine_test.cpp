// The copy and move engine against real trees (compared with cp -a, mv, diff -r and
// getfattr), and the faults in which a literal copy engine would lose a file: writing
// over its own source, a target replaced by a partial copy, a move that deletes a
// source it did not copy whole, two files sent to one name, secured sources.
#include "fm/fileops/copy_engine.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/dos_services.h"
#include "fm/fileops/delete.h"
#include "fm/fileops/long_names.h"
#include "tests/support/scripted_screen.h"
#include "tests/support/shell.h"

namespace {

namespace fs = std::filesystem;

using nxtest::Shell;

std::string Attr(const std::string& host) {
  std::string value = Shell("getfattr --only-values -n user.DOSATTRIB '" + host + "' 2>/dev/null");
  return value.find("[exit") == std::string::npos ? value : "";
}

void SetDosAttr(const std::string& host, const std::string& value) {
  setxattr(host.c_str(), "user.DOSATTRIB", value.data(), value.size(), 0);
}

// A tree of files with long and short names, dates, attributes and an empty directory.
void MakeTree(const nxtest::TempTree& t, const std::string& at, bool longNames) {
  std::string one = longNames ? "Notes for Ann.txt" : "NOTES.TXT";
  t.write(at + "/" + one, "notes\n");
  t.write(at + "/A.TXT", std::string(70000, 'a'));
  t.write(at + "/SUB/B.BIN", std::string(3, '\0') + "binary");
  t.write(at + "/SUB/DEEPER/" + (longNames ? "mixed Case.dat" : "C.DAT"), "");
  t.mkdir(at + "/EMPTY");
  SetDosAttr(t.path(at + "/A.TXT"), "0x22");
  chmod(t.path(at + "/SUB/B.BIN").c_str(), 0444);
  Shell("touch -d '1997-01-15 10:20:30' '" + t.path(at) + "'/*.* '" + t.path(at + "/SUB/B.BIN") + "'");
}

// Content and names (diff -r), dates to the two seconds DOS keeps (find), and the DOS
// attributes of the files: the copy's are the source's with archive added.
void ExpectSameTree(const std::string& reference, const std::string& copy) {
  EXPECT_EQ(Shell("diff -r '" + reference + "' '" + copy + "'"), "");
  auto dates = [](const std::string& root) {
    return Shell("cd '" + root + "' && find . -type f -printf '%P %TY-%Tm-%Td %TH:%TM\\n' | sort");
  };
  EXPECT_EQ(dates(reference), dates(copy));
  for (auto& entry : fs::recursive_directory_iterator(reference)) {
    if (!entry.is_regular_file()) continue;
    std::string relative = fs::relative(entry.path(), reference).string();
    std::string want = Attr(entry.path().string());
    std::string got = Attr(copy + "/" + relative);
    if (want.empty()) EXPECT_TRUE(got.empty() || got == "0x20") << relative << " " << got;
    else EXPECT_EQ(std::strtol(got.c_str(), nullptr, 16), std::strtol(want.c_str(), nullptr, 16) | 0x20) << relative;
    struct stat a, b;
    stat(entry.path().c_str(), &a);
    stat((copy + "/" + relative).c_str(), &b);
    EXPECT_EQ(a.st_mode & 0200, b.st_mode & 0200) << relative;
  }
}

class CopyEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("NX_SHELL", (std::string(NX_BIN_BUILD) + "/nx").c_str(), 1);
    unsetenv("NX_DOS_VERSION");
  }
  void TearDown() override { unsetenv("NX_SHELL"); }
  // Every case starts on an empty drive C: (but for the system's own files).
  void Start(const std::string& keys) {
    Shell("chattr -R -i '" + screen.tree.root() + "' 2>/dev/null");
    for (auto& entry : fs::directory_iterator(screen.tree.root())) {
      std::string name = entry.path().filename();
      if (name == "NX4.CFG" || name == "keys" || name == "screen" || name == "state") continue;
      Shell("chmod -R u+w '" + entry.path().string() + "'");
      fs::remove_all(entry.path());
    }
    screen.WriteFile("NX4.CFG", "[General]\r\n");
    setenv("NX_DRIVES", ("C=" + screen.tree.root()).c_str(), 1);
    StartServices();
    screen.Start(keys);
  }
  std::string Host(const std::string& relative) const { return screen.tree.path(relative); }
  const nxtest::TempTree& T() const { return screen.tree; }
  bool SawText(const std::string& text) const {
    for (const auto& frame : screen.Frames())
      if (frame.Holds(text)) return true;
    return false;
  }
  nxtest::ScriptedScreen screen;
};

CopyRun RunWith(int method, int mode = kOverwriteAsk) {
  CopyRun run;
  run.method = method;
  run.overwriteMode = mode;
  run.replaceMode = mode == kOverwriteAsk ? 0 : 1;
  run.total = 1;
  return run;
}

TEST_F(CopyEngine, CopiesATreeAsCpDoes) {
  struct Case {
    int method;
    bool longNames;
  } cases[] = {{kMethodBuffered, false}, {kMethodLongNames, true}, {kMethodRaw, false}};
  for (const Case& c : cases) {
    Start("ESC\nESC\nESC\n");
    MakeTree(T(), "SRC", c.longNames);
    Shell("cp -a '" + Host("SRC") + "' '" + Host("REF") + "'");
    T().mkdir("OUT");
    CopyRun run = RunWith(c.method);
    DoCopy("C:\\", "SRC", "C:\\OUT\\", "*.*", CopyOp::Copy, run);
    ExpectSameTree(Host("REF"), Host("OUT/SRC"));
    EXPECT_EQ(run.copied, 4) << c.method;
    EXPECT_EQ(run.skipped, 0);
    ExpectSameTree(Host("REF"), Host("SRC"));  // the source as it was
    EXPECT_EQ(Shell("ls -A '" + Host("OUT/SRC") + "' | grep -c '\\$\\$\\$'"), "0\n\n[exit 256]");
  }
}

TEST_F(CopyEngine, MovesATreeAsMvDoes) {
  // On one drive each file is renamed; onto another file system (a small tmpfs, when
  // one can be mounted here) the rename falls back to a copy and a delete.
  for (bool otherFileSystem : {false, true}) {
    Start("");
    MakeTree(T(), "SRC", true);
    T().mkdir("OTHER");
    if (otherFileSystem && mount("tmpfs", Host("OTHER").c_str(), "tmpfs", 0, "size=8m") != 0) {
      std::printf("no tmpfs can be mounted here: the move across file systems is not tried\n");
      continue;
    }
    Shell("cp -a '" + Host("SRC") + "' '" + Host("REF") + "' && mkdir '" + Host("MV") + "' && cp -a '" + Host("SRC") +
        "' '" + Host("MVSRC") + "' && mv '" + Host("MVSRC") + "' '" + Host("MV/SRC") + "'");
    CopyRun run = RunWith(kMethodLongNames);
    DoCopy("C:\\", "SRC", "C:\\OTHER\\", "*.*", CopyOp::Move, run);
    ExpectSameTree(Host("MV/SRC"), Host("OTHER/SRC"));
    EXPECT_FALSE(T().exists("SRC")) << otherFileSystem;
    EXPECT_EQ(run.copied, 4);
    if (otherFileSystem) umount(Host("OTHER").c_str());
  }
}

TEST_F(CopyEngine, NeverCopiesOntoItsOwnSource) {
  // Each target text differs from its source's, yet names the source itself or a
  // place inside it.
  struct Case {
    const char* sourceDir;
    const char* name;
    const char* targetDir;
  } cases[] = {
      {"C:\\D\\", "README", "C:\\D\\"},              // no extension: "README." as the target
      {"C:\\D\\", "A.TXT", "C:\\D\\SUB\\..\\"},      // through ".."
      {"C:\\D\\", "A.TXT", "c:\\d\\"},               // typed in lower case
      {"C:\\D\\", "A.TXT", "E:\\"},                  // a second drive letter over the same tree
      {"C:\\", "D", "C:\\D\\SUB\\"},                 // a directory into its own subtree
      {"C:\\", "D", "E:\\SUB\\"},                    // the same, through the other letter
      {"C:\\", "D", "C:\\LINK\\"},                   // through a link into the tree
      {"C:\\D\\", "A.TXT", "C:\\LINKS\\"},             // onto a link to the file
  };
  for (CopyOp word : {CopyOp::Copy, CopyOp::Move}) {
    for (const Case& c : cases) {
      Start("ESC\n");
      T().write("D/README", "read me");
      T().write("D/A.TXT", "a text");
      T().write("D/SUB/KEEP", "kept");
      symlink(Host("D/SUB").c_str(), Host("LINK").c_str());
      T().mkdir("LINKS");
      symlink(Host("D/A.TXT").c_str(), Host("LINKS/A.TXT").c_str());
      setenv("NX_DRIVES", ("C=" + T().root() + ";E=" + Host("D")).c_str(), 1);
      StartServices();
      CopyRun run = RunWith(kMethodLongNames, kOverwriteAlways);
      DoCopy(c.sourceDir, c.name, c.targetDir, "*.*", word, run);
      EXPECT_TRUE(SawText("Cannot copy to itself!")) << CopyOpWord(word) << c.name << " to " << c.targetDir;
      EXPECT_EQ(T().read("D/README"), "read me");
      EXPECT_EQ(T().read("D/A.TXT"), "a text");
      EXPECT_EQ(T().read("D/SUB/KEEP"), "kept");
      EXPECT_EQ(run.copied, 0);
      unlink(Host("LINK").c_str());
    }
  }
}

// Runs the copy with the size of any file written limited, as `ulimit -f` does.
void WithWriteLimit(rlim_t bytes, const std::function<void()>& work) {
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit limit = old;
  limit.rlim_cur = bytes;
  signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &limit);
  work();
  setrlimit(RLIMIT_FSIZE, &old);
}

TEST_F(CopyEngine, AFailedCopyLeavesTheOldTargetWhole) {
  // The write limit stops the copy half way: the old target stays as it was, nothing
  // partial is left under its name, and a move keeps its source.
  std::string big(6 << 20, 'n');
  struct Case {
    int method;
    CopyOp word;
    const char* keys;
  } cases[] = {
      // Every block beyond the limit ignored: still no whole copy.
      // (I does not answer the copy's own box, which then takes C.)
      {kMethodBuffered, CopyOp::Copy, "\"i\"\n\"i\"\n\"i\"\n\"i\"\n\"i\"\n\"i\"\n\"i\"\n\"i\"\n\"c\"\n"},
      {kMethodBuffered, CopyOp::Move, "\"i\"\n\"i\"\n\"i\"\n\"i\"\n\"i\"\n\"i\"\n\"i\"\n\"i\"\n\"c\"\n"},
      {kMethodBuffered, CopyOp::Move, "\"a\"\n\"c\"\n"},
      {kMethodRaw, CopyOp::Copy, "\"c\"\n"},
      {kMethodRaw, CopyOp::Move, "\"c\"\n"},
      {kMethodLongNames, CopyOp::Move, "\"a\"\n\"c\"\n"},  // the long-name copy's block fails, given up
  };
  for (const Case& c : cases) {
    Start(c.keys);
    T().write("SRC/BIG.DAT", big);
    T().write("OUT/BIG.DAT", "old target");
    setenv("NX_DRIVES", ("C=" + T().root() + ";E=" + Host("OUT")).c_str(), 1);
    StartServices();
    CopyRun run = RunWith(c.method, kOverwriteAlways);
    WithWriteLimit(4 << 20, [&] { DoCopy("C:\\SRC\\", "BIG.DAT", "E:\\", "*.*", c.word, run); });
    EXPECT_EQ(T().read("OUT/BIG.DAT"), "old target") << c.method << CopyOpWord(c.word) << c.keys;
    EXPECT_EQ(T().read("SRC/BIG.DAT"), big);
    EXPECT_EQ(Shell("ls '" + Host("OUT") + "'"), "BIG.DAT\n");
    EXPECT_EQ(run.copied, 0);
    EXPECT_EQ(run.overwritten, 0);
  }
}

TEST_F(CopyEngine, AReadErrorLeavesTheOldTargetWhole) {
  // A system file that says it holds 4,096 bytes and gives far fewer: the copy comes out
  // short under every method, and nothing replaces the old target.
  const std::string dir = "/sys/kernel/mm/transparent_hugepage";
  if (!fs::exists(dir + "/enabled")) GTEST_SKIP() << "no short-reading system file here";
  struct Case {
    int method;
    CopyOp word;
    const char* keys;
  } cases[] = {
      {kMethodBuffered, CopyOp::Copy, "\"a\"\n\"c\"\n"}, {kMethodBuffered, CopyOp::Move, "\"i\"\n\"c\"\n"},
      {kMethodRaw, CopyOp::Move, "\"c\"\n"},              {kMethodLongNames, CopyOp::Move, "\"a\"\n\"c\"\n"},
  };
  for (const Case& c : cases) {
    Start(c.keys);
    T().write("OUT/ENABLED", "old target");
    setenv("NX_DRIVES", ("C=" + T().root() + ";S=" + dir).c_str(), 1);
    StartServices();
    CopyRun run = RunWith(c.method, kOverwriteAlways);
    DoCopy("S:\\", "ENABLED", "C:\\OUT\\", "*.*", c.word, run);
    EXPECT_EQ(T().read("OUT/ENABLED"), "old target") << c.method << CopyOpWord(c.word);
    EXPECT_EQ(Shell("ls '" + Host("OUT") + "'"), "ENABLED\n");
    EXPECT_EQ(run.copied, 0);
    EXPECT_TRUE(fs::exists(dir + "/enabled"));
  }
}

TEST_F(CopyEngine, AFullDiskLeavesEverythingWhole) {
  Start("\"c\"\n\"c\"\n");
  T().mkdir("SMALL");
  if (mount("tmpfs", Host("SMALL").c_str(), "tmpfs", 0, "size=1m") != 0) GTEST_SKIP() << "no tmpfs can be mounted here";
  std::string source(700 * 1024, 's');
  T().write("SRC/F.DAT", source);
  T().write("SMALL/F.DAT", std::string(200 * 1024, 'o'));
  T().write("SMALL/FILL", std::string(200 * 1024, 'f'));
  for (CopyOp word : {CopyOp::Copy, CopyOp::Move}) {
    CopyRun run = RunWith(kMethodBuffered, kOverwriteAlways);
    setenv("NX_DRIVES", ("C=" + T().root() + ";E=" + Host("SMALL")).c_str(), 1);
    StartServices();
    DoCopy("C:\\SRC\\", "F.DAT", "E:\\", "*.*", word, run);
    EXPECT_EQ(T().read("SRC/F.DAT"), source) << CopyOpWord(word);
    std::string target = T().read("SMALL/F.DAT");
    EXPECT_TRUE(target == source || target == std::string(200 * 1024, 'o')) << CopyOpWord(word);
  }
  umount(Host("SMALL").c_str());
}

TEST_F(CopyEngine, KilledInTheMiddleOfACopyOverATarget) {
  for (CopyOp word : {CopyOp::Copy, CopyOp::Move}) {
    Start("wait 86400\n");  // the copy's looks at the keyboard find nothing
    std::string big(64 << 20, 'k');
    T().write("SRC/BIG.DAT", big);
    T().write("OUT/BIG.DAT", "old target");
    setenv("NX_DRIVES", ("C=" + T().root() + ";E=" + Host("OUT")).c_str(), 1);
    StartServices();
    pid_t pid = fork();
    if (pid == 0) {
      CopyRun run = RunWith(kMethodBuffered, kOverwriteAlways);
      DoCopy("C:\\SRC\\", "BIG.DAT", "E:\\", "*.*", word, run);
      _exit(0);
    }
    // Killed once the copy is under way.
    for (int i = 0; i < 2000; ++i) {
      bool writing = false;
      for (auto& e : fs::directory_iterator(Host("OUT")))
        if (e.path().filename() != "BIG.DAT" && e.file_size() > 0) writing = true;
      if (writing) break;
      usleep(1000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::string target = T().read("OUT/BIG.DAT");
    EXPECT_TRUE(target == "old target" || target == big) << CopyOpWord(word) << " " << target.size();
    EXPECT_EQ(T().read("SRC/BIG.DAT"), big) << CopyOpWord(word);
  }
}

TEST_F(CopyEngine, TwoFilesOfOneCommandNeverGoToOneName) {
  // As from a global list: two files of the same name in two directories, moved into
  // one. The second is refused; the first is not replaced by it.
  Start("ESC\n");
  T().write("ONE/A.TXT", "first");
  T().write("TWO/A.TXT", "second");
  T().mkdir("OUT");
  CopyRun run = RunWith(kMethodLongNames, kOverwriteAlways);
  run.total = 2;
  DoCopy("C:\\ONE\\", "A.TXT", "C:\\OUT\\", "*.*", CopyOp::Move, run);
  DoCopy("C:\\TWO\\", "A.TXT", "C:\\OUT\\", "*.*", CopyOp::Move, run);
  EXPECT_EQ(T().read("OUT/A.TXT"), "first");
  EXPECT_EQ(T().read("TWO/A.TXT"), "second");
  EXPECT_EQ(run.copied, 1);
  EXPECT_TRUE(SawText("Two files of this command"));
}

TEST_F(CopyEngine, SecuredSourceOfAMoveStays) {
  Start("ESC\nESC\n");
  screen.WriteFile("NX4.CFG", "[General]\r\n[Secure Paths]\r\nC:\\SRC=YES\r\n");
  T().write("SRC/A.TXT", "stay");
  T().mkdir("OUT");
  for (CopyOp word : {CopyOp::Move, CopyOp::Rename}) {
    CopyRun run = RunWith(kMethodLongNames, kOverwriteAlways);
    DoCopy("C:\\SRC\\", "A.TXT", word == CopyOp::Move ? "C:\\OUT\\" : "C:\\SRC\\", "B.TXT", word, run);
    EXPECT_EQ(T().read("SRC/A.TXT"), "stay") << CopyOpWord(word);
    EXPECT_EQ(run.copied, 0);
  }
  EXPECT_TRUE(SawText("is secured!"));
}

TEST_F(CopyEngine, AReadOnlyTargetIsReplacedOnlyWhenTheUserSaysSo) {
  struct Case {
    const char* keys;
    const char* after;
    int overwritten;
  } cases[] = {{"\"n\"\n", "old", 0}, {"ESC\n", "old", 0}, {"\"y\"\n", "new", 1}};
  for (const Case& c : cases) {
    Start(c.keys);
    T().write("SRC/A.TXT", "new");
    T().write("OUT/A.TXT", "old");
    chmod(Host("OUT/A.TXT").c_str(), 0444);
    CopyRun run = RunWith(kMethodBuffered, kOverwriteAlways);
    run.replaceMode = 0;
    DoCopy("C:\\SRC\\", "A.TXT", "C:\\OUT\\", "*.*", CopyOp::Copy, run);
    EXPECT_EQ(T().read("OUT/A.TXT"), c.after) << c.keys;
    EXPECT_EQ(run.overwritten, c.overwritten);
    EXPECT_EQ(run.overwriteMode, kOverwriteAlways);  // the answer is not the overwrite mode
    EXPECT_TRUE(SawText("is marked READ ONLY"));
  }
}

TEST_F(CopyEngine, OverwriteModesAndNewerFiles) {
  struct Case {
    int mode;
    const char* sourceDate;
    const char* targetDate;
    const char* after;
  } cases[] = {
      {kOverwriteNever, "2000-01-01 00:00", "1999-12-31 00:00", "old"},
      {kOverwriteAlways, "1990-01-01 00:00", "1999-12-31 00:00", "new"},
      {kOverwriteNewer, "1997-01-15 00:00", "1997-02-10 00:00", "old"},
      {kOverwriteNewer, "2000-01-01 00:00", "1999-12-31 00:00", "new"},
      {kOverwriteNewer, "1999-12-31 00:00", "1999-12-31 00:00", "old"},
  };
  for (const Case& c : cases) {
    Start("");
    T().write("SRC/A.TXT", "new");
    T().write("OUT/A.TXT", "old");
    Shell(std::string("touch -d '") + c.sourceDate + "' '" + Host("SRC/A.TXT") + "'");
    Shell(std::string("touch -d '") + c.targetDate + "' '" + Host("OUT/A.TXT") + "'");
    CopyRun run = RunWith(kMethodRaw, c.mode);
    DoCopy("C:\\SRC\\", "A.TXT", "C:\\OUT\\", "*.*", CopyOp::Copy, run);
    EXPECT_EQ(T().read("OUT/A.TXT"), c.after) << c.mode << " " << c.sourceDate;
    EXPECT_EQ(run.overwritten, std::string(c.after) == "new" ? 1 : 0);
    EXPECT_EQ(run.skipped, std::string(c.after) == "new" ? 0 : 1);
  }
}

TEST_F(CopyEngine, AnAbortTouchesNoLaterFile) {
  // ESC and Y stop the command; the files after the one being copied stay where they
  // were, and a later DoCopy of the same command does nothing.
  Start("ESC\n\"y\"\n");
  for (int i = 0; i < 100; ++i) T().write("SRC/F" + std::to_string(100 + i) + ".TXT", "file");
  T().mkdir("OUT");
  CopyRun run = RunWith(kMethodRaw, kOverwriteAlways);
  run.total = 100;
  DoCopy("C:\\", "SRC", "C:\\OUT\\", "*.*", CopyOp::Move, run);
  EXPECT_EQ(run.overwriteMode, kAborted);
  EXPECT_TRUE(SawText("Abort copy?"));
  int moved = static_cast<int>(std::distance(fs::directory_iterator(Host("OUT/SRC")), fs::directory_iterator()));
  int left = static_cast<int>(std::distance(fs::directory_iterator(Host("SRC")), fs::directory_iterator()));
  EXPECT_GT(left, 0);
  EXPECT_EQ(moved + left, 100);
  EXPECT_EQ(run.copied, moved);
  T().write("OTHER/G.TXT", "g");
  DoCopy("C:\\OTHER\\", "G.TXT", "C:\\OUT\\", "*.*", CopyOp::Move, run);
  EXPECT_TRUE(T().exists("OTHER/G.TXT"));
}

// The bytes a copy needs on the target: those of the files, less those of the files of
// the same names it replaces there, at any depth (none where the target tree is not
// there yet).
TEST_F(CopyEngine, CountTreeAndBytesNeeded) {
  struct Case {
    std::vector<std::pair<const char*, size_t>> targets;
    int64_t needed;
  } cases[] = {
      {{}, 150},
      {{{"T/S/A", 30}}, 120},
      {{{"T/S/A", 30}, {"T/S/D/B", 20}}, 100},
      {{{"T/S/D/B", 20}}, 130},
  };
  for (const Case& c : cases) {
    Start("");
    T().write("S/A", std::string(100, 'a'));
    T().write("S/D/B", std::string(50, 'b'));
    T().mkdir("T");
    for (const auto& [path, size] : c.targets) T().write(path, std::string(size, 'x'));
    int64_t bytes = 0, needed = 0;
    EXPECT_EQ(CountTree("C:\\S", bytes, "C:\\T\\S", needed), 2);
    EXPECT_EQ(bytes, 150);
    EXPECT_EQ(needed, c.needed) << c.targets.size();
  }
}

// The count's bytes are those of the files a copy reads, as find tells them with links
// followed: a file beyond what a directory search can tell (4 GiB, sparse), a link to
// a file, and no bytes for a FIFO or a link to nowhere.
TEST_F(CopyEngine, CountTreeBytesAreThoseOfTheFiles) {
  Start("");
  T().write("S/A.TXT", std::string(1234, 'a'));
  T().write("S/SUB/B.TXT", std::string(77, 'b'));
  ASSERT_EQ(Shell("truncate -s 4295000000 '" + Host("S/SUB/BIG.IMG") + "'"), "");
  ASSERT_EQ(symlink(Host("S/A.TXT").c_str(), Host("S/LINK.TXT").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", Host("S/DANGLE").c_str()), 0);
  ASSERT_EQ(mkfifo(Host("S/PIPE").c_str(), 0644), 0);
  const std::string want =
      Shell("find -L '" + Host("S") + "' -type f -printf '%s\\n' 2>/dev/null | paste -sd+ - | bc");
  int64_t bytes = 0, needed = 0;
  CountTree("C:\\S", bytes, "", needed);
  EXPECT_EQ(std::to_string(bytes) + "\n", want);
  EXPECT_EQ(needed, bytes);
}

TEST_F(CopyEngine, LongNameServices) {
  Start("");
  T().write("Long Folder/Notes for Ann.txt", "x");
  std::string shortPath = ShortNameOf("C:\\Long Folder\\Notes for Ann.txt");
  ASSERT_FALSE(shortPath.empty());
  EXPECT_EQ(LongNameOf(shortPath), "C:\\Long Folder\\Notes for Ann.txt");
  EXPECT_EQ(LongMakeDir("C:\\Long Folder\\New Sub"), 0);
  EXPECT_TRUE(T().exists("Long Folder/New Sub"));
  T().write("Other.txt", "y");
  EXPECT_NE(LongRename("C:\\Long Folder\\Notes for Ann.txt", "C:\\Other.txt"), 0);
  EXPECT_EQ(T().read("Other.txt"), "y");
  EXPECT_EQ(LongRename("C:\\Long Folder\\Notes for Ann.txt", "C:\\Long Folder\\New Sub\\Moved Notes.txt"), 0);
  EXPECT_EQ(T().read("Long Folder/New Sub/Moved Notes.txt"), "x");
  setenv("NX_DOS_VERSION", "6.22", 1);
  EXPECT_EQ(LongNameOf("C:\\OTHER.TXT"), "");  // no long names under DOS 6
  unsetenv("NX_DOS_VERSION");
}

TEST_F(CopyEngine, AFailedDeleteGivesTheAttributesBack) {
  Start("\"c\"\n");
  T().write("A.TXT", "stays");
  chmod(Host("A.TXT").c_str(), 0444);
  SetDosAttr(Host("A.TXT"), "0x26");
  if (Shell("chattr +i '" + Host("A.TXT") + "' 2>&1") != "") GTEST_SKIP() << "chattr +i is not possible here";
  int mode = 1, done = 0;
  EXPECT_FALSE(KillFile("C:\\A.TXT", mode, done, 0));
  Shell("chattr -i '" + Host("A.TXT") + "'");
  EXPECT_EQ(GetAttributes("C:\\A.TXT"), kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive);
  EXPECT_EQ(T().read("A.TXT"), "stays");
  EXPECT_TRUE(SawText("Error deleting file C:\\A.TXT"));
  // A move whose source cannot be deleted keeps both.
  Start("\"c\"\n");
  T().write("SRC/M.TXT", "moved");
  Shell("chattr +i '" + Host("SRC/M.TXT") + "'");
  setenv("NX_DRIVES", ("C=" + T().root() + ";E=" + Host("OUT")).c_str(), 1);
  T().mkdir("OUT");
  StartServices();
  CopyRun run = RunWith(kMethodBuffered, kOverwriteAlways);
  DoCopy("C:\\SRC\\", "M.TXT", "E:\\", "*.*", CopyOp::Move, run);
  Shell("chattr -i '" + Host("SRC/M.TXT") + "'");
  EXPECT_EQ(T().read("SRC/M.TXT"), "moved");
  EXPECT_EQ(T().read("OUT/M.TXT"), "moved");
}

TEST_F(CopyEngine, DeletingALinkLeavesTheMarksOfWhatItPointsTo) {
  Start("ESC\n");
  T().write("A.TXT", "target");
  chmod(Host("A.TXT").c_str(), 0444);
  SetDosAttr(Host("A.TXT"), "0x27");
  symlink(Host("A.TXT").c_str(), Host("LINK.TXT").c_str());
  // Asked about marks, the one key of the script would end the delete unasked.
  int mode = 0, done = 0;
  EXPECT_TRUE(KillFile("C:\\LINK.TXT", mode, done, 0));
  EXPECT_FALSE(T().exists("LINK.TXT"));
  EXPECT_EQ(T().read("A.TXT"), "target");
  EXPECT_EQ(GetAttributes("C:\\A.TXT"), kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive);
}

TEST_F(CopyEngine, DeleteTreeLeavesSecuredDirectoriesAndLinkTargets) {
  Start("ESC\n");
  screen.WriteFile("NX4.CFG", "[General]\r\n[Secure Paths]\r\nC:\\T\\KEEP=YES\r\n");
  T().write("T/A", "a");
  T().write("T/KEEP/B", "b");
  T().write("T/SUB/C", "c");
  T().write("ELSEWHERE/D", "d");
  symlink(Host("ELSEWHERE").c_str(), Host("T/SUB/LINK").c_str());
  int mode = 1, done = 0;
  DeleteTree("C:\\T", mode, done, 0);
  EXPECT_FALSE(T().exists("T/A"));
  EXPECT_FALSE(T().exists("T/SUB"));
  EXPECT_EQ(T().read("T/KEEP/B"), "b");
  EXPECT_EQ(T().read("ELSEWHERE/D"), "d");
  EXPECT_TRUE(SawText("is secured!"));
}

// Secured directories named through another drive letter are known by what they are:
// each directory of a prune is judged by its own identity and those of the directories
// above it, whatever path the prune reached it by.
TEST_F(CopyEngine, DeleteTreeKnowsSecuredDirectoriesUnderAnyName) {
  struct Case {
    const char* start;
    std::vector<std::string> kept, gone;
  } cases[] = {
      {"C:\\T", {"T/SUB/KEEP/K", "T/SUB/ALL/OPEN/F", "T/SUB/ALL/OPEN/INNER/I"}, {"T/A", "T/SUB/GONE"}},
      // The exempted directory goes, but not what lies in it below the secured one.
      {"C:\\T\\SUB\\ALL\\OPEN", {"T/SUB/ALL/OPEN/INNER/I"}, {"T/SUB/ALL/OPEN/F"}},
  };
  for (const Case& c : cases) {
    Start("ESC\nESC\nESC\n");
    for (const char* file : {"T/A", "T/SUB/KEEP/K", "T/SUB/GONE/G", "T/SUB/ALL/OPEN/F", "T/SUB/ALL/OPEN/INNER/I"})
      T().write(file, file);
    screen.WriteFile("NX4.CFG", "[General]\r\n[Secure Paths]\r\nE:\\KEEP=YES\r\nE:\\ALL=YES/S\r\nE:\\ALL\\OPEN=NO\r\n");
    setenv("NX_DRIVES", ("C=" + T().root() + ";E=" + Host("T/SUB")).c_str(), 1);
    StartServices();
    int mode = 1, done = 0;
    DeleteTree(c.start, mode, done, 0);
    for (const std::string& kept : c.kept) EXPECT_TRUE(T().exists(kept)) << c.start << " " << kept;
    for (const std::string& gone : c.gone) EXPECT_FALSE(T().exists(gone)) << c.start << " " << gone;
    EXPECT_TRUE(SawText("is secured!")) << c.start;
  }
}

// A face of the copy panel that writes nothing on the screen: what the engine told it,
// and an abort question answered yes once `stopAfter` items were done.
class RecordingPanel final : public CopyPanel {
 public:
  void ShowStep(std::string_view word, std::string_view source, std::string_view target) override {
    steps.insert(std::string(word) + std::string(source) + ">" + std::string(target));
  }
  void ShowFreeSpace(std::string_view, std::string_view) override {}
  void ShowSkipped(std::string_view source, const CopyRun&) override { skipped.insert(std::string(source)); }
  void ShowDone(const CopyRun&) override { ++done; }
  void ShowFileStart(int64_t, int32_t) override { ++fileStarts; }
  void ShowFileProgress(int64_t, int64_t, int) override {}
  void ShowFileEnd() override { ++fileEnds; }
  void ShowClock() override {}
  bool AskAbort(std::string_view question, int64_t) override {
    EXPECT_EQ(question, "Abort copy?");
    return stopAfter >= 0 && done >= stopAfter;
  }
  std::set<std::string> steps, skipped;
  int done = 0, fileStarts = 0, fileEnds = 0, stopAfter = -1;
};

TEST_F(CopyEngine, RunsOnAPanelOfItsOwnWithoutTheScreen) {
  Start("");
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) T().write(std::string("SRC/") + name, name);
  T().mkdir("OUT");
  RecordingPanel panel;
  CopyRun run = RunWith(kMethodBuffered, kOverwriteAlways);
  run.total = 3;
  run.panel = &panel;
  DoCopy("C:\\", "SRC", "C:\\OUT\\", "*.*", CopyOp::Copy, run);
  EXPECT_EQ(run.copied, 3);
  EXPECT_EQ(T().read("OUT/SRC/B.TXT"), "B.TXT");
  EXPECT_EQ(panel.steps, (std::set<std::string>{"Copy C:\\SRC\\A.TXT>C:\\OUT\\SRC\\A.TXT",
                                                "Copy C:\\SRC\\B.TXT>C:\\OUT\\SRC\\B.TXT",
                                                "Copy C:\\SRC\\C.TXT>C:\\OUT\\SRC\\C.TXT"}));
  EXPECT_EQ(panel.done, 3);
  EXPECT_EQ(panel.fileStarts, 3);  // the buffered copy's gauge is the panel's too
  EXPECT_EQ(panel.fileEnds, 3);
  EXPECT_FALSE(SawText("From "));
  EXPECT_FALSE(SawText("Copied "));

  // A rename shows no target; the panel's abort question stops the command after the
  // first file, and nothing after it is touched.
  RecordingPanel stopping;
  stopping.stopAfter = 1;
  run = RunWith(kMethodBuffered, kOverwriteAlways);
  run.panel = &stopping;
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"})
    DoCopy("C:\\SRC\\", name, "C:\\SRC\\", std::string("R") + name, CopyOp::Rename, run);
  EXPECT_EQ(run.copied, 1);
  EXPECT_EQ(run.overwriteMode, kAborted);
  EXPECT_EQ(stopping.steps.size(), 1u);
  EXPECT_EQ(stopping.steps.count("Rename C:\\SRC\\A.TXT>"), 1u);
  EXPECT_EQ(T().read("SRC/RA.TXT"), "A.TXT");
  EXPECT_EQ(T().read("SRC/B.TXT"), "B.TXT");
  EXPECT_EQ(T().read("SRC/C.TXT"), "C.TXT");
}

// A face of the copy panel that shows nothing and is never asked to stop; the faces
// below watch the steps of a copy through it.
class QuietPanel : public CopyPanel {
 public:
  void ShowStep(std::string_view, std::string_view, std::string_view) override {}
  void ShowFreeSpace(std::string_view, std::string_view) override {}
  void ShowSkipped(std::string_view, const CopyRun&) override {}
  void ShowDone(const CopyRun&) override {}
  void ShowFileStart(int64_t, int32_t) override {}
  void ShowFileProgress(int64_t, int64_t, int) override {}
  void ShowFileEnd() override {}
  void ShowClock() override {}
  bool AskAbort(std::string_view, int64_t) override { return false; }
};

// Deep trees: far more levels than the free drive letters could name at once. A walk
// keeps letters only for the directories it is entering, so every letter it uses is
// checked at each step: never all 26 in use, never one of the user's own.
class LetterCheckingPanel final : public QuietPanel {
 public:
  explicit LetterCheckingPanel(std::string own) : own_(std::move(own)) {}
  void ShowStep(std::string_view, std::string_view, std::string_view) override {
    ++steps;
    int inUse = 0;
    for (char c = 'A'; c <= 'Z'; ++c) {
      const std::string drive = std::string(1, c) + ":";
      const bool substitute = !SubstitutedName(drive).empty();
      const bool own = own_.find(c) != std::string::npos;
      if (own && (substitute || !FileExists(drive + "\\OWN.TXT"))) ++wrong;
      inUse += own || substitute ? 1 : 0;
    }
    most = std::max(most, inUse);
  }
  int steps = 0, most = 0, wrong = 0;

 private:
  std::string own_;
};

TEST_F(CopyEngine, TreesDeeperThanTheFreeLettersCopyMoveAndPrune) {
  // Keys for the delete's looks at the keyboard, none of them ESC.
  Start("\"" + std::string(1000, 'x') + "\"\n");
  // 120 levels of 8-character names, a file at each: about 40 letters for each side.
  std::string chain = "SRC";
  for (int i = 1; i <= 120; ++i) {
    chain += "/LVL" + std::to_string(10000 + i).substr(1);
    T().write(chain + "/F" + std::to_string(i) + ".TXT", "level " + std::to_string(i) + "\n");
  }
  // The user's own letters, A: and B: among them, so that every letter could be taken.
  std::string drives = "C=" + T().root();
  for (const char* own : {"A", "B", "D", "Y"}) {
    T().write(std::string("own") + own + "/OWN.TXT", own);
    drives += std::string(";") + own + "=" + Host(std::string("own") + own);
  }
  T().write("OWN.TXT", "C");
  setenv("NX_DRIVES", drives.c_str(), 1);
  StartServices();
  Shell("cp -a '" + Host("SRC") + "' '" + Host("REF") + "'");
  T().mkdir("OUT");
  T().mkdir("MOVED");
  int64_t bytes = 0, needed = 0;
  EXPECT_EQ(CountTree("C:\\SRC", bytes, "C:\\OUT\\SRC", needed), 120);

  LetterCheckingPanel copying("ABCDY");
  CopyRun run = RunWith(kMethodBuffered);
  run.panel = &copying;
  DoCopy("C:\\", "SRC", "C:\\OUT\\", "*.*", CopyOp::Copy, run);
  EXPECT_EQ(Shell("diff -r '" + Host("REF") + "' '" + Host("OUT/SRC") + "'"), "");
  EXPECT_EQ(run.copied, 120);
  EXPECT_EQ(run.failed, 0);
  EXPECT_EQ(copying.steps, 120);
  EXPECT_EQ(copying.wrong, 0);
  EXPECT_LT(copying.most, 26);
  EXPECT_GT(copying.most, 20);  // the letters did run out on the way down

  // Moved on to another directory: whole there, gone from where it was.
  LetterCheckingPanel moving("ABCDY");
  run = RunWith(kMethodBuffered);
  run.panel = &moving;
  DoCopy("C:\\OUT\\", "SRC", "C:\\MOVED\\", "*.*", CopyOp::Move, run);
  EXPECT_EQ(Shell("diff -r '" + Host("REF") + "' '" + Host("MOVED/SRC") + "'"), "");
  EXPECT_FALSE(T().exists("OUT/SRC"));
  EXPECT_EQ(moving.wrong, 0);
  EXPECT_LT(moving.most, 26);

  // Pruned to nothing; the source stays as it was.
  int mode = 1, done = 0;
  DeleteTree("C:\\MOVED\\SRC", mode, done, 0);
  EXPECT_FALSE(T().exists("MOVED/SRC"));
  EXPECT_EQ(done, 120);
  EXPECT_EQ(Shell("diff -r '" + Host("REF") + "' '" + Host("SRC") + "'"), "");
  EXPECT_FALSE(SawText("Error"));
  for (const char* own : {"A", "B", "D", "Y"}) EXPECT_EQ(T().read(std::string("own") + own + "/OWN.TXT"), own);
}

// A copy with long names makes every directory under its long name, also where the long
// path of the new target passes what DOS can name (79, and 259 characters).
TEST_F(CopyEngine, LongNamesDeepBelowTheLimits) {
  Start("");
  std::string chain = "SRC";
  for (int i = 1; i <= 12; ++i) {
    chain += "/a long directory name of level " + std::to_string(i);
    T().write(chain + "/Notes of level " + std::to_string(i) + ".txt", std::to_string(i));
  }
  Shell("cp -a '" + Host("SRC") + "' '" + Host("REF") + "'");
  T().mkdir("OUT");
  for (CopyOp op : {CopyOp::Copy, CopyOp::Move}) {
    const std::string into = op == CopyOp::Copy ? "OUT" : "MOVED";
    T().mkdir(into);
    CopyRun run = RunWith(kMethodLongNames);
    DoCopy(op == CopyOp::Copy ? "C:\\" : "C:\\OUT\\", "SRC", "C:\\" + into + "\\", "*.*", op, run);
    EXPECT_EQ(Shell("diff -r '" + Host("REF") + "' '" + Host(into + "/SRC") + "'"), "");
    EXPECT_EQ(run.copied, 12);
    EXPECT_EQ(run.failed, 0);
  }
  EXPECT_FALSE(T().exists("OUT/SRC"));
  EXPECT_FALSE(SawText("Error"));
}

// A face of the copy panel that lets another program work at one step of the copy,
// told which sources the copy has shown so far.
class MeanwhilePanel final : public QuietPanel {
 public:
  MeanwhilePanel(int atStep, std::function<void(const std::set<std::string>&)> meanwhile)
      : atStep_(atStep), meanwhile_(std::move(meanwhile)) {}
  void ShowStep(std::string_view, std::string_view source, std::string_view) override {
    shown_.insert(std::string(source));
    if (shown_.size() == static_cast<size_t>(atStep_)) meanwhile_(shown_);
  }

 private:
  int atStep_;
  std::function<void(const std::set<std::string>&)> meanwhile_;
  std::set<std::string> shown_;
};

// While a long copy or move goes on in one directory (its listing kept as the copy
// changes the directory), another program changes files ahead of it: a source file
// grows and gets another date, a target appears under the name a later file takes, a
// new source file appears. Each is seen as it is then.
TEST_F(CopyEngine, ChangesByAnotherProgramDuringALongCopyAreSeen) {
  for (CopyOp op : {CopyOp::Copy, CopyOp::Move}) {
    Start("");
    for (int i = 0; i < 300; ++i) T().write("SRC/F" + std::to_string(1000 + i) + ".TXT", std::to_string(i));
    T().mkdir("OUT/SRC");
    std::string grown, taken;
    // A third of the way through, on two files the copy has not come to yet.
    MeanwhilePanel panel(100, [&](const std::set<std::string>& shown) {
      for (int i = 0; i < 300 && taken.empty(); ++i) {
        const std::string name = "F" + std::to_string(1000 + i) + ".TXT";
        if (shown.count("C:\\SRC\\" + name)) continue;
        (grown.empty() ? grown : taken) = name;
      }
      EXPECT_EQ(Shell("printf ' grown' >> '" + Host("SRC/" + grown) + "' && touch -d '2001-02-03 04:05:06' '" +
                      Host("SRC/" + grown) + "' && printf 'old' > '" + Host("OUT/SRC/" + taken) +
                      "' && printf 'new' > '" + Host("SRC/NEW.TXT") + "' && cp -a '" + Host("SRC/" + grown) + "' '" +
                      Host("REF/" + grown) + "'"),
                "");
    });
    Shell("cp -a '" + Host("SRC") + "' '" + Host("REF") + "'");
    CopyRun run = RunWith(kMethodBuffered, kOverwriteAlways);
    run.panel = &panel;
    DoCopy("C:\\", "SRC", "C:\\OUT\\", "*.*", op, run);
    ASSERT_FALSE(taken.empty());
    // The names were taken at the start: the new file waits for the next command.
    EXPECT_EQ(run.copied, 300);
    EXPECT_EQ(run.failed, 0);
    EXPECT_EQ(run.overwritten, 1);  // the target that appeared, replaced as the mode says
    EXPECT_EQ(T().read("OUT/SRC/" + grown), std::to_string(std::stoi(grown.substr(1, 4)) - 1000) + " grown");
    EXPECT_EQ(Shell("find '" + Host("OUT/SRC/" + grown) + "' -printf '%TY-%Tm-%Td %TH:%TM'"), "2001-02-03 04:05");
    EXPECT_EQ(Shell("diff -r '" + Host("REF") + "' '" + Host("OUT/SRC") + "'"), "");
    EXPECT_FALSE(T().exists("OUT/SRC/NEW.TXT"));
    // A move leaves the one file it did not take, and so its directory.
    if (op == CopyOp::Move) EXPECT_EQ(Shell("ls '" + Host("SRC") + "'"), "NEW.TXT\n");
    else EXPECT_EQ(Shell("diff -r '" + Host("REF") + "' '" + Host("SRC") + "' | grep -v NEW.TXT"), "\n[exit 256]");
    EXPECT_FALSE(SawText("Error"));
  }
}

}  // namespace

namespace {

// A face of the copy panel under which another program acts while a file's data goes:
// at the first sign of progress of the copy.
class DuringDataPanel final : public QuietPanel {
 public:
  explicit DuringDataPanel(std::function<void()> meanwhile) : meanwhile_(std::move(meanwhile)) {}
  void ShowFileProgress(int64_t, int64_t, int) override { Once(); }
  void ShowClock() override { Once(); }

 private:
  void Once() {
    if (meanwhile_) std::exchange(meanwhile_, nullptr)();
  }
  std::function<void()> meanwhile_;
};

// Another program puts a file of the same length under the source's name while the
// copy reads the first: the copy made is of a file no longer under that name, so it is
// no copy (the error is given up with Continue), nothing lands, and a move deletes
// neither file.
TEST_F(CopyEngine, ASourceReplacedDuringItsCopyIsNoCopy) {
  for (int method : {kMethodRaw, kMethodBuffered, kMethodLongNames}) {
    for (CopyOp op : {CopyOp::Copy, CopyOp::Move}) {
      Start("\"c\"\n");
      T().write("SRC/A.DAT", std::string(5000, 'a'));
      T().write("NEWER", std::string(5000, 'b'));
      T().mkdir("OUT");
      // (Another drive letter: a move on one drive is a rename.)
      setenv("NX_DRIVES", ("C=" + T().root() + ";E=" + Host("OUT")).c_str(), 1);
      StartServices();
      DuringDataPanel panel([&] { EXPECT_EQ(Shell("mv '" + Host("NEWER") + "' '" + Host("SRC/A.DAT") + "'"), ""); });
      CopyRun run = RunWith(method, kOverwriteAlways);
      run.panel = &panel;
      DoCopy("C:\\SRC\\", "A.DAT", "E:\\", "*.*", op, run);
      const std::string what = std::to_string(method) + " " + std::string(CopyOpWord(op));
      EXPECT_EQ(run.copied, 0) << what;
      EXPECT_EQ(run.failed, 1) << what;
      EXPECT_EQ(Shell("ls -A '" + Host("OUT") + "'"), "") << what;
      EXPECT_EQ(T().read("SRC/A.DAT"), std::string(5000, 'b')) << what;
      EXPECT_TRUE(SawText("Error copying")) << what;
    }
  }
}

// The same, answered with Retry: the retry copies the file now under the name.
TEST_F(CopyEngine, ARetryAfterTheSourceWasReplacedCopiesTheNewFile) {
  for (int method : {kMethodRaw, kMethodBuffered, kMethodLongNames}) {
    Start("r\n");
    T().write("SRC/A.DAT", std::string(5000, 'a'));
    T().write("NEWER", std::string(5000, 'b'));
    T().mkdir("OUT");
    DuringDataPanel panel([&] { EXPECT_EQ(Shell("mv '" + Host("NEWER") + "' '" + Host("SRC/A.DAT") + "'"), ""); });
    CopyRun run = RunWith(method, kOverwriteAlways);
    run.panel = &panel;
    DoCopy("C:\\SRC\\", "A.DAT", "C:\\OUT\\", "*.*", CopyOp::Copy, run);
    EXPECT_TRUE(SawText("Error copying")) << method;
    EXPECT_EQ(run.copied, 1) << method;
    EXPECT_EQ(run.failed, 0) << method;
    EXPECT_EQ(T().read("OUT/A.DAT"), std::string(5000, 'b')) << method;
    EXPECT_EQ(Shell("ls -A '" + Host("OUT") + "'"), "A.DAT\n") << method;
  }
}

}  // namespace

namespace {

// The temporary names the next copies take are held by other entries (a FIFO, a link
// to nowhere, a directory, a file): each copy goes on to a free name, and what holds
// the others stays as it was (no name the copy did not make is ever deleted). A copy
// over an existing file goes through a temporary name; a new one is made under its
// own name and passes them by.
TEST_F(CopyEngine, TemporaryNamesHeldByOthersArePassedOverAndKept) {
  struct Case {
    int method;
    bool link;  // the source is a link, copied as a link
  } cases[] = {{kMethodRaw, false}, {kMethodBuffered, false}, {kMethodLongNames, false}, {kMethodBuffered, true}};
  for (bool existing : {true, false})
  for (const Case& c : cases) {
    Start("c\n");
    const std::string what = std::to_string(c.method) + (c.link ? " link" : "") + (existing ? " over a file" : "");
    T().write("SRC/A.DAT", std::string(3000, 'a'));
    if (c.link) ASSERT_EQ(symlink(Host("SRC/A.DAT").c_str(), Host("SRC/L.DAT").c_str()), 0);
    T().mkdir("OUT");
    if (existing) T().write(c.link ? "OUT/L.DAT" : "OUT/A.DAT", "old");
    // The names come one after another: the next ones are those after this one.
    const std::string taken = NextTemporaryNameIn("C:\\OUT\\");
    const unsigned first = static_cast<unsigned>(std::stoul(taken.substr(taken.size() - 10, 6), nullptr, 16));
    std::vector<std::string> held;
    for (unsigned i = 1; i <= 4; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "~X%06X.$$$", (first + i) & 0xFFFFFF);
      held.push_back(Host("OUT/" + std::string(name)));
    }
    ASSERT_EQ(mkfifo(held[0].c_str(), 0644), 0);
    ASSERT_EQ(symlink("nowhere", held[1].c_str()), 0);
    ASSERT_TRUE(fs::create_directory(held[2]));
    T().write("OUT/" + fs::path(held[3]).filename().string(), "another's");
    CopyRun run = RunWith(c.method, kOverwriteAlways);
    DoCopy("C:\\SRC\\", c.link ? "L.DAT" : "A.DAT", "C:\\OUT\\", "*.*", CopyOp::Copy, run);
    EXPECT_EQ(run.copied, 1) << what;
    EXPECT_EQ(run.failed, 0) << what;
    EXPECT_EQ(run.overwritten, existing ? 1 : 0) << what;
    EXPECT_FALSE(SawText("Error")) << what;
    if (c.link) EXPECT_EQ(Shell("readlink '" + Host("OUT/L.DAT") + "'"), Host("SRC/A.DAT") + "\n") << what;
    else EXPECT_EQ(T().read("OUT/A.DAT"), std::string(3000, 'a')) << what;
    struct stat st;
    EXPECT_TRUE(lstat(held[0].c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) << what;
    EXPECT_EQ(Shell("readlink '" + held[1] + "'"), "nowhere\n") << what;
    EXPECT_TRUE(fs::is_directory(held[2])) << what;
    EXPECT_EQ(T().read("OUT/" + fs::path(held[3]).filename().string()), "another's") << what;
    // Besides them, only the copy.
    EXPECT_EQ(Shell("ls -A '" + Host("OUT") + "' | wc -l"), "5\n") << what;
  }
}

}  // namespace

namespace {

// A face of the copy panel under which another program acts at a step of the file's
// copy: as the step is shown (before the new file is made) or at the first sign of
// progress of its data; with `abort`, the abort question is answered with yes once the
// data has begun to go.
class ActingPanel final : public QuietPanel {
 public:
  std::function<void()> atStep, duringData;
  bool abort = false;
  void ShowStep(std::string_view, std::string_view, std::string_view) override {
    if (atStep) std::exchange(atStep, nullptr)();
  }
  void ShowFileProgress(int64_t, int64_t, int) override { DuringData(); }
  void ShowClock() override { DuringData(); }
  bool AskAbort(std::string_view, int64_t) override { return abort && dataSeen_; }

 private:
  void DuringData() {
    dataSeen_ = true;
    if (duringData) std::exchange(duringData, nullptr)();
  }
  bool dataSeen_ = false;
};

struct NewFileCase {
  int method;
  const char* source;  // under SRC
  const char* target;  // the name the copy makes under OUT
};
const NewFileCase kNewFileCases[] = {
    {kMethodBuffered, "BIG.DAT", "BIG.DAT"},
    {kMethodRaw, "BIG.DAT", "BIG.DAT"},
    {kMethodLongNames, "Big data file.dat", "Big data file.dat"},
};

// A copy to a name that is no file yet writes the file under that name (no temporary
// and no rename). Whatever stops it there (a full disk or a write limit, ESC, a copy
// that came out short) deletes what it wrote: nothing is left under the name, and a
// move keeps its source.
TEST_F(CopyEngine, ACopyOfANewFileThatFailsLeavesNothing) {
  const std::string big(6 << 20, 'n');
  enum class Fault { WriteLimit, Escape, SourceReplaced };
  for (const NewFileCase& c : kNewFileCases)
    for (Fault fault : {Fault::WriteLimit, Fault::Escape, Fault::SourceReplaced})
      for (CopyOp op : {CopyOp::Copy, CopyOp::Move}) {
        // The buffered copies ask about the block first (given up), then every copy
        // about the file (Continue).
        Start(fault == Fault::Escape ? "" : c.method == kMethodRaw || fault == Fault::SourceReplaced ? "\"c\"\n"
                                                                                                   : "\"a\"\n\"c\"\n");
        const std::string what = std::to_string(c.method) + " " + std::to_string(static_cast<int>(fault)) + " " +
                                 std::string(CopyOpWord(op));
        T().write(std::string("SRC/") + c.source, big);
        T().write("NEWER", big);
        T().mkdir("OUT");
        // (Another drive letter: a move on one drive is a rename.)
        setenv("NX_DRIVES", ("C=" + T().root() + ";E=" + Host("OUT")).c_str(), 1);
        StartServices();
        ActingPanel panel;
        panel.abort = fault == Fault::Escape;
        if (fault == Fault::SourceReplaced)
          panel.duringData = [&] { EXPECT_EQ(Shell("mv '" + Host("NEWER") + "' '" + Host(std::string("SRC/") + c.source) + "'"), ""); };
        CopyRun run = RunWith(c.method, kOverwriteAlways);
        run.panel = &panel;
        const std::string source = c.method == kMethodLongNames ? ShortPathOf(std::string("C:\\SRC\\") + c.source)
                                                                : std::string("C:\\SRC\\") + c.source;
        const std::string name = source.substr(source.rfind('\\') + 1);
        if (fault == Fault::WriteLimit) WithWriteLimit(4 << 20, [&] { DoCopy("C:\\SRC\\", name, "E:\\", "*.*", op, run); });
        else DoCopy("C:\\SRC\\", name, "E:\\", "*.*", op, run);
        EXPECT_EQ(Shell("ls -A '" + Host("OUT") + "'"), "") << what;
        EXPECT_EQ(T().read(std::string("SRC/") + c.source), big) << what;
        EXPECT_EQ(run.copied, 0) << what;
        if (fault == Fault::Escape) EXPECT_EQ(run.overwriteMode, kAborted) << what;
        else EXPECT_TRUE(SawText("Error copying")) << what;
      }
}

// Another program takes the new file's name: before the copy makes it (between the
// look that found the name free and the create), or while its data goes (the file the
// copy made moved away and another put in its place) and the copy is then stopped. The
// other program's file is never written or deleted; the first is asked about as an
// error (given up with Continue).
TEST_F(CopyEngine, ANameAnotherProgramTakesFromANewCopyIsLeftToIt) {
  for (const NewFileCase& c : kNewFileCases)
    for (bool beforeTheCreate : {true, false}) {
      Start(beforeTheCreate ? "\"c\"\n" : "");
      const std::string what = std::to_string(c.method) + (beforeTheCreate ? " before the create" : " during the data");
      T().write(std::string("SRC/") + c.source, std::string(5000, 'a'));
      T().write("THEIRS", "another's");
      T().mkdir("OUT");
      const std::string target = Host(std::string("OUT/") + c.target);
      const auto takeTheName = [&] { EXPECT_EQ(Shell("mv -f '" + Host("THEIRS") + "' '" + target + "'"), ""); };
      ActingPanel panel;
      if (beforeTheCreate) {
        panel.atStep = takeTheName;
      } else {
        panel.duringData = takeTheName;
        panel.abort = true;
      }
      CopyRun run = RunWith(c.method, kOverwriteAlways);
      run.panel = &panel;
      const std::string source = c.method == kMethodLongNames ? ShortPathOf(std::string("C:\\SRC\\") + c.source)
                                                              : std::string("C:\\SRC\\") + c.source;
      DoCopy("C:\\SRC\\", source.substr(source.rfind('\\') + 1), "C:\\OUT\\", "*.*", CopyOp::Copy, run);
      EXPECT_EQ(T().read(std::string("OUT/") + c.target), "another's") << what;
      EXPECT_EQ(Shell("ls -A '" + Host("OUT") + "'"), std::string(c.target) + "\n") << what;
      EXPECT_EQ(run.copied, 0) << what;
      EXPECT_EQ(run.overwritten, 0) << what;
      if (beforeTheCreate) EXPECT_TRUE(SawText("Error copying")) << what;
      else EXPECT_EQ(run.overwriteMode, kAborted) << what;
    }
}

}  // namespace
