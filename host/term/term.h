// The PC's text screen, keyboard and mouse over a terminal. The video memory is a
// set of pages of character and attribute cells (the layout of segment B800); page 0
// is what the user sees. Keys arrive as BIOS keystrokes with the shift state, mouse
// reports as the mouse driver's counters. Two faces stand behind this interface:
// the real one draws on the terminal and reads its keys; the scripted one, chosen
// when NX_KEYS names a key script, takes its keys from the script and writes the
// screen as text to the file NX_SCREEN before each step.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/term/pc_keys.h"

namespace term {

constexpr int kPageCount = 8;
constexpr int kPageBytes = 80 * 50 * 2;  // a page holds a 50-row screen; rows are 160 bytes

// --- Start and end -----------------------------------------------------------------
// Takes the terminal (raw input, alternate screen once something is drawn) or the key
// script. Returns false, with a message on standard error, when there is neither a
// terminal nor a script. Ending is automatic (exit, signals) but may be called.
bool Start();
void Stop();
// Hands the terminal back in its ordinary mode (for a child program), and takes it
// again; the next draw repaints everything.
void Suspend();
void Resume();
// Shows the terminal's own screen (what was there before the program drew) with an
// optional prompt at its cursor, until a key or button is pressed; that press is
// consumed. Then the program's screen comes back.
void ShowHostScreen(const std::string& prompt);

// --- Video memory ------------------------------------------------------------------
int Rows();             // 25 or 50
void SetRows(int rows);  // clears every page
std::span<uint8_t> Page(int page);
// Draws page 0 on the terminal now, when it changed (calls that read input draw first).
void Present();
// Note that page 0 changed; drawing follows soon, at most a frame later.
void Touch();
void SetCursor(int row, int column);  // 0-based
void ShowCursor(bool visible);
struct CursorState {
  int row = 0, column = 0;
  bool visible = false;
};
CursorState Cursor();
// Waits about this long with the screen drawn (the pacing of growing windows).
void DisplayDelay(double milliseconds);

// --- Host text ---------------------------------------------------------------------
// Video memory holds code page 437 bytes, and so do the programs' texts. Text from the
// host (a long name) may hold characters code page 437 lacks: such a cell holds the
// byte kGlyphByte, and the character itself (its UTF-8, a "glyph") is kept beside video
// memory and shown on the terminal in its place. A wide character takes two cells, the
// second with the glyph kWideRest. A glyph shows only while its cell holds kGlyphByte,
// so whatever is drawn over it hides it and a saved screen put back shows it again.
constexpr uint8_t kGlyphByte = 0;
inline constexpr std::string_view kWideRest = "\xff";  // no UTF-8 text is this
// Host text in cells: one byte per cell, and the glyph of each cell (empty where the
// byte shows itself).
struct TextCells {
  std::string bytes;
  std::vector<std::string> glyphs;
};
// The cells of UTF-8 text: a character of code page 437 is its byte, another one a
// glyph of one or two cells as the terminal shows it (combining marks join the cell
// before them), a byte that is no UTF-8 shows as "?".
TextCells CellsOfUtf8(std::string_view utf8);
// Sets the glyphs of cells from `offset` (row * 80 + column) on; an empty glyph clears
// that cell's. The bytes are written as usual.
void SetGlyphs(int page, int offset, const std::vector<std::string>& glyphs);
// A page copied to another takes its glyphs along.
void CopyGlyphs(int from, int to);
// What each cell of page 0 shows now instead of its byte ("" where the byte shows):
// glyphs whose cell still holds kGlyphByte, a wide one only whole on one row.
std::vector<std::string> ShownGlyphs();

// --- Keyboard ----------------------------------------------------------------------
// The next keystroke, if one is waiting (reads what the terminal has sent).
std::optional<KeyEvent> ReadKey();
// The next keystroke if it is a character of a paste (the rest of a paste, taken at
// once); nullopt otherwise, the keystroke left waiting.
std::optional<KeyEvent> ReadPastedKey();
// The six shift flags now: those of the keystroke just read, or what the terminal
// reports held.
uint8_t ShiftFlags();
// Drops every keystroke waiting (whole keystrokes; a sequence still arriving stays).
void DiscardKeys();
// Waits up to this long for input, drawing the screen first.
void WaitForInput(int milliseconds);

// --- Mouse -------------------------------------------------------------------------
struct MouseCounters {
  int left = 0, right = 0;
  int wheel = 0;  // wheel notches: below 0 up (away from the user), above 0 down
};
// Presses and wheel notches counted since the last call, and clears them.
MouseCounters TakeMousePresses();
// Pointer in the driver's pixels (8 per cell), starting mid-screen.
void MousePixels(int& x, int& y);
void SetMousePixels(int x, int y);
void ShowMousePointer(bool visible);

}  // namespace term
