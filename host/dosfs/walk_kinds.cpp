// What a tree walk must know of a directory before it goes in: whether it is a link, a
// file system of its own, or one of the kernel's virtual file systems, whose "files"
// are the running system itself and never a user's data.
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>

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

}  // namespace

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
  // /dev is a tmpfs to statfs, so the places themselves are named as well.
  kind.virtualFs = Below(target.host, "/proc") || Below(target.host, "/sys") || Below(target.host, "/dev");
  struct statfs fs;
  if (!kind.link && !kind.virtualFs && statfs(target.host.c_str(), &fs) == 0) kind.virtualFs = VirtualType(fs.f_type);
  return kind;
}

}  // namespace dosfs
