// Diskette drives whose disk is an image file ("A,image=/path/disk.img" in the drive map).
//
// A user who formats a diskette expects to work on it as on any drive: list it, copy to
// and from it, view and edit its files, see its real capacity. The DOS services here work
// on host directories, so the image is unpacked into a mirror directory in the layer's
// state directory ($XDG_STATE_HOME/nx4/images/<key>/disk) with mtools, and that mirror is
// the drive's root: programs started from the file manager get real host paths.
//
// The image stays the disk. Every change a DOS service makes on the drive is made in the
// image at once (WriteThrough): on a copy of the image beside it, renamed over the image
// when every step worked, so the image holds the old state or the new one, never a part.
// When the image cannot take a change (full, a name FAT cannot hold, write-protected),
// the service fails with the DOS error and the entries it touched are put back in the
// mirror as the image has them, so mirror and image never disagree. A program outside
// the DOS services may change the mirror directly: the command interpreter marks the
// mirrors before it runs one and writes what changed into the images after it ended.
// The image may also change outside (mcopy, FORMAT, another machine): the mirror records
// which state of the image it holds (its stamp file) and is unpacked again when the image
// is no longer in that state. One lock per image keeps sessions that share it in turn.
// Capacity and free space come from the image's own boot sector and FAT.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "host/dosfs/dosfs.h"
#include "host/dosfs/internal.h"
#include "host/machine/host_tools.h"

namespace dosfs {
namespace detail {
namespace {

// Where everything the layer keeps for one image lives: keyed by the image's path.
std::string ImageDirectory(const std::string& image) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : image) hash = (hash ^ c) * 1099511628211ull;
  char key[24];
  std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(hash));
  return StateDirectory() + "/images/" + key;
}

std::string StampFileOf(const std::string& image) { return ImageDirectory(image) + "/stamp"; }

// Tells one state of the image file from another (an image replaced by a rename is a new
// inode; one changed in place has another size or modification time).
std::string StampOf(const struct stat& st) {
  std::ostringstream text;
  text << st.st_dev << ' ' << st.st_ino << ' ' << st.st_size << ' ' << st.st_mtim.tv_sec << ' '
       << st.st_mtim.tv_nsec;
  return text.str();
}

