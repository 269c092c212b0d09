// The files of one session. Several `nx` sessions may run on one home directory at the
// same time (a user with several terminals). The files that describe one session (the
// relaunch batch file, the window settings, the tag and pane files, the screen slot
// files and the session's temporaries) are named in the home directory by the
// programs, but each session keeps its own: `nx` hands its session directory down in
// NX_SESSION_DIR, and a path that names one of these files in the home directory
// (NX_HOME) resolves to the file of that name in the session directory. Every service
// resolves through here, so a program, the interpreter and the commands it runs all see
// the same file. The files every session shares (the configuration file, the menu and
// hot-key files, the tree files, the help file, the sounds) stay in the home directory.
#include <sys/stat.h>

#include <cstdlib>

#include "host/dosfs/internal.h"

namespace dosfs::detail {
namespace {

struct SessionFiles {
  bool active = false;
  std::string home, directory;
  dev_t homeDev = 0;
  ino_t homeIno = 0;
};

SessionFiles& Files() {
  static SessionFiles files;
  return files;
}

constexpr std::string_view kSessionNames[] = {
    "NX.BAT",   "NX4TMP.BAT", "NX4.INI",     "DIR0.DIR",     "DIR1.DIR", "DIR0.IDX",   "DIR1.IDX",
    "NX40.TAG", "NX41.TAG",   "NX4HELP.TMP", "SCRNSAVE.TMP", "NX4.TMP",  "NX4PRN.TMP", "NX4MENU.SAV",
    "NOPAUSE.TMP"};

bool IsSessionName(std::string_view upper) {
  // The screen slot files "TEMP.000" to "TEMP.009".
  if (upper.size() == 8 && upper.starts_with("TEMP.00") && upper[7] >= '0' && upper[7] <= '9') return true;
  for (std::string_view name : kSessionNames)
    if (upper == name) return true;
  return false;
}

}  // namespace

void ReadSessionFiles() {
  SessionFiles& files = Files();
  files = SessionFiles{};
  const char* directory = std::getenv("NX_SESSION_DIR");
  const char* home = std::getenv("NX_HOME");
  struct stat st;
  if (!directory || *directory != '/' || !home || *home != '/' || stat(home, &st) != 0) return;
  files.active = true;
  files.home = home;
  files.directory = directory;
  for (std::string* path : {&files.home, &files.directory})
    while (path->size() > 1 && path->back() == '/') path->pop_back();
  files.homeDev = st.st_dev;
  files.homeIno = st.st_ino;
}

std::optional<std::string> SessionFileOf(const std::string& directory, std::string_view component) {
  const SessionFiles& files = Files();
  if (!files.active) return std::nullopt;
  std::string upper = DosName(component);
  if (!IsSessionName(upper)) return std::nullopt;
  if (directory != files.home) {
    // The home directory reached another way (a link, another drive's root).
    struct stat st;
    if (stat(directory.c_str(), &st) != 0 || st.st_dev != files.homeDev || st.st_ino != files.homeIno)
      return std::nullopt;
  }
  return JoinHost(files.directory, upper);
}

}  // namespace dosfs::detail
