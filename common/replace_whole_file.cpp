// The one safe way to rewrite a file that must never be seen half written (the
// configuration file): write a temporary file beside it, sync, rename over; and the
// changes of the files every session shares, made one at a time under a lock.
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/dos_services.h"
#include "host/dosfs/dosfs.h"

namespace {

int WriteErrorOf(int host) { return dosfs::DosErrorOf(host, true); }

int WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0 ? kErrWriteFault : WriteErrorOf(errno);
    data.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

std::string HostDirOf(const std::string& hostPath) {
  size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// The lock of the shared files of a directory, held while it lives.
class DirectoryLock {
 public:
  // `hostFile` is the host path of a file in the directory to lock.
  explicit DirectoryLock(const std::string& hostFile) {
    fd_ = open((HostDirOf(hostFile) + "/.nx4-lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0) {
      error_ = WriteErrorOf(errno);
      return;
    }
    while (flock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      error_ = WriteErrorOf(errno);
      break;
    }
  }
  ~DirectoryLock() {
    if (fd_ >= 0) close(fd_);  // lets go of the lock
  }
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  int error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

// The host path of a DOS path that may name a missing file; empty when it cannot be told.
std::string HostOf(std::string_view path) {
  std::string host;
  int error = dosfs::HostPathOf(path, host);
  return error == 0 || error == kErrFileNotFound ? host : std::string();
}

}  // namespace

int UpdateSharedFile(std::string_view path, std::string_view temporary, const SharedFileChange& change) {
  const std::string target = HostOf(path);
  if (target.empty()) return kErrPathNotFound;
  DirectoryLock lock(target);
  if (lock.error()) return lock.error();
  std::optional<std::string> contents;
  if (FileExists(path)) {
    contents.emplace();
    if (const int error = ReadWholeFile(path, *contents)) return error;
  }
  if (const int error = change(contents)) return error;
  return contents ? ReplaceWholeFile(path, temporary, *contents) : 0;
}

int AppendSharedFile(std::string_view path, std::string_view text) {
  const std::string target = HostOf(path);
  if (target.empty()) return kErrPathNotFound;
  DirectoryLock lock(target);
  if (lock.error()) return lock.error();
  OpenResult file = OpenOrCreateFile(path);
  if (file.handle == 0) return file.error;
  int error = SeekTo(file.handle, FileLengthOf(file.handle) + 1) >= 1 ? WriteBlock(file.handle, text) : kErrWriteFault;
  const int closeError = CloseFile(file.handle);
  return error ? error : closeError;
}

void RemoveSharedTemporary(std::string_view temporary) {
  const std::string host = HostOf(temporary);
  if (host.empty()) return;
  DirectoryLock lock(host);
  if (!lock.error()) DeleteFile(temporary);
}

int ReplaceWholeFile(std::string_view path, std::string_view temporary, std::string_view contents) {
  std::string target, temp;
  int error = dosfs::HostPathOf(path, target);
  if (error != 0 && error != kErrFileNotFound) return error;
  error = dosfs::HostPathOf(temporary, temp);
  if (error != 0 && error != kErrFileNotFound) return error;

  struct stat old {};
  bool existed = stat(target.c_str(), &old) == 0;
  if (existed && (!S_ISREG(old.st_mode) || !(old.st_mode & S_IWUSR))) return kErrAccessDenied;

  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return WriteErrorOf(errno);
  error = WriteAll(fd, contents);
  // Keep the permissions the user gave the file.
  if (error == 0 && existed && fchmod(fd, old.st_mode & 07777) != 0) error = WriteErrorOf(errno);
  if (error == 0 && fsync(fd) != 0) error = WriteErrorOf(errno);
  if (close(fd) != 0 && error == 0) error = WriteErrorOf(errno);
  if (error == 0 && rename(temp.c_str(), target.c_str()) != 0) error = WriteErrorOf(errno);
  if (error != 0) {
    unlink(temp.c_str());
    return error;
  }
  // The rename itself reaches the disk with the directory.
  int dir = open(HostDirOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return 0;
}
