// DOS paths to host paths.
//
// A DOS path is walked component by component from the drive's root or its current
// directory, each component matched against the aliases of the directory it is in
// (without regard to case), so that it names exactly one host entry or none. A path
// longer than DOS can name is refused rather than cut, since a cut path can name
// another file. A file of the session named in the home directory resolves to the
// session's own (session_files.cpp).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <optional>
#include <unordered_map>

#include "host/dosfs/dosfs.h"
#include "host/dosfs/internal.h"
#include "host/term/cp437.h"

namespace dosfs {
namespace detail {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// The host name of one component in `dir`; error 0, 2 (no such entry) or the error of
// listing the directory (3 when it is no directory). `directory` tells, when the name was
// found by its own lstat and is no link, whether it is a directory (saving the walk a
// second stat of the whole path). `exact` tells whether the name was found by the first
// lstat the form tries, so that it names the entry whatever else the directory holds;
// `listing` is the watched listing a name found through it (no link) came from.
// `open` is `dir` held open and `seen` its stat, when the resolve found them. `entry`
// gets the entry's lstat data when the name was found by its own lstat.
int Lookup(const std::string& dir, const OpenDirectory* open, const struct stat* seen, std::string_view component,
           NameForm form, std::string& name, std::optional<bool>& directory, bool& exact,
           std::shared_ptr<Snapshot>& listing, std::optional<struct stat>& entry) {
  directory.reset();
  exact = false;
  listing.reset();
  entry.reset();
  const auto known = [&](const struct stat& st) {
    if (!S_ISLNK(st.st_mode)) directory = S_ISDIR(st.st_mode);
    entry = st;
  };
  std::string upper = DosName(component);
  bool short83 = IsValid83(upper);
  struct stat st;
  // Long names come in code page 437, as the programs keep every text, in the exact
  // form that gives any host name back.
  std::optional<std::string> hostForm;
  if (form == NameForm::Long) hostForm = HostNameOfLong(component, false);
  const auto entryStat = [&](const std::string& host) {
    const HostAt where = open ? HostAt{open->fd, host} : HostAt{AT_FDCWD, JoinHost(dir, host)};
    return fstatat(where.dir, where.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  };
  if (hostForm && entryStat(*hostForm)) {
    // A long name names the entry that has exactly that name before any alias.
    name = *hostForm;
    known(st);
    exact = true;
    return 0;
  }
  if (short83 && (!hostForm || *hostForm != upper) && entryStat(upper)) {
    // An exact upper-case 8.3 host name is always its own alias: no listing needed.
    name = upper;
    known(st);
    exact = form == NameForm::Short;
    return 0;
  }
  if (!short83 && form == NameForm::Short) return 2;
  int error = 0;
  auto snapshot = SnapshotOf(dir, error, seen);
  if (!snapshot) return error;
  const auto from = [&](uint32_t index) {
    const Entry& entry = snapshot->entries[index];
    name = entry.name;
    if (snapshot->watched && entry.type == DT_DIR) listing = snapshot;
  };
  if (short83) {
    if (auto index = FindAlias(*snapshot, upper)) {
      from(*index);
      return 0;
    }
  }
  if (form == NameForm::Long) {
    // A long name typed in another case, in its exact form or as shown: taken when
    // exactly one entry fits.
    bool ambiguous = false;
    auto found = FindFolded(*snapshot, UpperAscii(component), ambiguous);
    if (ambiguous) return 2;
    if (found) {
      from(*found);
      return 0;
    }
  }
  return 2;
}

// The host directories of absolute DOS directory paths walked before. A component found
// by the exact name the walk tries first names the same entry for as long as that entry
// is there, whatever its directory comes to hold; one found through its directory's
// listing (an alias) names it as long as the kernel reports no change of that
// directory's names. So while the directory is still there (the same one) and those
// listings are kept, one stat stands for the walk. A path through a link found in a
// listing is walked every time. Keyed by the drive (its serial and root), the name form
// and the path text.
//
// A deep directory is also held open (O_PATH) for a while, so that the calls on its
// entries go relative to it instead of walking the whole path again each time (what
// `cp -r` does with its directory descriptors); the stat that shows the path still
// leading to it stays. A handle held open keeps its inode from being reused, so the
// same device and inode are the same directory.
//
// Where the route to a deep directory held open still stands (routes.cpp: every
// directory on the way watched, and the mount table), that stat is not needed. A route
// made again and again without standing for a single check in between is given up for
// the directory (the way changes all the time), which is then checked whole every time.
struct KnownDirectory {
  std::string host;
  dev_t dev = 0;
  ino_t ino = 0;
  std::vector<std::weak_ptr<Snapshot>> listings;
  std::weak_ptr<const OpenDirectory> open;
  int routesUnused = 0;
};
constexpr int kMostRoutesUnused = 4;
constexpr size_t kMostKnownDirectories = 512;
// Handles for a few dozen directories at most, each let go after a while unused and all
// when the program waits (an open directory keeps its file system from being
// unmounted), and only for deep ones (IsDeep).
constexpr size_t kMostOpenDirectories = 24;
constexpr int64_t kOpenDirectoryNs = 2'000'000'000;

std::unordered_map<std::string, KnownDirectory>& KnownDirectories() {
  static std::unordered_map<std::string, KnownDirectory> known;
  return known;
}

int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

struct HeldDirectory {
  std::shared_ptr<const OpenDirectory> open;
  int64_t usedNs = 0;
};
// The handles held, the most recently used first.
std::vector<HeldDirectory>& HeldDirectories() {
  static std::vector<HeldDirectory> held;
  return held;
}

void Hold(const std::shared_ptr<const OpenDirectory>& open) {
  auto& held = HeldDirectories();
  const int64_t now = MonotonicNs();
  std::erase_if(held, [&](const HeldDirectory& h) { return h.open == open || now - h.usedNs > kOpenDirectoryNs; });
  held.insert(held.begin(), HeldDirectory{open, now});
  if (held.size() > kMostOpenDirectories) held.resize(kMostOpenDirectories);
}

// The directory opened for calls relative to it, when it is deep and still the one of
// that device and inode; with `st` its stat.
std::shared_ptr<const OpenDirectory> OpenKnown(const std::string& host, dev_t dev, ino_t ino, struct stat& st) {
  int fd = open(host.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  auto opened = std::make_shared<const OpenDirectory>(fd, host);
  if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || (ino && (st.st_dev != dev || st.st_ino != ino))) return nullptr;
  Hold(opened);
  return opened;
}

// Whether the path still leads to the directory (and its aliases still name it); `st` is
// then its stat and `open` the directory held open (for a deep one).
bool StillKnown(KnownDirectory& known, struct stat& st, std::shared_ptr<const OpenDirectory>& open) {
  open = known.open.lock();
  if (open && RouteKept(known.host, known.dev, known.ino)) {
    if (fstat(open->fd, &st) != 0) return false;
    known.routesUnused = 0;
    Hold(open);
    return ListingsKept(known.listings);
  }
  if (!open && IsDeep(known.host)) {
    open = OpenKnown(known.host, known.dev, known.ino, st);
    if (!open) return false;
    known.open = open;
  } else if (stat(known.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_dev != known.dev ||
             st.st_ino != known.ino) {
    return false;
  } else if (open) {
    Hold(open);
  }
  if (open && known.routesUnused < kMostRoutesUnused) {
    ++known.routesUnused;
    MakeRoute(known.host, st);
  }
  return ListingsKept(known.listings);
}

// The directory part of an absolute path below the drive's root ("A\B" of "\A\B\C", ""
// of "\C"), when it holds only plain names (no ".", "..", wildcard or empty component).
std::optional<std::string_view> PlainDirectoryPart(std::string_view absolute) {
  std::string_view body = absolute.substr(1);
  if (!body.empty() && IsSeparator(body.back())) body.remove_suffix(1);
  if (body.empty()) return std::nullopt;
  size_t cut = body.find_last_of("\\/");
  if (cut == std::string_view::npos) return std::string_view();
  if (cut == 0) return std::nullopt;
  std::string_view part = body.substr(0, cut);
  if (IsSeparator(part.back())) return std::nullopt;
  for (std::string_view rest = part; !rest.empty();) {
    size_t end = 0;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    std::string_view component = rest.substr(0, end);
    if (component.empty() || component == "." || component == ".." || HasWildcard(component)) return std::nullopt;
    rest.remove_prefix(end == rest.size() ? end : end + 1);
  }
  return part;
}

// Whether the drive's root is a directory (one whose route stands is).
bool RootThere(const Drive& drive) { return RouteStands(drive.root) || IsDirectory(drive.root); }

}  // namespace

int Resolve(std::string_view path, NameForm form, Resolved& out) {
  out = Resolved{};
  size_t nul = path.find('\0');
  if (nul != std::string_view::npos) path = path.substr(0, nul);
  if (path.empty()) return 2;
  if (path.size() > (form == NameForm::Short ? kMaxPath : kMaxLongPath)) return 3;

  char letter = CurrentDriveLetter();
  if (path.size() >= 2 && path[1] == ':') {
    letter = path[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    path.remove_prefix(2);
  }
  Drive* drive = DriveOf(letter);
  if (!drive) return 15;
  out.drive = letter;
  if (!drive->image.empty())
    if (int error = ReadyImage(*drive)) return error;

  std::string host;
  std::string knownKey;
  bool knowable = true;  // every directory component so far found by its exact name or a kept listing
  std::vector<std::weak_ptr<Snapshot>> listings;
  std::shared_ptr<const OpenDirectory> held;  // a directory of the path held open
  struct stat heldStat {};
  std::string statOf;  // the directory heldStat was taken of in this resolve
  if (!path.empty() && IsSeparator(path[0])) {
    if (auto part = PlainDirectoryPart(path)) {
      knownKey = std::to_string(drive->serial) + '\0' + drive->root + '\0' +
                 (form == NameForm::Long ? 'L' : 'S') + std::string(*part);
      // The directory itself, else the deepest directory above it, walked before.
      const size_t base = knownKey.size() - part->size();
      for (std::string_view prefix = *part;;) {
        const bool whole = prefix.size() == part->size();
        auto found = KnownDirectories().find(whole ? knownKey : knownKey.substr(0, base + prefix.size()));
        struct stat st;
        if (found != KnownDirectories().end() && StillKnown(found->second, st, held)) {
          // (It is the root or lies below it, so the root is there too.)
          host = found->second.host;
          heldStat = st;
          statOf = host;
          path.remove_prefix(prefix.empty() ? 1 : prefix.size() + 2);
          if (whole) knownKey.clear();
          else listings = found->second.listings;
          break;
        }
        held.reset();
        if (prefix.empty()) break;
        const size_t cut = prefix.find_last_of("\\/");
        prefix = cut == std::string_view::npos ? std::string_view() : prefix.substr(0, cut);
      }
    }
    if (host.empty()) {
      if (!RootThere(*drive)) return 21;
      host = drive->root;
      path.remove_prefix(1);
    }
  } else {
    if (!RootThere(*drive)) return 21;
    if (int error = ReadyCurrent(*drive)) return error;
    host = drive->current;
  }
  // One separator at the end is allowed ("C:\DOS\"); the path then names a directory.
  bool mustBeDirectory = false;
  if (!path.empty() && IsSeparator(path.back())) {
    path.remove_suffix(1);
    mustBeDirectory = true;
    if (path.empty() || IsSeparator(path.back())) return 3;
  }

  std::string_view last;
  while (!path.empty()) {
    size_t end = 0;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    std::string_view component = path.substr(0, end);
    bool isLast = end == path.size();
    path.remove_prefix(isLast ? end : end + 1);
    if (component.empty() || HasWildcard(component)) return 3;
    last = component;
    if (component == ".") continue;
    if (component == "..") {
      if (host == drive->root) {
        // Above a substitute drive's root lies the rest of the tree it was cut from.
        if (!drive->substitute || host == "/") return 3;
        host = HostParent(host);
        letter = DriveHolding(TheState(), host);
        if (!letter) return 3;
        drive = DriveOf(letter);
        out.drive = letter;
        out.leftDrive = true;
        continue;
      }
      host = HostParent(host);
      continue;
    }
    if (isLast && !knownKey.empty() && knowable) {
      struct stat st;
      if (KnownDirectories().size() >= kMostKnownDirectories) KnownDirectories().clear();
      std::shared_ptr<const OpenDirectory> open;
      if (IsDeep(host) ? (open = OpenKnown(host, 0, 0, st)) != nullptr
                       : stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        KnownDirectories()[knownKey] = KnownDirectory{host, st.st_dev, st.st_ino, std::move(listings), open, 1};
        if (open) MakeRoute(host, st);
        held = std::move(open);
        heldStat = st;
        statOf = host;
      }
    }
    if (isLast) {
      if (auto own = SessionFileOf(host, component)) {
        // A file of the session, named in the home directory.
        struct stat st;
        out.parentHost = HostParent(*own);
        out.lastName = std::string(HostNameOf(*own));
        out.host = *own;
        if (lstat(own->c_str(), &st) != 0) return mustBeDirectory ? 3 : 2;
        if (mustBeDirectory && !S_ISDIR(st.st_mode)) return 3;
        return 0;
      }
    }
    const bool inHeld = held && held->path == host;
    if (isLast && inHeld) {
      out.parent = held;
      out.parentStat = heldStat;
    }
    std::string name;
    std::optional<bool> directory;
    bool exact = false;
    std::shared_ptr<Snapshot> listing;
    std::optional<struct stat> entry;
    int error = Lookup(host, inHeld ? held.get() : nullptr, inHeld || statOf == host ? &heldStat : nullptr, component,
                       form, name, directory, exact, listing, entry);
    if (isLast) out.entry = entry;
    if (!isLast && !exact) {
      knowable = knowable && listing;
      if (knowable) listings.push_back(listing);
    }
    if (error == 2 && isLast && !mustBeDirectory) {
      out.parentHost = host;
      out.lastName = std::string(component);
      if (form == NameForm::Long) {
        // The name a change would create: it must stand for one host name.
        auto hostName = HostNameOfLong(component, true);
        if (!hostName) return 3;
        out.lastName = *hostName;
      }
      out.host = JoinHost(host, out.lastName);
      return 2;
    }
    if (error) return error == 2 ? 3 : error;
    host = JoinHost(host, name);
    if (!isLast && !(directory ? *directory : IsDirectory(host))) return 3;
  }
  if (mustBeDirectory) {
    struct stat st;
    const std::string name(HostNameOf(host));
    if (!(out.parent ? fstatat(out.parent->fd, name.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode) : IsDirectory(host)))
      return 3;
  }
  out.isRoot = host == drive->root;
  out.host = host;
  out.parentHost = out.isRoot ? host : HostParent(host);
  out.lastName = std::string(last);
  if (out.isRoot) out.lastName.clear();
  else if (form == NameForm::Long) out.lastName = HostNameOfLong(last, false).value_or(term::Cp437ToUtf8(last));
  return 0;
}

int HeldFd(const std::string& host) {
  for (const auto& held : HeldDirectories())
    if (held.open->path == host) return held.open->fd;
  return -1;
}

int StandingFd(const std::string& host) {
  const int fd = HeldFd(host);
  struct stat st;
  return fd >= 0 && fstat(fd, &st) == 0 && RouteKept(host, st.st_dev, st.st_ino) ? fd : -1;
}

int StatDirectory(const std::string& host, struct stat& st) {
  const int fd = HeldFd(host);
  if (fd >= 0 && fstat(fd, &st) == 0 && RouteKept(host, st.st_dev, st.st_ino)) return 0;
  return stat(host.c_str(), &st);
}

bool IsDeep(std::string_view host) { return std::count(host.begin(), host.end(), '/') >= 8; }

OpenDirectory::~OpenDirectory() {
  if (fd >= 0) close(fd);
}

HostAt At(const Resolved& resolved) {
  if (!resolved.parent || resolved.isRoot) return HostAt{AT_FDCWD, resolved.host};
  return HostAt{resolved.parent->fd, std::string(HostNameOf(resolved.host))};
}

bool StatOf(const Resolved& resolved, struct stat& st, bool follow) {
  if (resolved.entry && !(follow && S_ISLNK(resolved.entry->st_mode))) {
    st = *resolved.entry;
    return true;
  }
  const HostAt at = At(resolved);
  return fstatat(at.dir, at.c_str(), &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
}

HostAt AtIn(const Resolved& resolved, std::string_view name) {
  if (!resolved.parent) return HostAt{AT_FDCWD, JoinHost(resolved.parentHost, name)};
  return HostAt{resolved.parent->fd, std::string(name)};
}

std::string ReachPathOf(const Resolved& resolved) {
  // (The kernel's own names of open descriptors; where they are missing, whole paths.)
  static const bool procFds = access("/proc/self/fd", X_OK) == 0;
  if (!procFds || !resolved.parent || resolved.isRoot) return resolved.host;
  return "/proc/self/fd/" + std::to_string(resolved.parent->fd) + "/" + std::string(HostNameOf(resolved.host));
}

}  // namespace detail

void LetGoOfDirectories() {
  detail::HeldDirectories().clear();
  detail::DropRoutes();
}

int HostPathOf(std::string_view dosPath, std::string& hostPath) {
  detail::Resolved resolved;
  int error = detail::Resolve(dosPath, detail::NameForm::Short, resolved);
  hostPath = error == 0 || error == 2 ? resolved.host : std::string();
  return error;
}

std::optional<std::string> LongPathOf(std::string_view path) {
  detail::Resolved resolved;
  if (detail::Resolve(path, detail::NameForm::Long, resolved) != 0) return std::nullopt;
  const detail::Drive& drive = *detail::DriveOf(resolved.drive);
  std::string longPath = std::string(1, resolved.drive) + ":";
  std::string_view below = std::string_view(resolved.host).substr(drive.root == "/" ? 0 : drive.root.size());
  for (char c : term::Utf8ToCp437(below)) longPath += c == '/' ? '\\' : c;
  if (longPath.size() == 2) longPath += '\\';
  return longPath;
}

std::optional<std::string> ExactLongPathOf(std::string_view path) {
  detail::Resolved resolved;
  if (detail::Resolve(path, detail::NameForm::Long, resolved) != 0) return std::nullopt;
  const detail::Drive& drive = *detail::DriveOf(resolved.drive);
  std::string_view below = std::string_view(resolved.host).substr(drive.root == "/" ? 0 : drive.root.size());
  std::string longPath = std::string(1, resolved.drive) + ":";
  while (!below.empty()) {
    below.remove_prefix(1);  // the "/" before each component
    size_t end = below.find('/');
    longPath += "\\" + detail::ExactLongName(below.substr(0, end));
    below.remove_prefix(end == std::string_view::npos ? below.size() : end);
  }
  if (longPath.size() == 2) longPath += '\\';
  return longPath;
}

std::optional<std::string> ShortPathOf(std::string_view path) {
  detail::Resolved resolved;
  if (detail::Resolve(path, detail::NameForm::Long, resolved) != 0) return std::nullopt;
  auto below = detail::AliasPath(*detail::DriveOf(resolved.drive), resolved.host, detail::kMaxPath - 2);
  if (!below) return std::nullopt;
  return std::string(1, resolved.drive) + ":" + *below;
}

}  // namespace dosfs
