// The drive list.
#include "fm/sysinfo/log_disk.h"

#include <optional>
#include <vector>

#include "common/child_command.h"
#include "common/config.h"
#include "common/device_services.h"
#include "common/dos_services.h"
#include "common/line_edit.h"
#include "common/pick_list.h"
#include "common/text_format.h"
#include "common/windows.h"
#include "fm/fileops/error_box.h"
#include "fm/sysinfo/volume_label.h"

namespace {

constexpr std::string_view kTitle = "[ SELECT DRIVE - INS/DEL NETWORK ]";

struct DriveList {
  std::vector<std::string> items;  // items[0] is the title
  std::vector<char> letters;       // the drive of each entry; 0 for the totals lines
  int current = 1;
  char typed = 0;                  // a drive letter typed while the list was built
};

char UpperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The CD-ROM drives: `count` letters from the first one on.
bool IsCdrom(char letter, const CdromInfo& cdrom) {
  if (cdrom.count <= 0 || cdrom.firstDrive.empty()) return false;
  const char first = UpperLetter(cdrom.firstDrive[0]);
  return letter >= first && letter < first + cdrom.count;
}

// A key waiting in the keyboard buffer, taken as a drive letter to go to.
char TypedDriveLetter() {
  const PolledInput input = PollInput(false);
  const char c = UpperLetter(static_cast<char>(input.character));
  return c >= 'A' && c <= 'Z' ? c : 0;
}

DriveList BuildList(char currentLetter, std::string_view kinds) {
  DriveList list;
  list.items.emplace_back(kTitle);
  list.letters.push_back(0);
  const CdromInfo cdrom = CdromDrives();
  const FloppyPair floppy = FloppyDriveTypes();
  const int floppies = FloppyCount();
  double totalCapacity = 0, totalFree = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (list.typed == 0) list.typed = TypedDriveLetter();
    if (list.typed != 0 && letter > 'B') break;
    const bool isFloppy = letter <= 'B';
    const bool isCdrom = !isFloppy && IsCdrom(letter, cdrom);
    const char kind = isFloppy ? 'F' : isCdrom ? 'C' : 'H';
    if (kinds.find(kind) == std::string_view::npos) continue;
    const std::string drive = std::string(1, letter) + ":";
    std::string line;
    if (isCdrom) {
      line = drive + " CDROM";
      if (cdrom.count > 1) line += " " + std::to_string(letter - UpperLetter(cdrom.firstDrive[0]) + 1);
    } else if (isFloppy) {
      if (letter - 'A' >= floppies) continue;
      line = drive + " " + FloppyTypeName(letter == 'A' ? floppy.a : floppy.b);
    } else {
      if (DriveStatus(drive) != 0) continue;
      const DiskSpace space = DiskFreeSpace(drive);
      if (space.sectorsPerCluster < 0) continue;
      const double cluster = static_cast<double>(space.sectorsPerCluster) * space.bytesPerSector;
      const double capacity = cluster * space.totalClusters / 1e6;
      const double free = cluster * space.freeClusters / 1e6;
      // A drive the host gave to a deep directory is part of another drive's disk.
      const std::string substituted = SubstitutedName(drive);
      if (substituted.empty()) {
        totalCapacity += capacity;
        totalFree += free;
      }
      line = DriveListLine(letter, substituted.empty() ? LabelText(drive) : "SUBST " + substituted, capacity, free);
    }
    list.items.push_back(line);
    list.letters.push_back(letter);
    if (letter == currentLetter) list.current = static_cast<int>(list.items.size()) - 1;
  }
  list.items.emplace_back();
  list.letters.push_back(0);
  list.items.push_back("TOTALS            " + MegabytesField(totalCapacity) + " " + MegabytesField(totalFree));
  list.letters.push_back(0);
  return list;
}

// Runs the interpreter's NET for the drive list, with a message while it works.
void RunNet(std::string_view message, std::string_view line) {
  MessageBox(message, 2);
  RunChildCommand(line);
  RestoreScreen(1);
}

}  // namespace

bool IsCdromDrive(char letter) { return IsCdrom(UpperLetter(letter), CdromDrives()); }

// Code page 437 has the fractions: 0xAC is one quarter, 0xAB one half.
std::string FloppyTypeName(int type) {
  switch (type) {
    case 0:
      return "Not Installed";
    case 1:
      return "360K 5\xAC\"";
    case 2:
      return "1.2MB 5\xAC\"";
    case 3:
      return "720K 3\xAB\"";
    case 4:
      return "1.44MB 3\xAB\"";
    case 5:
      return "2.88MB 3\xAB\"";
    default:
      return "Unknown Type";
  }
}

