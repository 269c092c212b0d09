// What a copy needs of the host beyond the DOS file functions.
//
// DOS knew only files and directories; a Linux tree also holds symbolic links, FIFOs,
// sockets and device nodes, files of any size, and files with holes. A copy must never
// read a device or a FIFO as data (a link to /dev/zero would fill the disk), so it asks
// what an entry is without following it and makes the same kind of entry on the other
// side, as `cp -R` does. File data goes stretch by stretch between the holes, in the
// kernel where it can, so a sparse disk image stays sparse and a big file is fast.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "host/dosfs/dosfs.h"
#include "host/dosfs/internal.h"

namespace dosfs {

namespace {

EntryKind KindOfMode(mode_t mode) {
  switch (mode & S_IFMT) {
    case S_IFREG: return EntryKind::File;
    case S_IFDIR: return EntryKind::Directory;
    case S_IFLNK: return EntryKind::Link;
    case S_IFIFO: return EntryKind::Fifo;
    case S_IFSOCK: return EntryKind::Socket;
    case S_IFCHR: return EntryKind::CharDevice;
    case S_IFBLK: return EntryKind::BlockDevice;
    default: return EntryKind::Missing;
  }
}

}  // namespace

EntryKind KindOf(std::string_view path) {
  detail::Resolved entry;
  if (detail::Resolve(path, detail::NameForm::Short, entry) != 0) return EntryKind::Missing;
  if (entry.isRoot) return EntryKind::Directory;
  struct stat st;
  if (!detail::StatOf(entry, st, false)) return EntryKind::Missing;
  return KindOfMode(st.st_mode);
}

EntryKind KindAndAttributes(std::string_view path, uint8_t& attributes) {
  attributes = 0;
  detail::Resolved entry;
  if (detail::Resolve(path, detail::NameForm::Short, entry) != 0) return EntryKind::Missing;
  if (entry.isRoot) return EntryKind::Directory;  // (DOS has no entry, so no attributes, for a root)
  struct stat st;
  if (!detail::StatOf(entry, st, false)) return EntryKind::Missing;
  const EntryKind kind = KindOfMode(st.st_mode);
  // No link: what the entry is, is what it points to.
  if (kind == EntryKind::File || kind == EntryKind::Directory)
    attributes = detail::AttributesOf(entry.host, st, detail::HostNameOf(entry.host));
  return kind;
}

int CopyNode(std::string_view source, std::string_view target) {
  detail::Resolved from, to;
  int error = detail::Resolve(source, detail::NameForm::Short, from);
  if (error) return error;
  error = detail::Resolve(target, detail::NameForm::Short, to);
  if (error == 0) return 80;
  if (error != 2) return error;
  std::string name = detail::DosName(to.lastName);
  if (!IsValid83(name)) return 3;
  std::string host = detail::JoinHost(to.parentHost, name);
  // A FAT diskette holds files and directories only.
  if (detail::OnImageDrive(to.parentHost)) return 5;
  struct stat st;
  if (lstat(from.host.c_str(), &st) != 0) return DosErrorOf(errno, false);
  int made = -1;
  if (S_ISLNK(st.st_mode)) {
    // The link's own text, relative or not, as `cp -R` keeps it.
    std::vector<char> text(static_cast<size_t>(std::max<off_t>(st.st_size, 255)) + 1);
    ssize_t n = readlink(from.host.c_str(), text.data(), text.size());
    if (n < 0) return DosErrorOf(errno, false);
    if (static_cast<size_t>(n) == text.size()) return 31;  // changed while it was read
    made = symlink(std::string(text.data(), static_cast<size_t>(n)).c_str(), host.c_str());
  } else if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
    made = mknod(host.c_str(), st.st_mode & (S_IFMT | 07777), st.st_rdev);
  } else {
    return 5;  // files and directories are copied by reading and walking them
  }
  if (made != 0) return DosErrorOf(errno, true);
  if (!S_ISLNK(st.st_mode)) {
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    utimensat(AT_FDCWD, host.c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
  detail::ForgetDirectory(to.parentHost);
  return 0;
}

int CopyStretch(int in, int out, int64_t& position, int64_t end, size_t most) {
  int from = detail::HandleFd(in), to = detail::HandleFd(out);
  if (from < 0 || to < 0) return 6;
  if (position >= end) return 0;
  // Holes are skipped: the target's length is set at the end, so they stay holes.
  off_t data = lseek(from, static_cast<off_t>(position), SEEK_DATA);
  if (data < 0 && errno == ENXIO) {
    position = end;
    return 0;
  }
  if (data < 0) data = static_cast<off_t>(position);  // the file system cannot tell
  if (data >= end) {
    position = end;
    return 0;
  }
  off_t hole = lseek(from, data, SEEK_HOLE);
  if (hole < 0 || hole > end) hole = static_cast<off_t>(end);
  size_t length = static_cast<size_t>(std::min<int64_t>(hole - data, static_cast<int64_t>(most)));
  if (length == 0) length = static_cast<size_t>(std::min<int64_t>(end - data, static_cast<int64_t>(most)));
  off_t inAt = data, outAt = data;
  size_t done = 0;
  bool inKernel = true;
  std::vector<char> buffer;
  while (done < length) {
    ssize_t n = -1;
    if (inKernel) {
      n = copy_file_range(from, &inAt, to, &outAt, length - done, 0);
      if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                    errno == EBADF || errno == EPERM)) {
        inKernel = false;
        continue;
      }
    } else {
      if (buffer.empty()) buffer.resize(std::min<size_t>(length, size_t{1} << 20));
      n = pread(from, buffer.data(), std::min(buffer.size(), length - done), inAt);
      if (n > 0) {
        ssize_t put = 0;
        while (put < n) {
          ssize_t w = pwrite(to, buffer.data() + put, static_cast<size_t>(n - put), outAt + put);
          if (w < 0 && errno == EINTR) continue;
          if (w <= 0) {
            position = data + static_cast<int64_t>(done);
            return w < 0 ? DosErrorOf(errno, true) : 29;
          }
          put += w;
        }
        inAt += n;
        outAt += n;
      }
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      position = data + static_cast<int64_t>(done);
      // (The kernel's copy cannot tell a failed read from a failed write.)
      return DosErrorOf(e, inKernel);
    }
    if (n == 0) {
      position = data + static_cast<int64_t>(done);
      return 30;  // the source ended before its length: it shrank while it was copied
    }
    done += static_cast<size_t>(n);
  }
  position = data + static_cast<int64_t>(done);
  return 0;
}