std::string ImageStamp(const std::string& image) {
  struct stat st;
  return stat(image.c_str(), &st) == 0 ? StampOf(st) : "";
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Held while the mirror or the image of one image changes.
class ImageLock {
 public:
  explicit ImageLock(const std::string& image) {
    const std::string dir = ImageDirectory(image);
    for (size_t i = 1; i <= dir.size(); ++i)
      if (i == dir.size() || dir[i] == '/') mkdir(dir.substr(0, i).c_str(), 0755);
    fd_ = open((dir + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0)
      while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~ImageLock() {
    if (fd_ >= 0) close(fd_);
  }
  ImageLock(const ImageLock&) = delete;
  ImageLock& operator=(const ImageLock&) = delete;

 private:
  int fd_ = -1;
};

// --- The image's own FAT ----------------------------------------------------------------

struct Geometry {
  uint32_t bytesPerSector = 0, sectorsPerCluster = 0, clusters = 0, fatOffset = 0, fatBytes = 0;
  int fatBits = 12;
};

uint32_t Little(const unsigned char* p, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
  return value;
}

// The BIOS parameter block of the boot sector; false for an image that holds none (never
// formatted, or no FAT disk).
bool ReadGeometry(const std::string& image, Geometry& g) {
  std::ifstream in(image, std::ios::binary);
  unsigned char boot[64] = {};
  if (!in.read(reinterpret_cast<char*>(boot), sizeof boot)) return false;
  g.bytesPerSector = Little(boot + 11, 2);
  g.sectorsPerCluster = boot[13];
  const uint32_t reserved = Little(boot + 14, 2), fats = boot[16], rootEntries = Little(boot + 17, 2);
  uint32_t total = Little(boot + 19, 2);
  if (total == 0) total = Little(boot + 32, 4);
  uint32_t perFat = Little(boot + 22, 2);
  if (perFat == 0) perFat = Little(boot + 36, 4);
  const uint32_t bps = g.bytesPerSector, spc = g.sectorsPerCluster;
  if ((bps != 512 && bps != 1024 && bps != 2048 && bps != 4096) || spc == 0 || (spc & (spc - 1)) != 0 ||
      reserved == 0 || fats == 0 || fats > 2 || perFat == 0)
    return false;
  const uint64_t first = uint64_t{reserved} + uint64_t{fats} * perFat + (uint64_t{rootEntries} * 32 + bps - 1) / bps;
  // (A FAT that would lie beyond the end of the file is no disk's: nothing is read
  // or allocated for it.)
  in.seekg(0, std::ios::end);
  const uint64_t size = static_cast<uint64_t>(std::max<std::streamoff>(in.tellg(), 0));
  if (total <= first || uint64_t{reserved} * bps + uint64_t{perFat} * bps > size) return false;
  g.clusters = static_cast<uint32_t>((total - first) / spc);
  g.fatBits = g.clusters < 4085 ? 12 : g.clusters < 65525 ? 16 : 32;
  g.fatOffset = reserved * bps;
  g.fatBytes = perFat * bps;
  return true;
}

uint32_t FreeClusters(const std::string& image, const Geometry& g) {
  std::ifstream in(image, std::ios::binary);
  std::vector<unsigned char> fat(g.fatBytes);
  if (!in.seekg(g.fatOffset) || !in.read(reinterpret_cast<char*>(fat.data()), static_cast<std::streamsize>(fat.size())))
    return 0;
  uint32_t free = 0;
  for (uint32_t n = 2; n < g.clusters + 2; ++n) {
    uint32_t value = 1;
    if (g.fatBits == 12) {
      const size_t at = n * 3 / 2;
      if (at + 1 >= fat.size()) break;
      value = Little(&fat[at], 2);
      value = n & 1 ? value >> 4 : value & 0xFFF;
    } else {
      const size_t at = static_cast<size_t>(n) * (g.fatBits / 8);
      if (at + g.fatBits / 8 > fat.size()) break;
      value = Little(&fat[at], g.fatBits / 8) & 0x0FFFFFFF;
    }
    free += value == 0 ? 1 : 0;
  }
  return free;
}

// --- mtools -----------------------------------------------------------------------------

std::string Tool(const std::string& name) {
  static std::map<std::string, std::string> found;
  auto it = found.find(name);
  if (it == found.end()) {
    // mtools would refuse an image whose geometry no real diskette had.
    setenv("MTOOLS_SKIP_CHECK", "1", 1);
    it = found.emplace(name, machine::FindHostTool(name)).first;
  }
  return it->second;
}

bool Run(std::vector<std::string> argv) {
  argv[0] = Tool(argv[0]);
  return !argv[0].empty() && machine::RunHostTool(argv, true) == 0;
}

// The entry's path below the mirror's root ("" for the root itself).
std::string Below(const std::string& root, const std::string& host) {
  return host.size() > root.size() ? host.substr(root.size() + 1) : "";
}

std::string InImage(const std::string& relative) { return "::/" + relative; }

// Whether FAT's long names can hold every component (mtools would otherwise make up
// another name, and mirror and image would disagree).
bool FatCanName(std::string_view relative) {
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    const std::string_view name = relative.substr(start, end - start);
    if (name.empty() || name.size() > 255 || name.back() == '.' || name.back() == ' ') return false;
    for (unsigned char c : name)
      if (c < 0x20 || std::string_view("\"*/:<>?\\|[]").find(static_cast<char>(c)) != std::string_view::npos)
        return false;
    start = end + 1;
  }
  return true;
}

constexpr uint8_t kReadOnly = 1, kHidden = 2, kSystem = 4, kArchive = 32;

bool SetImageAttributes(const std::string& image, const std::string& relative, uint8_t attributes) {
  auto flag = [&](uint8_t bit, const char* name) { return std::string(attributes & bit ? "+" : "-") + name; };
  return Run({"mattrib", "-i", image, flag(kArchive, "a"), flag(kReadOnly, "r"), flag(kSystem, "s"),
              flag(kHidden, "h"), InImage(relative)});
}

bool InImageAlready(const std::string& image, const std::string& relative) {
  std::string ignored;
  return machine::RunHostToolOutput({Tool("mattrib"), "-i", image, InImage(relative)}, ignored) == 0;
}

uint8_t MirrorAttributes(const std::string& host) {
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) return 0;
  return AttributesOf(host, st, HostNameOf(host));
}

// --- The mirror -------------------------------------------------------------------------

// Removes a host entry and everything in it (links as links); with `keepTop` only what
// the directory holds.
void RemoveTree(const std::string& path, bool keepTop) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    if (DIR* dir = opendir(path.c_str())) {
      std::vector<std::string> names;
      while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      closedir(dir);
      for (const auto& name : names) RemoveTree(JoinHost(path, name), false);
    }
    if (!keepTop) rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
  ForgetDirectory(path);
}

