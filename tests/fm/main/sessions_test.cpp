// Several sessions on one home directory at once, as a user with several terminals
// runs them: the real programs (nx, NX4MAIN) with keys from a script, every session in
// a directory of its own, all of them running commands and saving settings at the same
// time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/host/shell/nx_run.h"

namespace {

namespace fs = std::filesystem;
using nxtest::Read;
using nxtest::Write;

// An installation in home/ (the build's programs and shipped files, commands coming
// back at once) and a directory work/S<n> for each session.
struct Installation : nxtest::Tree {
  Installation() {
    nxtest::CopyInstallation(home);
    SetShipped("Pause After Execution", "0");
  }
  // Changes a value the shipped configuration file holds.
  void SetShipped(const std::string& key, const std::string& value) {
    std::string config = Read(home / "NX4.CFG");
    const size_t at = config.find("\n" + key + "=");
    ASSERT_NE(at, std::string::npos) << key;
    config.replace(at + 1, config.find('\r', at) - at - 1, key + "=" + value);
    Write(home / "NX4.CFG", config, false);
  }
  fs::path Dir(int n) const { return work / ("S" + std::to_string(n)); }

  // Starts nx for session n in work/S<n>, in a process group of its own (what a
  // terminal would kill), with the key script `keys`.
  pid_t Start(int n, const std::string& keys) {
    const fs::path dir = Dir(n);
    fs::create_directories(dir);
    const std::string tag = "session" + std::to_string(n);
    Write(root / (tag + ".keys"), keys, false);
    std::map<std::string, std::string> vars{{"PATH", (root / "bin").string() + ":/usr/bin:/bin"},
                                            {"NX_HOME", home.string()},
                                            {"HOME", root.string()},
                                            {"TMPDIR", root.string()},
                                            {"NX_KEYS", (root / (tag + ".keys")).string()},
                                            {"NX_SCREEN", (root / (tag + ".screens")).string()},
                                            {"NX_CLOCK", "2026-12-22 10:00:00"}};
    std::vector<std::string> env;
    for (const auto& [k, v] : vars) env.push_back(k + "=" + v);
    const std::string out = (root / (tag + ".out")).string();
    pid_t pid = fork();
    if (pid == 0) {
      setpgid(0, 0);
      int null = open("/dev/null", O_RDONLY);
      int log = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(null, 0);
      dup2(log, 1);
      dup2(log, 2);
      if (chdir(dir.c_str()) != 0) _exit(126);
      std::vector<char*> a{const_cast<char*>("nx"), const_cast<char*>("NOMOUSE"), nullptr};
      std::vector<char*> e;
      for (auto& s : env) e.push_back(s.data());
      e.push_back(nullptr);
      execve(NX_BIN_BUILD "/nx", a.data(), e.data());
      _exit(127);
    }
    setpgid(pid, pid);
    return pid;
  }
  // The exit code of session n's nx, and its output when it failed.
  int Wait(pid_t pid, int n) {
    int status = 0;
    waitpid(pid, &status, 0);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code != 0) ADD_FAILURE() << "session " << n << " ended with " << code << ":\n" << SessionOutput(n);
    return code;
  }
  std::string SessionOutput(int n) { return Read(root / ("session" + std::to_string(n) + ".out")); }
  // The session directories under TMPDIR.
  std::vector<fs::path> SessionDirectories() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(root))
      if (entry.path().filename().string().starts_with("nx-")) found.push_back(entry.path());
    return found;
  }
};

// The key script of a session: `count` commands, each appending "S<n> C<i>" to RAN.TXT
// of the directory it runs in, and the session's own directory secured after `secureAt`
// commands (a setting of the shared configuration file); ALT+Q at the end.
std::string Commands(int n, int count, int secureAt) {
  std::string keys;
  for (int i = 1; i <= count; ++i) {
    keys += "X\n\"ECHO S" + std::to_string(n) + " C" + std::to_string(i) + " >> RAN.TXT\"\nENTER\n";
    if (i == secureAt) keys += "CTRL+ALT+S\nDOWN\nENTER\n";
  }
  return keys + "ALT+Q\n";
}