int SetLength(int handle, int64_t length) {
  int fd = detail::HandleFd(handle);
  if (fd < 0) return 6;
  struct stat st;
  if (fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) return 0;  // a device has no length to set
  if (st.st_size == length) return 0;  // (the usual end of a copy: its data went up to its length)
  if (ftruncate(fd, static_cast<off_t>(length)) != 0) return DosErrorOf(errno, true);
  return 0;
}

namespace {

int64_t AvailableBytes(const struct statvfs& vfs) {
  uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  return static_cast<int64_t>(std::min<uint64_t>(uint64_t{vfs.f_bavail} * unit, INT64_MAX));
}

}  // namespace

int FreeBytesAt(std::string_view path, int64_t& bytes) {
  bytes = 0;
  detail::Resolved where;
  int error = detail::Resolve(path, detail::NameForm::Long, where);
  if (error) return error;
  if (auto image = detail::ImageFreeBytes(where.host)) {
    bytes = *image;
    return 0;
  }
  struct statvfs vfs;
  if (statvfs(detail::ReachPathOf(where).c_str(), &vfs) != 0) return DosErrorOf(errno, false);
  bytes = AvailableBytes(vfs);
  return 0;
}

int FreeBytesOfHandle(int handle, int64_t& bytes) {
  bytes = 0;
  const int fd = detail::HandleFd(handle);
  if (fd < 0) return 6;
  // (A diskette image's room is that of its FAT, whatever its mirror's file system has.)
  if (auto image = detail::ImageFreeBytes(detail::HandleHost(handle))) {
    bytes = *image;
    return 0;
  }
  struct statvfs vfs;
  if (fstatvfs(fd, &vfs) != 0) return DosErrorOf(errno, false);
  bytes = AvailableBytes(vfs);
  return 0;
}

}  // namespace dosfs