// The attributes the image gives the entries at and below `relative`, put on the mirror.
void TakeAttributes(const std::string& image, const std::string& root, const std::string& relative) {
  std::string listing;
  machine::RunHostToolOutput({Tool("mattrib"), "-/", "-i", image, InImage(relative)}, listing);
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    // "  A  SHR     ::/PATH": the flags, then the entry's path.
    const size_t at = line.find("::/");
    if (at == std::string::npos || at + 3 >= line.size()) continue;
    // A name of a crafted disk never leads out of the mirror.
    const std::string path = line.substr(at + 3);
    if (("/" + path + "/").find("/../") != std::string::npos || path.find('\0') != std::string::npos) continue;
    const std::string flags = line.substr(0, at);
    uint8_t attributes = 0;
    if (flags.find('A') != std::string::npos) attributes |= kArchive;
    if (flags.find('R') != std::string::npos) attributes |= kReadOnly;
    if (flags.find('S') != std::string::npos) attributes |= kSystem;
    if (flags.find('H') != std::string::npos) attributes |= kHidden;
    StoreAttributes(JoinHost(root, path), attributes);
  }
}

// Puts the entry at `relative` (the whole disk for "") in the mirror as the image has it:
// gone when the image has none.
void Restore(const std::string& image, const std::string& root, const std::string& relative) {
  const std::string host = relative.empty() ? root : JoinHost(root, relative);
  RemoveTree(host, relative.empty());
  const std::string into = relative.empty() ? root : HostParent(host);
  if (IsDirectory(into) && Run({"mcopy", "-s", "-p", "-m", "-n", "-i", image, InImage(relative), into + "/"}))
    TakeAttributes(image, root, relative);
  ForgetDirectory(into);
}

// Unpacks the whole image into a fresh mirror; false when mtools cannot read it.
bool Unpack(const std::string& image, const std::string& root) {
  RemoveTree(root, true);
  for (size_t i = 1; i <= root.size(); ++i)
    if (i == root.size() || root[i] == '/') mkdir(root.substr(0, i).c_str(), 0755);
  if (!IsDirectory(root) || !Run({"mcopy", "-s", "-p", "-m", "-n", "-i", image, "::/", root + "/"})) return false;
  TakeAttributes(image, root, "");
  ForgetDirectory(root);
  return true;
}

void DropMirror(const std::string& image) {
  RemoveTree(MirrorOf(image), false);
  unlink(StampFileOf(image).c_str());
}

// A copy of the image beside it, to be changed and renamed over it; "" when none can be
// made (the image or its directory is write-protected, or the host disk is full).
std::string CopyBeside(const std::string& image) {
  struct stat st;
  if (stat(image.c_str(), &st) != 0 || access(image.c_str(), W_OK) != 0) return "";
  const std::string copy = image + ".nx4-" + std::to_string(getpid());
  const int in = open(image.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 07777);
  bool ok = in >= 0 && out >= 0;
  char buffer[65536];
  while (ok) {
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = write(out, buffer, static_cast<size_t>(n)) == n;
  }
  if (in >= 0) close(in);
  if (out >= 0) ok = close(out) == 0 && ok;
  if (!ok) unlink(copy.c_str());
  return ok ? copy : "";
}