std::string Expected(int n, int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "S" + std::to_string(n) + " C" + std::to_string(i) + " \r\n";
  return text;
}

// The "[Secure Paths]" keys of the configuration file that name a session's directory.
std::vector<std::string> SecuredSessions(const std::string& config) {
  std::vector<std::string> found;
  bool inside = false;
  size_t from = 0;
  while (from < config.size()) {
    size_t end = config.find("\r\n", from);
    if (end == std::string::npos) end = config.size();
    const std::string line = config.substr(from, end - from);
    from = end + 2;
    if (line.starts_with("[")) inside = line == "[Secure Paths]";
    const size_t slash = line.rfind('\\');
    if (inside && slash != std::string::npos && line.ends_with("=YES")) found.push_back(line.substr(slash + 1, line.size() - slash - 5));
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Eight sessions, fifty commands each, all at once: every command ran once, in its own
// session's directory and nowhere else; every session's setting is in the configuration
// file and every command in the shared log; nothing of the sessions is left behind.
TEST(Sessions, ManyAtOnceOnOneHome) {
  Installation t;
  t.SetShipped("Keep Log", "1");
  constexpr int kSessions = 8, kCommands = 50;
  std::vector<pid_t> pids;
  for (int n = 0; n < kSessions; ++n) pids.push_back(t.Start(n, Commands(n, kCommands, 10 + 3 * n)));
  for (int n = 0; n < kSessions; ++n) t.Wait(pids[static_cast<size_t>(n)], n);
  std::vector<std::string> expectedSecured;
  for (int n = 0; n < kSessions; ++n) {
    EXPECT_EQ(Read(t.Dir(n) / "RAN.TXT"), Expected(n, kCommands)) << "session " << n;
    expectedSecured.push_back("S" + std::to_string(n));
  }
  const std::string config = Read(t.home / "NX4.CFG");
  EXPECT_EQ(SecuredSessions(config), expectedSecured) << config;
  EXPECT_NE(config.find("[History]\r\n"), std::string::npos);
  const std::string log = Read(t.home / "NX4.LOG");
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), kSessions * kCommands);
  for (int n = 0; n < kSessions; ++n) {
    for (int i = 1; i <= kCommands; ++i) {
      const std::string line = " : Executed command ECHO S" + std::to_string(n) + " C" + std::to_string(i) + " >> RAN.TXT\r\n";
      EXPECT_NE(log.find(line), std::string::npos) << line;
    }
  }
  // Nothing of a session in the home directory, no session directory left.
  for (const auto& entry : fs::directory_iterator(t.home)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "NX4.CFG" || name == "NX4.LOG" || name == ".nx4-lock" ||
                fs::exists(fs::path(NX_HOME_BUILD) / name))
        << name;
  }
  EXPECT_EQ(t.SessionDirectories(), std::vector<fs::path>{});
}

