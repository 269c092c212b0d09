#include "host/term/term.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "host/machine/clock.h"
#include "host/term/cp437.h"
#include "host/term/term_state.h"

namespace term {
namespace detail {

State& S() {
  static State state;
  if (state.pages.empty()) {
    state.pages.resize(kPageCount);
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
  auto& p = S().pages[page];
  for (int i = 0; i < kPageBytes; i += 2) {
    p[i] = ' ';
    p[i + 1] = 0x07;
  }
}

void QueueKey(const KeyEvent& key) {
  if (S().keys.size() < 15) S().keys.push_back(key);
}

std::string DumpScreen(bool attributes) {
  const auto& page = S().pages[0];
  std::string out;
  for (int r = 0; r < S().rows; ++r) {
    for (int c = 0; c < 80; ++c) AppendUtf8(out, Cp437ToUnicode(page[(r * 80 + c) * 2]));
    out += '\n';
  }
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

bool Start() {
  if (S().started) return true;
  const char* keys = std::getenv("NX_KEYS");
  S().scripted = keys && *keys;
  bool ok = S().scripted ? detail::ScriptStart() : detail::RealStart();
  S().started = ok;
  static bool stopAtExit = false;
  if (ok && !stopAtExit) {
    std::atexit([] { Stop(); });
    stopAtExit = true;
  }
  return ok;
}

void Stop() {
  if (!S().started) return;
  S().started = false;
  if (S().scripted) detail::ScriptStop(); else detail::RealStop();
}

bool Scripted() { return S().scripted; }

void Suspend() {
  if (!S().started) return;
  if (S().scripted) return;
  detail::RealSuspend();
}

void Resume() {
  if (!S().started) return;
  if (S().scripted) {
    detail::ScriptReload();  // a child program may have taken keys from the script
    return;
  }
  detail::RealResume();
}

void ShowHostScreen(const std::string& prompt) {
  if (!S().started) return;
  if (S().scripted) detail::ScriptShowHost(prompt); else detail::RealShowHost(prompt);
}

int Rows() { return S().rows; }

void SetRows(int rows) {
  S().rows = rows == 50 ? 50 : 25;
  for (int p = 0; p < kPageCount; ++p) detail::ClearPage(p);
  S().cursor = CursorState{};
  S().dirty = true;
  if (S().started && !S().scripted) detail::RealRowsChanged();
}

std::span<uint8_t> Page(int page) {
  page = std::clamp(page, 0, kPageCount - 1);
  return std::span<uint8_t>(S().pages[page].data(), kPageBytes);
}

void Present() {
  if (S().started && !S().scripted) detail::RealPresent(false);
}

void Touch() {
  S().dirty = true;
  if (S().started && !S().scripted) detail::RealPresent(false);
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
  if (!S().scripted) detail::RealPresent(true);
  machine::SleepMs(static_cast<int>(milliseconds + 0.5));
}

std::optional<KeyEvent> ReadKey() {
  if (S().started) {
    if (S().scripted) detail::ScriptPump(); else detail::RealPump(0);
  }
  if (S().keys.empty()) {
    S().current = S().held;
    return std::nullopt;
  }
  KeyEvent k = S().keys.front();
  S().keys.pop_front();
  S().current = k.shifts;
  return k;
}

uint8_t ShiftFlags() { return S().current; }

void DiscardKeys() {
  if (S().started && !S().scripted) detail::RealPump(0);
  S().keys.clear();
}

void WaitForInput(int milliseconds) {
  if (!S().started) return;
  if (!S().keys.empty()) return;
  if (S().scripted) detail::ScriptWait(milliseconds); else detail::RealPump(milliseconds);
}

MouseCounters TakeMousePresses() {
  // A script's click arrives with the poll that reads keys, so only the terminal is
  // read here.
  if (S().started && !S().scripted) detail::RealPump(0);
  MouseCounters m{S().leftPresses, S().rightPresses};
  S().leftPresses = S().rightPresses = 0;
  return m;
}

void MousePixels(int& x, int& y) {
  x = S().mouseX;
  y = S().mouseY;
}

void SetMousePixels(int x, int y) {
  S().mouseX = std::clamp(x, 0, 639);
  S().mouseY = std::clamp(y, 0, S().rows * 8 - 1);
  S().dirty = true;
}

void ShowMousePointer(bool visible) {
  if (S().pointerVisible != visible) S().dirty = true;
  S().pointerVisible = visible;
}

}  // namespace term
