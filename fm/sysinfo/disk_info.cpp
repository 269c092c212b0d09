/*
 * Builds the text of a drive table and of a box for one drive, and runs the screens that show
 * them. DiskInfo gathers the table once through DiskInfoLines, then loops on a pick list and
 * passes the first two characters of the chosen line to DriveDetails, so a drive line must begin
 * with its letter and colon. The functions that build lines return strings and leave the drawing
 * to DiskInfo and DriveDetails. Sizes travel as doubles in bytes; only the totals of the table are
 * kept in millions.
 */
#include "fm/sysinfo/disk_info.h"

#include "common/colours.h"
#include "common/device_services.h"
#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/pick_list.h"
#include "common/text_format.h"
#include "common/text_screen.h"
#include "common/windows.h"
#include "fm/sysinfo/log_disk.h"
#include "fm/sysinfo/volume_label.h"

namespace {

// The result is "R", "W", "RW" or empty, so callers can append it without a test.
std::string CacheLetters(std::string_view drive) {
  return std::string(DiskCacheReads(drive) ? "R" : "") + (DiskCacheWrites(drive) ? "W" : "");
}

struct Space {
  double capacity = 0, free = 0;
};
Space SpaceOf(std::string_view drive) {
  const DiskSpace space = DiskFreeSpace(drive);
  // A negative count is taken as a failed query. Capacity and free space are then both 0, which
  // DetailAvailable answers by leaving out the percentage.
  if (space.sectorsPerCluster < 0) return {};
  // The cast makes the whole product floating point. With 8 sectors of 512 bytes a cluster is
  // 4,096 bytes, and 1,000,000 clusters give 4,096,000,000, more than a signed 32-bit integer
  // holds.
  const double cluster = static_cast<double>(space.sectorsPerCluster) * space.bytesPerSector;
  return Space{cluster * space.totalClusters, cluster * space.freeClusters};
}

// The padded type names of the list, so that its columns line up.
std::string ListTypeName(int type) {
  // Types 1 to 3 are filled up to the 10 characters of type 4's name: 8 + 2, 9 + 1 and 8 + 2.
  // Other types get no padding, and the range test keeps them from indexing outside the table.
  const char* pads[] = {"", "  ", " ", "  "};
  return FloppyTypeName(type) + (type >= 1 && type <= 3 ? pads[type] : "");
}

}  // namespace

DiskInfoList DiskInfoLines() {
  const std::string rule(50, '\xC4');
  DiskInfoList list;
  // Five entries stand before the drives, so the first drive line has index 5 and a 0 in the
  // result can mean "not set yet".
  list.lines = {"", std::string(16, '\xC4') + " DISK INFORMATION " + std::string(16, '\xC4'),
                "              Press ENTER for details", "Drv     Capacity    Bytes Used    Bytes Free Cache", rule};
  const FloppyPair floppy = FloppyDriveTypes();
  const CdromInfo cdrom = CdromDrives();
  // Read before the loop because it marks the current drive's entry and is selected again after
  // the probing. C is used when no current drive is reported.
  const char current = CurrentDrive().empty() ? 'C' : CurrentDrive()[0];
  double totalCapacity = 0, totalFree = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string drive = std::string(1, letter) + ":";
    std::string line;
    if (letter == 'A') {
      line = "A: " + ListTypeName(floppy.a) + CacheLetters(drive);
    } else if (letter == 'B') {
      // B needs a second diskette drive to get a line, while A is listed whatever its type.
      if (FloppyCount() < 2) continue;
      line = "B: " + ListTypeName(floppy.b) + CacheLetters(drive);
    } else if (IsCdromDrive(letter)) {
      line = drive + " CDROM DRIVE";
      // Drives are numbered from the first CD-ROM letter: with E: first, F: is 'F' - 'E' + 1 = 2.
      const int number = cdrom.firstDrive.empty() ? 1 : letter - cdrom.firstDrive[0] + 1;
      line += cdrom.count > 1 ? std::to_string(number) + std::string(29, ' ') : std::string(31, ' ');
      line += CacheLetters(cdrom.firstDrive);
    } else {
      // A drive that is not ready gets no line and adds nothing to the totals.
      if (DriveStatus(drive) != 0) continue;
      const Space space = SpaceOf(drive);
      line = drive + " " + FormatUsing("#,###,###,###", space.capacity) + " " +
             FormatUsing("#,###,###,###", space.capacity - space.free) + " " +
             FormatUsing("#,###,###,###", space.free) + CacheLetters(drive);
      if (DriveKind(drive).remote) line += "N";
      // A drive the host gave to a deep directory is part of another drive's disk.
      if (SubstitutedName(drive).empty()) {
        // Each drive is cut to whole millions before it is added, so two drives of 1.9 million
        // bytes count as 1 + 1 = 2, not 3.8.
        totalCapacity += static_cast<double>(static_cast<int64_t>(space.capacity / 1e6));
        totalFree += static_cast<double>(static_cast<int64_t>(space.free / 1e6));
      }
    }
    list.lines.push_back(line);
    const int entry = static_cast<int>(list.lines.size()) - 1;
    // Set by the first line added and then left alone, while lastDrive moves on with each line.
    // Together they bound what the bar can reach.
    if (list.firstDrive == 0) list.firstDrive = entry;
    list.lastDrive = entry;
    if (letter == current) list.current = entry;
  }
  // The closing rule and the totals come after lastDrive, so they are shown but cannot be chosen.
  list.lines.push_back(rule);
  list.lines.push_back("=  " + FormatUsing("##,###,### MB", totalCapacity) + " " +
                       FormatUsing("##,###,### MB", totalCapacity - totalFree) + " " +
                       FormatUsing("##,###,### MB", totalFree));
  // The probing leaves the current drive as it was.
  SelectDrive(std::string(1, current));
  // The current drive has no entry when it was skipped above, for example as not ready. The bar
  // then starts on the first drive.
  if (list.current == 0) list.current = list.firstDrive;
  return list;
}

