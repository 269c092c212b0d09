/*
 * Answers a DOS program's questions about its PC from /proc, /sys, /dev, the environment and the
 * drive map, with fixed values where the host is not asked. Small helpers count devices and cap
 * each count to the bits it gets, and the equipment word and diskette byte are packed from those
 * counts. Nothing is cached, so each call looks at the host afresh.
 */
#include "host/machine/machine.h"

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/dosfs/dosfs.h"

namespace machine {
namespace {

// A file that is absent or unreadable gives an empty string, which callers take as no answer.
std::string ReadLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// Counts names that begin with `prefix`; a directory that cannot be opened counts as 0.
int CountEntries(const char* dir, const std::string& prefix) {
  int n = 0;
  if (DIR* d = opendir(dir)) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name).rfind(prefix, 0) == 0) ++n;
    closedir(d);
  }
  return n;
}

int FloppyDrives() {
  int n = CountEntries("/sys/block", "fd");
  // Drives A and B marked as diskette drives in the drive map count as installed.
  int marked = 0;
  if (dosfs::DriveTypeOf('A') == dosfs::DriveType::Floppy) marked = 1;
  // B is the second drive, so marking it alone still means two. The larger of this and the
  // kernel's count wins, as adding them could count one drive twice.
  if (dosfs::DriveTypeOf('B') == dosfs::DriveType::Floppy) marked = 2;
  n = n > marked ? n : marked;
  // Four is the most that the two-bit "drives minus one" field can hold.
  return n > 4 ? 4 : n;
}

int SerialPorts() {
  // A serial port the kernel found has a nonzero UART type.
  int n = 0;
  for (int i = 0; i < 8; ++i) {
    std::string type = ReadLine(("/sys/class/tty/ttyS" + std::to_string(i) + "/type").c_str());
    if (!type.empty() && type != "0") ++n;
  }
  // Eight ports are looked at, but the equipment word has three bits for them.
  return n > 7 ? 7 : n;
}

int ParallelPorts() {
  int n = CountEntries("/dev", "parport");
  return n > 3 ? 3 : n;
}

}  // namespace

Version DosVersion() {
  const char* v = std::getenv("NX_DOS_VERSION");
  if (v && *v) {
    char* end = nullptr;
    long major = std::strtol(v, &end, 10);
    // The minor part is a whole number, not a decimal: "6.22" gives 6 and 22, "7.1" gives 7 and 1,
    // and "6" gives 6 and 0. Text without a number reads as major 0 and falls through to 7.10.
    long minor = (end && *end == '.') ? std::strtol(end + 1, nullptr, 10) : 0;
    if (major >= 2 && major <= 9 && minor >= 0 && minor <= 99)
      return Version{static_cast<int>(major), static_cast<int>(minor)};
  }
  return Version{7, 10};
}

Version WindowsVersion() {
  // Long names need Windows 95 (4.00) over DOS 7; older DOS runs without it.
  return DosVersion().major >= 7 ? Version{4, 0} : Version{0, 0};
}

std::string BiosDate() {
  std::string d = ReadLine("/sys/class/dmi/id/bios_date");  // "MM/DD/YYYY"
  // Drops the century: "03/15/2021" becomes "03/15/21". The fallback text is eight characters too,
  // so the width holds.
  if (d.size() == 10 && (d[2] == '/' || d[2] == '-')) return d.substr(0, 6) + d.substr(8, 2);
  return "No Date ";
}

uint8_t ModelByte() { return 0xFC; }  // the AT class, which every later PC reports

// Two diskette drives, one serial and one parallel port give 0x41, 0x200 and 0x4000, and with the
// fixed 0x22 the word is 0x4263. The caps in the counting helpers keep each field out of its
// neighbour's bits.
uint16_t EquipmentWord() {
  uint16_t w = 0;
  int floppies = FloppyDrives();
  if (floppies > 0) w |= 1 | static_cast<uint16_t>((floppies - 1) << 6);
  w |= static_cast<uint16_t>(SerialPorts() << 9);
  w |= static_cast<uint16_t>(ParallelPorts() << 14);
  w |= 0x0002 | 0x0020;  // numeric processor; 80-column colour display
  return w;
}

int ConventionalMemoryKB() { return 640; }