// One step on the copy of the image: 0 or the DOS error.
int RunStep(const std::string& copy, const std::string& root, const MirrorStep& step) {
  const std::string relative = Below(root, step.host);
  if (relative.empty() && step.kind != MirrorStep::Label) return 5;
  switch (step.kind) {
    case MirrorStep::Label:
      // mlabel keeps the boot sector and the root directory's label entry together.
      return Run(step.to.empty() ? std::vector<std::string>{"mlabel", "-c", "-i", copy, "::"}
                                 : std::vector<std::string>{"mlabel", "-i", copy, "::" + step.to})
                 ? 0
                 : 5;
    case MirrorStep::Put:
      if (!FatCanName(relative)) return 5;
      if (!Run({"mcopy", "-o", "-m", "-i", copy, step.host, InImage(relative)})) return 29;
      return SetImageAttributes(copy, relative, MirrorAttributes(step.host)) ? 0 : 29;
    case MirrorStep::MakeDirectory:
      if (!FatCanName(relative)) return 5;
      if (!Run({"mmd", "-i", copy, InImage(relative)})) return 29;
      return SetImageAttributes(copy, relative, MirrorAttributes(step.host)) ? 0 : 29;
    case MirrorStep::Remove:
      // (Gone from the image already is as good.)
      return Run({"mdel", "-i", copy, InImage(relative)}) || !InImageAlready(copy, relative) ? 0 : 29;
    case MirrorStep::RemoveDirectory:
      return Run({"mrd", "-i", copy, InImage(relative)}) || !InImageAlready(copy, relative) ? 0 : 29;
    case MirrorStep::RemoveTree:
      return Run({"mdeltree", "-i", copy, InImage(relative)}) || !InImageAlready(copy, relative) ? 0 : 29;
    case MirrorStep::Move: {
      const std::string target = Below(root, step.to);
      if (target.empty() || !FatCanName(target)) return 5;
      // FAT finds a name without regard to case: a change of case goes through another name.
      if (UpperAscii(target) == UpperAscii(relative)) {
        const std::string between = relative + "~NX4";
        return Run({"mmove", "-i", copy, InImage(relative), InImage(between)}) &&
                       Run({"mmove", "-i", copy, InImage(between), InImage(target)})
                   ? 0
                   : 29;
      }
      return Run({"mmove", "-i", copy, InImage(relative), InImage(target)}) ? 0 : 29;
    }
    case MirrorStep::Attributes:
      return SetImageAttributes(copy, relative, MirrorAttributes(step.host)) ? 0 : 29;
  }
  return 5;
}

Drive* ImageDriveHolding(const std::string& host) {
  const char letter = DriveHolding(TheState(), host, false);
  Drive* drive = letter ? DriveOf(letter) : nullptr;
  return drive && !drive->image.empty() ? drive : nullptr;
}

// What the mirror holds, for telling afterwards what a program changed in it.
void MarkTree(const std::string& root, const std::string& dir, std::map<std::string, MirrorMark>& marks) {
  DIR* listing = opendir(dir.c_str());
  if (!listing) return;
  std::vector<std::string> names;
  while (dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(listing);
  for (const auto& name : names) {
    const std::string host = JoinHost(dir, name);
    struct stat st;
    // A FAT disk holds files and directories only.
    if (lstat(host.c_str(), &st) != 0 || (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))) continue;
    marks[Below(root, host)] = {S_ISDIR(st.st_mode), static_cast<uint64_t>(st.st_size),
                                st.st_mtim.tv_sec * 1000000000ll + st.st_mtim.tv_nsec,
                                AttributesOf(host, st, name)};
    if (S_ISDIR(st.st_mode)) MarkTree(root, host, marks);
  }
}

}  // namespace

std::string MirrorOf(const std::string& image) { return ImageDirectory(image) + "/disk"; }

int ReadyImage(Drive& drive) {
  struct stat st;
  if (stat(drive.image.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(drive.image.c_str(), R_OK) != 0) {
    if (!drive.imageStamp.empty() || IsDirectory(drive.root)) {
      ImageLock lock(drive.image);
      DropMirror(drive.image);
    }
    drive.imageStamp.clear();
    return 21;
  }
  if (StampOf(st) == drive.imageStamp && IsDirectory(drive.root)) return 0;
  ImageLock lock(drive.image);
  const std::string stamp = ImageStamp(drive.image);
  if (stamp == ReadText(StampFileOf(drive.image)) && IsDirectory(drive.root)) {
    drive.imageStamp = stamp;
    return 0;
  }
  Geometry geometry;
  if (!ReadGeometry(drive.image, geometry) || !Unpack(drive.image, drive.root)) {
    DropMirror(drive.image);
    drive.imageStamp.clear();
    return 21;
  }
  WriteWhole(StampFileOf(drive.image), stamp);
  drive.imageStamp = stamp;
  return 0;
}

int WriteThrough(const std::vector<MirrorStep>& steps, const std::string& keepIn) {
  if (steps.empty()) return 0;
  Drive* drive = ImageDriveHolding(steps.front().host);
  if (!drive) return 0;
  const std::string image = drive->image, root = drive->root;
  ImageLock lock(image);
  // Changed outside since the mirror was unpacked: the steps go into the image as it is
  // now, and the mirror is unpacked again afterwards.
  const bool outside = ImageStamp(image) != ReadText(StampFileOf(image));
  const std::string copy = CopyBeside(image);
  int error = copy.empty() ? 19 : 0;
  for (const MirrorStep& step : steps)
    if (!error) error = RunStep(copy, root, step);
  if (!error && rename(copy.c_str(), image.c_str()) != 0) error = DosErrorOf(errno, true);
  if (error) {
    if (!copy.empty()) unlink(copy.c_str());
    std::error_code ignored;
    for (const MirrorStep& step : steps) {
      if (step.kind != MirrorStep::Put || keepIn.empty()) continue;
      const std::string kept = JoinHost(keepIn, Below(root, step.host));
      std::filesystem::create_directories(HostParent(kept), ignored);
      std::filesystem::rename(step.host, kept, ignored);
    }
    for (const MirrorStep& step : steps) {
      if (step.kind != MirrorStep::Label) Restore(image, root, Below(root, step.host));
      if (step.kind == MirrorStep::Move) Restore(image, root, Below(root, step.to));
    }
    return error;
  }
  const std::string stamp = ImageStamp(image);
  if (outside) Unpack(image, root);
  WriteWhole(StampFileOf(image), stamp);
  drive->imageStamp = stamp;
  return 0;
}

bool OnImageDrive(const std::string& host) { return ImageDriveHolding(host) != nullptr; }

std::optional<int64_t> ImageFreeBytes(const std::string& host) {
  Drive* drive = ImageDriveHolding(host);
  if (!drive) return std::nullopt;
  FreeSpace space;
  std::string ignored;
  if (ImageSpace(*drive, space, ignored) != 0) return 0;
  return int64_t{space.freeClusters} * space.sectorsPerCluster * space.bytesPerSector;
}

int ImageSpace(const Drive& drive, FreeSpace& space, std::string& fileSystem) {
  Geometry g;
  if (!ReadGeometry(drive.image, g)) return 21;
  space.totalClusters = g.clusters;
  space.freeClusters = FreeClusters(drive.image, g);
  space.bytesPerSector = static_cast<int>(g.bytesPerSector);
  space.sectorsPerCluster = static_cast<int>(g.sectorsPerCluster);
  fileSystem = "FAT" + std::to_string(g.fatBits);
  return 0;
}

}  // namespace detail

