// System and disk information: the system information menu, the disk list, the CPU
// speed meter, and the diskette format command (which leaves the program to run FORMAT
// when it goes ahead). The panes need only be drawn again.
#include "fm/main/commands.h"
#include "fm/main/loop_helpers.h"
#include "fm/sysinfo/disk_info.h"
#include "fm/sysinfo/format_disk.h"
#include "fm/sysinfo/system_info.h"

void SystemInformation(LoopState& loop, const std::string&) {
  SystemInfoMenu();
  RedrawBoth(loop);
}

void DiskInformation(LoopState& loop, const std::string&) {
  DiskInfo();
  RedrawBoth(loop);
}

void CpuSpeed(LoopState& loop, const std::string&) {
  CpuSpeedMeter();
  RedrawBoth(loop);
}

void FormatDiskette(LoopState& loop, const std::string&) {
  FormatDisk();
  RedrawBoth(loop);
}