uint32_t ExtendedMemoryKB() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  uint64_t kb = 0;
  while (in >> key >> kb) {
    // Leaves out the first megabyte, so 16,384 KB in all gives 15,360; a host with no more than
    // that gets 0.
    if (key == "MemTotal:") return kb > 1024 ? static_cast<uint32_t>(kb - 1024) : 0;
    // Skips the unit after the number so that the next read starts at a key.
    in.ignore(256, '\n');
  }
  return 0;
}

namespace {

// A drive with a disk image takes the size of its image (the CMOS types: 1 360 KB, 2
// 1.2 MB, 3 720 KB, 4 1.44 MB, 5 2.88 MB); any other present drive, and an image not
// yet formatted, is the 1.44 MB kind that the last PCs with diskettes had.
int DisketteType(char letter) {
  const std::string image = dosfs::DriveImage(letter);
  struct stat st {};
  if (image.empty() || stat(image.c_str(), &st) != 0) return 4;
  // Sizes are in bytes, 368640 being 360 * 1024. A 1.44 MB image needs no case, since the default
  // gives its type.
  switch (st.st_size) {
    case 368640: return 1;
    case 1228800: return 2;
    case 737280: return 3;
    case 2949120: return 5;
    default: return 4;
  }
}

}  // namespace

// A 1.44 MB drive A and a 360 KB drive B give 0x41. An absent drive leaves its half 0, and drives
// past the second have no place here.
uint8_t DisketteTypes() {
  const int n = FloppyDrives();
  return static_cast<uint8_t>((n >= 1 ? DisketteType('A') << 4 : 0) | (n >= 2 ? DisketteType('B') : 0));
}

int ProcessorClass() { return 5; }
int NumericProcessorClass() { return 3; }

double SpeedLoopSeconds() {
  auto start = std::chrono::steady_clock::now();
  // Being volatile, `x` must be loaded and stored on each of the 4,194,304 passes, so the loop
  // cannot be optimised away. Unsigned overflow simply wraps.
  volatile uint32_t x = 1;
  for (uint32_t i = 0; i < 65536u * 64u; ++i) x = x * 1664525u + 1013904223u;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool KeyboardIs101Key() { return true; }  // a terminal has F11, F12 and the grey keys

HostFacts DescribeHost() {
  HostFacts facts;
  std::ifstream cpu("/proc/cpuinfo");
  std::string line;
  // Stops at the first model found, as the file repeats it for each processor on many hosts.
  while (facts.processorModel.empty() && std::getline(cpu, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string key = line.substr(0, colon);
    // Cuts the tabs that pad the key before the colon. For a blank key npos + 1 wraps to 0 and the
    // whole key goes.
    key.erase(key.find_last_not_of(" \t") + 1);
    if (key == "model name" || key == "Processor" || key == "cpu model") {
      const size_t start = line.find_first_not_of(" \t", colon + 1);
      if (start != std::string::npos) facts.processorModel = line.substr(start);
    }
  }
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  facts.processors = online > 0 ? static_cast<int>(online) : 0;
  std::ifstream memory("/proc/meminfo");
  std::string key;
  uint64_t kb = 0;
  while (memory >> key >> kb) {
    if (key == "MemTotal:") facts.memoryKB = kb;
    if (key == "MemAvailable:") facts.availableKB = kb;
    memory.ignore(256, '\n');
  }
  const std::string vendor = ReadLine("/sys/class/dmi/id/sys_vendor");
  const std::string product = ReadLine("/sys/class/dmi/id/product_name");
  // The space goes in only when both names are there, so one alone has no stray blank.
  facts.machineName = vendor.empty() || product.empty() ? vendor + product : vendor + " " + product;
  utsname names{};
  if (uname(&names) == 0) {
    facts.systemName = std::string(names.sysname) + " " + names.release + " " + names.machine;
  }
  rlimit stack{};
  // This is the soft limit, the one in force; an unlimited stack or a failed call leaves the field
  // at 0.
  if (getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY) facts.stackBytes = stack.rlim_cur;
  return facts;
}

std::vector<std::string> OpticalMounts() {
  std::vector<std::string> found;
  std::ifstream in("/proc/mounts");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string device, mount, type;
    fields >> device >> mount >> type;
    // Either sign is enough: a disc file system on any device, such as a mounted image, or any
    // file system on a /dev/sr drive.
    if (type == "iso9660" || type == "udf" || device.rfind("/dev/sr", 0) == 0) found.push_back(mount);
  }
  return found;
}

}  // namespace machine
