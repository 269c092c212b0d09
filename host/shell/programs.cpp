// Programs started by the interpreter: found along the DOS PATH, started with an
// argument vector (never through a host shell), given the terminal in the mode nx
// found it, and the DOS state of the session on the way in and out.
#include "host/shell/programs.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "host/dosfs/dosfs.h"
#include "host/shell/commands.h"

namespace shell {
namespace {

bool IsFile(const std::string& host) {
  struct stat st {};
  return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
bool IsExecutable(const std::string& host) { return IsFile(host) && access(host.c_str(), X_OK) == 0; }

std::string ExtensionOf(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return "";
  return UpperAscii(name.substr(dot + 1));
}

// The host entry of `name` in the host directory `dir`: the name itself, else the one
// entry whose name matches it without regard to case, else the entry whose 8.3 alias
// it is.
std::optional<std::string> EntryIn(const std::string& dir, const std::string& dosDir, std::string_view name) {
  std::string exact = dir + (dir.ends_with('/') ? "" : "/") + std::string(name);
  if (IsFile(exact)) return exact;
  std::optional<std::string> found;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (strcasecmp(e->d_name, std::string(name).c_str()) == 0) {
        std::string path = dir + (dir.ends_with('/') ? "" : "/") + e->d_name;
        if (IsFile(path)) {
          found = path;
          break;
        }
      }
    }
    closedir(d);
  }
  if (found) return found;
  std::string host;
  if (dosfs::HostPathOf(dosDir + (dosDir.ends_with('\\') ? "" : "\\") + std::string(name), host) == 0 && IsFile(host)) {
    return host;
  }
  return std::nullopt;
}

// The program that `name` names in one directory. `hostKinds` allows host programs
// without a DOS extension.
std::optional<Program> ProgramIn(const std::string& dir, const std::string& dosDir, std::string_view name,
                                 bool dosKinds, bool hostKinds) {
  std::string ext = ExtensionOf(name);
  auto make = [&](const std::string& host, ProgramKind kind) {
    Program p{kind, host, ""};
    if (kind == ProgramKind::Batch) {
      p.dosPath = dosfs::DosPathOf(host).value_or(dosDir + "\\" + UpperAscii(name));
    }
    return p;
  };
  auto programOf = [&](const std::string& host) -> std::optional<Program> {
    std::string e = ExtensionOf(host);
    if (e == "BAT") return make(host, ProgramKind::Batch);
    if (!IsExecutable(host)) return std::nullopt;
    return make(host, e == "EXE" || e == "COM" ? ProgramKind::DosProgram : ProgramKind::HostProgram);
  };
  if (dosKinds) {
    if (ext.empty()) {
      for (const char* suffix : {".COM", ".EXE", ".BAT"}) {
        if (auto host = EntryIn(dir, dosDir, std::string(name) + suffix)) {
          if (auto p = programOf(*host)) return p;
        }
      }
    } else if (ext == "BAT" || ext == "EXE" || ext == "COM") {
      if (auto host = EntryIn(dir, dosDir, name)) {
        if (auto p = programOf(*host)) return p;
      }
    }
  }
  if (hostKinds) {
    std::string_view bare = name;
    if (ext == "EXE" || ext == "COM") bare = name.substr(0, name.size() - 4);
    if (ext != "BAT") {
      if (auto host = EntryIn(dir, dosDir, bare)) {
        if (ExtensionOf(*host) != "BAT" && IsExecutable(*host)) return make(*host, ProgramKind::HostProgram);
      }
    }
  }
  return std::nullopt;
}

std::vector<std::string> PathDirectories(const Session& session) {
  std::vector<std::string> dirs;
  std::string path = GetEnv(session, "PATH");
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(';', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = TrimBlanks(path.substr(start, end - start));
    if (!dir.empty()) dirs.push_back(dir);
    start = end + 1;
  }
  return dirs;
}

struct termios savedTerminal;
bool terminalSaved = false;

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

// The argument vector of a program.
std::vector<std::string> ArgumentsFor(const Program& program, std::string_view tail) {
  std::string name = program.hostPath.substr(program.hostPath.rfind('/') + 1);
  std::vector<std::string> argv{name};
  if (program.kind == ProgramKind::DosProgram) {
    // The system's own programs read the command tail as DOS gives it.
    for (std::string& w : SplitArguments(tail)) argv.push_back(std::move(w));
  } else {
    for (const std::string& w : SplitArguments(tail)) argv.push_back(HostArgument(w));
  }
  return argv;
}

// In the child: the program's signals, directory and files, then the program itself.
// `watches` is the session's instance of directory watches for the system's own
// programs, -1 for the others.
[[noreturn]] void ExecProgram(const Session& session, const Program& program, std::string_view tail,
                              const std::vector<Redirect>& redirects, int watches) {
  signal(SIGINT, SIG_DFL);
  signal(SIGQUIT, SIG_DFL);
  signal(SIGPIPE, SIG_DFL);
  for (const Redirect& r : redirects) {
    if (!OpenRedirect(r)) _exit(1);
  }
  std::string cwd = dosfs::CurrentHostDirectory();
  if (!cwd.empty() && chdir(cwd.c_str()) != 0) {
    SayError("Invalid directory");
    _exit(1);
  }
  std::vector<std::string> args = ArgumentsFor(program, tail);
  std::vector<std::string> env = ChildEnvironment(session, program.kind == ProgramKind::HostProgram);
  // An entry inherited from an outer program names another process; it never passes on.
  std::erase_if(env, [](const std::string& entry) { return entry.rfind("NX_WATCHES=", 0) == 0; });
  if (std::string entry = dosfs::HandWatchesEntry(watches); !entry.empty()) env.push_back(entry);
  std::vector<char*> argv = Pointers(args), envp = Pointers(env);
  execve(program.hostPath.c_str(), argv.data(), envp.data());
  SayError(errno == ENOEXEC ? "Cannot run this program: not an executable of this machine"
                            : "Bad command or file name");
  _exit(127);
}

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

}  // namespace

