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

// --- Keyboard ----------------------------------------------------------------------
// The next keystroke, if one is waiting (reads what the terminal has sent).
std::optional<KeyEvent> ReadKey();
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
