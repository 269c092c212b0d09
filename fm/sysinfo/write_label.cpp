#include "fm/sysinfo/write_label.h"

#include <string>

#include "common/dos_services.h"
#include "common/text_helpers.h"

int WriteLabel(std::string_view drive, std::string_view label) {
  if (HasWildcard(label)) return -1;
  const std::string letter = drive.empty() ? CurrentDrive() : std::string(drive.substr(0, 1));
  std::string remembered;
  if (int error = CurrentDirOfChecked(letter, remembered)) return error;
  if (int error = ChangeDir(letter + ":\\")) return error;
  int error = 0;
  std::string present;
  if (label.empty()) {
    // Removing a label the volume does not have leaves it as asked.
    if (VolumeLabelOf(letter, present) != 18) error = DeleteVolumeLabel(letter);
  } else {
    std::string padded(label.substr(0, 11));
    padded.resize(11, ' ');
    error = SetVolumeLabel(letter, padded);
  }
  return error | ChangeDir(letter + ":" + remembered);
}
