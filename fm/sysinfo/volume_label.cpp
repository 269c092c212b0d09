/*
 * Turns a drive's volume label and serial number into display text: SerialText works out the drive
 * number and leaves the digits to SerialDigits.
 */
#include "fm/sysinfo/volume_label.h"

#include <cstdio>

#include "common/dos_services.h"
#include "common/device_services.h"

std::string LabelText(std::string_view drive) {
  std::string label;
  if (VolumeLabelOf(drive, label) != 0) return "";
  return label.substr(0, 11);
}

std::string SerialDigits(uint32_t serial) {
  char text[10];
  std::snprintf(text, sizeof text, "%04X-%04X", static_cast<unsigned>(serial >> 16),
                static_cast<unsigned>(serial & 0xFFFF));
  return text;
}

std::string SerialText(std::string_view drive) {
  if (DosVersion().major < 4) return "";
  int driveNumber = 0;
  if (!drive.empty()) {
    char letter = drive[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    // "A" is 65, so "A:" gives 1 and "C:" gives 3; 0 stays for the current drive.
    driveNumber = letter - 64;
  }
  return SerialDigits(VolumeSerialOf(driveNumber));
}
