// Drives as volumes: free space, kind, label and serial number.
//
// A volume is the host file system that holds a drive's root. Its serial number comes
// from the file system's id; a label the user sets is kept by this layer in its own
// state directory ($XDG_STATE_HOME/nx4, else ~/.local/state/nx4), in the file
// "labels", one line per label: the drive letter, the file system id in hex, and the
// 11 characters of the label, separated by one blank.
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/dosfs/dosfs.h"
#include "host/machine/host_tools.h"
#include "host/dosfs/internal.h"

namespace dosfs {
namespace detail {

bool IsRemoteFileSystem(int64_t type) {
  switch (static_cast<uint32_t>(type)) {
    case 0x6969:      // NFS
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x517B:      // SMB
    case 0x65735546:  // FUSE (sshfs and the like)
    case 0x564C:      // NCP
    case 0x01021997:  // 9P
    case 0x73757245:  // Coda
    case 0x5346414F:  // AFS
      return true;
    default:
      return false;
  }
}

}  // namespace detail

namespace {

// The root of a mapped drive that is there: 0, 15 or 21. With `held`, the root's
// descriptor when it is a deep directory held open whose route stands (-1 when not); a
// standing route stands for the look at the whole path.
int ReadyRoot(char drive, std::string& root, int* held = nullptr) {
  auto mapped = DriveRoot(drive);
  if (!mapped) return 15;
  if (detail::Drive* image = detail::DriveOf(drive); image && !image->image.empty())
    if (int error = detail::ReadyImage(*image)) return error;
  if (held && ((*held = detail::StandingFd(*mapped)) >= 0 || detail::RouteStands(*mapped))) {
    root = *mapped;
    return 0;
  }
  struct stat st;
  if (stat(mapped->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 21;
  root = *mapped;
  return 0;
}

std::optional<uint64_t> FileSystemId(const std::string& root) {
  struct statfs fs;
  if (statfs(root.c_str(), &fs) != 0) return std::nullopt;
  uint64_t id = (static_cast<uint64_t>(static_cast<uint32_t>(fs.f_fsid.__val[0])) << 32) |
                static_cast<uint32_t>(fs.f_fsid.__val[1]);
  if (id == 0) {
    struct stat st;
    if (stat(root.c_str(), &st) != 0) return std::nullopt;
    id = static_cast<uint64_t>(st.st_dev);
  }
  return id;
}

std::string LabelKey(char drive, uint64_t fsid) {
  char key[32];
  std::snprintf(key, sizeof key, "%c %016llx ", drive, static_cast<unsigned long long>(fsid));
  return key;
}

std::vector<std::string> LabelLines() {
  std::vector<std::string> lines;
  std::ifstream in(detail::StateDirectory() + "/labels", std::ios::binary);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

bool WriteLabelLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return detail::WriteWhole(detail::StateDirectory() + "/labels", text);
}

char Letter(char drive) {
  return drive >= 'a' && drive <= 'z' ? static_cast<char>(drive - 'a' + 'A') : drive;
}

}  // namespace

int DiskFree(char drive, FreeSpace& space) {
  space = FreeSpace{};
  std::string root;
  int held = -1;
  if (int error = ReadyRoot(drive, root, &held)) return error;
  if (const detail::Drive* image = detail::DriveOf(drive); !image->image.empty()) {
    std::string ignored;
    return detail::ImageSpace(*image, space, ignored);
  }
  struct statvfs vfs;
  if ((held >= 0 ? fstatvfs(held, &vfs) : statvfs(root.c_str(), &vfs)) != 0) return DosErrorOf(errno, false);
  uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  uint64_t sectors = unit >= 512 ? unit / 512 : 1;
  uint64_t total = vfs.f_blocks * unit / (sectors * 512);
  uint64_t free = vfs.f_bavail * unit / (sectors * 512);
  // Bigger clusters until the counts fit in 32 bits, as large DOS volumes do.
  while (total > UINT32_MAX && sectors < 32768) {
    sectors *= 2;
    total /= 2;
    free /= 2;
  }
  space.totalClusters = static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX));
  space.freeClusters = static_cast<uint32_t>(std::min<uint64_t>(free, UINT32_MAX));
  space.bytesPerSector = 512;
  space.sectorsPerCluster = static_cast<int>(sectors);
  return 0;
}

int FileSystemType(char drive, std::string& type) {
  type.clear();
  std::string root;
  if (int error = ReadyRoot(drive, root)) return error;
  if (const detail::Drive* image = detail::DriveOf(drive); !image->image.empty()) {
    FreeSpace ignored;
    return detail::ImageSpace(*image, ignored, type);
  }
  struct stat st;
  if (stat(root.c_str(), &st) != 0) return DosErrorOf(errno, false);
  // mountinfo: "id parent major:minor root mount-point options ... - type source ...".
  const std::string device = std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
  std::ifstream in("/proc/self/mountinfo");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string id, parent, numbers, word;
    fields >> id >> parent >> numbers;
    if (numbers != device) continue;
    while (fields >> word && word != "-") {
    }
    if (fields >> word) type = word;
    return 0;
  }
  return 0;
}

