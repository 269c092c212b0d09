// What a tree walk must know of a directory before it goes in: whether it is a link, a
// file system of its own, or one of the kernel's virtual file systems, whose "files"
// are the running system itself and never a user's data.
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "host/dosfs/dosfs.h"
#include "host/dosfs/internal.h"

namespace dosfs {

namespace {

bool Below(const std::string& host, const char* top) {
  const std::string t = top;
  return host == t || (host.size() > t.size() && host.compare(0, t.size(), t) == 0 && host[t.size()] == '/');
}

bool VirtualType(long type) {
  switch (type) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case PSTOREFS_MAGIC:
    case BPF_FS_MAGIC:
    case BINFMTFS_MAGIC:
      return true;
    default:
      return false;
  }
}

// /dev is a tmpfs to statfs, so the places themselves are named as well.
bool VirtualPlace(const std::string& host) {
  return Below(host, "/proc") || Below(host, "/sys") || Below(host, "/dev");
}

// Reads the directory open as `fd` (taken over by `out`, closed with it).
int ReadListing(int fd, std::string host, WalkListing& out) {
  if (out.fd >= 0) close(out.fd);
  out.fd = fd;
  out.host = std::move(host);
  out.entries.clear();
  struct stat st;
  if (fstat(fd, &st) != 0) return DosErrorOf(errno, false);
  out.device = st.st_dev;
  out.inode = st.st_ino;
  if (auto kept = detail::KeptSnapshot(out.host, st)) {
    out.entries.reserve(kept->entries.size());
    for (const detail::Entry& entry : kept->entries)
      if (!entry.alias.empty()) out.entries.push_back({entry.name, entry.alias, entry.type});
    return 0;
  }
  std::vector<std::string> names;
  std::vector<uint8_t> types;
  alignas(dirent64) char buffer[32768];
  for (;;) {
    const ssize_t n = getdents64(fd, buffer, sizeof buffer);
    if (n < 0) return DosErrorOf(errno, false);
    if (n == 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* d = reinterpret_cast<const dirent64*>(buffer + at);
      at += d->d_reclen;
      const std::string_view name = d->d_name;
      if (name == "." || name == "..") continue;
      names.emplace_back(name);
      types.push_back(d->d_type);
    }
  }
  std::vector<std::string> aliases = detail::AliasesOf(names, fd, st);
  out.entries.reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i)
    if (!aliases[i].empty()) out.entries.push_back({std::move(names[i]), std::move(aliases[i]), types[i]});
  return 0;
}

int OpenError(int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP ? 3 : DosErrorOf(error, false); }

}  // namespace

WalkListing::~WalkListing() {
  if (fd >= 0) close(fd);
}

int ListWalkStart(std::string_view path, WalkListing& out) {
  detail::Resolved target;
  if (int error = detail::Resolve(path, detail::NameForm::Short, target)) return error == 2 ? 3 : error;
  const int fd = open(target.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return OpenError(errno);
  return ReadListing(fd, target.host, out);
}

int ListWalkChild(const WalkListing& parent, size_t index, WalkListing& out) {
  const WalkEntry& entry = parent.entries[index];
  const int fd = openat(parent.fd, entry.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return OpenError(errno);
  return ReadListing(fd, detail::JoinHost(parent.host, entry.name), out);
}

bool WalkEntryIsDirectory(WalkListing& listing, size_t index) {
  WalkEntry& entry = listing.entries[index];
  struct stat st;
  if (entry.type == DT_UNKNOWN) {
    if (fstatat(listing.fd, entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0) return false;
    entry.type = static_cast<uint8_t>(IFTODT(st.st_mode));
  }
  if (entry.type == DT_DIR) return true;
  // A link shows as what it points to.
  return entry.type == DT_LNK && fstatat(listing.fd, entry.name.c_str(), &st, AT_NO_AUTOMOUNT) == 0 &&
         S_ISDIR(st.st_mode);
}

WalkKind WalkKindAt(const WalkListing& listing, size_t index) {
  WalkKind kind;
  const WalkEntry& entry = listing.entries[index];
  struct stat st;
  if (fstatat(listing.fd, entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0) {
    kind.error = 3;
    return kind;
  }
  kind.link = S_ISLNK(st.st_mode);
  kind.device = st.st_dev;
  kind.virtualFs = VirtualPlace(detail::JoinHost(listing.host, entry.name));
  if (kind.link || kind.virtualFs || st.st_dev == listing.device) return kind;
  // Another file system: which kind, asked of the mount point without going in (an
  // O_PATH open wakes no automounter).
  const int fd = openat(listing.fd, entry.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  struct statfs fs;
  if (fd >= 0 && fstatfs(fd, &fs) == 0) kind.virtualFs = VirtualType(fs.f_type);
  if (fd >= 0) close(fd);
  return kind;
}

WalkKind WalkKindOf(std::string_view path) {
  WalkKind kind;
  detail::Resolved target;
  if (int error = detail::Resolve(path, detail::NameForm::Short, target)) {
    kind.error = error;
    return kind;
  }
  struct stat st;
  if (lstat(target.host.c_str(), &st) != 0) {
    kind.error = 3;
    return kind;
  }
  kind.link = S_ISLNK(st.st_mode);
  kind.device = st.st_dev;
  kind.virtualFs = VirtualPlace(target.host);
  struct statfs fs;
  if (!kind.link && !kind.virtualFs && statfs(target.host.c_str(), &fs) == 0) kind.virtualFs = VirtualType(fs.f_type);
  return kind;
}

}  // namespace dosfs
