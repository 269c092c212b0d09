#include "fm/sysinfo/write_label.h"

#include <string>

#include "common/dos_services.h"
#include "common/text_helpers.h"

namespace {

// Step 5: the label padded to 11 characters, or removed.
int WriteLabelEntry(const std::string& letter, std::string_view label) {
  if (label.empty()) {
    // Removing a label the volume does not have leaves it as asked.
    std::string present;
    return VolumeLabelOf(letter, present) != 18 ? DeleteVolumeLabel(letter) : 0;
  }
  std::string padded(label.substr(0, 11));
  padded.resize(11, ' ');
  return SetVolumeLabel(letter, padded);
}

}  // namespace

int WriteLabel(std::string_view drive, std::string_view label) {
  if (HasWildcard(label)) return -1;
  const std::string letter = drive.empty() ? CurrentDrive() : std::string(drive.substr(0, 1));
  // A diskette image's label lives inside the image, reached without any directory.
  if (IsDisketteImage(letter)) return WriteLabelEntry(letter, label);
  std::string remembered;
  if (int error = CurrentDirOfChecked(letter, remembered)) return error;
  if (int error = ChangeDir(letter + ":\\")) return error;
  const int error = WriteLabelEntry(letter, label);
  return error | ChangeDir(letter + ":" + remembered);
}
