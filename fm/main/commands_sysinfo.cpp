// System and disk information: the system information menu, the disk list and the CPU
// speed meter. They only read, so the panes need only be drawn again.
#include "fm/main/commands.h"
#include "fm/main/loop_helpers.h"
#include "fm/sysinfo/disk_info.h"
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
