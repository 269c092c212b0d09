// DOS paths to host paths.
//
// A DOS path is walked component by component from the drive's root or its current
// directory, each component matched against the aliases of the directory it is in
// (without regard to case), so that it names exactly one host entry or none. A path
// longer than DOS can name is refused rather than cut, since a cut path can name
// another file. A file of the session named in the home directory resolves to the
// session's own (session_files.cpp).
#include <dirent.h>
#include <sys/stat.h>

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
int Lookup(const std::string& dir, std::string_view component, NameForm form, std::string& name,
           std::optional<bool>& directory, bool& exact, std::shared_ptr<Snapshot>& listing) {
  directory.reset();
  exact = false;
  listing.reset();
  const auto known = [&](const struct stat& st) {
    if (!S_ISLNK(st.st_mode)) directory = S_ISDIR(st.st_mode);
  };
  std::string upper = DosName(component);
  bool short83 = IsValid83(upper);
  struct stat st;
  // Long names come in code page 437, as the programs keep every text, in the exact
  // form that gives any host name back.
  std::optional<std::string> hostForm;
  if (form == NameForm::Long) hostForm = HostNameOfLong(component, false);
  if (hostForm && lstat(JoinHost(dir, *hostForm).c_str(), &st) == 0) {
    // A long name names the entry that has exactly that name before any alias.
    name = *hostForm;
    known(st);
    exact = true;
    return 0;
  }
  if (short83 && lstat(JoinHost(dir, upper).c_str(), &st) == 0) {
    // An exact upper-case 8.3 host name is always its own alias: no listing needed.
    name = upper;
    known(st);
    exact = form == NameForm::Short;
    return 0;
  }
  if (!short83 && form == NameForm::Short) return 2;
  int error = 0;
  auto snapshot = SnapshotOf(dir, error);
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
struct KnownDirectory {
  std::string host;
  dev_t dev = 0;
  ino_t ino = 0;
  std::vector<std::weak_ptr<Snapshot>> listings;
};
constexpr size_t kMostKnownDirectories = 512;

std::unordered_map<std::string, KnownDirectory>& KnownDirectories() {
  static std::unordered_map<std::string, KnownDirectory> known;
  return known;
}

bool StillKnown(const KnownDirectory& known) {
  struct stat st;
  return stat(known.host.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == known.dev &&
         st.st_ino == known.ino && ListingsKept(known.listings);
}

// The directory part of an absolute path below the drive's root ("A\B" of "\A\B\C"),
// when it holds only plain names (no ".", "..", wildcard or empty component).
std::optional<std::string_view> PlainDirectoryPart(std::string_view absolute) {
  std::string_view body = absolute.substr(1);
  if (!body.empty() && IsSeparator(body.back())) body.remove_suffix(1);
  size_t cut = body.find_last_of("\\/");
  if (cut == std::string_view::npos || cut == 0) return std::nullopt;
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
  if (!path.empty() && IsSeparator(path[0])) {
    if (auto part = PlainDirectoryPart(path)) {
      knownKey = std::to_string(drive->serial) + '\0' + drive->root + '\0' +
                 (form == NameForm::Long ? 'L' : 'S') + std::string(*part);
      auto found = KnownDirectories().find(knownKey);
      if (found != KnownDirectories().end() && StillKnown(found->second)) {
        // (It lies below the root, so the root is there too.)
        host = found->second.host;
        path.remove_prefix(part->size() + 2);
        knownKey.clear();
      }
    }
    if (host.empty()) {
      if (!IsDirectory(drive->root)) return 21;
      host = drive->root;
      path.remove_prefix(1);
    }
  } else {
    if (!IsDirectory(drive->root)) return 21;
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
      if (stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        KnownDirectories()[knownKey] = KnownDirectory{host, st.st_dev, st.st_ino, std::move(listings)};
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
    std::string name;
    std::optional<bool> directory;
    bool exact = false;
    std::shared_ptr<Snapshot> listing;
    int error = Lookup(host, component, form, name, directory, exact, listing);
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
  if (mustBeDirectory && !IsDirectory(host)) return 3;
  out.isRoot = host == drive->root;
  out.host = host;
  out.parentHost = out.isRoot ? host : HostParent(host);
  out.lastName = std::string(last);
  if (out.isRoot) out.lastName.clear();
  else if (form == NameForm::Long) out.lastName = HostNameOfLong(last, false).value_or(term::Cp437ToUtf8(last));
  return 0;
}

}  // namespace detail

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
