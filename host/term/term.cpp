/*
 * Keeps one process-wide State of screen pages, queued keys and mouse counters, and hands whatever
 * needs a terminal or script to the face that Start chose. Drawing runs outward: callers write
 * page bytes or call the setters, which mark the State dirty, and Present or Touch asks the face
 * to show it. Input runs inward: ReadKey and TakeMousePresses first let the face bring in what has
 * arrived, then take it from the State. Without a face, the State still works as plain memory.
 */
#include "host/term/term.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "host/machine/clock.h"
#include "host/term/cp437.h"
#include "host/term/face.h"
#include "host/term/term_state.h"

namespace term {
namespace detail {

State& S() {
  static State state;
  // An empty page list marks the first call, so the fill runs once and later calls return the same
  // object.
  if (state.pages.empty()) {
    state.pages.resize(kPageCount);
    // A page's glyphs are made when the first is set (SetGlyphs): a cell each for
    // eight pages would be a megabyte to clear at every start.
    state.glyphs.resize(kPageCount);
    for (int p = 0; p < kPageCount; ++p) {
      for (int i = 0; i < kPageBytes; i += 2) {
        state.pages[p][i] = ' ';
        state.pages[p][i + 1] = 0x07;
      }
    }
  }
  return state;
}

void ClearPage(int page) {
  for (std::string& g : S().glyphs[page]) g.clear();
  auto& p = S().pages[page];
  for (int i = 0; i < kPageBytes; i += 2) {
    p[i] = ' ';
    p[i + 1] = 0x07;
  }
}

void QueueKey(const KeyEvent& key) {
  // At the limit the new key is dropped; those already queued keep their order.
  if (S().keys.size() < kKeyQueueLimit) S().keys.push_back(key);
}

std::string RowText(int row, const std::vector<std::string>& glyphs) {
  const auto& page = S().pages[0];
  std::string out;
  for (int c = 0; c < 80; ++c) {
    // Glyphs are indexed by cell and page bytes by twice that: row 2, column 5 is cell 165, its
    // character at byte 330. A kWideRest cell adds nothing, since the glyph before it already
    // fills both columns.
    const std::string& g = glyphs[static_cast<size_t>(row * 80 + c)];
    if (g.empty()) AppendUtf8(out, Cp437ToUnicode(page[(row * 80 + c) * 2]));
    else if (g != kWideRest) out += g;
  }
  return out;
}

std::string DumpScreen(bool attributes) {
  const auto& page = S().pages[0];
  std::string out;
  const std::vector<std::string> glyphs = ShownGlyphs();
  for (int r = 0; r < S().rows; ++r) out += RowText(r, glyphs) + '\n';
  if (attributes) {
    static const char kHex[] = "0123456789ABCDEF";
    out += "--- attributes\n";
    for (int r = 0; r < S().rows; ++r) {
      for (int c = 0; c < 80; ++c) {
        uint8_t a = page[(r * 80 + c) * 2 + 1];
        out += kHex[a >> 4];
        out += kHex[a & 15];
      }
      out += '\n';
    }
  }
  return out;
}

}  // namespace detail

using detail::S;

namespace {

// The face chosen at Start, until Stop.
std::unique_ptr<detail::Face>& ActiveFace() {
  static std::unique_ptr<detail::Face> face;
  return face;
}

detail::Face* Active() { return ActiveFace().get(); }

}  // namespace

bool Start() {
  if (Active()) return true;
  S();  // made before the Stop at exit is registered, so that it outlives that Stop
  const char* keys = std::getenv("NX_KEYS");
  ActiveFace() = keys && *keys ? detail::MakeScriptedFace(keys) : detail::MakeRealFace();
  bool ok = Active() != nullptr;
  static bool stopAtExit = false;
  // The flag outlives a Stop, so starting again does not register the exit handler twice.
  if (ok && !stopAtExit) {
    std::atexit([] { Stop(); });
    stopAtExit = true;
  }
  return ok;
}

void Stop() {
  // No longer started while the face ends.
  std::unique_ptr<detail::Face> ending = std::move(ActiveFace());
  // A second Stop finds no face and does nothing, so an explicit call and the one at exit can both
  // happen.
  if (ending) ending->Stop();
}

void Suspend() {
  if (Active()) Active()->Suspend();
}

void Resume() {
  if (Active()) Active()->Resume();
}

void ShowHostScreen(const std::string& prompt) {
  if (Active()) Active()->ShowHost(prompt);
}

int Rows() { return S().rows; }

void SetRows(int rows) {
  // Anything but 50 gives 25 rows. The face is told last, once pages and cursor match the new
  // size.
  S().rows = rows == 50 ? 50 : 25;
  for (int p = 0; p < kPageCount; ++p) detail::ClearPage(p);
  S().cursor = CursorState{};
  S().dirty = true;
  if (Active()) Active()->RowsChanged();
}

std::span<uint8_t> Page(int page) {
  // An out-of-range page is clamped, so 9 gives page 7. Writing through the span does not set
  // dirty; call Touch afterwards.
  page = std::clamp(page, 0, kPageCount - 1);
  return std::span<uint8_t>(S().pages[page].data(), kPageBytes);
}

void Present() {
  if (Active()) Active()->Present(false);
}

void Touch() {
  S().dirty = true;
  if (Active()) Active()->Present(false);
}

void SetCursor(int row, int column) {
  S().cursor.row = std::clamp(row, 0, S().rows - 1);
  S().cursor.column = std::clamp(column, 0, 79);
  S().dirty = true;
}

void ShowCursor(bool visible) {
  S().cursor.visible = visible;
  S().dirty = true;
}

CursorState Cursor() { return S().cursor; }

void DisplayDelay(double milliseconds) {
  if (milliseconds <= 0) return;
  if (Active()) Active()->Present(true);
  // Adding 0.5 rounds to the nearest millisecond: 54.9 waits 55.
  machine::SleepMs(static_cast<int>(milliseconds + 0.5));
}

std::optional<KeyEvent> ReadKey() {
  if (Active()) Active()->Feed();
  if (S().keys.empty()) {
    // With no key to report, ShiftFlags falls back to the flags held now.
    S().current = S().held;
    return std::nullopt;
  }
  KeyEvent k = S().keys.front();
  S().keys.pop_front();
  S().current = k.shifts;
  return k;
}

std::optional<KeyEvent> ReadPastedKey() {
  // Looks only at keys already queued, without asking the face for more, and leaves the current
  // shift flags alone.
  if (S().keys.empty() || !S().keys.front().pasted) return std::nullopt;
  KeyEvent k = S().keys.front();
  S().keys.pop_front();
  return k;
}

uint8_t ShiftFlags() { return S().current; }

void DiscardKeys() {
  // Collecting first puts keys already sent into the queue, so they are dropped too.
  if (Active()) Active()->Collect();
  S().keys.clear();
}

void WaitForInput(int milliseconds) {
  if (!Active() || !S().keys.empty()) return;
  Active()->Wait(milliseconds);
}

MouseCounters TakeMousePresses() {
  // A script's click arrives with the poll that reads keys, so only what the terminal
  // has sent is read here.
  if (Active()) Active()->Collect();
  MouseCounters m{S().leftPresses, S().rightPresses, S().wheel};
  S().leftPresses = S().rightPresses = S().wheel = 0;
  return m;
}

void MousePixels(int& x, int& y) {
  x = S().mouseX;
  y = S().mouseY;
}

void SetMousePixels(int x, int y) {
  S().mouseX = std::clamp(x, 0, 639);
  // Eight pixels a row: the lowest position is 199 with 25 rows, 399 with 50.
  S().mouseY = std::clamp(y, 0, S().rows * 8 - 1);
  S().dirty = true;
}

void ShowMousePointer(bool visible) {
  // Repeating the same setting does not force a redraw.
  if (S().pointerVisible != visible) S().dirty = true;
  S().pointerVisible = visible;
}

}  // namespace term
