// Tests of files the system keeps in its home directory (the directory of the running
// program): the test runs again from a copy of the test program in a fresh directory,
// so that HomeDir() is that directory and nothing touches the build tree.
#pragma once

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace nxtest {

// The host path of the sandbox when the test runs inside one, else empty.
inline std::string HomeSandbox() {
  const char* dir = std::getenv("NX_TEST_HOME_SANDBOX");
  return dir ? dir : "";
}

inline void RunInHomeSandbox() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
  char pattern[] = "/tmp/nxhome-XXXXXX";
  std::filesystem::path dir = mkdtemp(pattern);
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  std::filesystem::path program = dir / "TEST.EXE";
  std::filesystem::copy_file(std::string(self, static_cast<size_t>(n)), program);
  pid_t pid = fork();
  if (pid == 0) {
    setenv("NX_TEST_HOME_SANDBOX", dir.c_str(), 1);
    if (chdir(dir.c_str()) != 0) _exit(126);
    execl(program.c_str(), "TEST.EXE", filter.c_str(), "--gtest_brief=1", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::filesystem::remove_all(dir);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the test failed in its home directory (above)";
}

}  // namespace nxtest

// First statement of a test that works in the home directory.
#define NX_IN_HOME_SANDBOX()                 \
  if (nxtest::HomeSandbox().empty()) {       \
    nxtest::RunInHomeSandbox();              \
    return;                                  \
  }
