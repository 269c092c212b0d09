// The command help column that fills the middle strip of the brief view modes (the
// main loop's one-key commands, which change while SHIFT, ALT or CTRL is held, or the
// user menu's hot keys), and the command parameter help panel shown while a command
// template is edited.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/keyboard.h"

// The column stands in columns 26-55 of rows 1-23, every line 30 characters.
inline constexpr int kHelpColumnLeft = 26;
inline constexpr int kHelpColumnRows = 23;
inline constexpr int kHelpColumnWidth = 30;

// The 23 rows of a fixed column (code page 437). MenuHotKeys gives no rows: see below.
std::vector<std::string> FixedHelpColumnRows(HelpColumn column);

// The 23 rows of the menu hot-key column for the shift sums, from the text of the
// hot-key list file (lines of hot key, "," and title).
std::vector<std::string> HotKeyColumnRows(std::string_view hotKeyList, int shift, int ctrl, int alt);

// Draws the column in "COMMAND HELP" colours (the hot keys read from "\NX4HOT.KEY" in
// the home directory); on a 50-row screen the strip below it is cleared down to the
// pane's last row. The hook GetKey calls.
void DrawHelpColumn(HelpColumn column, int shift, int ctrl, int alt);

// The eight rows (74 characters each) of the command parameter help panel, from the
// values given (empty ones show placeholders).
struct ParameterValues {
  std::string file;   // the entry's name
  std::string path;   // the current directory
  std::string other;  // the other pane's directory
  std::string temp;   // the TEMP variable
  std::string home;   // the home directory
};
std::vector<std::string> ParameterHelpRows(const ParameterValues& values);

// Draws the panel at rows 2-9 from column 4 in "PICKLIST BACKGROUND" colours; the
// caller saves the screen before and restores it after.
void ShowParameterHelp(std::string_view file, std::string_view path, std::string_view other);