std::optional<Program> FindProgram(const Session& session, std::string_view word) {
  if (word.empty()) return std::nullopt;
  if (word[0] == '/') {
    // A host path, as a setting such as EDITOR may give it.
    std::string host(word);
    if (ExtensionOf(host) == "BAT" && IsFile(host)) return Program{ProgramKind::Batch, host, dosfs::DosPathOf(host).value_or(host)};
    if (IsExecutable(host)) return Program{ProgramKind::HostProgram, host, ""};
    return std::nullopt;
  }
  size_t cut = word.find_last_of("\\:/");
  if (cut != std::string_view::npos) {
    std::string dosDir(word.substr(0, cut + 1));
    std::string name(word.substr(cut + 1));
    std::string host;
    if (name.empty() || dosfs::HostPathOf(dosDir, host) != 0) return std::nullopt;
    return ProgramIn(host, dosDir, name, true, true);
  }
  std::string cwd = dosfs::CurrentHostDirectory();
  std::string cwdDos = std::string(1, dosfs::CurrentDriveLetter()) + ":";
  if (auto p = ProgramIn(cwd, cwdDos, word, true, false)) return p;
  for (const std::string& dir : PathDirectories(session)) {
    std::string host;
    if (dosfs::HostPathOf(dir, host) != 0) continue;
    if (auto p = ProgramIn(host, dir, word, true, true)) return p;
  }
  return ProgramIn(cwd, cwdDos, word, false, true);
}

std::string HostArgument(std::string_view argument) {
  if (argument.empty() || argument[0] == '-' || argument[0] == '/' || argument == "." || argument == "..") {
    return std::string(argument);
  }
  bool hasDrive = argument.size() >= 2 && argument[1] == ':' && std::isalpha(static_cast<unsigned char>(argument[0]));
  bool looksDos = hasDrive || argument.find('\\') != std::string_view::npos;
  std::string cwd = dosfs::CurrentHostDirectory();
  if (!looksDos) {
    // A host name as it stands is taken as it stands.
    struct stat st {};
    if (lstat((cwd + "/" + std::string(argument)).c_str(), &st) == 0) return std::string(argument);
  }
  std::string host;
  int error = dosfs::HostPathOf(argument, host);
  if (error != 0 && !(error == 2 && looksDos)) return std::string(argument);
  bool relative = !hasDrive && argument[0] != '\\';
  if (relative && host.size() > cwd.size() && host.compare(0, cwd.size(), cwd) == 0 &&
      (host[cwd.size()] == '/' || cwd == "/")) {
    return host.substr(cwd == "/" ? 1 : cwd.size() + 1);
  }
  return host;
}

void HandOverState() { dosfs::SaveSession(); }
void TakeBackState() { dosfs::Init(); }

void SaveTerminal() { terminalSaved = isatty(0) && tcgetattr(0, &savedTerminal) == 0; }

