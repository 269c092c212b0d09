// The relaunch loop of NX.BAT cannot spin: the real nx with a file manager that does
// not come back, is missing or broken, and with a command left pending by a session
// that was killed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "tests/host/shell/nx_run.h"

namespace {

namespace fs = std::filesystem;
using nxtest::Read;
using nxtest::RunNx;
using nxtest::Write;

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// A tree whose NX.BAT names the home directory as the file manager writes it. The
// session's files are in session/ (nx is started inside that session).
struct Relaunch : nxtest::Tree {
  std::string idle, pending;  // the two forms of NX.BAT; `pending` appends to RAN.TXT
  fs::path session = root / "session";
  std::map<std::string, std::string> Env(std::map<std::string, std::string> extra = {}) const {
    extra["NX_SESSION_DIR"] = session.string();
    return extra;
  }
  Relaunch() {
    fs::create_directories(session);
    auto cd = RunNx(*this, {"/C", "CD"}, {}, home);
    const std::string homeDos = cd.out.substr(0, cd.out.find('\r'));
    EXPECT_FALSE(homeDos.empty()) << cd.err;
    idle = "@ECHO OFF\r\n:LOOP\r\n" + homeDos + "\\NX4MAIN RUN %1 %2\r\n";
    pending = "@ECHO OFF\r\n:LOOP\r\n" + homeDos + "\\NX4MAIN SET %1 %2\r\nECHO ran>>RAN.TXT\r\nGOTO LOOP\r\n";
    Write(home / "idle.txt", idle, false);
    Write(home / "pending.txt", pending, false);
    Write(session / "NX.BAT", idle, false);
  }
  // A stand-in for the file manager: each start is counted in runs.txt; `script` is
  // shell text run with $n the number of this start (the system's own programs get PATH in
// DOS form, so host tools are named by their paths).
  void FileManager(const std::string& script) {
    nxtest::MakeExecutable(home / "NX4MAIN.EXE",
                           "#!/bin/sh\n"
                           "echo \"$*\" >> \"$NX_HOME/runs.txt\"\n"
                           "n=0; while read -r l; do n=$((n + 1)); done < \"$NX_HOME/runs.txt\"\n" +
                               script);
  }
};

// The first start leaves a command to run (as RunOutside does); every later start fails
// the way the case says. (After six starts the stand-in gives up itself, so that a loop
// that spins still ends.)
TEST(RelaunchWatch, APendingCommandRunsOnceAndNxStopsAfterTwoFailures) {
  struct Case {
    const char* what;
    const char* failure;
    const char* reported;
  } cases[] = {
      {"an error exit", "exit 3", "exit code 3"},
      {"killed", "kill -KILL $$", "signal 9"},
      {"a crash", "kill -SEGV $$", "signal 11"},
  };
  for (const Case& c : cases) {
    Relaunch t;
    t.FileManager(std::string("if [ $n -eq 1 ]; then /bin/cp \"$NX_HOME/pending.txt\" \"$NX_SESSION_DIR/NX.BAT\"; exit 0; fi\n") +
                  "if [ $n -ge 6 ]; then /bin/cp \"$NX_HOME/idle.txt\" \"$NX_SESSION_DIR/NX.BAT\"; exit 0; fi\n" + c.failure + "\n");
    auto r = RunNx(t, {"NOMOUSE"}, t.Env());
    EXPECT_EQ(Read(t.work / "RAN.TXT"), "ran\r\n") << c.what << ": the pending command ran once only\n" << r.err;
    EXPECT_EQ(Lines(Read(t.home / "runs.txt")), 3u) << c.what << ": started, then twice more";
    EXPECT_NE(r.code, 0) << c.what;
    EXPECT_TRUE(Holds(r.err, "did not come back twice in a row (")) << c.what << "\n" << r.err;
    EXPECT_TRUE(Holds(r.err, c.reported)) << c.what << "\n" << r.err;
    EXPECT_EQ(Read(t.session / "NX.BAT"), t.idle) << c.what << ": nothing is left pending";
  }
}

TEST(RelaunchWatch, OneFailureStartsTheFileManagerAgain) {
  Relaunch t;
  t.FileManager(
      "if [ $n -eq 1 ]; then /bin/cp \"$NX_HOME/pending.txt\" \"$NX_SESSION_DIR/NX.BAT\"; exit 0; fi\n"
      "if [ $n -eq 2 ]; then kill -KILL $$; fi\n"
      "/bin/cp \"$NX_HOME/idle.txt\" \"$NX_SESSION_DIR/NX.BAT\"\n");
  auto r = RunNx(t, {"NOMOUSE"}, t.Env());
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Read(t.work / "RAN.TXT"), "ran\r\n");
  // Started afresh after it was killed: RUN, not SET.
  EXPECT_EQ(Read(t.home / "runs.txt"), "RUN NOMOUSE\nSET NOMOUSE\nRUN NOMOUSE\n");
  EXPECT_TRUE(Holds(r.err, "did not come back (ended by signal 9")) << r.err;
}

