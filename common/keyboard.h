// Every wait for the user goes through GetKey, which names the key pressed: an upper-
// case text built from the key's scan code and the SHIFT, CTRL and ALT state, such as
// "F5", "ALT+C", "SHIFT+DEL", "CTRL+LEFT" (modifiers first, in that order). All
// command dispatch compares these names.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/device_services.h"

// State read by GetKey and set elsewhere.
struct KeyboardState {
  int listHeight = 20;        // pane rows minus one; the bottom row is listHeight + 5
  int enhancedKeyboard = 0;   // 1: read through the enhanced keyboard services
  int saverIdleTime = 0;      // seconds before the screen saver starts; 0 only the hot corner
  std::string saverCommand;   // "Screen Saver Command"
  bool mainLoopWaiting = false;  // set by GetKeyInMainLoop: the full-screen peek is allowed
  // The wait takes the characters of a paste (the line editor, the main loop's speed
  // search); every other wait drops them, so that a paste never answers a question or
  // runs a command.
  bool pasteWanted = false;
  int clockDateColumn = 62;      // where the clock's date stands on the bottom row
};
KeyboardState& Keyboard();

// Which command help column the shift state asks for.
enum class HelpColumn { Simple, Plain, Alt, Ctrl, CtrlAlt, Shift, MenuHotKeys };

// What other parts of the program do while GetKey waits. Empty hooks do nothing.
struct KeyboardHooks {
  // Draws a command help column; the sums of SHIFT, CTRL and ALT come along.
  std::function<void(HelpColumn column, int shift, int ctrl, int alt)> drawHelpColumn;
  // Draws both panes in the normal view, for the SHIFT+CTRL full-screen peek.
  std::function<void()> drawPanesNormal;
  // Runs the screen saver.
  std::function<void()> runScreenSaver;
  // Asks for the file name of a demo screen ("Enter filename for demo screen").
  std::function<std::string()> askDemoFileName;
  // Called on every poll of the main loop's own wait; true when it drew on the screen
  // (the panes followed their directories), so that the help column is drawn again.
  std::function<bool()> whileMainLoopWaits;
  // Tells that the demo screen could not be written (the path and the DOS error).
  std::function<void(const std::string& path, int error)> demoScreenNotSaved;
};
KeyboardHooks& GetKeyHooks();

// What ended a wait for a key: a key, or a mouse press.
struct KeyPress {
  std::string typed;  // the key's character (one character, NUL for a key without one)
  std::string name;   // "F5", "ALT+C"; "NULL" after a demo screen was saved
  int mouseColumn = 0, mouseRow = 0;  // 0-based cells of the pointer at the end
  int mouseButton = 0;  // 1 left, 2 right, 3 both; 0 when a key ended the wait
  bool pasted = false;  // the key is a character of a paste (only where pasteWanted)
  int wheel = 0;        // main loop only: wheel notches that ended the wait (below 0 up)
};

// Waits for a key or a mouse press (see the help mode under KeyboardHooks: below 0 no
// clock; 1-3 the help column follows the shift state).
KeyPress GetKey(int helpMode);
// GetKey for the main loop's own wait: only there do SHIFT and CTRL held alone show
// both panes in the normal view (dialogs on the screen would be lost under them), and
// only there does the mouse wheel end the wait (elsewhere it does nothing).
KeyPress GetKeyInMainLoop(int helpMode);
// GetKey for a wait that takes text: the characters of a paste come too (marked).
KeyPress GetTextKey(int helpMode);
// The name of a keystroke.
std::string KeyName(uint8_t character, uint8_t scan, const ShiftState& shifts);
// The base name of a scan code; empty for codes without one.
std::string ScanKeyName(int scan);
// The keyboard step of start-up: the screen saver settings, the keyboard's kind.
// Returns "enhanced", "standard" or "disabled".
std::string InitKeyboard();
