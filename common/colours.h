// The colour scheme: named colour pairs that all drawing selects by name, built-in
// defaults, and the "[COLOURS]" section of the configuration file that overrides them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Foreground 0-15 are the text-mode colours and 16-31 their blinking forms;
// background 0-7. A negative component leaves the current colour unchanged.
struct NamedColour {
  std::string name;
  int16_t foreground = 0;
  int16_t background = 0;
};

// A table of named pairs with their defaults. The file manager's table has seventeen
// entries; the help viewer builds its own with its own defaults.
struct ColourTable {
  std::vector<NamedColour> entries;
};

// The file manager's seventeen pairs at their built-in values, in their fixed order
// ("NORMAL" first: a single-number value takes its background from it).
ColourTable DefaultColourTable();

// A number in a colour value: decimal, leading blanks skipped, read up to the first
// character that cannot continue it, rounded to the nearest whole number; no digits
// read as 0. Values beyond the 16-bit range are held at its ends.
int16_t ColourNumber(std::string_view text);

// A colour value "fg,bg" or "fg"; a single number takes `fallbackBackground`.
NamedColour ColourValue(std::string_view value, int16_t fallbackBackground);

// Applies the key lines of the section `section` (its header compared without regard
// to case, the whole line) of a configuration file's text to `table`. Names compare
// exactly after upper-casing; names not in the table are ignored. A single-number value
// takes `singleBackground`, or without one the background of the table's first entry
// at that moment.
void ApplyColourSection(ColourTable& table, std::string_view fileText, std::string_view section,
                        std::optional<int16_t> singleBackground = std::nullopt);

// Looks a name up by exact comparison; leaves fg and bg unchanged when it is missing.
bool FindColour(const ColourTable& table, std::string_view name, int& foreground, int& background);

// --- The file manager's scheme -------------------------------------------------------
// The table in use; filled by LoadColours, read by every drawing routine.
ColourTable& Colours();
// Puts the built-in colours back.
void SetDefaultColours();
// Defaults, then "[COLOURS]" of HomeDir + "\NX4.CFG", unless NOCOLOUR is on the command
// line. A missing file, section or name is no error: the defaults stay.
void LoadColours();
// The pair of a name; the outputs stay as they were for a name not in the table.
void GetColour(std::string_view name, int& foreground, int& background);
// Makes the named pair the current text colours; a negative component, or a name not
// in the table, leaves that colour as it is.
void SetColour(std::string_view name);
