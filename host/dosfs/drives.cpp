// Drive letters over host directories, one current directory per drive, and the DOS
// state shared by the programs of one session.
//
// DOS keeps the current drive and each drive's current directory for as long as the
// machine runs: the file manager leaves a pane's directory current, ends, and the
// command its batch file runs next starts there. Here that state belongs to the `nx`
// session; each program takes it over at start and hands it back at exit through the
// session file named by NX_SESSION. The file is plain text, one item per line:
//
//   NX4 SESSION 1
//   drive C              the current drive
//   net N /srv/share     a drive connected with NET USE, and its host directory
//   subst Z 12 /home/ann/a/very/deep/tree
//                        a substitute drive, its last use and its host directory
//   shown CZ             the drives the file manager's panes show
//   dir C /home/ann      a drive's current directory, as a host path
//
// In the host path "%" is written "%25", a line feed "%0A" and a carriage return
// "%0D", so that any host name survives. Lines that do not fit are ignored; a drive
// whose directory has gone takes the nearest one above.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "host/dosfs/dosfs.h"
#include "host/dosfs/internal.h"

namespace dosfs {
namespace detail {

namespace {
State& RawState() {
  static State state;
  return state;
}
}  // namespace

// A program that uses a service before StartServices still gets the drive map.
State& TheState() {
  State& state = RawState();
  if (!state.initialized) Init();
  return state;
}

Drive* DriveOf(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return nullptr;
  auto& slot = TheState().drives[static_cast<size_t>(letter - 'A')];
  return slot ? &*slot : nullptr;
}

std::string JoinHost(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string HostParent(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos || slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string_view HostNameOf(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool IsUnder(std::string_view path, std::string_view root) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path == root || (path.size() > root.size() && path.substr(0, root.size()) == root &&
                          path[root.size()] == '/');
}

namespace {

// Lexical clean-up of an absolute host path: no "//", no "." components, ".." taken
// back one level, no trailing "/".
std::string CleanHostPath(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view part = path.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string clean;
  for (auto part : parts) {
    clean += '/';
    clean += part;
  }
  return clean.empty() ? "/" : clean;
}

std::string AbsoluteHostPath(std::string_view path) {
  if (!path.empty() && path[0] == '/') return CleanHostPath(path);
  char buffer[PATH_MAX];
  std::string base = getcwd(buffer, sizeof buffer) ? buffer : "/";
  return CleanHostPath(JoinHost(base, path));
}

std::optional<DriveType> DriveTypeNamed(std::string mark) {
  for (char& c : mark) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (mark == "floppy") return DriveType::Floppy;
  if (mark == "fixed") return DriveType::Fixed;
  if (mark == "cdrom") return DriveType::Cdrom;
  if (mark == "remote") return DriveType::Remote;
  if (mark == "image") return DriveType::Floppy;  // a diskette drive whose disk is an image file
  return std::nullopt;
}

void ReadDriveMap(State& state) {
  state.drives = {};
  const char* env = std::getenv("NX_DRIVES");
  std::string map = env && *env ? env : "C=/";
  std::stringstream items(map);
  std::string item;
  bool any = false;
  while (std::getline(items, item, ';')) {
    // "C=/", or with a mark of the drive's kind: "E,cdrom=/media/cdrom".
    const size_t eq = item.find('=');
    if (eq == std::string::npos || eq + 1 >= item.size()) continue;
    std::optional<DriveType> type = DriveType::Unmarked;
    if (eq != 1) type = eq > 2 && item[1] == ',' ? DriveTypeNamed(item.substr(2, eq - 2)) : std::nullopt;
    char letter = item[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z' || !type) continue;
    std::string root = AbsoluteHostPath(item.substr(eq + 1));
    Drive drive{root, root, *type};
    if (eq > 2 && UpperAscii(item.substr(2, eq - 2)) == "IMAGE") {
      // The file a link names: it is that file that each change replaces, never the link.
      char real[PATH_MAX];
      drive.image = realpath(root.c_str(), real) ? real : root;
      drive.root = drive.current = MirrorOf(drive.image);
    }
    state.drives[static_cast<size_t>(letter - 'A')] = drive;
    any = true;
  }
  if (!any) state.drives['C' - 'A'] = Drive{"/", "/"};
}

}  // namespace

char DriveHolding(const State& state, std::string_view host, bool substitutes) {
  char best = 0;
  size_t bestLength = 0;
  for (size_t i = 0; i < state.drives.size(); ++i) {
    const auto& drive = state.drives[i];
    if (!drive || !IsUnder(host, drive->root) || (drive->substitute && !substitutes)) continue;
    if (best == 0 || drive->root.size() > bestLength) {
      best = static_cast<char>('A' + i);
      bestLength = drive->root.size();
    }
  }
  return best;
}

namespace {

// Makes `host` the drive's current directory when DOS can name it there.
bool TakeCurrent(Drive& drive, const std::string& host) {
  if (!IsUnder(host, drive.root) || !IsDirectory(host)) return false;
  if (!DosDirectoryOf(drive, host)) return false;
  drive.current = host;
  return true;
}

// A drive letter of a session line; 0 when it is none or the drive map has it.
char FreeLetterOf(const State& state, char c) {
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (letter < 'A' || letter > 'Z' || state.drives[static_cast<size_t>(letter - 'A')]) return 0;
  return letter;
}

// False when the file holds no session (a new one starts).
bool LoadSession(State& state, const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line) || line.rfind("NX4 SESSION", 0) != 0) return false;
  char current = 0;  // taken last: it may be a drive connected further down
  while (std::getline(in, line)) {
    if (line.rfind("drive ", 0) == 0 && line.size() == 7) {
      current = static_cast<char>(std::toupper(static_cast<unsigned char>(line[6])));
    } else if (line.rfind("net ", 0) == 0 && line.size() > 6 && line[5] == ' ') {
      const char letter = FreeLetterOf(state, line[4]);
      if (!letter) continue;
      const std::string root = CleanHostPath(UnescapeLine(line.substr(6)));
      state.drives[static_cast<size_t>(letter - 'A')] = Drive{root, root, DriveType::Remote, true};
    } else if (line.rfind("subst ", 0) == 0 && line.size() > 8 && line[7] == ' ') {
      const char letter = FreeLetterOf(state, line[6]);
      const size_t space = line.find(' ', 8);
      if (!letter || space == std::string::npos) continue;
      const uint64_t used = std::strtoull(line.substr(8, space - 8).c_str(), nullptr, 10);
      const std::string root = CleanHostPath(UnescapeLine(line.substr(space + 1)));
      // Gone since (nothing can show it), or no part of the drive map's tree.
      if (!IsDirectory(root) || !DriveHolding(state, root, false)) continue;
      state.drives[static_cast<size_t>(letter - 'A')] = Drive{root, root, DriveType::Unmarked, false, true, used};
      state.clock = std::max(state.clock, used);
    } else if (line.rfind("shown ", 0) == 0) {
      state.shown = 0;
      for (char c : line.substr(6))
        if (std::isalpha(static_cast<unsigned char>(c))) state.shown |= 1u << (std::toupper(c) - 'A');
    } else if (line.rfind("dir ", 0) == 0 && line.size() > 6 && line[5] == ' ') {
      Drive* drive = DriveOf(line[4]);
      if (!drive) continue;
      // A directory removed since leaves the drive in the nearest one above.
      std::string host = CleanHostPath(UnescapeLine(line.substr(6)));
      while (IsUnder(host, drive->root) && !TakeCurrent(*drive, host) && host != drive->root) host = HostParent(host);
    }
  }
  if (current && DriveOf(current)) state.current = current;
  return true;
}

bool IsShown(const State& state, size_t index) { return (state.shown >> index) & 1u; }

// The ancestor of `host` that a new substitute drive stands for: the highest one that
// keeps the DOS directory of `host` within half the limit, so that there is room to go
// down and to go up before the next letter is needed.
// It stays on the drive map's drive `limit` (that drive's root).
std::optional<std::string> SubstituteRoot(const std::string& host, const std::string& limit) {
  std::string dir = host, below;
  while (dir != limit && dir != "/") {
    const std::string parent = HostParent(dir);
    int error = 0;
    auto snapshot = SnapshotOf(parent, error);
    if (!snapshot) return std::nullopt;
    auto index = FindName(*snapshot, HostNameOf(dir));
    if (!index || snapshot->entries[*index].alias.empty()) return std::nullopt;
    const std::string step = "\\" + snapshot->entries[*index].alias;
    if (!below.empty() && below.size() + step.size() > kMaxCurrentDir / 2) break;
    below = step + below;
    dir = parent;
  }
  return dir;
}

// The newest reaches of a walk keep their letters: the source and target directories it
// is entering, and the two whose paths their names were made from.
constexpr size_t kHeldReaches = 4;

bool HeldByWalk(const State& state, char letter) {
  const size_t count = state.reaches.size();
  for (size_t i = count > kHeldReaches ? count - kHeldReaches : 0; i < count; ++i)
    if (state.reaches[i].letter == letter) return true;
  return false;
}

// A letter for a new substitute drive: a free one from Z: down (A: and B: are the
// floppies' own), keeping at least one letter unused; while there is none, the letter of
// the substitute used least recently that is neither current, nor shown, nor held by a
// walk. 0 when none.
char LetterForSubstitute(State& state) {
  size_t inUse = 0;
  for (const auto& drive : state.drives) inUse += drive ? 1 : 0;
  if (inUse < state.drives.size() - 1) {
    for (char c = 'Z'; c >= 'C'; --c)
      if (!state.drives[static_cast<size_t>(c - 'A')]) return c;
  }
  char oldest = 0;
  for (size_t i = 0; i < state.drives.size(); ++i) {
    const auto& drive = state.drives[i];
    const char letter = static_cast<char>('A' + i);
    if (!drive || !drive->substitute || letter == state.current || IsShown(state, i) || HeldByWalk(state, letter))
      continue;
    if (!oldest || drive->used < DriveOf(oldest)->used) oldest = letter;
  }
  return oldest;
}

}  // namespace

char BaseDriveOf(char letter) {
  const Drive* drive = DriveOf(letter);
  if (!drive || !drive->substitute) return static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  return DriveHolding(TheState(), drive->root, false);
}

void TouchDrive(char letter) {
  Drive* drive = DriveOf(letter);
  if (drive && drive->substitute) drive->used = ++TheState().clock;
}

char NameDirectory(const std::string& host, char preferred, bool belowRoot) {
  State& state = TheState();
  auto names = [&](char letter) {
    const Drive* drive = DriveOf(letter);
    return drive && IsUnder(host, drive->root) && !(belowRoot && drive->root == host) &&
           DosDirectoryOf(*drive, host).has_value();
  };
  if (preferred && names(preferred)) {
    TouchDrive(preferred);
    return preferred;
  }
  for (bool substitutes : {false, true}) {
    char best = 0;
    for (size_t i = 0; i < state.drives.size(); ++i) {
      const auto& drive = state.drives[i];
      if (!drive || drive->substitute != substitutes || !IsUnder(host, drive->root)) continue;
      if (best && DriveOf(best)->root.size() >= drive->root.size()) continue;
      if (names(static_cast<char>('A' + i))) best = static_cast<char>('A' + i);
    }
    if (best) {
      TouchDrive(best);
      return best;
    }
  }
  // Only what the drive map reaches gets a letter.
  const char holder = DriveHolding(state, host, false);
  if (!holder) return 0;
  auto root = SubstituteRoot(host, DriveOf(holder)->root);
  if (!root) return 0;
  const char letter = LetterForSubstitute(state);
  if (!letter) return 0;
  auto& slot = state.drives[static_cast<size_t>(letter - 'A')];
  slot = Drive{*root, *root, DriveType::Unmarked, false, true, ++state.clock};
  if (names(letter)) return letter;
  slot.reset();
  return 0;
}

void DropSubstitutesAt(const std::string& host) {
  State& state = TheState();
  for (size_t i = 0; i < state.drives.size(); ++i) {
    auto& drive = state.drives[i];
    if (drive && drive->substitute && IsUnder(drive->root, host) && state.current != static_cast<char>('A' + i))
      drive.reset();
  }
}

std::optional<std::string> AliasPath(const Drive& drive, const std::string& host, size_t maxLength,
                                     std::vector<std::weak_ptr<Snapshot>>* listings) {
  if (!IsUnder(host, drive.root)) return std::nullopt;
  std::string dos;
  std::string dir = drive.root;
  // Below a deep root each directory is reached from the one above it, held open, as
  // the walk of its path would reach it, instead of walking the whole path for each.
  std::optional<OpenDirectory> at;
  struct stat seen {};
  if (IsDeep(drive.root)) {
    // (The root held open while its route stands is the one its path leads to.)
    const int standing = StandingFd(drive.root);
    at.emplace(standing >= 0 ? fcntl(standing, F_DUPFD_CLOEXEC, 0)
                             : open(drive.root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC),
               drive.root);
    if (at->fd < 0 || fstat(at->fd, &seen) != 0) at.reset();
  }
  size_t i = drive.root == "/" ? 1 : drive.root.size() + 1;
  while (i < host.size()) {
    size_t j = host.find('/', i);
    if (j == std::string::npos) j = host.size();
    std::string name = host.substr(i, j - i);
    int error = 0;
    auto snapshot = SnapshotOf(dir, error, at ? &seen : nullptr);
    if (!snapshot) return std::nullopt;
    auto index = FindName(*snapshot, name);
    if (!index || snapshot->entries[*index].alias.empty()) return std::nullopt;
    if (listings) listings->push_back(snapshot);
    dos += '\\';
    dos += snapshot->entries[*index].alias;
    if (dos.size() > maxLength) return std::nullopt;
    dir = JoinHost(dir, name);
    i = j + 1;
    if (at && i < host.size()) {
      at.emplace(openat(at->fd, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC), dir);
      if (at->fd < 0 || fstat(at->fd, &seen) != 0) at.reset();
    }
  }
  if (dos.empty()) dos = "\\";
  return dos;
}

std::optional<std::string> DosDirectoryOf(const Drive& drive, const std::string& host) {
  return AliasPath(drive, host, kMaxCurrentDir);
}

}  // namespace detail

using namespace detail;

void Init() {
  State& state = RawState();
  state.initialized = true;
  state.reaches.clear();
  ReadDriveMap(state);
  std::string cwd = AbsoluteHostPath(".");
  char holder = DriveHolding(state, cwd);
  state.current = holder ? holder : 'C';
  if (!DriveOf(state.current)) {
    for (size_t i = 0; i < state.drives.size(); ++i)
      if (state.drives[i]) {
        state.current = static_cast<char>('A' + i);
        break;
      }
  }
  const bool named = holder && TakeCurrent(*DriveOf(holder), cwd);
  const char* session = std::getenv("NX_SESSION");
  const bool resumed = session && *session && LoadSession(state, session);
  if (holder && !named && !resumed && IsDirectory(cwd)) {
    // Started deeper than DOS can name: on a drive of its own.
    if (const char letter = NameDirectory(cwd, holder, false)) {
      DriveOf(letter)->current = cwd;
      state.current = letter;
    }
  }
  TakeHandedWatches();
  ReadSessionFiles();
}

void SaveSession() {
  const char* session = std::getenv("NX_SESSION");
  if (!session || !*session) return;
  State& state = TheState();
  // A substitute drive that is neither current nor shown, and whose current directory
  // is its root, is used by nothing any more: it goes back.
  for (size_t i = 0; i < state.drives.size(); ++i) {
    auto& drive = state.drives[i];
    if (drive && drive->substitute && state.current != static_cast<char>('A' + i) && !IsShown(state, i) &&
        drive->current == drive->root)
      drive.reset();
  }
  std::string text = "NX4 SESSION 1\ndrive ";
  text += state.current;
  text += '\n';
  for (size_t i = 0; i < state.drives.size(); ++i) {
    if (!state.drives[i] || !state.drives[i]->connected) continue;
    text += "net ";
    text += static_cast<char>('A' + i);
    text += ' ';
    text += EscapeLine(state.drives[i]->root);
    text += '\n';
  }
  for (size_t i = 0; i < state.drives.size(); ++i) {
    if (!state.drives[i] || !state.drives[i]->substitute) continue;
    text += "subst ";
    text += static_cast<char>('A' + i);
    text += ' ' + std::to_string(state.drives[i]->used) + ' ';
    text += EscapeLine(state.drives[i]->root);
    text += '\n';
  }
  if (state.shown) {
    text += "shown ";
    for (size_t i = 0; i < state.drives.size(); ++i)
      if (IsShown(state, i)) text += static_cast<char>('A' + i);
    text += '\n';
  }
  for (size_t i = 0; i < state.drives.size(); ++i) {
    if (!state.drives[i]) continue;
    text += "dir ";
    text += static_cast<char>('A' + i);
    text += ' ';
    text += EscapeLine(state.drives[i]->current);
    text += '\n';
  }
  // The interpreter saves before every program it starts and each program at its end,
  // mostly the state as it already stands: that is left as it is, since a file put in
  // the place of another is written out to the disk at once by some file systems.
  std::ifstream saved(session, std::ios::binary);
  if (saved.is_open() && std::string(std::istreambuf_iterator<char>(saved), {}) == text) return;
  saved.close();
  WriteWhole(session, text);
}

char CurrentDriveLetter() { return TheState().current; }

std::optional<std::string> DriveRoot(char drive) {
  Drive* d = DriveOf(drive);
  if (!d) return std::nullopt;
  return d->root;
}

int SetCurrentDrive(char drive) {
  if (!DriveOf(drive)) return 15;
  TheState().current = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
  return 0;
}

namespace detail {

int ReadyCurrent(Drive& drive) {
  if (!drive.image.empty())
    if (int error = ReadyImage(drive)) return error;
  if (!IsDirectory(drive.root) || access(drive.root.c_str(), R_OK | X_OK) != 0) return 21;
  // Another program may have removed the directory; DOS then finds itself in the
  // nearest directory above that still exists.
  while (drive.current != drive.root && !IsDirectory(drive.current)) drive.current = HostParent(drive.current);
  return 0;
}

}  // namespace detail

int CurrentDirectoryChecked(char letter, std::string& directory) {
  directory.clear();
  Drive* drive = DriveOf(letter);
  if (!drive) return 15;
  if (int error = ReadyCurrent(*drive)) return error;
  auto dos = DosDirectoryOf(*drive, drive->current);
  if (!dos) {
    drive->current = drive->root;
    dos = "\\";
  }
  directory = *dos;
  return 0;
}

std::string CurrentDirectoryOf(char drive) {
  std::string directory;
  CurrentDirectoryChecked(drive, directory);
  return directory;
}

std::string CurrentHostDirectory() {
  Drive* drive = DriveOf(TheState().current);
  if (!drive) return "/";
  std::string ignored;
  CurrentDirectoryChecked(TheState().current, ignored);
  return drive->current;
}

int ChangeDirectory(std::string_view path) {
  Resolved target;
  int error = Resolve(path, NameForm::Short, target);
  if (error == 2) return 3;
  if (error) return error;
  struct stat st;
  if (stat(target.host.c_str(), &st) != 0) return DosErrorOf(errno, false);
  if (!S_ISDIR(st.st_mode)) return 3;
  if (access(target.host.c_str(), X_OK) != 0) return 5;
  Drive* drive = DriveOf(target.drive);
  if (!target.leftDrive && DosDirectoryOf(*drive, target.host)) {
    drive->current = target.host;
    TouchDrive(target.drive);
    return 0;
  }
  // Deeper than its drive can name, or above a substitute drive's root.
  const char letter = NameDirectory(target.host, target.leftDrive ? 0 : target.drive, false);
  if (!letter) return 3;
  DriveOf(letter)->current = target.host;
  TheState().current = letter;
  return 0;
}

int NameableDirectory(std::string_view path, std::string& named) {
  named.clear();
  const bool hasDrive = path.size() >= 2 && path[1] == ':';
  if (hasDrive && path.size() <= 2 + kMaxCurrentDir && path.find("..") == std::string_view::npos) {
    // Fits as it stands: nothing to resolve (a tree walk asks this of every directory).
    named = std::string(path);
    TouchDrive(path[0]);
    return 0;
  }
  Resolved target;
  int error = Resolve(path, NameForm::Short, target);
  if (error == 2) return 3;
  if (error) return error;
  if (!IsDirectory(target.host)) return 3;
  const char letter = NameDirectory(target.host, target.leftDrive ? 0 : target.drive, true);
  if (!letter) return 3;
  auto dos = DosDirectoryOf(*DriveOf(letter), target.host);
  if (!dos) return 3;
  named = std::string(1, letter) + ":" + *dos;
  return 0;
}

int EnterReach(std::string_view path, uint64_t& reach, std::string& named) {
  reach = 0;
  if (int error = NameableDirectory(path, named)) return error;
  State& state = TheState();
  const Drive* drive = DriveOf(named[0]);
  if (!drive) return 15;
  Reach entered{++state.reachCount, static_cast<char>(std::toupper(static_cast<unsigned char>(named[0]))),
                drive->root, named, ""};
  if (drive->substitute) {
    // Kept so that the directory can be named again once the letter has gone.
    Resolved resolved;
    if (int error = Resolve(named, NameForm::Short, resolved)) return error == 2 ? 3 : error;
    entered.host = resolved.host;
  }
  state.reaches.push_back(std::move(entered));
  reach = state.reachCount;
  return 0;
}

int ReachPath(uint64_t id, std::string& named) {
  named.clear();
  State& state = TheState();
  auto reach = std::find_if(state.reaches.begin(), state.reaches.end(), [id](const Reach& r) { return r.id == id; });
  if (reach == state.reaches.end()) return 3;
  const Drive* drive = DriveOf(reach->letter);
  if (!drive || drive->root != reach->root) {
    // The letter went to another directory while the walk was below this one.
    reach->letter = 0;
    if (reach->host.empty() || !IsDirectory(reach->host)) return 3;
    const char letter = NameDirectory(reach->host, 0, true);
    if (!letter) return 3;
    auto dos = DosDirectoryOf(*DriveOf(letter), reach->host);
    if (!dos) return 3;
    reach->letter = letter;
    reach->root = DriveOf(letter)->root;
    reach->named = std::string(1, letter) + ":" + *dos;
  }
  TouchDrive(reach->letter);
  named = reach->named;
  return 0;
}

void LeaveReach(uint64_t id) {
  auto& reaches = TheState().reaches;
  std::erase_if(reaches, [id](const Reach& r) { return r.id == id; });
}

uint64_t DriveSerial(char letter) {
  const Drive* drive = DriveOf(letter);
  return drive ? drive->serial : 0;
}

bool IsSubstituteDrive(char letter) {
  const Drive* drive = DriveOf(letter);
  return drive && drive->substitute;
}

std::optional<std::string> SubstitutedName(char letter) {
  const Drive* drive = DriveOf(letter);
  if (!drive || !drive->substitute || drive->root == "/") return std::nullopt;
  int error = 0;
  auto snapshot = SnapshotOf(HostParent(drive->root), error);
  if (!snapshot) return std::nullopt;
  auto index = FindName(*snapshot, HostNameOf(drive->root));
  if (!index || snapshot->entries[*index].alias.empty()) return std::nullopt;
  return snapshot->entries[*index].alias;
}

void ShowDrives(std::string_view letters) {
  State& state = TheState();
  state.shown = 0;
  for (char c : letters) {
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (letter < 'A' || letter > 'Z') continue;
    state.shown |= 1u << (letter - 'A');
    TouchDrive(letter);
  }
}

std::optional<std::string> DosPathOf(std::string_view hostPath) {
  const State& state = TheState();
  std::string host = AbsoluteHostPath(hostPath);
  // The drive map's own drives first; a substitute drive where they cannot name it.
  char letter = DriveHolding(state, host, false);
  if (letter) {
    if (auto below = AliasPath(*DriveOf(letter), host, kMaxPath - 2)) return std::string(1, letter) + ":" + *below;
  }
  if (const char deeper = DriveHolding(state, host); deeper != letter) letter = deeper;
  else if (letter) return std::nullopt;
  if (!letter) {
    // Reached through a link: try the real locations of the path and of the roots.
    char buffer[PATH_MAX];
    if (!realpath(host.c_str(), buffer)) return std::nullopt;
    std::string real = buffer;
    for (size_t i = 0; i < state.drives.size() && !letter; ++i) {
      if (!state.drives[i] || !realpath(state.drives[i]->root.c_str(), buffer)) continue;
      std::string realRoot = buffer;
      if (IsUnder(real, realRoot)) {
        letter = static_cast<char>('A' + i);
        host = state.drives[i]->root == "/" ? real
               : state.drives[i]->root + real.substr(realRoot == "/" ? 0 : realRoot.size());
      }
    }
    if (!letter) return std::nullopt;
  }
  auto below = AliasPath(*DriveOf(letter), host, kMaxPath - 2);
  if (!below) return std::nullopt;
  return std::string(1, letter) + ":" + *below;
}

namespace {

// The running program's file; the kernel's name for it does not change while it runs.
const std::string& RunningFile() {
  static const std::string self = [] {
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
  }();
  return self;
}

// The DOS path of the program's file as last given, and what it was made of: the drive
// whose root holds the file, and the listings of the directories on its way whose
// aliases it holds. Every configuration read, home file and message names the home
// directory, so the path is asked for dozens of times at start-up alone; while the
// drive map gives the file to the same drive and those listings are kept (the kernel
// reports no change of their names), it is the path a walk would give again.
struct NamedProgram {
  std::string self;  // as asked
  std::string host;  // made absolute
  char letter = 0;
  std::string root;
  std::string dos;
  std::vector<std::weak_ptr<Snapshot>> listings;
};

std::optional<std::string> KeptProgramPath(const NamedProgram& named, const std::string& self) {
  if (named.self != self || named.listings.empty()) return std::nullopt;
  const char letter = DriveHolding(TheState(), named.host, false);
  const Drive* drive = letter ? DriveOf(letter) : nullptr;
  if (letter != named.letter || !drive || drive->root != named.root || !ListingsKept(named.listings))
    return std::nullopt;
  return named.dos;
}

}  // namespace

// An installed program lies in the installation and is linked into each user's home
// directory (NX_HOME); it is there that the program lives as far as DOS can tell, so
// that HomeDir is the user's.
std::string ProgramPath() {
  std::string self = RunningFile();
  if (self.empty()) return "";
  const char* home = std::getenv("NX_HOME");
  if (home && *home == '/') {
    std::string link = std::string(home) + self.substr(self.rfind('/'));
    struct stat linkStat {}, target {}, running {};
    if (link != self && lstat(link.c_str(), &linkStat) == 0 && S_ISLNK(linkStat.st_mode) &&
        stat(link.c_str(), &target) == 0 && stat(self.c_str(), &running) == 0 && target.st_dev == running.st_dev &&
        target.st_ino == running.st_ino)
      self = link;
  }
  static NamedProgram named;
  if (auto kept = KeptProgramPath(named, self)) return *kept;
  named = NamedProgram{};
  // The common case, a file the drive map names directly, is kept (see NamedProgram).
  std::string host = AbsoluteHostPath(self);
  if (const char letter = DriveHolding(TheState(), host, false)) {
    NamedProgram fresh{self, host, letter, DriveOf(letter)->root, "", {}};
    if (auto below = AliasPath(*DriveOf(letter), host, kMaxPath - 2, &fresh.listings)) {
      fresh.dos = UpperAscii(std::string(1, letter) + ":" + *below);
      named = std::move(fresh);
      return named.dos;
    }
  }
  auto dos = DosPathOf(self);
  return dos ? UpperAscii(*dos) : "";
}

std::string DriveImage(char drive) {
  const Drive* mapped = DriveOf(static_cast<char>(std::toupper(static_cast<unsigned char>(drive))));
  return mapped ? mapped->image : "";
}

DriveType DriveTypeOf(char drive) {
  const Drive* mapped = DriveOf(drive);
  return mapped ? mapped->type : DriveType::Unmarked;
}

int ConnectDrive(char letter, std::string_view hostRoot, char& connected) {
  State& state = TheState();
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  if (letter == 0) {
    for (char c = 'D'; c <= 'Z' && letter == 0; ++c) {
      if (!state.drives[static_cast<size_t>(c - 'A')]) letter = c;
    }
    if (letter == 0) return 87;
  }
  if (letter < 'A' || letter > 'Z') return 15;
  if (state.drives[static_cast<size_t>(letter - 'A')]) return 85;
  const std::string root = AbsoluteHostPath(hostRoot);
  if (!IsDirectory(root)) return 3;
  state.drives[static_cast<size_t>(letter - 'A')] = Drive{root, root, DriveType::Remote, true};
  connected = letter;
  return 0;
}

int DisconnectDrive(char letter) {
  State& state = TheState();
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  Drive* drive = DriveOf(letter);
  if (!drive || !drive->connected) return 15;
  state.drives[static_cast<size_t>(letter - 'A')].reset();
  if (state.current == letter) {
    state.current = 'C';
    for (size_t i = 0; i < state.drives.size() && !DriveOf(state.current); ++i) {
      if (state.drives[i]) state.current = static_cast<char>('A' + i);
    }
  }
  return 0;
}

}  // namespace dosfs
