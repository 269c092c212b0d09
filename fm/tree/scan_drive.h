// The tree scan: ScanDrive writes a drive's tree file anew from the disk, the drive
// selection menu that the rescan and the global search share, and the rescan command.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fm/tree/tree_file.h"
#include "fm/tree/tree_walk.h"

struct ScanResult {
  int error = 0;         // 0, or the error of writing the tree file
  bool stopped = false;  // ESC: the tree file was left as it was
  int records = 0;       // directories written
  TreeWalkCounts counts;
};

// The directories of a drive ("C:"), walked from its root, as tree records; `counts`
// tells what was left out. At most 65,535 directories (the walk stops there).
std::vector<TreeRecord> ScanDirectories(std::string_view drive, TreeWalkCounts& counts,
                                        const TreeWalk& hooks = {});

// Scans the drive ("C:"; only the letter counts) and writes its tree file, showing the
// directories seen and the directory being read; ESC stops it and keeps the file as it
// was. What was skipped (unreadable, too deep, over 65,535) is told afterwards; a
// tree file that cannot be written is reported in an error box.
ScanResult ScanDrive(std::string_view drive);

// The rows of the drive menu: one per ready drive from C to Z, "C: √ LABEL" (selected)
// or, for a CD-ROM drive, "E:   CDROM" (not selected); menu[0] is the title.
std::vector<std::string> DriveMenuRows();
// Whether a row of the menu is selected (it holds "√").
bool DriveRowSelected(std::string_view row);
// Lets the user toggle the rows (SPACE or ENTER, ENTER moving down) until F10; returns
// the number of rows, 0 after ESC.
int SelectDrives(std::vector<std::string>& menu);

// Scans again the directory and everything below it and puts what is there now in
// place of what the drive's tree file held for them (after a prune, or a directory
// made or removed outside the tree); a drive without a tree file is left alone.
void TreeRescanBelow(std::string_view directory);

// ALT+G: the drive menu, then a scan of every selected drive in menu order, then the
// sound "Sound After Copy".
void RescanTrees();