// A session killed in the middle of a command: the others go on unharmed, and the next
// fresh start removes the killed session's directory and no running session's.
TEST(Sessions, KilledSessionIsCleanedUpAndHarmsNoOther) {
  Installation t;
  fs::create_directories(t.root / "bin");
  // The killed session's command says it started and waits; the long session's waits
  // until it is let go.
  nxtest::MakeExecutable(t.root / "bin" / "slowcmd", "#!/bin/sh\necho started > STARTED\nexec sleep 120\n");
  nxtest::MakeExecutable(t.root / "bin" / "holdcmd",
                         "#!/bin/sh\necho held > HELD\nwhile [ ! -e \"$1\" ]; do sleep 0.05; done\n");
  const std::string release = (t.root / "RELEASE").string();
  constexpr int kKilled = 0, kLong = 1, kCommands = 20;
  pid_t killed = t.Start(kKilled, "X\n\"ECHO S0 C1 >> RAN.TXT\"\nENTER\nX\n\"slowcmd\"\nENTER\nALT+Q\n");
  pid_t held = t.Start(kLong, "X\n\"ECHO S1 C1 >> RAN.TXT\"\nENTER\nX\n\"holdcmd " + release +
                                  "\"\nENTER\nX\n\"ECHO S1 C2 >> RAN.TXT\"\nENTER\nALT+Q\n");
  std::vector<pid_t> others;
  for (int n = 2; n < 5; ++n) others.push_back(t.Start(n, Commands(n, kCommands, 5)));

  while (!fs::exists(t.Dir(kKilled) / "STARTED") || !fs::exists(t.Dir(kLong) / "HELD")) usleep(20000);
  kill(-killed, SIGKILL);
  int status = 0;
  waitpid(killed, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  for (int n = 2; n < 5; ++n) {
    t.Wait(others[static_cast<size_t>(n - 2)], n);
    EXPECT_EQ(Read(t.Dir(n) / "RAN.TXT"), Expected(n, kCommands)) << "session " << n;
  }
  EXPECT_EQ(Read(t.Dir(kKilled) / "RAN.TXT"), Expected(kKilled, 1));

  // Left: the killed session's directory and the held one's.
  auto left = t.SessionDirectories();
  ASSERT_EQ(left.size(), 2u);
  const auto isKilled = [&](const fs::path& dir) { return Read(dir / "lock") == std::to_string(killed) + "\n"; };
  const auto killedDir = std::find_if(left.begin(), left.end(), isKilled);
  ASSERT_NE(killedDir, left.end());
  const fs::path heldDir = left[killedDir == left.begin() ? 1 : 0];
  EXPECT_TRUE(fs::exists(*killedDir / "NX.BAT"));

  // A fresh start removes the directory of the killed session only.
  auto fresh = nxtest::RunNx(t, {"/C", "ECHO fresh"}, {}, t.Dir(2));
  EXPECT_EQ(fresh.out, "fresh\r\n") << fresh.err;
  EXPECT_FALSE(fs::exists(*killedDir));
  EXPECT_TRUE(fs::exists(heldDir / "NX.BAT"));

  // The held session goes on: its command ends, the next one runs in its directory.
  Write(release, "go\n");
  t.Wait(held, kLong);
  EXPECT_EQ(Read(t.Dir(kLong) / "RAN.TXT"), Expected(kLong, 2));
  EXPECT_EQ(t.SessionDirectories(), std::vector<fs::path>{});
}

// A file manager started from a command of a running session is a session of its own:
// it runs its commands and quits, and the outer session then goes on with its own. An
// nx told of a session directory that is gone (an ended session's) makes its own.
TEST(Sessions, NestedFileManagerIsASessionOfItsOwn) {
  Installation t;
  fs::create_directories(t.root / "bin");
  nxtest::MakeExecutable(t.root / "bin" / "nxnested", std::string("#!/bin/sh\nexec ") + NX_BIN_BUILD + "/nx \"$@\"\n");
  // The nested file manager takes the next keys of the same script.
  pid_t outer = t.Start(0,
                        "X\n\"nxnested NOMOUSE\"\nENTER\n"
                        "X\n\"ECHO inner >> RAN.TXT\"\nENTER\nALT+Q\n"
                        "X\n\"ECHO outer >> RAN.TXT\"\nENTER\nALT+Q\n");
  t.Wait(outer, 0);
  EXPECT_EQ(Read(t.Dir(0) / "RAN.TXT"), "inner \r\nouter \r\n");
  EXPECT_EQ(t.SessionDirectories(), std::vector<fs::path>{});

  Write(t.root / "keys", "ALT+Q\n", false);
  auto r = nxtest::RunNx(t, {"NOMOUSE"},
                         {{"NX_SESSION_DIR", (t.root / "gone").string()},
                          {"NX_KEYS", (t.root / "keys").string()},
                          {"NX_SCREEN", (t.root / "screens").string()}});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(fs::exists(t.root / "gone"));
  EXPECT_EQ(t.SessionDirectories(), std::vector<fs::path>{});
}

}  // namespace
