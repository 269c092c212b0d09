// The disk information list of the system information menu and the details box of
// one drive.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The lines of the list, the empty title first; `firstDrive` and `lastDrive` are the
// entries of the drive lines (0 when there are none), `current` the current drive's.
struct DiskInfoList {
  std::vector<std::string> lines;
  int firstDrive = 0, lastDrive = 0, current = 0;
};
DiskInfoList DiskInfoLines();

// The details box's lines for a ready drive ("C:").
std::vector<std::string> DriveDetailLines(std::string_view drive);
// "Capacity" and "Available" of the details box: in MB above 10,000,000 bytes, else in
// KB; the free share only for a drive that has a capacity.
std::string DetailCapacity(double capacity);
std::string DetailAvailable(double capacity, double free);

void DiskInfo();
// Shows nothing for a drive that is not ready.
void DriveDetails(std::string_view drive);
