/*
 * Runs command lines for a program that stays resident, either in a forked interpreter or inside
 * the calling process. The forked way passes DOS state through the dosfs session: it is saved
 * before the fork, and dosfs::Init runs once the child has ended. The in-process way keeps a
 * single Session between calls and points descriptors 1 and 2 at /dev/null around the command.
 */
#include "host/shell/child.h"

#include <limits.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>

#include "host/dosfs/dosfs.h"
#include "host/shell/commands.h"
#include "host/shell/interpreter.h"

extern char** environ;

namespace shell {

std::string InterpreterPath() {
  const char* set = std::getenv("NX_SHELL");
  if (set && *set) return set;
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "nx";
  std::string dir(self, static_cast<size_t>(n));
  // Cuts the program's own name: /opt/x/home/prog leads to /opt/x/home/../bin/nx.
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
  // SIGINT is ignored after the fork, so CTRL+C can end the child, which keeps the inherited
  // handling, but not the waiting program.
  struct sigaction ignore {}, oldInt {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &oldInt);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  sigaction(SIGINT, &oldInt, nullptr);
  dosfs::Init();
  // 127 may also be the command's own exit code, so it becomes -1 only if nx cannot be executed.
  if (WIFEXITED(status)) return WEXITSTATUS(status) == 127 && access(nx.c_str(), X_OK) != 0 ? -1 : WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

int RunInternalHere(std::string_view line) {
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return -1;
  size_t end = line.find_first_of(" \t", start);
  std::string word(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
  for (char& c : word) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  if (!IsInternal(word)) return -1;
  // One interpreter session for every such command of the program, as one resident
  // command interpreter would serve them.
  static Session session = NewSession(environ, "");
  session.commandResult = 0;
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return -1;
  int savedOut = dup(1), savedErr = dup(2);
  dup2(null, 1);
  dup2(null, 2);
  close(null);
  RunExpandedLine(session, line, nullptr);
  dup2(savedOut, 1);
  dup2(savedErr, 2);
  close(savedOut);
  close(savedErr);
  return session.commandResult;
}

}  // namespace shell