TEST(RelaunchWatch, AMissingOrBrokenFileManagerEndsNxWithAnError) {
  struct Case {
    const char* what;
    const char* program;  // nullptr: no NX4MAIN.EXE at all
  } cases[] = {
      {"missing", nullptr},
      {"not a program of this machine", "MZ\x90\x00garbage"},
      {"ends at once with an error", "#!/bin/sh\nexit 1\n"},
  };
  for (const Case& c : cases) {
    Relaunch t;
    if (c.program) nxtest::MakeExecutable(t.home / "NX4MAIN.EXE", c.program);
    // (The EXIT ends a loop that would spin.)
    std::string pending = t.pending;
    pending.insert(pending.find("GOTO LOOP"), "IF EXIST RAN.TXT EXIT\r\n");
    Write(t.session / "NX.BAT", pending, false);
    auto r = RunNx(t, {}, t.Env());
    EXPECT_NE(r.code, 0) << c.what << "\n" << r.err;
    EXPECT_TRUE(Holds(r.err, "did not come back twice in a row")) << c.what << "\n" << r.err;
    EXPECT_FALSE(fs::exists(t.work / "RAN.TXT")) << c.what << ": the pending command is not run";
    EXPECT_EQ(Read(t.session / "NX.BAT"), t.idle) << c.what;
  }
}

// A session killed while a command was pending: the next nx starts from the idle form
// and says so; the real file manager then starts afresh and quits with ALT+Q.
TEST(RelaunchWatch, AFreshNxDropsTheCommandOfAKilledSession) {
  Relaunch t;
  nxtest::CopyInstallation(t.home);
  Write(t.session / "NX.BAT", t.pending, false);
  Write(t.root / "keys", "ALT+Q\n", false);
  auto r = RunNx(t, {"NOMOUSE"},
                 t.Env({{"NX_KEYS", (t.root / "keys").string()},
                        {"NX_SCREEN", (t.root / "screens").string()},
                        {"NX_KEYS_STATE", (t.root / "state").string()}}));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Holds(r.err, "the last session ended abnormally")) << r.err;
  EXPECT_FALSE(fs::exists(t.work / "RAN.TXT"));
  EXPECT_EQ(Read(t.session / "NX.BAT"), t.idle);
  // A fresh start, not a re-entry (which would wait for a key after the command).
  EXPECT_FALSE(Holds(Read(t.root / "screens"), "*any key*"));
}

// The regular files of a directory, each with a digest of its bytes. (The lock file of
// the shared files is left out: root can make it even in a read-only directory.)
std::map<std::string, size_t> FilesOf(const fs::path& dir) {
  std::map<std::string, size_t> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file() && entry.path().filename() != ".nx4-lock") {
      files[entry.path().filename()] = std::hash<std::string>{}(Read(entry.path()));
    }
  }
  return files;
}

constexpr auto kWriteBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

// A home directory that cannot be written (the session's own files are elsewhere): the
// file manager says at start what cannot be saved, works, and changes no file there.
TEST(ReadOnlyHome, TheFileManagerSaysWhatCannotBeSavedAndChangesNothing) {
  Relaunch t;
  for (const auto& entry : fs::directory_iterator(NX_HOME_BUILD)) {
    fs::copy(entry.path(), t.home / entry.path().filename(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  const auto before = FilesOf(t.home);
  for (const auto& entry : fs::directory_iterator(t.home)) fs::permissions(entry.path(), kWriteBits, fs::perm_options::remove);
  fs::permissions(t.home, kWriteBits, fs::perm_options::remove);
  Write(t.root / "keys", "snap start\nSPACE\nS\nENTER\nALT+Q\n", false);
  auto r = RunNx(t, {"NOMOUSE"},
                 t.Env({{"NX_KEYS", (t.root / "keys").string()},
                        {"NX_SCREEN", (t.root / "screens").string()},
                        {"NX_KEYS_STATE", (t.root / "state").string()}}));
  fs::permissions(t.home, kWriteBits, fs::perm_options::add);
  EXPECT_EQ(r.code, 0) << r.err;
  const std::string screens = Read(t.root / "screens");
  const size_t start = screens.find("snap start");
  ASSERT_NE(start, std::string::npos) << screens.substr(0, 3000);
  EXPECT_TRUE(Holds(screens.substr(start, 4000), "HOME cannot be written:")) << screens.substr(start, 4000);
  EXPECT_TRUE(Holds(screens.substr(start, 4000), "are not saved")) << screens.substr(start, 4000);
  EXPECT_EQ(FilesOf(t.home), before);
}

// When the session's own directory cannot be written either, nothing can work: nx says
// which directory at once, ends with an error and changes nothing.
TEST(ReadOnlyHome, NxStopsWhenTheSessionFilesCannotBeWritten) {
  Relaunch t;
  fs::remove(t.home / "NX.BAT");
  for (const auto& entry : fs::directory_iterator(NX_HOME_BUILD)) {
    fs::copy(entry.path(), t.home / entry.path().filename(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  const auto before = FilesOf(t.home), sessionBefore = FilesOf(t.session);
  fs::permissions(t.session, kWriteBits, fs::perm_options::remove);
  Write(t.root / "keys", "ALT+Q\n", false);
  auto r = RunNx(t, {"NOMOUSE"}, t.Env({{"NX_KEYS", (t.root / "keys").string()}, {"NX_SCREEN", (t.root / "screens").string()}}));
  fs::permissions(t.session, kWriteBits, fs::perm_options::add);
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_TRUE(Holds(r.err, t.session.string() + " cannot be written")) << r.err;
  EXPECT_EQ(FilesOf(t.session), sessionBefore);
  EXPECT_EQ(FilesOf(t.home), before);
}

}  // namespace
