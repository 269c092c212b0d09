// nx: the command a user types to start the system. It runs the relaunch batch file
// "NX.BAT" of the home directory (making it first, by the install run of the file
// manager, when it is missing); "nx /C line" runs one command line; "nx FILE.BAT
// words" runs a batch file.
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/dosfs/dosfs.h"
#include "host/shell/commands.h"
#include "host/shell/idle_batch.h"
#include "host/shell/interpreter.h"
#include "host/shell/line.h"
#include "host/shell/programs.h"
#include "host/shell/session_directory.h"
#include "host/shell/user_home.h"

extern char** environ;

namespace {

std::string SelfPath() {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  return n > 0 ? std::string(self, static_cast<size_t>(n)) : "";
}

std::string Canonical(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// The home directory: NX_HOME, else the user's own home of an installed system (nx in
// PREFIX/bin, the programs in PREFIX/lib/nx4), else home/ beside the bin/ directory of
// nx (a build). An installed system brings the home up to the installation first.
std::string HomeDirectory() {
  const char* set = std::getenv("NX_HOME");
  std::string self = SelfPath();
  const std::string bin = self.substr(0, self.rfind('/'));
  const std::string installed = Canonical(bin + "/../lib/nx4");
  const bool isInstalled = Exists(installed + "/NX4MAIN.EXE");
  std::string home = set && *set ? set : isInstalled ? shell::UserHomeDirectory() : bin + "/../home";
  if (isInstalled && !home.empty()) {
    for (const std::string& problem : shell::PrepareUserHome(installed, home))
      std::fprintf(stderr, "nx: %s\n", problem.c_str());
  }
  return Canonical(home);
}

// Where the session keeps a file the programs name in the home directory (the host
// layer's mapping); in the home directory itself outside a session.
std::string SessionFile(const std::string& home, const std::string& name) {
  std::string host;
  auto homeDos = dosfs::DosPathOf(home);
  int error = homeDos ? dosfs::HostPathOf(*homeDos + "\\" + name, host) : 3;
  return error == 0 || error == 2 ? host : home + "/" + name;
}

// A message when the relaunch batch file, or the directory that holds it and the files
// of the session (panes, tags, window settings), cannot be written; "" when it can.
// Without them the file manager could neither run a command nor come back from one, so
// nx says so and changes nothing. Read-only is judged as the host layer judges it, by
// the owner's write bit as well, which does not stop root.
std::string WhyNotWritable(const std::string& batch) {
  for (const std::string& path : {batch.substr(0, batch.rfind('/')), batch}) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) continue;
    const char* why = access(path.c_str(), W_OK) != 0 ? std::strerror(errno)
                      : !(st.st_mode & S_IWUSR)        ? "it is read-only"
                                                       : nullptr;
    if (why) {
      return "nx: " + path + " cannot be written (" + why +
             "). NX.BAT and the files of the session are kept there, so the file manager could not run "
             "commands or come back from them. Nothing was changed.";
    }
  }
  return "";
}

// A new session's NX.BAT in the idle form the install run of `program` would write, when
// the program file says what that is (see idle_batch.h): true when it was written so.
bool WroteIdleBatch(const std::string& home, const std::string& program) {
  if (access(program.c_str(), X_OK) != 0) return false;
  const std::optional<std::string> form = shell::IdleBatchFormOf(program);
  const std::optional<std::string> homeDos = dosfs::DosPathOf(home);
  if (!form || !homeDos) return false;
  const std::optional<std::string> text = shell::IdleBatchText(*form, shell::UpperAscii(*homeDos));
  if (!text) return false;
  int handle = 0;
  size_t put = 0;
  if (dosfs::Create(shell::UpperAscii(*homeDos) + "\\NX.BAT", handle) != 0) return false;
  const int error = dosfs::Write(handle, text->data(), text->size(), put);
  return dosfs::Close(handle) == 0 && error == 0 && put == text->size();
}

int RunBatch(shell::Session& session, const std::string& word, const std::vector<std::string>& words) {
  std::string host = Exists(word) ? Canonical(word) : "";
  if (host.empty() && dosfs::HostPathOf(word, host) != 0) {
    shell::SayError("Batch file missing");
    return 1;
  }
  std::vector<std::string> params{word};
  params.insert(params.end(), words.begin(), words.end());
  shell::RunBatchFile(session, host, dosfs::DosPathOf(host).value_or(word), params);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string home = HomeDirectory();
  setenv("NX_HOME", home.c_str(), 1);
  setenv("NX_SHELL", Canonical(SelfPath()).c_str(), 1);
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool oneLine = !args.empty() && shell::UpperAscii(args[0]) == "/C";
  const bool batchFile = !args.empty() && shell::UpperAscii(args[0]).ends_with(".BAT");
  std::string ownSession = shell::StartSessionDirectory(!oneLine && !batchFile);
  dosfs::Init();
  shell::SaveTerminal();
  shell::Session session = shell::NewSession(environ, home);
  shell::AwaitEndedSessionsRemoved();

  int code = 0;
  if (oneLine) {
    std::string line;
    for (size_t i = 1; i < args.size(); ++i) line += (i > 1 ? " " : "") + args[i];
    shell::RunLine(session, line, nullptr);
    code = session.commandResult;
  } else if (batchFile) {
    code = RunBatch(session, args[0], std::vector<std::string>(args.begin() + 1, args.end()));
  } else {
    std::string batch = SessionFile(home, "NX.BAT");
    const std::string unwritable = WhyNotWritable(batch);
    if (unwritable.empty() && !Exists(batch)) {
      // The install run of the file manager writes NX.BAT in its idle form (a new
      // session has none yet); its hint how to start is not for a user who just did.
      // Where the program file tells that form, nx writes it without the run.
      shell::Program install{shell::ProgramKind::DosProgram, home + "/NX4MAIN.EXE", ""};
      if (Exists(install.hostPath) && !WroteIdleBatch(home, install.hostPath))
        shell::StartProgram(session, install, "", {shell::Redirect{1, false, "NUL"}});
    }
    if (!unwritable.empty()) {
      std::fprintf(stderr, "%s\n", unwritable.c_str());
      code = 1;
    } else if (!Exists(batch)) {
      std::fprintf(stderr, "nx: no NX.BAT in %s, and NX4MAIN.EXE could not make it\n", home.c_str());
      code = 1;
    } else {
      std::vector<std::string> params{"NX"};
      params.insert(params.end(), args.begin(), args.end());
      session.relaunch.hostPath = batch;
      auto homeDos = dosfs::DosPathOf(home);
      shell::RunBatchFile(session, batch, homeDos ? *homeDos + "\\NX.BAT" : "NX.BAT", params);
      if (session.relaunch.gaveUp) code = 1;
    }
  }
  dosfs::SaveSession();
  shell::EndSessionDirectory(ownSession);
  return code;
}