int DriveKind(char drive, DriveKindInfo& kind) {
  kind = DriveKindInfo{};
  std::string root;
  if (int error = ReadyRoot(drive, root)) return error;
  switch (DriveTypeOf(drive)) {
    case DriveType::Floppy:
    case DriveType::Cdrom:
      kind.removable = true;
      return 0;
    case DriveType::Remote:
      kind.remote = true;
      return 0;
    case DriveType::Fixed:
      return 0;
    case DriveType::Unmarked:
      break;
  }
  struct statfs fs;
  if (statfs(root.c_str(), &fs) != 0) return DosErrorOf(errno, false);
  kind.remote = detail::IsRemoteFileSystem(static_cast<int64_t>(fs.f_type));
  struct stat st;
  if (!kind.remote && stat(root.c_str(), &st) == 0) {
    // The block device's "removable" flag; a partition has it on its disk, one up.
    char base[64];
    std::snprintf(base, sizeof base, "/sys/dev/block/%u:%u", major(st.st_dev), minor(st.st_dev));
    for (const char* tail : {"/removable", "/../removable"}) {
      std::ifstream in(std::string(base) + tail);
      char flag = 0;
      if (in.get(flag)) {
        kind.removable = flag == '1';
        break;
      }
    }
  }
  return 0;
}

namespace {

// A diskette image's label and serial live in its boot sector (the extended BIOS
// parameter block that DOS 4 brought: signature 0x29 at byte 38, the serial at 39, the
// label at 43), where FORMAT and the label commands put them. 21 for a missing image,
// 31 for one that holds no such block (a disk never formatted).
struct ImageVolume {
  uint32_t serial = 0;
  std::string label11;
};
int ReadImageVolume(const std::string& image, ImageVolume& volume) {
  std::ifstream in(image, std::ios::binary);
  if (!in) return 21;
  char sector[64] = {};
  if (!in.read(sector, sizeof sector) || static_cast<uint8_t>(sector[38]) != 0x29) return 31;
  for (int i = 3; i >= 0; --i) volume.serial = volume.serial << 8 | static_cast<uint8_t>(sector[39 + i]);
  volume.label11.assign(sector + 43, 11);
  return 0;
}

// Writes (or, with an empty label, removes) the label of a formatted image, as every
// change of an image drive is written (image_drives.cpp).
int WriteImageLabel(char drive, std::string_view label) {
  detail::Drive* mapped = detail::DriveOf(drive);
  ImageVolume volume;
  if (int error = ReadImageVolume(mapped->image, volume)) return error;
  if (int error = detail::ReadyImage(*mapped)) return error;
  if (machine::FindHostTool("mlabel").empty()) return 31;
  // DOS keeps labels in upper case (fsck.fat finds fault with any other).
  std::string text = detail::UpperAscii(label);
  text.erase(text.find_last_not_of(' ') + 1);
  return detail::WriteThrough({{detail::MirrorStep::Label, mapped->root, text}});
}

}  // namespace

int GetVolumeLabel(char drive, std::string& label11) {
  label11.clear();
  if (const std::string image = DriveImage(drive); !image.empty()) {
    ImageVolume volume;
    if (int error = ReadImageVolume(image, volume)) return error;
    if (volume.label11 == "NO NAME    " || volume.label11 == std::string(11, ' ')) return 18;
    label11 = volume.label11;
    return 0;
  }
  std::string root;
  if (int error = ReadyRoot(drive, root)) return error;
  auto fsid = FileSystemId(root);
  if (!fsid) return 18;
  std::string key = LabelKey(Letter(drive), *fsid);
  for (const auto& line : LabelLines()) {
    if (line.size() == key.size() + 11 && line.compare(0, key.size(), key) == 0) {
      label11 = line.substr(key.size());
      return 0;
    }
  }
  return 18;
}

int SetVolumeLabel(char drive, std::string_view label11) {
  if (label11.size() != 11 || label11.find_first_of(std::string_view("\n\r\0", 3)) != std::string_view::npos)
    return 13;
  if (!DriveImage(drive).empty()) return WriteImageLabel(drive, label11);
  std::string root;
  if (int error = ReadyRoot(drive, root)) return error;
  auto fsid = FileSystemId(root);
  if (!fsid) return 31;
  std::string key = LabelKey(Letter(drive), *fsid);
  std::vector<std::string> lines;
  for (auto& line : LabelLines())
    if (line.compare(0, key.size(), key) != 0) lines.push_back(line);
  lines.push_back(key + std::string(label11));
  return WriteLabelLines(lines) ? 0 : 29;
}

int DeleteVolumeLabel(char drive) {
  if (const std::string image = DriveImage(drive); !image.empty()) {
    std::string present;
    if (int error = GetVolumeLabel(drive, present)) return error;
    return WriteImageLabel(drive, "");
  }
  std::string root;
  if (int error = ReadyRoot(drive, root)) return error;
  auto fsid = FileSystemId(root);
  if (!fsid) return 18;
  std::string key = LabelKey(Letter(drive), *fsid);
  std::vector<std::string> lines;
  bool found = false;
  for (auto& line : LabelLines()) {
    if (line.compare(0, key.size(), key) == 0) found = true;
    else lines.push_back(line);
  }
  if (!found) return 18;
  return WriteLabelLines(lines) ? 0 : 29;
}

uint32_t VolumeSerial(char drive) {
  if (const std::string image = DriveImage(drive); !image.empty()) {
    ImageVolume volume;
    return ReadImageVolume(image, volume) == 0 ? volume.serial : 0;
  }
  std::string root;
  if (ReadyRoot(drive, root) != 0) return 0;
  auto fsid = FileSystemId(root);
  if (!fsid) return 0;
  uint32_t serial = static_cast<uint32_t>(*fsid >> 32) ^ static_cast<uint32_t>(*fsid);
  return serial ? serial : 1;
}

}  // namespace dosfs
