// The configuration file on disk, in a home directory of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "common/command_line.h"
#include "common/config.h"
#include "common/dos_services.h"
#include "tests/home_sandbox.h"

namespace {

std::string HostFile(const std::string& name) { return nxtest::HomeSandbox() + "/" + name; }

void Put(const std::string& name, const std::string& text) { std::ofstream(HostFile(name), std::ios::binary) << text; }

std::string Get(const std::string& name) {
  std::ifstream in(HostFile(name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& name) { return access(HostFile(name).c_str(), F_OK) == 0; }

TEST(ConfigFile, MissingFileReadsEmptyAndIsNeverCreated) {
  NX_IN_HOME_SANDBOX();
  StartServices();
  EXPECT_EQ(ConfigGet("editor", "General"), "");
  std::vector<std::string> list;
  EXPECT_EQ(ConfigReadSection("History", list, 10), 0);
  EXPECT_FALSE(IsSecured("C:\\"));
  EXPECT_EQ(ConfigSet("General", "editor", "vi"), 0);
  EXPECT_EQ(ConfigWriteSection("History", {"dir"}, 1), 0);
  EXPECT_FALSE(Exists("NX4.CFG"));
}

TEST(ConfigFile, SoundsEnabledUnderNosound) {
  NX_IN_HOME_SANDBOX();
  StartServices();
  Put("NX4.CFG", "[Sounds]\r\nSounds Enabled=1\r\n");
  SetCommandLine("RUN");
  EXPECT_EQ(ConfigGet("Sounds Enabled", "Sounds"), "1");
  SetCommandLine("run nosound");
  EXPECT_EQ(ConfigGet("Sounds Enabled", "Sounds"), "0");
  EXPECT_EQ(ConfigGet("sounds enabled", "Sounds"), "1");  // the override compares exactly
  SetCommandLine("");
}

TEST(ConfigFile, WritesThroughATemporaryFileOfItsOwn) {
  NX_IN_HOME_SANDBOX();
  StartServices();
  Put("NX4.CFG", "[General]\r\neditor=vi\r\n");
  Put("NX4.TMP", "archive list\r\n");  // the archive commands' list file
  EXPECT_EQ(ConfigSet("General", "editor", "nano %F"), 0);
  EXPECT_EQ(ConfigGet("editor", "General"), "nano %F");
  EXPECT_EQ(ConfigWriteSection("History", {"dir", "cls"}, 2), 0);
  std::vector<std::string> list;
  EXPECT_EQ(ConfigReadSection("History", list, 10), 2);
  EXPECT_EQ(Get("NX4.TMP"), "archive list\r\n");
  EXPECT_FALSE(Exists(std::string(kConfigTempName)));
}

TEST(ConfigFile, RefusedAndFailedWritesLeaveTheFileWhole) {
  NX_IN_HOME_SANDBOX();
  StartServices();
  const std::string before = "[General]\r\neditor=vi\r\n";
  Put("NX4.CFG", before);
  EXPECT_EQ(ConfigSet("General", "editor", "vi\r\n[Evil]"), 13);
  EXPECT_EQ(ConfigWriteSection("History", {"a\nb"}, 1), 13);
  EXPECT_EQ(Get("NX4.CFG"), before);
  chmod(HostFile("NX4.CFG").c_str(), 0444);  // read-only: DOS refuses the write
  EXPECT_EQ(ConfigSet("General", "editor", "nano"), 5);
  EXPECT_EQ(Get("NX4.CFG"), before);
  EXPECT_FALSE(Exists(std::string(kConfigTempName)));
}

// The text is read once and kept while the file stays as it was: every change on disk
// shows at the next read, also one of the same length written in place with the old
// date put back, and one made in the same second as the read.
TEST(ConfigFile, KeptUntilTheFileChanges) {
  NX_IN_HOME_SANDBOX();
  StartServices();
  struct Case {
    const char* how;
    std::string shell;  // what changes the file ("%" is its host path)
  } cases[] = {
      {"written in place, the old date put back", "cp -p % %.old && printf '[General]\\r\\neditor=EE\\r\\n' > % && touch -r %.old %"},
      {"replaced by another file", "printf '[General]\\r\\neditor=EE\\r\\n' > %.new && mv %.new %"},
      {"written in place right away", "printf '[General]\\r\\neditor=EE\\r\\n' > %"},
  };
  for (const Case& c : cases) {
    Put("NX4.CFG", "[General]\r\neditor=vi\r\n");
    // Long settled, as a configuration file mostly is.
    ASSERT_EQ(std::system(("touch -d '2020-01-01 10:00:00' '" + HostFile("NX4.CFG") + "'").c_str()), 0);
    EXPECT_EQ(ConfigGet("editor", "General"), "vi");
    EXPECT_EQ(ConfigGet("editor", "General"), "vi");
    std::string command = c.shell;
    const std::string quoted = "'" + HostFile("NX4.CFG") + "'";
    for (size_t at = command.find('%'); at != std::string::npos; at = command.find('%', at + quoted.size()))
      command.replace(at, 1, quoted);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(ConfigGet("editor", "General"), "EE") << c.how;
    EXPECT_EQ(ConfigGet("editor", "General"), "EE") << c.how;
  }
  EXPECT_EQ(ConfigSet("General", "editor", "ZZ"), 0);
  EXPECT_EQ(ConfigGet("editor", "General"), "ZZ");
  std::remove(HostFile("NX4.CFG").c_str());
  EXPECT_EQ(ConfigGet("editor", "General"), "");
}

TEST(ConfigFile, IsSecuredReadsTheFile) {
  NX_IN_HOME_SANDBOX();
  StartServices();
  Put("NX4.CFG", "[Secure Paths]\r\nC:\\DATA=YES/S\r\nC:\\DATA\\OLD=NO\r\n");
  EXPECT_TRUE(IsSecured("C:\\DATA\\"));
  EXPECT_TRUE(IsSecured("C:\\DATA\\NEW"));
  EXPECT_FALSE(IsSecured("C:\\DATA\\OLD"));
  EXPECT_FALSE(IsSecured("C:\\DATABASE"));
}

// A program killed in the middle of a write leaves the old file or the new one.
TEST(ConfigFile, KilledWriterLeavesOldOrNewFile) {
  NX_IN_HOME_SANDBOX();
  StartServices();
  std::string longValue(512 << 10, 'x');  // long enough that a write takes a while
  const std::string a = "[General]\r\nA=" + longValue + "\r\n";
  Put("NX4.CFG", a);
  ASSERT_EQ(ConfigSet("General", "A", "short"), 0);
  const std::string b = Get("NX4.CFG");
  ASSERT_EQ(ConfigSet("General", "A", longValue), 0);
  const std::string a2 = Get("NX4.CFG");  // the normalised form of a
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    pid_t pid = fork();
    if (pid == 0) {
      for (int i = 0;; ++i) ConfigSet("General", "A", i % 2 ? "short" : longValue);
    }
    usleep(500 + random() % 10000);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::string now = Get("NX4.CFG");
    ASSERT_TRUE(now == a2 || now == b) << "round " << round << ": " << now.size() << " bytes";
  }
}

// Sessions on one home directory save settings and list items at the same moment:
// every one of them is in the file afterwards, and no temporary file is left.
TEST(ConfigFile, SessionsSavingAtOnceLoseNothing) {
  NX_IN_HOME_SANDBOX();
  StartServices();
  Put("NX4.CFG", "[General]\r\neditor=vi\r\n[Notes]\r\n");
  constexpr int kSessions = 8, kSaves = 40;
  std::vector<pid_t> children;
  for (int s = 0; s < kSessions; ++s) {
    pid_t pid = fork();
    if (pid == 0) {
      int failed = 0;
      for (int i = 0; i < kSaves; ++i) {
        const std::string mark = std::to_string(s) + "-" + std::to_string(i);
        failed += ConfigSet("Session " + std::to_string(s), "Key " + std::to_string(i), mark) != 0;
        failed += ConfigUpdateSection("Notes", 1000, [&](std::vector<std::string> notes) {
                    notes.push_back("note " + mark);
                    return notes;
                  }) != 0;
      }
      _exit(failed == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<std::string> notes;
  notes.resize(static_cast<size_t>(ConfigReadSection("Notes", notes, 1000)));
  EXPECT_EQ(notes.size(), static_cast<size_t>(kSessions * kSaves));
  for (int s = 0; s < kSessions; ++s) {
    for (int i = 0; i < kSaves; ++i) {
      const std::string mark = std::to_string(s) + "-" + std::to_string(i);
      EXPECT_EQ(ConfigGet("Key " + std::to_string(i), "Session " + std::to_string(s)), mark);
      EXPECT_EQ(std::count(notes.begin(), notes.end(), "note " + mark), 1) << mark;
    }
  }
  EXPECT_EQ(ConfigGet("editor", "General"), "vi");
  EXPECT_FALSE(Exists(std::string(kConfigTempName)));
}

}  // namespace
