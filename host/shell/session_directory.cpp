#include "host/shell/session_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>

namespace shell {
namespace {

constexpr std::string_view kPrefix = "nx-session-";
// A directory is made under this name and takes its session name only once its lock
// is held, so that no one ever sees a session directory without a held lock while its
// nx runs.
constexpr std::string_view kStartingPrefix = "nx-starting-";

int gLock = -1;  // held for as long as this nx runs

std::string BaseDirectory() {
  std::string base = "/tmp";
  for (const char* name : {"TMPDIR", "XDG_RUNTIME_DIR"}) {
    const char* dir = std::getenv(name);
    struct stat st {};
    if (dir && *dir == '/' && stat(dir, &st) == 0 && S_ISDIR(st.st_mode)) base = dir;
  }
  return base;
}

void RemoveTree(const std::string& directory) {
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);  // links are removed, never followed
}

// Removes the directories of this user's sessions whose nx is gone; a running
// session's lock is held, so its directory is never touched.
void RemoveEndedSessions(const std::string& base) {
  DIR* dir = opendir(base.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (!name.starts_with(kPrefix)) continue;
    const std::string path = base + "/" + std::string(name);
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) continue;
    // A directory without a lock file is not one this system made as described above.
    int lock = open((path + "/lock").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (lock < 0) continue;
    if (flock(lock, LOCK_EX | LOCK_NB) == 0) RemoveTree(path);
    close(lock);
  }
  closedir(dir);
}

// The removal runs beside the rest of nx's start: listing a busy /tmp takes the kernel a
// millisecond and more, and nothing before the first program needs it done.
std::thread& Removal() {
  static std::thread removal;
  return removal;
}

void StartRemovingEndedSessions(const std::string& base) {
  // Signals stay with nx's own thread.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    Removal() = std::thread(RemoveEndedSessions, base);
  } catch (const std::system_error&) {
    RemoveEndedSessions(base);  // no thread to be had: done here
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// A new directory under `base` with its lock held: "" when none could be made.
std::string MakeLockedDirectory(const std::string& base) {
  std::string starting = base + "/" + std::string(kStartingPrefix) + "XXXXXX";
  if (!mkdtemp(starting.data())) return "";
  gLock = open((starting + "/lock").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  std::string directory = base + "/" + std::string(kPrefix) + starting.substr(starting.size() - 6);
  bool made = gLock >= 0 && flock(gLock, LOCK_EX) == 0;
  if (made) {
    // For a person looking: which process the session is.
    const std::string pid = std::to_string(getpid()) + "\n";
    [[maybe_unused]] ssize_t put = write(gLock, pid.data(), pid.size());
    made = renameat2(AT_FDCWD, starting.c_str(), AT_FDCWD, directory.c_str(), RENAME_NOREPLACE) == 0;
  }
  if (made) return directory;
  if (gLock >= 0) close(gLock);
  gLock = -1;
  RemoveTree(starting);
  return "";
}

// True when a running nx holds the lock of the session directory `directory`.
bool HeldByRunningSession(const std::string& directory) {
  int lock = open((directory + "/lock").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (lock < 0) return false;
  const bool held = flock(lock, LOCK_EX | LOCK_NB) != 0;
  close(lock);
  return held;
}

}  // namespace

std::string StartSessionDirectory(bool startsFileManager) {
  const char* files = std::getenv("NX_SESSION_DIR");
  const char* state = std::getenv("NX_SESSION");
  struct stat st {};
  bool filesGiven = files && *files && stat(files, &st) == 0 && S_ISDIR(st.st_mode);
  bool stateGiven = state && *state;
  if (filesGiven && startsFileManager && HeldByRunningSession(files)) {
    // A file manager started from a command of a running session (or from a terminal
    // opened by one) is a session of its own, with its own files and DOS state.
    filesGiven = stateGiven = false;
  }
  if (filesGiven && stateGiven) return "";
  const std::string base = BaseDirectory();
  StartRemovingEndedSessions(base);
  std::string directory;
  for (int attempt = 0; attempt < 10 && directory.empty(); ++attempt) directory = MakeLockedDirectory(base);
  if (directory.empty()) return "";
  // (A directory named but gone belonged to a session that has ended.)
  if (!filesGiven) setenv("NX_SESSION_DIR", directory.c_str(), 1);
  if (!stateGiven) setenv("NX_SESSION", (directory + "/state").c_str(), 1);
  return directory;
}

void AwaitEndedSessionsRemoved() {
  if (Removal().joinable()) Removal().join();
}

void EndSessionDirectory(const std::string& directory) {
  AwaitEndedSessionsRemoved();
  if (directory.empty()) return;
  RemoveTree(directory);
  close(gLock);
  gLock = -1;
}

}  // namespace shell
