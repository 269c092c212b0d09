// The drive list the panes change drive with, where network drives are also connected
// (INS) and disconnected (DEL), and the names of the diskette drive types.
#pragma once

#include <string>
#include <string_view>

// The name of a CMOS diskette type: "Not Installed", 360K 5¼" ... 2.88MB 3½",
// "Unknown Type" from 6 on.
std::string FloppyTypeName(int type);
// The types of drives A and B, exchanged when "Floppy Drive Swap" ("Setup") is 1.
struct FloppyPair {
  int a = 0, b = 0;
};
FloppyPair FloppyDriveTypes();

// Whether the letter is one of the CD-ROM drives.
bool IsCdromDrive(char letter);

// The next drive after the one `directory` is on, `step` 1 forward or -1 back, from C
// to Z (wrapping) that is ready, CD-ROM drives skipped unless "Quick Log CD" is 1: "D:";
// the directory's own drive when no other qualifies.
std::string SteppedDrive(std::string_view directory, int step);

// The drive list: `current` is the drive under the bar at the start ("C:"); `kinds`
// holds "F" (diskettes A and B), "H" (hard and other drives), "C" (CD-ROM drives),
// "FHC" when empty; `preselection` is a drive letter taken without showing the list.
// A drive letter typed while the list is being built is taken at once. Returns the
// drive chosen ("D:"); ESC keeps `current`, or, when `cancelled` is given, sets it and
// returns an empty text (a drive asked for by a command template).
std::string LogDisk(std::string_view current, std::string_view preselection, std::string_view kinds,
                    bool* cancelled = nullptr);

// A size in millions of bytes in the 7 characters of the list's columns: "#,###MB",
// then in GB, TB and PB as the size needs, never wider.
std::string MegabytesField(double megabytes);
// One line of the list for a ready hard drive: letter, ":", blank, the label in 14
// characters, blank, capacity and free space (MegabytesField each).
std::string DriveListLine(char letter, std::string_view label, double capacity, double free);