FloppyPair FloppyDriveTypes() {
  const FloppyTypeInfo cmos = FloppyTypes();
  FloppyPair pair{cmos.driveA, cmos.driveB};
  if (ConfigNumber(ConfigGet("Floppy Drive Swap", "Setup")) == 1) std::swap(pair.a, pair.b);
  return pair;
}

std::string MegabytesField(double megabytes) {
  // Each step is taken by the value as it will be rounded, so that no figure needs
  // more digits than its picture has: disks of today go on into GB and TB.
  if (megabytes >= 9999.5e6) return FormatWithin("#,###PB", megabytes / 1e9);
  if (megabytes >= 9999.5e3) return FormatUsing("#,###TB", megabytes / 1e6);
  if (megabytes >= 9999.5) return FormatUsing("#,###GB", megabytes / 1e3);
  return FormatUsing("#,###MB", megabytes);
}

std::string DriveListLine(char letter, std::string_view label, double capacity, double free) {
  return std::string(1, letter) + ": " + PadTo(label, 14) + " " + MegabytesField(capacity) + " " +
         MegabytesField(free);
}

std::string SteppedDrive(std::string_view directory, int step) {
  const char start = directory.size() >= 2 && directory[1] == ':' ? directory[0] : 'C';
  const bool cdroms = ConfigNumber(ConfigGet("Quick Log CD", "General")) == 1;
  char letter = start;
  // One full round of C to Z at most: when no drive qualifies, the pane stays.
  for (int tries = 0; tries < 25; ++tries) {
    letter = static_cast<char>(letter + step);
    if (letter < 'C') letter = 'Z';
    if (letter > 'Z') letter = 'C';
    if (!cdroms && IsCdromDrive(letter)) continue;
    if (DriveStatus(std::string(1, letter) + ":") == 0) return std::string(1, letter) + ":";
  }
  return std::string(1, start) + ":";
}

std::string LogDisk(std::string_view current, std::string_view preselection, std::string_view kinds,
                    bool* cancelled) {
  if (kinds.empty()) kinds = "FHC";
  char currentLetter = current.empty() ? 'C' : UpperLetter(current[0]);
  const char original = currentLetter;
  for (;;) {
    DriveList list = BuildList(currentLetter, kinds);
    const int drives = static_cast<int>(list.items.size()) - 3;
    bool typed = false;
    std::string key;
    char chosen = currentLetter;
    if (list.typed != 0) {
      chosen = list.typed;
      typed = true;
    } else if (!preselection.empty()) {
      chosen = UpperLetter(preselection[0]);
    } else if (drives > 1) {
      int at = list.current;
      const int pick = PickList(list.items, static_cast<int>(list.items.size()) - 1, at, key,
                                {.firstSelectable = 1, .lastSelectable = drives});
      if (key == "INS") {
        std::string inputKey;
        const std::string path = InputBox("Enter network drive", "", 70, inputKey, "", "Ie \\\\SERVER\\C");
        if (!path.empty()) RunNet("Connecting to " + path, "NET USE * " + path + " > NUL");
        continue;
      }
      if (key == "DEL") {
        const std::string drive = std::string(1, list.letters[static_cast<size_t>(at)]) + ":";
        RunNet("Dis-connecting " + drive, "NET USE " + drive + " /DELETE > NUL");
        continue;
      }
      if (pick <= 0) {
        if (cancelled) {
          *cancelled = true;
          return "";
        }
        // ESC keeps the drive that was current when the list was asked for, unprobed:
        // a drive that is not ready would otherwise bring its error back on every ESC.
        return std::string(1, original) + ":";
      }
      chosen = list.letters[static_cast<size_t>(pick)];
    } else if (drives == 1) {
      chosen = list.letters[1];
    } else if (cancelled) {
      // No drive of the kinds asked for: never another drive in its place.
      ErrorBox("DISKIO", "LogDisk", "No drive of this kind is ready.", 21, "");
      *cancelled = true;
      return "";
    }
    const std::string drive = std::string(1, chosen) + ":";
    MessageBox("Checking drive " + drive, 2);
    const int status = DriveStatus(drive);
    RestoreScreen(1);
    if (status == 0) return drive;
    if (typed && cancelled) {
      *cancelled = true;
      return "";
    }
    if (typed) return std::string(1, currentLetter) + ":";
    ErrorBox("DISKIO", "LogDisk", "Drive " + drive + " not ready.", status == 1 ? 26 : 21, "");
    // The list comes back with C: under the bar, and ESC then means C:.
    currentLetter = 'C';
    preselection = "";
  }
}
