#include "host/shell/child.h"

#include <limits.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "host/dosfs/dosfs.h"

extern char** environ;

namespace shell {

std::string InterpreterPath() {
  const char* set = std::getenv("NX_SHELL");
  if (set && *set) return set;
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "nx";
  std::string dir(self, static_cast<size_t>(n));
  dir.resize(dir.rfind('/'));
  return dir + "/../bin/nx";
}

int RunThroughInterpreter(std::string_view line) {
  std::string nx = InterpreterPath();
  std::string text(line);
  dosfs::SaveSession();
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    char* argv[] = {const_cast<char*>("nx"), const_cast<char*>("/C"), text.data(), nullptr};
    execve(nx.c_str(), argv, environ);
    _exit(127);
  }
  struct sigaction ignore {}, oldInt {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &oldInt);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  sigaction(SIGINT, &oldInt, nullptr);
  dosfs::Init();
  if (WIFEXITED(status)) return WEXITSTATUS(status) == 127 && access(nx.c_str(), X_OK) != 0 ? -1 : WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

}  // namespace shell
