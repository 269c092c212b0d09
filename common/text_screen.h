// The text screen as the programs' output statements see it, a device service over video
// memory: the current text colours, a cursor that printed text moves on (wrapping at
// column 80 and scrolling at the bottom), clearing, reading a cell back, 25 or 50 rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

int ScreenRows();             // 25 or 50
void SetScreenRows(int rows);  // switches the mode and clears the screen
// Current text colours: foreground 0-31 (16-31 blink), background 0-15; a negative
// value leaves that one as it is.
void SetTextColours(int foreground, int background);
uint8_t TextAttribute();
// Moves the print cursor (1-based row and column).
void Locate(int row, int column);
int CursorRow();
int CursorColumn();
// Prints at the cursor in the current colours; "\n" starts a new line.
void PrintText(std::string_view text);
void PrintLine(std::string_view text);
// Writes at a position in the current colours, without moving the cursor.
void PrintAt(int row, int column, std::string_view text);
// Clears the screen in the current colours and puts the cursor home.
void ClearScreen();
// What the screen shows at a cell (1-based); a blank outside the screen.
uint8_t ScreenCharAt(int row, int column);
uint8_t ScreenAttributeAt(int row, int column);
// The blinking text cursor, as the line editor shows it.
void ShowTextCursor(bool visible);

// --- Host text -------------------------------------------------------------------
// Text as the screen shows it, for texts that hold host names: one code page 437 byte
// per cell, as every text has, and per cell the character that shows instead where
// code page 437 lacks it (a glyph: the terminal's own character, a wide one over two
// cells). Widths, padding and centring go by the bytes; files never see the glyphs.
struct ShownText {
  std::string bytes;
  std::vector<std::string> glyphs;  // empty (no glyph at all) or one per byte
};
ShownText PlainShown(std::string_view text);
// A long name, or a path of them, in the exact form of the long-name services (a
// "<hex>" piece holds host bytes), as the terminal shows it.
ShownText HostShown(std::string_view exactLong);
ShownText operator+(ShownText a, const ShownText& b);
// Padded with blanks or cut to `width` cells (a wide character cut in half goes).
ShownText PadShown(ShownText text, int width);
// PrintAt for shown text; the glyphs go with the bytes.
void PrintShownAt(int row, int column, const ShownText& text);
