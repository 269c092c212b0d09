// DOS file handles over host file descriptors.
//
// DOS hands out small numbers for open files; 0 never names a file here, so that the
// services can use it as their failure value. The sharing modes of DOS 3 are kept
// between the openers that take part (the programs of this system): "deny all" holds
// the file exclusively, every other mode holds it shared. Read-only is enforced here,
// since the owner's write bit does not stop root.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "host/dosfs/dosfs.h"
#include "host/dosfs/internal.h"

namespace dosfs {
namespace {

constexpr int kFirstHandle = 5;
constexpr size_t kMaxHandles = 250;

struct OpenEntry {
  int fd = -1;
  std::string host;
  bool writable = false;
  bool written = false;
  // A regular file (its kind is told once, as it is opened): only a device is not.
  bool regular = true;
  // Who the file is, when its create told it (HandleIdentity).
  dev_t dev = 0;
  ino_t ino = 0;
};

std::vector<std::optional<OpenEntry>>& Table() {
  static std::vector<std::optional<OpenEntry>> table;
  return table;
}

OpenEntry* EntryOf(int handle) {
  auto& table = Table();
  if (handle < kFirstHandle || static_cast<size_t>(handle - kFirstHandle) >= table.size()) return nullptr;
  auto& slot = table[static_cast<size_t>(handle - kFirstHandle)];
  return slot ? &*slot : nullptr;
}

int Keep(OpenEntry entry, int& handle) {
  auto& table = Table();
  size_t i = 0;
  while (i < table.size() && table[i]) ++i;
  if (i == kMaxHandles) {
    close(entry.fd);
    return 4;
  }
  if (i == table.size()) table.emplace_back();
  table[i] = std::move(entry);
  handle = static_cast<int>(i) + kFirstHandle;
  return 0;
}

// Opens an existing host file; `flags` as for open(2). `fileOnly` refuses devices too.
int OpenHost(const detail::Resolved& target, int flags, int sharing, int& handle, bool fileOnly = false) {
  const std::string& host = target.host;
  const detail::HostAt at = detail::At(target);
  struct stat st;
  if (!detail::StatOf(target, st, true)) return DosErrorOf(errno, false);
  if (S_ISDIR(st.st_mode) || (fileOnly && !S_ISREG(st.st_mode))) return 5;
  // A pipe or socket would hang the program that reads it as a file.
  if (!S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode) && !S_ISBLK(st.st_mode)) return 5;
  bool writable = (flags & O_ACCMODE) != O_RDONLY;
  if (writable && detail::IsReadOnly(host, st)) return 5;
  // A serial line's open can wait for its carrier: devices open without waiting.
  bool device = !S_ISREG(st.st_mode);
  int fd = openat(at.dir, at.c_str(), flags | O_CLOEXEC | O_NOCTTY | (device ? O_NONBLOCK : 0));
  if (fd < 0) return DosErrorOf(errno, writable);
  if (device) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (flock(fd, (sharing == 1 ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    close(fd);
    return 32;  // sharing violation
  }
  return Keep(OpenEntry{fd, host, writable, false, S_ISREG(st.st_mode)}, handle);
}

// Makes a new file under the host name `name` in the resolved target's directory.
// `taken` is the error for a name another entry took meanwhile.
int CreateHostNamed(const detail::Resolved& target, const std::string& name, int& handle, int taken) {
  std::string host = detail::JoinHost(target.parentHost, name);
  const detail::HostAt at = detail::AtIn(target, name);
  int fd = openat(at.dir, at.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return errno == EEXIST ? taken : DosErrorOf(errno, true);
  detail::NoteAdded(target.parentHost, name, DT_REG);
  struct stat st;
  const bool known = fstat(fd, &st) == 0;
  detail::NoteMade(host, known ? &st : nullptr);
  flock(fd, LOCK_SH | LOCK_NB);
  OpenEntry entry{fd, host, true, false};
  if (known) {
    entry.dev = st.st_dev;
    entry.ino = st.st_ino;
  }
  return Keep(std::move(entry), handle);
}

// Makes a new file under the upper-case form of the name DOS was given, so that the
// name the program used is its alias. `taken` is the error for a name another entry
// took meanwhile.
int CreateHost(const detail::Resolved& target, int& handle, int taken = 5) {
  std::string name = detail::DosName(target.lastName);
  if (!IsValid83(name)) return 3;
  return CreateHostNamed(target, name, handle, taken);
}

// DOS reserves a few names in every directory for its devices: "NUL" swallows what
// is written, "CON" is the terminal; the printer and serial ports ("PRN", "LPT1"-
// "LPT3", "AUX", "COM1"-"COM4") are devices that are not ready (the file manager
// prints through the host's own spooler). Here a device name counts only where no
// file of that name exists, and only without an extension, so that a Linux user's
// "aux.c" stays a file. Returns the host path, "" for a device that is not ready
// (error 21), nullopt for any other name.
std::optional<std::string> DeviceOf(const detail::Resolved& missing) {
  std::string name = detail::UpperAscii(missing.lastName);
  if (name.size() > 1 && name.back() == ':') name.pop_back();  // "LPT1:" as DOS takes it
  if (name == "NUL") return "/dev/null";
  if (name == "CON") return "/dev/tty";
  for (const char* port : {"PRN", "LPT1", "LPT2", "LPT3", "AUX", "COM1", "COM2", "COM3", "COM4"})
    if (name == port) return "";
  return std::nullopt;
}

int OpenDevice(const std::string& host, int flags, int& handle) {
  if (host.empty()) return 21;
  int fd = open(host.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return DosErrorOf(errno, (flags & O_ACCMODE) != O_RDONLY);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return Keep(OpenEntry{fd, host, (flags & O_ACCMODE) != O_RDONLY, true, false}, handle);
}

// A file is written only when it is still the one the search showed under its name.
int CheckWritable(const detail::Resolved& target) {
  detail::ShownAs shownAs;
  return detail::CheckShown(target, detail::NameForm::Short, shownAs);
}

}  // namespace

int OpenToCopy(std::string_view path, int& handle) {
  handle = 0;
  detail::Resolved target;
  int error = detail::Resolve(path, detail::NameForm::Short, target);
  if (error) return error;
  if (target.isRoot) return 5;
  error = OpenHost(target, O_RDONLY, 2, handle, true);
  if (error) return error;
  // Asked again of what was opened: the name may have gone to a device meanwhile.
  struct stat st;
  if (fstat(EntryOf(handle)->fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    Close(handle);
    handle = 0;
    return 5;
  }
  return 0;
}

namespace {

// Whether `path` names the file `opened` tells of (fstat of an open handle).
bool Names(std::string_view path, const struct stat& opened) {
  detail::Resolved target;
  if (detail::Resolve(path, detail::NameForm::Short, target) != 0 || target.isRoot) return false;
  struct stat named;
  return detail::StatOf(target, named, true) && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

}  // namespace

bool NamesOpenFile(std::string_view path, int handle) {
  OpenEntry* entry = EntryOf(handle);
  struct stat opened;
  return entry && fstat(entry->fd, &opened) == 0 && Names(path, opened);
}

bool CopyIsWhole(std::string_view sourcePath, int source, int target) {
  OpenEntry* in = EntryOf(source);
  OpenEntry* out = EntryOf(target);
  struct stat from, to;
  return in && out && fstat(in->fd, &from) == 0 && fstat(out->fd, &to) == 0 && from.st_size == to.st_size &&
         Names(sourcePath, from);
}

int detail::HandleFd(int handle) {
  OpenEntry* entry = EntryOf(handle);
  return entry ? entry->fd : -1;
}

std::string detail::HandleHost(int handle) {
  OpenEntry* entry = EntryOf(handle);
  return entry ? entry->host : std::string();
}

int Open(std::string_view path, int access, int sharing, int& handle) {
  handle = 0;
  if (access < 0 || access > 2) return 12;  // invalid access code
  detail::Resolved target;
  int error = detail::Resolve(path, detail::NameForm::Short, target);
  int flags = access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR;
  if (error == 2)
    if (auto device = DeviceOf(target)) return OpenDevice(*device, flags, handle);
  if (error) return error;
  if (target.isRoot) return 5;
  if (access != 0)
    if (int mismatch = CheckWritable(target)) return mismatch;
  return OpenHost(target, flags, sharing, handle);
}

// Opens a file for reading and writing, creating it when it is missing; `created`
// tells which happened. Devices are opened as they are.
static int OpenForWriting(std::string_view path, int& handle, bool& created) {
  handle = 0;
  created = false;
  detail::Resolved target;
  int error = detail::Resolve(path, detail::NameForm::Short, target);
  if (error == 2) {
    if (auto device = DeviceOf(target)) return OpenDevice(*device, O_RDWR, handle);
    created = true;
    return CreateHost(target, handle);
  }
  if (error) return error;
  if (target.isRoot) return 5;
  if (int mismatch = CheckWritable(target)) return mismatch;
  return OpenHost(target, O_RDWR, 0, handle);
}

int Create(std::string_view path, int& handle) {
  bool created = false;
  int error = OpenForWriting(path, handle, created);
  if (error || created) return error;
  OpenEntry& entry = *EntryOf(handle);
  struct stat st;
  if (fstat(entry.fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;  // a device is opened, not emptied
  if (ftruncate(entry.fd, 0) != 0) {
    error = DosErrorOf(errno, true);
    Close(handle);
    handle = 0;
    return error;
  }
  detail::ClearStoredAttributes(entry.host);
  return 0;
}

int CreateNew(std::string_view path, int& handle) {
  handle = 0;
  detail::Resolved target;
  int error = detail::Resolve(path, detail::NameForm::Short, target);
  if (error == 0) return 80;
  if (error != 2) return error;
  // A device's name is taken in every directory.
  if (DeviceOf(target)) return 80;
  return CreateHost(target, handle, 80);
}

int CreateNewLong(std::string_view path, int& handle) {
  handle = 0;
  detail::Resolved target;
  int error = detail::Resolve(path, detail::NameForm::Long, target);
  if (error == 0) return 80;
  if (error != 2) return error;
  // (The resolve gave the host form of the long name; the same names as for a rename.)
  const std::string& name = target.lastName;
  if (name == "." || name == ".." || name.find('/') != std::string::npos) return 3;
  return CreateHostNamed(target, name, handle, 80);
}

int HandleIdentity(int handle, Identity& identity) {
  identity = {};
  OpenEntry* entry = EntryOf(handle);
  if (!entry) return 6;
  if (!entry->ino) {
    struct stat st;
    if (fstat(entry->fd, &st) != 0) return DosErrorOf(errno, false);
    entry->dev = st.st_dev;
    entry->ino = st.st_ino;
  }
  identity = {static_cast<uint64_t>(entry->dev), static_cast<uint64_t>(entry->ino)};
  return 0;
}

int OpenOrCreate(std::string_view path, int& handle) {
  bool created = false;
  return OpenForWriting(path, handle, created);
}

int Read(int handle, char* data, size_t size, size_t& got) {
  got = 0;
  OpenEntry* entry = EntryOf(handle);
  if (!entry) return 6;
  while (got < size) {
    ssize_t n = read(entry->fd, data + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return DosErrorOf(errno, false);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return 0;
}

void WritesStopAtTheSizeLimit() { signal(SIGXFSZ, SIG_IGN); }

int Write(int handle, const char* data, size_t size, size_t& put) {
  put = 0;
  OpenEntry* entry = EntryOf(handle);
  if (!entry) return 6;
  if (!entry->writable) return 5;
  while (put < size) {
    ssize_t n = write(entry->fd, data + put, size - put);
    if (n < 0 && errno == EINTR) continue;
    // A full disk is a short write, as DOS reports it; the caller decides.
    if (n < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) && put > 0) break;
    if (n < 0) return DosErrorOf(errno, true);
    if (n == 0) break;
    put += static_cast<size_t>(n);
  }
  if (!entry->written && put > 0) {
    entry->written = true;
    detail::MarkArchive(entry->host);
  }
  return 0;
}

int Seek(int handle, int64_t offset, int whence, int64_t& position) {
  position = 0;
  OpenEntry* entry = EntryOf(handle);
  if (!entry) return 6;
  int how = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : -1;
  if (how < 0) return 1;
  off_t result = lseek(entry->fd, static_cast<off_t>(offset), how);
  if (result < 0) return DosErrorOf(errno, false);
  position = result;
  return 0;
}

int Length(int handle, int64_t& length) {
  length = 0;
  OpenEntry* entry = EntryOf(handle);
  if (!entry) return 6;
  struct stat st;
  if (fstat(entry->fd, &st) != 0) return DosErrorOf(errno, false);
  length = st.st_size;
  return 0;
}

int Close(int handle) {
  OpenEntry* entry = EntryOf(handle);
  if (!entry) return 6;
  struct stat st;
  // A file written on a diskette drive goes into its image as it is closed.
  const bool put = entry->writable && detail::OnImageDrive(entry->host) && fstat(entry->fd, &st) == 0 &&
                   S_ISREG(st.st_mode);
  int result = close(entry->fd);
  if (entry->writable) ++detail::OwnFileChanges();
  int error = result != 0 && errno != EINTR ? DosErrorOf(errno, entry->writable) : 0;
  const std::string host = entry->host;
  Table()[static_cast<size_t>(handle - kFirstHandle)].reset();
  if (!error && put) error = detail::WriteThrough({{detail::MirrorStep::Put, host, ""}});
  return error;
}

int OpenHandleCount() {
  const auto& table = Table();
  return static_cast<int>(std::count_if(table.begin(), table.end(), [](const auto& slot) { return slot.has_value(); }));
}

int GetHandleDateTime(int handle, uint16_t& date, uint16_t& time) {
  date = time = 0;
  OpenEntry* entry = EntryOf(handle);
  if (!entry) return 6;
  struct stat st;
  if (fstat(entry->fd, &st) != 0) return DosErrorOf(errno, false);
  const detail::PackedDateTime packed = detail::PackDateTime(st.st_mtim);
  date = packed.date;
  time = packed.time;
  return 0;
}

int SetHandleDateTime(int handle, uint16_t date, uint16_t time) {
  OpenEntry* entry = EntryOf(handle);
  if (!entry) return 6;
  auto when = detail::UnpackDateTime(date, time);
  if (!when) return 13;  // invalid data
  if (!entry->regular) return 0;  // a device keeps its own
  timespec times[2] = {{0, UTIME_OMIT}, *when};
  if (futimens(entry->fd, times) != 0) return DosErrorOf(errno, true);
  ++detail::OwnFileChanges();
  return 0;
}

}  // namespace dosfs
