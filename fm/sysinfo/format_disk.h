// The diskette commands: choosing a diskette drive, and the format command, which builds
// a FORMAT command line for the size chosen and lets the user edit and save it.
#pragma once

#include <string>
#include <vector>

#include "fm/sysinfo/log_disk.h"

// The sizes offered, in order, for the drive types given: "1.44MB 3½"" ...
struct FormatSize {
  std::string name;     // as the list shows it
  std::string setting;  // the "General" key its command is saved under
  char drive = 0;       // the drive of the default command: B kept where both qualify
  char target = 0;      // the drive a "%D" stands for: A preferred over B
  std::string command;  // the default command
};
std::vector<FormatSize> FormatSizes(const FloppyPair& types);
// A saved command for the size with its "%D" overwritten by the drive ("A:").
std::string SavedFormatCommand(std::string saved, char target);

// "A:" or "B:" (a pick list when drive B exists), empty after ESC.
std::string SelectFloppy();
// CTRL+F: the size list, the command, the last question, then the command runs outside.
void FormatDisk();