void DiskInfo() {
  MessageBox("Gathering system information...", 2);
  const DiskInfoList list = DiskInfoLines();
  RestoreScreen(1);
  // The title at index 0 is not counted, so this is also the index of the last line.
  const int count = static_cast<int>(list.lines.size()) - 1;
  int current = list.current;
  for (;;) {
    std::string key;
    const int choice = PickList(list.lines, count, current, key,
                                {.firstSelectable = list.firstDrive, .lastSelectable = list.lastDrive});
    if (choice <= 0 || key == "ESC") return;
    DriveDetails(list.lines[static_cast<size_t>(choice)].substr(0, 2));
  }
}

// Units are decimal, 1,000 and 1,000,000 bytes. Exactly 10,000,000 bytes still counts as 10,000
// KB; the switch to MB comes above that.
std::string DetailCapacity(double capacity) {
  return capacity > 1e7 ? FormatUsing("#,### MB", capacity / 1e6) : FormatUsing("#,### KB", capacity / 1e3);
}

// The capacity picks the unit for the free space too, so both lines of the box can be compared:
// 3,000,000 free bytes on a 500,000,000 byte drive show as 3 MB, not 3,000 KB.
std::string DetailAvailable(double capacity, double free) {
  const std::string amount =
      capacity > 1e7 ? FormatUsing("#,### MB", free / 1e6) : FormatUsing("#,### KB", free / 1e3);
  // A drive without capacity (an empty or unready medium) has no share to show.
  if (capacity <= 0) return amount;
  return amount + "  " + FormatUsing("(###%)", free * 100 / capacity);
}

std::vector<std::string> DriveDetailLines(std::string_view drive) {
  const char letter = drive.empty() ? 'C' : drive[0];
  const Space space = SpaceOf(drive);
  const DriveKindInfo kind = DriveKind(drive);
  std::string type;
  // The test is for capital letters, which is how the drive table writes them.
  if (letter == 'A' || letter == 'B') {
    const FloppyPair floppy = FloppyDriveTypes();
    type = FloppyTypeName(letter == 'A' ? floppy.a : floppy.b);
  } else if (IsCdromDrive(letter)) {
    type = "CDROM";
  } else {
    type = kind.removable ? "Removable Drive" : "Hard Disk / Fixed Disk";
  }
  const std::string label = LabelText(drive);
  const bool reads = DiskCacheReads(drive), writes = DiskCacheWrites(drive);
  const std::string fileSystem = FileSystemOf(drive);
  return {"Drive     : " + std::string(drive),
          "Label     : " + (label.empty() ? std::string("no volume label") : label),
          "Serial No.: " + SerialText(drive),
          "Type      : " + type,
          "Capacity  : " + DetailCapacity(space.capacity),
          "Available : " + DetailAvailable(space.capacity, space.free),
          "Smartdrv  : " + std::string(reads && writes ? "Read/Write Cache"
                                       : reads         ? "Read Cache"
                                       : writes        ? "Write Cache"
                                                       : "No Cache"),
          "Networked : " + std::string(kind.remote ? "Yes" : "No"),
          "File sys. : " + (fileSystem.empty() ? std::string("n/a") : fileSystem)};
}

void DriveDetails(std::string_view drive) {
  if (DriveStatus(drive) != 0) return;
  // All text is gathered before the screen is saved and drawn on, because the number of lines sets
  // the height of the box.
  const std::vector<std::string> lines = DriveDetailLines(drive);
  SaveScreen(1);
  int foreground = 0, background = 0;
  GetColour("CURSOR", foreground, background);
  // One row below the eight of a PC's box: the host's file system.
  Box(20, 10, 60, 10 + static_cast<int>(lines.size()) - 1, foreground, background, 0);
  SetColour("CURSOR");
  // Rows start at 10, so the nine lines take rows 10 to 18. Column 22 lies two to the right of the
  // box's left edge at 20.
  for (size_t i = 0; i < lines.size(); ++i) PrintAt(10 + static_cast<int>(i), 22, lines[i]);
  GetKey(0);
  RestoreScreen(1);
}
