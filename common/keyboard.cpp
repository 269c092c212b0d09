#include "common/keyboard.h"

#include <vector>
#include <cmath>
#include <cstdio>

#include "common/command_line.h"
#include "common/config.h"
#include "common/dos_services.h"
#include "common/mouse.h"
#include "common/names.h"
#include "common/screen_image.h"
#include "common/text_screen.h"

KeyboardState& Keyboard() {
  static KeyboardState state;
  return state;
}

KeyboardHooks& GetKeyHooks() {
  static KeyboardHooks hooks;
  return hooks;
}

namespace {

void DrawHelpColumn(int helpMode, const ShiftState& s) {
  auto& draw = GetKeyHooks().drawHelpColumn;
  if (!draw) return;
  int shift = s.Shift(), ctrl = s.Ctrl(), alt = s.Alt();
  if (helpMode == 1) {
    draw(HelpColumn::Simple, shift, ctrl, alt);
  } else if (helpMode == 2) {
    if (shift == 0 && ctrl == 0 && alt == 0) draw(HelpColumn::Plain, shift, ctrl, alt);
    else if (alt > 0 && shift == 0 && ctrl == 0) draw(HelpColumn::Alt, shift, ctrl, alt);
    else if (ctrl > 0 && shift == 0 && alt == 0) draw(HelpColumn::Ctrl, shift, ctrl, alt);
    else if (ctrl > 0 && alt > 0 && shift == 0) draw(HelpColumn::CtrlAlt, shift, ctrl, alt);
    else if (shift > 0 && ctrl == 0 && alt == 0) draw(HelpColumn::Shift, shift, ctrl, alt);
  } else if (helpMode == 3) {
    draw(HelpColumn::MenuHotKeys, shift, ctrl, alt);
  }
}

void WriteClock(int helpMode) {
  SetTextColours(7, 0);
  if (helpMode < 0) return;
  std::string date = DateText();  // MM-DD-YYYY
  std::string shown = date.substr(3, 2) + "/" + date.substr(0, 2) + "/" + date.substr(8, 2);
  int row = Keyboard().listHeight + 5;
  WriteText(shown, row, Keyboard().clockDateColumn, 7, 0, true);
  WriteText(TimeText(), row, 72, 7, 0, true);
}

// A character of a paste reaches only a wait that takes text; the wheel only the main
// loop's wait. Elsewhere they are dropped (a paste whole).
void DropUnwanted(PolledInput& in) {
  if (in.pasted && !Keyboard().pasteWanted) {
    TakePastedText(0);
    in = PolledInput{};
  }
  if (!Keyboard().mainLoopWaiting) in.wheel = 0;
}

struct PollResult {
  PolledInput input;
  ShiftState shifts;
};

PollResult PollOnce(bool mouse) {
  bool enhanced = Keyboard().enhancedKeyboard == 1 && EnhancedKeyboard();
  if (enhanced) EnhancedKeysHook(true);
  PollResult r;
  r.input = PollInput(mouse);
  DropUnwanted(r.input);
  EnhancedKeysHook(false);
  r.shifts = ShiftStates();
  return r;
}

bool Ends(const PolledInput& in) {
  return in.scan > 0 || in.leftPresses > 0 || in.rightPresses > 0 || in.wheel != 0;
}

// SHIFT and CTRL held with no key: both panes in the normal view until a key, a
// click, or one of the two is let go. The screen is kept in a buffer of its own, since
// the slots may hold the screens of open dialogs.
PollResult FullScreenPeek(bool mouse, double& idleStart) {
  std::vector<uint8_t> saved = ReadVideoMemory(0, ScreenRows() * 160);
  if (GetKeyHooks().drawPanesNormal) GetKeyHooks().drawPanesNormal();
  PollResult r;
  for (;;) {
    r = PollOnce(mouse);
    if (Ends(r.input) || r.shifts.Ctrl() == 0 || r.shifts.Shift() == 0) break;
    WaitForInput(20);
  }
  idleStart = MonotonicSeconds();
  WriteVideoMemory(0, saved);
  return r;
}

}  // namespace

