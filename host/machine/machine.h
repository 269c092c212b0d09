// The PC's own answers about itself: versions of DOS and Windows, the BIOS, memory,
// processors, drivers. Each comes from the host where the host has such a thing (its
// memory, its optical drives, its firmware date) and is otherwise the answer a PC
// without that device gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace machine {

struct Version {
  int major = 0, minor = 0;
};

// DOS 7.10 (long names through Windows 4.00) unless NX_DOS_VERSION names another,
// such as 6.22, which runs without Windows and with 8.3 names only.
Version DosVersion();
Version WindowsVersion();

// The BIOS date as "MM/DD/YY" from the firmware, or "No Date ".
std::string BiosDate();
uint8_t ModelByte();
// The equipment word: diskette drives (bits 0, 6-7), serial ports (9-11), game port
// (12), parallel ports (14-15).
uint16_t EquipmentWord();
int ConventionalMemoryKB();
uint32_t ExtendedMemoryKB();
// CMOS register 0x10: diskette types of A (high half) and B (low half).
uint8_t DisketteTypes();
int ProcessorClass();         // 5: 80486 or later
int NumericProcessorClass();  // 3: 80387 or later
// Seconds a fixed instruction loop of the speed meter takes.
double SpeedLoopSeconds();
bool KeyboardIs101Key();

// What the host says of itself, for the information screens: empty texts and 0 where it
// does not say.
struct HostFacts {
  std::string processorModel;  // /proc/cpuinfo "model name" (or "Processor", "cpu model")
  int processors = 0;          // logical processors online
  uint64_t memoryKB = 0, availableKB = 0;  // /proc/meminfo MemTotal, MemAvailable
  std::string machineName;     // DMI vendor and product
  std::string systemName;      // uname: system, release, machine
  uint64_t stackBytes = 0;     // the stack limit; 0 when unlimited
};
HostFacts DescribeHost();

// Optical drives mounted on the host: their mount points, in /proc/mounts order.
std::vector<std::string> OpticalMounts();

}  // namespace machine
