// Shared state of the two faces of the terminal stand-in (video memory, the key
// queue, the shift state, the mouse driver's counters); the faces are in face.h.
// Only host/term's own files include this.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "host/term/term.h"

namespace term::detail {

struct State {
  int rows = 25;
  std::vector<std::array<uint8_t, kPageBytes>> pages;
  std::vector<std::vector<std::string>> glyphs;  // per page, one per cell or none yet (SetGlyphs)
  CursorState cursor;
  bool dirty = true;
  std::deque<KeyEvent> keys;
  uint8_t held = 0;          // shift flags held with no key (progressive protocol, script)
  uint8_t current = 0;       // what ShiftStates reports now
  int mouseX = 320, mouseY = 96;  // the driver starts its pointer mid-screen
  int leftPresses = 0, rightPresses = 0;
  int wheel = 0;             // wheel notches since the last reading (below 0 up)
  bool pointerVisible = false;
  bool mouseUsed = false;    // the terminal reported the mouse: only then is the pointer drawn
};

State& S();
void ClearPage(int page);
// Queues a keystroke. The BIOS buffer held 15 and lost the rest, but a terminal sends
// a burst (keys typed ahead, a paste) in one read: the queue keeps all of them, up to
// kKeyQueueLimit, so that no key of a burst is lost.
constexpr size_t kKeyQueueLimit = 65536;
void QueueKey(const KeyEvent& key);

// A row of page 0 as UTF-8, with the glyphs ShownGlyphs gave.
std::string RowText(int row, const std::vector<std::string>& glyphs);
// Text of a screen dump: the rows of page 0 as UTF-8, and with attributes when asked.
std::string DumpScreen(bool attributes);

}  // namespace term::detail
