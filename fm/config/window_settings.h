// The window settings file "\NX4.INI" in the home directory: the state of both panes,
// written before the program leaves to run a command (and at the final exit) and read
// back when the relaunch batch file starts it again with SET, so that the user comes
// back to the same directories, filespecs, sorts, archive or global-list views and
// cursor positions.
#pragma once

#include <array>
#include <string>
#include <string_view>

// What the file keeps of one pane. Not kept: tags (the tag files carry them), the
// show-attributes flag, rows per pane and the information mode (the configuration
// file holds those), and the cursor saved when an archive was opened.
struct PaneSettings {
  int cursor = 1;
  int first = 1;
  int last = 20;
  std::string filespec = "*.*";
  std::string sortMethod = "NAME";
  std::string directory;
  std::string source;
};

struct WindowSettings {
  int window = 0;  // the current pane, 0 (left) or 1 (right)
  std::array<PaneSettings, 2> pane;
};

// The file's exact bytes: 24 lines ended by CR LF, numbers as " 5 " or "-5 ", texts as
// they stand.
std::string WindowSettingsText(const WindowSettings& settings);
// Applies the "KEY=value" lines of a settings text (keys without regard to case, in any
// order; other lines ignored) over `settings`. A window outside 0..1 is held at the
// nearer end; positions are held to the 16-bit range of the panes.
void ReadWindowSettingsText(std::string_view text, WindowSettings& settings);

// The file's name in the home directory.
inline constexpr std::string_view kWindowSettingsName = "NX4.INI";

// Writes "\NX4.INI" from the pane state. Returns 0 or the error of the write.
int SaveWindowSettings();
// Reads "\NX4.INI" into the pane state. A missing or unreadable file changes nothing:
// the panes keep the defaults of a fresh start. Returns 0 or the error of the read.
int LoadWindowSettings();
