/*
 * Finds the user's home directory and fills it from an installation: programs as symbolic links,
 * shipped files as copies. PrepareUserHome makes the directory, then hands each program to
 * LinkProgram and each shipped file to OfferShipped, which copies through CopyWhole. The helpers
 * add to one shared list of problems and carry on, so a file that fails does not stop the rest; a
 * home that cannot be made ends the work at once.
 */
#include "host/shell/user_home.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace shell {

namespace fs = std::filesystem;

namespace {

// The file that belongs to the installed version rather than to the user.
constexpr const char* kFollowsInstallation = "NX4HELP.HLP";

// Files of different length compare unequal. One that cannot be opened does too, so a ".new" file
// not there yet gets written.
bool SameContents(const fs::path& a, const fs::path& b) {
  std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
  if (!x || !y) return false;
  return std::equal(std::istreambuf_iterator<char>(x), {}, std::istreambuf_iterator<char>(y), {});
}

// Copies `from` to `to` through a temporary beside it, so that `to` never holds a part.
bool CopyWhole(const fs::path& from, const fs::path& to, std::vector<std::string>& problems) {
  std::error_code error;
  fs::path temporary = to;
  temporary += ".nx4-tmp";
  fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, error);
  // The copy takes over the mode of the shipped file, which may be read-only; the user must be
  // able to change their own.
  if (!error) fs::permissions(temporary, fs::perms::owner_read | fs::perms::owner_write,
                              fs::perm_options::add, error);
  if (!error) fs::rename(temporary, to, error);
  if (error) {
    fs::remove(temporary, error);
    problems.push_back("cannot copy " + from.string() + " to " + to.string());
    return false;
  }
  return true;
}

void LinkProgram(const fs::path& program, const fs::path& link, std::vector<std::string>& problems) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(link, error);
  if (fs::is_symlink(status) && fs::read_symlink(link, error) == program) return;
  if (fs::exists(status) && !fs::is_symlink(status)) return;  // the user's own program
  // A link to somewhere else, even a dangling one, must go first: create_symlink does not replace
  // an existing name.
  fs::remove(link, error);
  fs::create_symlink(program, link, error);
  if (error) problems.push_back("cannot link " + link.string() + " to " + program.string());
}

void OfferShipped(const fs::path& shipped, const fs::path& mine, std::vector<std::string>& problems) {
  std::error_code error;
  // The link itself is looked at, not its target, so a dangling link of the user's counts as
  // present and is left alone.
  if (!fs::exists(fs::symlink_status(mine, error))) {
    CopyWhole(shipped, mine, problems);
    return;
  }
  if (!fs::is_regular_file(mine, error) || SameContents(shipped, mine)) return;
  if (mine.filename() == kFollowsInstallation) {
    CopyWhole(shipped, mine, problems);
    return;
  }
  fs::path offered = mine;
  offered += ".new";
  if (!SameContents(shipped, offered)) CopyWhole(shipped, offered, problems);
}

}  // namespace

std::string UserHomeDirectory() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // Only absolute paths count; a relative one would make the home depend on the current directory.
  if (data && *data == '/') return std::string(data) + "/nx4";
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::string(home) + "/.local/share/nx4";
  return "";
}

std::vector<std::string> PrepareUserHome(const std::string& installed, const std::string& home) {
  std::vector<std::string> problems;
  std::error_code error;
  fs::create_directories(home, error);
  if (error || !fs::is_directory(home, error)) return {"cannot make the home directory " + home};
  for (const fs::directory_entry& entry : fs::directory_iterator(installed, error)) {
    if (entry.is_regular_file(error) && entry.path().extension() == ".EXE")
      LinkProgram(entry.path(), fs::path(home) / entry.path().filename(), problems);
  }
  const fs::path shipped = fs::path(installed) / "home";
  for (auto it = fs::recursive_directory_iterator(shipped, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    const fs::path mine = fs::path(home) / fs::relative(it->path(), shipped, error);
    // The walk gives a directory before its contents, so the place for each file is made before
    // the file is copied.
    if (it->is_directory(error)) fs::create_directories(mine, error);
    else if (it->is_regular_file(error)) OfferShipped(it->path(), mine, problems);
    error.clear();
  }
  return problems;
}

}  // namespace shell