KeyPress GetKey(int helpMode) {
  const bool mouse = MouseButtons() > 0;
  SetTextColours(7, 0);
  if (mouse) MouseShow();
  // Idle time runs on a clock that never goes back, so a wait across midnight
  // does not start the saver.
  double idleStart = MonotonicSeconds();
  int lastShift = -1;
  int lastColumn = -1, lastRow = -1;
  PollResult r;
  for (;;) {
    r = PollOnce(mouse);
    if (r.input.scan > 0) break;
    bool keystroke = r.input.character != 0 || r.input.scan != 0;
    if (!keystroke && r.shifts.Sum() != lastShift) {
      if (mouse) MouseHide();
      bool shift = r.shifts.Shift() > 0, ctrl = r.shifts.Ctrl() > 0, alt = r.shifts.Alt() > 0;
      if (!(shift && ctrl)) {
        DrawHelpColumn(helpMode, r.shifts);
      } else if (!alt && Keyboard().mainLoopWaiting) {
        PollResult peek = FullScreenPeek(mouse, idleStart);
        if (Ends(peek.input)) {
          r = peek;
          if (mouse) MouseShow();
          break;
        }
        r.shifts = peek.shifts;
      }
      if (mouse) MouseShow();
      lastShift = r.shifts.Sum();
    }
    int column = 0, row = 0;
    if (mouse) {
      int x = 0, y = 0;
      MousePosition(x, y);
      column = x / 8;
      row = y / 8;
      if (column != lastColumn || row != lastRow || (column == 0 && row == 0)) idleStart = MonotonicSeconds();
      lastColumn = column;
      lastRow = row;
    }
    double idle = std::round(std::fabs(MonotonicSeconds() - idleStart));
    int saver = Keyboard().saverIdleTime;
    if ((saver > 0 && idle > saver) || (mouse && column == 79 && row == 0)) {
      if (GetKeyHooks().runScreenSaver) GetKeyHooks().runScreenSaver();
      idleStart = MonotonicSeconds();
      // A click that put the pointer into the corner started the saver; it is no
      // click at the cell the pointer stands on afterwards.
      r.input = PolledInput{};
    }
    if (Keyboard().mainLoopWaiting && GetKeyHooks().whileMainLoopWaits && GetKeyHooks().whileMainLoopWaits())
      lastShift = -1;
    WriteClock(helpMode);
    if (Ends(r.input)) break;
    WaitForInput(20);
  }
  // Keys typed ahead stay in the buffer, in order, for the next wait: a terminal
  // delivers a burst (ten DOWN keys, a word typed quickly) in one piece, and every key
  // of it counts.
  if (mouse) MouseHide();
  KeyPress press;
  press.mouseButton = (r.input.leftPresses > 0 ? 1 : 0) + (r.input.rightPresses > 0 ? 2 : 0);
  press.pasted = r.input.pasted;
  press.wheel = r.input.wheel;
  if (mouse) {
    int x = 0, y = 0;
    MousePosition(x, y);
    press.mouseColumn = x / 8;
    press.mouseRow = y / 8;
  }
  press.name = KeyName(r.input.character, r.input.scan, r.shifts);
  if (!press.name.empty() && press.name.back() == '=' && CommandWordPresent("DEMO")) {
    ScreenImage image;
    auto cells = ReadVideoMemory(0, static_cast<int>(image.cells.size()));
    std::copy(cells.begin(), cells.end(), image.cells.begin());
    std::string name = GetKeyHooks().askDemoFileName ? GetKeyHooks().askDemoFileName() : "";
    if (!name.empty()) {
      if (name.find('.') == std::string::npos) name += ".PIC";
      const std::string path = HomeDir() + "\\" + name;
      const int error = WriteWholeFile(path, WriteScreenImage(image));
      if (error != 0 && GetKeyHooks().demoScreenNotSaved) GetKeyHooks().demoScreenNotSaved(path, error);
    }
    press.name = "NULL";
  }
  press.typed = std::string(1, static_cast<char>(r.input.character));
  return press;
}

KeyPress GetKeyInMainLoop(int helpMode) {
  Keyboard().mainLoopWaiting = true;
  KeyPress press = GetTextKey(helpMode);
  Keyboard().mainLoopWaiting = false;
  return press;
}

KeyPress GetTextKey(int helpMode) {
  const bool before = Keyboard().pasteWanted;
  Keyboard().pasteWanted = true;
  KeyPress press = GetKey(helpMode);
  Keyboard().pasteWanted = before;
  return press;
}

std::string InitKeyboard() {
  KeyboardState& k = Keyboard();
  k.saverIdleTime = static_cast<int>(ConfigNumber(ConfigGet("Screen Saver Time", "General")));
  k.saverCommand = ConfigGet("Screen Saver Command", "General");
  DiscardKeyboardBuffer();
  std::string setting = ConfigGet("Enhanced Keyboard", "Setup");
  for (char& ch : setting)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  if (setting == "NO") {
    k.enhancedKeyboard = 0;
    return "disabled";
  }
  k.enhancedKeyboard = EnhancedKeyboard() ? 1 : 0;
  return k.enhancedKeyboard == 1 ? "enhanced" : "standard";
}
