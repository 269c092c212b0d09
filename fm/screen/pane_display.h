// The two directory panes on the main screen: title, file rows, footer or totals box,
// drive lines, and the fixed key hint and banner of the bottom two lines.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fm/panes/file_entry.h"
#include "fm/panes/pane.h"

// View modes of the display (setting "Information" in "General").
enum : int {
  kModeNormal = 0,
  kModeBriefSimpleHelp = 1,
  kModeBriefNormalHelp = 2,
  kModeBriefHotkeys = 3,
  kModeStats = 4,
  kModeLongNames = 5,
};

inline constexpr std::string_view kKeyHint = "F1:HELP  I:INFO  F10:MENU";

// One piece of text on the screen in one of the named colours; an empty colour is the
// fixed light grey on black of the bottom lines.
struct ScreenText {
  int row = 0;
  int column = 0;
  std::string text;
  std::string colour;
  // Where the text holds a host name: per character of `text`, what shows instead
  // (see ShownText); empty for plain text.
  std::vector<std::string> glyphs;
};

// What the drawing needs to know beyond the pane itself.
struct PaneSurroundings {
  int paneNumber = 0;
  bool active = false;
  int rows = 20;  // the list height L
  std::function<std::optional<FileEntry>(int position)> entryAt;
  // Mode 5: the long name of an entry in the exact long form (its "<hex>" pieces are
  // host bytes, shown as the terminal shows them), or an empty text to keep the short one.
  std::function<std::string(const FileEntry& entry)> longName;
  std::function<bool(std::string_view extension)> isAssociated;
  int64_t diskBytes = 0;
  int64_t freeBytes = 0;
};

// Keeps cursor, first and last consistent: the window of height + 1 rows holds the
// cursor, moves only as far as needed, and starts at 1 whenever the list fits.
void CorrectScrollWindow(Pane& pane, int height);

// Everything DrawPane writes for the pane, in drawing order. Corrects the pane's scroll
// window. `viewMode` 5 on a pane that lists no directory becomes 0.
std::vector<ScreenText> LayOutPane(Pane& pane, int& viewMode, const PaneSurroundings& around);

// Draws the pane completely and stores the corrected cursor, first and last.
void DrawPane(int pane, int viewMode);

// The drive line: drive, blank, label in 11 characters, blank, size in 8 characters.
std::string DriveLineText(std::string_view drive, std::string_view label, int64_t totalBytes,
                          bool cdrom);
// Builds the pane's drive line from the drive's size and label; "(no label)" when it
// has none.
void MakeDriveLine(int pane, std::string_view drive);

// The six characters of the free-space field of a footer.
std::string FreeSpaceField(int64_t freeBytes);
