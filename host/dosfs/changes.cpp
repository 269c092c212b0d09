// Deleting, renaming, making and removing directories.
//
// What the user sees in a pane must be what a change reaches: every operation resolves
// its DOS path to exactly one host entry first, checks that it is still the file a
// search showed under that name (another program may have renamed, deleted or made
// files since), refuses read-only entries itself (root would not be stopped by the
// write bit), and never lets a rename replace a file that is already there.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "host/dosfs/dosfs.h"
#include "host/dosfs/internal.h"

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace dosfs {
namespace {

using detail::NameForm;
using detail::Resolved;

// Renames without ever replacing `to`: EEXIST when it is there.
int RenameNoReplace(const detail::HostAt& from, const detail::HostAt& to) {
  if (syscall(SYS_renameat2, from.dir, from.c_str(), to.dir, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // File systems without the no-replace rename: a hard link cannot replace either.
  struct stat st;
  if (fstatat(from.dir, from.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)) {
    if (linkat(from.dir, from.c_str(), to.dir, to.c_str(), 0) == 0) {
      if (unlinkat(from.dir, from.c_str(), 0) == 0) return 0;
      int e = errno;
      unlinkat(to.dir, to.c_str(), 0);
      return e;
    }
    if (errno == EEXIST) return EEXIST;
  }
  if (fstatat(to.dir, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  return renameat(from.dir, from.c_str(), to.dir, to.c_str()) == 0 ? 0 : errno;
}

// An entry's kind as a directory listing gives it.
uint8_t TypeOf(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return DT_REG;
  if (S_ISDIR(st.st_mode)) return DT_DIR;
  return S_ISLNK(st.st_mode) ? DT_LNK : DT_UNKNOWN;
}

// After an entry went: what the search showed under its name has gone with it, and the
// listing of its directory goes on without it.
void Removed(const Resolved& target, const detail::ShownAs& shownAs) {
  detail::NoteGone(target.parentHost, shownAs);
  detail::NoteRemoved(target.parentHost, detail::HostNameOf(target.host));
}

bool IsCurrentSomewhere(const std::string& host) {
  const detail::State& state = detail::TheState();
  for (size_t i = 0; i < state.drives.size(); ++i) {
    const auto& drive = state.drives[i];
    if (!drive || drive->current != host) continue;
    // The root of the current drive, when that drive is a substitute, is current too.
    if (drive->current != drive->root || (drive->substitute && state.current == static_cast<char>('A' + i)))
      return true;
  }
  return false;
}

int RenameResolved(NameForm form, std::string_view oldPath, std::string_view newPath) {
  Resolved from, to;
  int error = detail::Resolve(oldPath, form, from);
  if (error) return error;
  if (from.isRoot) return 5;
  detail::ShownAs shownAs;
  if (int mismatch = detail::CheckShown(from, form, shownAs)) return mismatch;
  error = detail::Resolve(newPath, form, to);
  // A long name may change case only: the new name then finds the entry itself.
  bool caseOnly = error == 0 && form == NameForm::Long && to.host == from.host &&
                  to.lastName != detail::HostNameOf(from.host);
  if (error == 0 && !caseOnly) return 5;  // the new name is taken
  if (error != 0 && error != 2) return error;
  // A substitute drive is another name for part of its drive's tree.
  if (detail::BaseDriveOf(from.drive) != detail::BaseDriveOf(to.drive)) return 17;
  std::string name = to.lastName;
  if (form == NameForm::Short) {
    name = detail::DosName(name);
    if (!IsValid83(name)) return 3;
  } else if (name == "." || name == ".." || name.find('/') != std::string::npos) {
    return 3;
  }
  std::string target = detail::JoinHost(to.parentHost, name);
  const detail::HostAt fromAt = detail::At(from);
  struct stat st;
  if (fstatat(fromAt.dir, fromAt.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return DosErrorOf(errno, true);
  // A link is renamed, never what it points to: the target's read-only does not count.
  if (!S_ISLNK(st.st_mode) && detail::IsReadOnly(detail::ReachPathOf(from), st)) return 5;
  // A directory cannot move into itself.
  if (target.size() > from.host.size() && target.compare(0, from.host.size(), from.host) == 0 &&
      target[from.host.size()] == '/')
    return 5;
  int e = RenameNoReplace(fromAt, detail::AtIn(to, name));
  if (e == EEXIST) return 5;
  if (e) return DosErrorOf(e, true);
  detail::NoteGone(from.parentHost, shownAs);
  detail::NoteMoved(from.parentHost, detail::HostNameOf(from.host), to.parentHost, name, TypeOf(st));
  detail::NoteMade(target, &st);
  if (int failed = detail::WriteThrough({{detail::MirrorStep::Move, from.host, target}})) return failed;
  for (auto& drive : detail::TheState().drives) {
    // A current directory that moved along keeps being current under its new name, and
    // a substitute drive stands for its directory where it went.
    if (!drive) continue;
    for (std::string* path : {&drive->current, drive->substitute ? &drive->root : nullptr}) {
      if (!path) continue;
      if (*path == from.host) *path = target;
      else if (path->size() > from.host.size() && path->compare(0, from.host.size(), from.host) == 0 &&
               (*path)[from.host.size()] == '/')
        *path = target + path->substr(from.host.size());
    }
  }
  return 0;
}

int MakeDirectoryResolved(NameForm form, std::string_view path) {
  Resolved target;
  int error = detail::Resolve(path, form, target);
  if (error == 0) return 5;
  if (error != 2) return error;
  std::string name = target.lastName;
  if (form == NameForm::Short) {
    name = detail::DosName(name);
    if (!IsValid83(name)) return 3;
  } else if (name == "." || name == ".." || name.find('/') != std::string::npos) {
    return 3;
  }
  std::string made = detail::JoinHost(target.parentHost, name);
  const detail::HostAt at = detail::AtIn(target, name);
  if (mkdirat(at.dir, at.c_str(), 0777) != 0) return errno == EEXIST ? 5 : DosErrorOf(errno, true);
  detail::NoteAdded(target.parentHost, name, DT_DIR);
  detail::NoteMade(made);
  return detail::WriteThrough({{detail::MirrorStep::MakeDirectory, made, ""}});
}

}  // namespace

bool IsSymbolicLink(std::string_view path) {
  Resolved target;
  if (detail::Resolve(path, NameForm::Short, target) != 0 || target.isRoot) return false;
  struct stat st;
  const detail::HostAt at = detail::At(target);
  return fstatat(at.dir, at.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

bool SameEntry(std::string_view a, std::string_view b) {
  Resolved x, y;
  if (detail::Resolve(a, NameForm::Short, x) != 0 || detail::Resolve(b, NameForm::Short, y) != 0) return false;
  struct stat sx, sy;
  const detail::HostAt atX = detail::At(x), atY = detail::At(y);
  return fstatat(atX.dir, atX.c_str(), &sx, 0) == 0 && fstatat(atY.dir, atY.c_str(), &sy, 0) == 0 &&
         sx.st_dev == sy.st_dev &&
         sx.st_ino == sy.st_ino;
}

bool IsSameOrInside(std::string_view path, std::string_view directory) {
  Resolved dir, at;
  if (detail::Resolve(directory, NameForm::Long, dir) != 0) return false;
  struct stat want;
  if (stat(dir.host.c_str(), &want) != 0) return false;
  int error = detail::Resolve(path, NameForm::Long, at);
  if (error != 0 && error != 2) return false;
  // Nothing lies inside a file: only the path itself can be it (through a link too).
  if (!S_ISDIR(want.st_mode)) {
    struct stat st;
    return error == 0 && stat(at.host.c_str(), &st) == 0 && st.st_dev == want.st_dev && st.st_ino == want.st_ino;
  }
  // The real path of what exists: a second drive letter, a link or ".." cannot hide
  // that the target lies in the source.
  std::string start = error == 0 ? at.host : at.parentHost;
  char* real = realpath(start.c_str(), nullptr);
  if (!real) return false;
  std::string walk = real;
  free(real);
  for (;;) {
    struct stat st;
    if (stat(walk.c_str(), &st) == 0 && st.st_dev == want.st_dev && st.st_ino == want.st_ino) return true;
    if (walk == "/" || walk.empty()) return false;
    size_t slash = walk.rfind('/');
    walk = slash == 0 || slash == std::string::npos ? "/" : walk.substr(0, slash);
  }
}

IdentityChain IdentityChainOf(std::string_view path) {
  IdentityChain out;
  std::string text(path);
  Resolved at;
  // A path that does not exist yet is judged by the nearest directory above it.
  for (int error = detail::Resolve(text, NameForm::Long, at); error != 0;
       error = detail::Resolve(text, NameForm::Long, at)) {
    if ((error != 2 && error != 3) || out.missing > 64) return {};
    while (text.size() > 1 && (text.back() == '\\' || text.back() == '/')) text.pop_back();
    size_t cut = text.find_last_of("\\/");
    bool drive = text.size() >= 2 && text[1] == ':';
    if (cut == std::string::npos) {
      if (drive && text.size() == 2) return {};
      text = drive ? text.substr(0, 2) : ".";
    } else {
      if (cut == 0 || (drive && cut == 2)) ++cut;  // the root keeps its backslash
      if (cut == text.size()) return {};
      text.resize(cut);
    }
    ++out.missing;
  }
  char* real = realpath(at.host.c_str(), nullptr);
  if (!real) return {};
  std::string walk = real;
  free(real);
  out.throughLink = walk != at.host;
  for (;;) {
    struct stat st;
    if (stat(walk.c_str(), &st) != 0) return {};
    out.identities.push_back({static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)});
    if (walk == "/") return out;
    size_t slash = walk.rfind('/');
    walk = slash == 0 || slash == std::string::npos ? "/" : walk.substr(0, slash);
  }
}

int ReplaceEntry(std::string_view temporary, std::string_view target) {
  Resolved from, to;
  int error = detail::Resolve(temporary, NameForm::Long, from);
  if (!error) error = detail::Resolve(target, NameForm::Long, to);
  if (error) return error;
  if (from.isRoot || to.isRoot) return 5;
  if (from.parentHost != to.parentHost) return 17;
  struct stat st, fromSt;
  const detail::HostAt fromAt = detail::At(from), toAt = detail::At(to);
  if (fstatat(toAt.dir, toAt.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      fstatat(fromAt.dir, fromAt.c_str(), &fromSt, AT_SYMLINK_NOFOLLOW) != 0)
    return DosErrorOf(errno, true);
  // (The finished copy may be a link or a node that a copy made anew, never a directory.)
  if (S_ISDIR(st.st_mode) || S_ISDIR(fromSt.st_mode) || detail::IsReadOnly(detail::ReachPathOf(to), st)) return 5;
  detail::ShownAs shownAs;
  if (int mismatch = detail::CheckShown(to, NameForm::Long, shownAs)) return mismatch;
  if (renameat(fromAt.dir, fromAt.c_str(), toAt.dir, toAt.c_str()) != 0) return DosErrorOf(errno, true);
  // The file replaced is gone as a delete would leave it: a file made here before, its
  // inode is no longer this program's.
  detail::NoteGone(to.parentHost, shownAs);
  detail::NoteMoved(from.parentHost, detail::HostNameOf(from.host), to.parentHost, detail::HostNameOf(to.host),
                    TypeOf(fromSt));
  detail::NoteMade(to.host, &fromSt);
  return detail::WriteThrough(
      {{detail::MirrorStep::Remove, to.host, ""}, {detail::MirrorStep::Move, from.host, to.host}});
}

namespace {

// The delete of a file `target` names (resolved in `form`), `st` its lstat data just taken.
int DeleteResolved(const Resolved& target, const struct stat& st, NameForm form = NameForm::Short) {
  const detail::HostAt at = detail::At(target);
  bool link = S_ISLNK(st.st_mode);
  struct stat followed;
  if (link ? fstatat(at.dir, at.c_str(), &followed, 0) == 0 && S_ISDIR(followed.st_mode) : S_ISDIR(st.st_mode))
    return 5;
  // Deleting a link leaves what it points to alone, so the target's read-only does not count.
  if (!link && detail::IsReadOnly(target.host, st)) return 5;
  detail::ShownAs shownAs;
  if (int mismatch = detail::CheckShown(target, form, shownAs, st)) return mismatch;
  // unlink removes a symbolic link itself, never what it points to.
  if (unlinkat(at.dir, at.c_str(), 0) != 0) return DosErrorOf(errno, true);
  Removed(target, shownAs);
  return detail::WriteThrough({{detail::MirrorStep::Remove, target.host, ""}});
}

// Resolves a file to delete: 0 with its lstat data.
int FileToDelete(std::string_view path, Resolved& target, struct stat& st) {
  if (int error = detail::Resolve(path, NameForm::Short, target)) return error;
  if (target.isRoot) return 5;
  return detail::StatOf(target, st, false) ? 0 : DosErrorOf(errno, true);
}

}  // namespace

int DeleteFile(std::string_view path) {
  Resolved target;
  struct stat st;
  if (int error = FileToDelete(path, target, st)) return error;
  return DeleteResolved(target, st);
}

int DeleteMadeFile(std::string_view path, const Identity& made) {
  Resolved target;
  if (int error = detail::Resolve(path, NameForm::Long, target)) return error;
  if (target.isRoot) return 5;
  struct stat st;
  if (!detail::StatOf(target, st, false)) return DosErrorOf(errno, true);
  if (static_cast<uint64_t>(st.st_dev) != made.device || static_cast<uint64_t>(st.st_ino) != made.inode) return 5;
  return DeleteResolved(target, st, NameForm::Long);
}

int DeleteFileUnlessMarked(std::string_view path, uint8_t& marks) {
  marks = 0;
  Resolved target;
  struct stat st;
  if (int error = FileToDelete(path, target, st)) return error;
  // A link has no marks of its own: those read through it belong to what it points to.
  if (!S_ISLNK(st.st_mode) && !S_ISDIR(st.st_mode)) {
    constexpr uint8_t kMarks = 1 | 2 | 4;  // read-only, hidden, system
    marks = detail::AttributesOf(detail::ReachPathOf(target), st, detail::HostNameOf(target.host)) & kMarks;
    if (marks) return 5;
  }
  return DeleteResolved(target, st);
}

int Rename(std::string_view oldPath, std::string_view newPath) {
  return RenameResolved(NameForm::Short, oldPath, newPath);
}

int RenameLong(std::string_view oldPath, std::string_view newPath) {
  return RenameResolved(NameForm::Long, oldPath, newPath);
}

int MakeDirectory(std::string_view path) { return MakeDirectoryResolved(NameForm::Short, path); }

int MakeDirectoryLong(std::string_view path) { return MakeDirectoryResolved(NameForm::Long, path); }

int RemoveDirectory(std::string_view path) {
  Resolved target;
  int error = detail::Resolve(path, NameForm::Short, target);
  if (error == 2) return 3;
  if (error) return error;
  if (target.isRoot) return 16;
  const detail::HostAt at = detail::At(target);
  struct stat st;
  if (fstatat(at.dir, at.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return DosErrorOf(errno, true);
  detail::ShownAs shownAs;
  if (S_ISLNK(st.st_mode)) {
    struct stat followed;
    if (fstatat(at.dir, at.c_str(), &followed, 0) != 0 || !S_ISDIR(followed.st_mode)) return 3;
    if (int mismatch = detail::CheckShown(target, NameForm::Short, shownAs)) return mismatch;
    if (unlinkat(at.dir, at.c_str(), 0) != 0) return DosErrorOf(errno, true);
    Removed(target, shownAs);
    return 0;
  }
  if (!S_ISDIR(st.st_mode)) return 3;
  if (IsCurrentSomewhere(target.host)) return 16;
  if (detail::IsReadOnly(detail::ReachPathOf(target), st)) return 5;
  if (int mismatch = detail::CheckShown(target, NameForm::Short, shownAs, st)) return mismatch;
  if (unlinkat(at.dir, at.c_str(), AT_REMOVEDIR) != 0) return DosErrorOf(errno, true);
  Removed(target, shownAs);
  detail::DropSubstitutesAt(target.host);
  detail::ForgetDirectory(target.host);
  detail::ForgetShown(target.host);
  return detail::WriteThrough({{detail::MirrorStep::RemoveDirectory, target.host, ""}});
}

}  // namespace dosfs