void RestoreTerminal(bool programWasKilled) {
  if (terminalSaved) tcsetattr(0, TCSANOW, &savedTerminal);
  if (programWasKilled && isatty(1)) {
    // A program that died in full-screen mode (SIGKILL gives it no chance to clean up)
    // leaves every terminal mode it set to us: the keyboard protocol's flags popped on
    // the alternate screen and on the main one, modifyOtherKeys reset, mouse reports,
    // focus reports and bracketed paste off, keypad in normal mode, autowrap on, the
    // cursor shown in its own shape, plain colours, the main screen.
    static const char reset[] =
        "\x1b[?1049h\x1b[<u\x1b[?1049l\x1b[<u\x1b[>4m"
        "\x1b[?1006l\x1b[?1015l\x1b[?1005l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?1004l\x1b[?2004l"
        "\x1b>\x1b[?7h\x1b[0 q\x1b[?25h\x1b[0m";
    [[maybe_unused]] ssize_t n = write(1, reset, sizeof reset - 1);
  }
}

bool OpenRedirect(const Redirect& r) {
  std::string upper = UpperAscii(r.target);
  while (!upper.empty() && upper.back() == ':') upper.pop_back();
  std::string host;
  if (upper == "NUL") {
    host = "/dev/null";
  } else if (upper == "CON") {
    host = "/dev/tty";
  } else {
    int error = dosfs::HostPathOf(r.target, host);
    if (error != 0 && !(error == 2 && r.fd == 1)) {
      SayError(r.fd == 0 ? "File not found" : "Path not found");
      return false;
    }
    struct stat st {};
    if (r.fd == 1 && stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) {
      SayError("Access denied");
      return false;
    }
  }
  int flags = r.fd == 0 ? O_RDONLY : (O_WRONLY | O_CREAT | (r.append ? O_APPEND : O_TRUNC));
  int fd = open(host.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) {
    SayError(r.fd == 0 ? "File not found" : "Access denied");
    return false;
  }
  dup2(fd, r.fd);
  close(fd);
  return true;
}

int StartProgram(Session& session, const Program& program, std::string_view tail,
                 const std::vector<Redirect>& redirects) {
  // A host program changes a diskette image's files in its mirror, not through DOS.
  const bool outside = program.kind != ProgramKind::DosProgram;
  const dosfs::MirrorMarks marks = outside ? dosfs::MarkImageMirrors() : dosfs::MirrorMarks{};
  HandOverState();
  RestoreTerminal(false);
  const int watches = program.kind == ProgramKind::DosProgram ? dosfs::SessionWatches() : -1;
  pid_t pid = fork();
  if (pid < 0) {
    SayError("Insufficient memory");
    return 1;
  }
  if (pid == 0) ExecProgram(session, program, tail, redirects, watches);
  // CTRL+C and CTRL+\ belong to the program; the batch goes on when it ends.
  struct sigaction ignore {}, oldInt {}, oldQuit {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  RestoreTerminal(WIFSIGNALED(status));
  TakeBackState();
  if (outside)
    for (const auto& [letter, keptIn] : dosfs::WriteBackImageMirrors(marks))
      SayError(std::string("Write fault error writing drive ") + letter + ": the files written there are in " + keptIn);
  return ExitCodeOf(status);
}

int RunPipeline(Session& session, const std::vector<Segment>& segments, BatchFrame* frame) {
  HandOverState();
  RestoreTerminal(false);
  std::vector<pid_t> pids;
  int input = -1;
  for (size_t i = 0; i < segments.size(); ++i) {
    int pipeFds[2] = {-1, -1};
    if (i + 1 < segments.size() && pipe2(pipeFds, O_CLOEXEC) != 0) break;
    pid_t pid = fork();
    if (pid == 0) {
      if (input >= 0) dup2(input, 0);
      if (pipeFds[1] >= 0) dup2(pipeFds[1], 1);
      // Each piece runs as a command line of its own in this process.
      for (const Redirect& r : segments[i].redirects) {
        if (!OpenRedirect(r)) _exit(1);
      }
      RunExpandedLine(session, segments[i].text, frame);
      HandOverState();
      _exit(session.commandResult & 0xff);
    }
    if (input >= 0) close(input);
    if (pipeFds[1] >= 0) close(pipeFds[1]);
    input = pipeFds[0];
    if (pid > 0) pids.push_back(pid);
  }
  if (input >= 0) close(input);
  struct sigaction ignore {}, oldInt {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &oldInt);
  int last = 0;
  bool killed = false;
  for (pid_t pid : pids) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    last = ExitCodeOf(status);
    // A piece ends by a signal when a program in it did (its exit code says so).
    killed = killed || WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) > 128);
  }
  sigaction(SIGINT, &oldInt, nullptr);
  RestoreTerminal(killed);
  TakeBackState();
  return last;
}

}  // namespace shell
