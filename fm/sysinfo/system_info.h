// The system information menu, its hardware and software screens and the CPU speed
// meter. Every figure is asked of the machine when a screen opens; the PC's answers
// come first, in the fields a PC shows, and the host's own description after them.
#pragma once

#include <string>
#include <vector>

// "6.22", "7.0": major and minor as plain numbers.
std::string VersionText(int major, int minor);
// The lines of the two screens, the empty title first.
std::vector<std::string> HardwareLines();
std::vector<std::string> SoftwareLines();

void SystemInfoMenu();
void HardwareInfo();
void SoftwareInfo();
void CpuSpeedMeter();