using namespace detail;

MirrorMarks MarkImageMirrors() {
  MirrorMarks marks;
  State& state = TheState();
  for (size_t i = 0; i < state.drives.size(); ++i) {
    auto& drive = state.drives[i];
    if (!drive || drive->image.empty() || ReadyImage(*drive) != 0) continue;
    MarkTree(drive->root, drive->root, marks[static_cast<char>('A' + i)]);
  }
  return marks;
}

std::map<char, std::string> WriteBackImageMirrors(const MirrorMarks& before) {
  std::map<char, std::string> failed;
  for (const auto& [letter, old] : before) {
    Drive* drive = DriveOf(letter);
    if (!drive || drive->image.empty() || !IsDirectory(drive->root)) continue;
    std::map<std::string, MirrorMark> now;
    MarkTree(drive->root, drive->root, now);
    std::vector<MirrorStep> steps;
    auto host = [&](const std::string& relative) { return JoinHost(drive->root, relative); };
    // What went (or became another kind of entry), a directory with all it held.
    std::set<std::string> goneTrees;
    auto inGoneTree = [&](std::string relative) {
      for (size_t slash; (slash = relative.rfind('/')) != std::string::npos;)
        if (goneTrees.count(relative.erase(slash))) return true;
      return false;
    };
    for (const auto& [relative, mark] : old) {
      if (inGoneTree(relative)) continue;
      auto still = now.find(relative);
      if (still != now.end() && still->second.directory == mark.directory) continue;
      steps.push_back({mark.directory ? MirrorStep::RemoveTree : MirrorStep::Remove, host(relative), ""});
      if (mark.directory) goneTrees.insert(relative);
    }
    // What came or changed, each directory before what it holds.
    for (const auto& [relative, mark] : now) {
      auto was = old.find(relative);
      const bool fresh = was == old.end() || was->second.directory != mark.directory;
      if (fresh) {
        steps.push_back({mark.directory ? MirrorStep::MakeDirectory : MirrorStep::Put, host(relative), ""});
      } else if (!mark.directory && (mark.size != was->second.size || mark.modifiedNs != was->second.modifiedNs)) {
        steps.push_back({MirrorStep::Put, host(relative), ""});
      } else if (mark.attributes != was->second.attributes) {
        steps.push_back({MirrorStep::Attributes, host(relative), ""});
      }
    }
    // Kept apart for each failure, so that a later one never mixes with this one.
    const std::string keepIn = ImageDirectory(drive->image) + "/kept/" + std::to_string(time(nullptr)) + "-" +
                               std::to_string(getpid());
    if (WriteThrough(steps, keepIn) != 0) failed[letter] = keepIn;
  }
  return failed;
}

}  // namespace dosfs
