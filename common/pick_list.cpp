// The pick list on the screen: the box, the entries, the scroll arrows and the wait.
#include "common/pick_list.h"

#include <algorithm>

#include "common/colours.h"
#include "common/keyboard.h"
#include "common/text_screen.h"
#include "common/windows.h"

namespace {

constexpr char kUpArrow = 24;
constexpr char kDownArrow = 25;
constexpr char kDoubleVertical = static_cast<char>(0xBA);

// The right frame column: the box is 2 x label mode wider with letters.
int RightFrame(const PickListState& s) { return s.left + s.width + 5 + 2 * s.labelMode; }

// The arrows replace frame characters beside the blank rows above and below the entries, and
// appear only where entries lie outside the window.
void DrawArrows(const PickListState& s) {
  SetColour("PICKLIST CURSOR");
  if (s.windowStart != 1) {
    PrintAt(s.top - 1, s.left - 1, std::string(1, kUpArrow));
    PrintAt(s.top - 1, RightFrame(s), std::string(1, kUpArrow));
  }
  if (s.windowEnd != s.count) {
    PrintAt(s.top + s.rows, s.left - 1, std::string(1, kDownArrow));
    PrintAt(s.top + s.rows, RightFrame(s), std::string(1, kDownArrow));
  }
}

// Puts the vertical frame character back in all four arrow cells, whether or not an arrow was
// drawn, so the next DrawArrows starts from a whole frame.
void ClearArrows(const PickListState& s) {
  SetColour("PICKLIST BACKGROUND");
  const std::string frame(1, kDoubleVertical);
  for (int row : {s.top - 1, s.top + s.rows}) {
    PrintAt(row, s.left - 1, frame);
    PrintAt(row, RightFrame(s), frame);
  }
}

void DrawEntries(const PickListState& s, const std::vector<std::string>& items) {
  for (int i = s.windowStart; i <= s.windowEnd; ++i) {
    // Label mode -1 shows no cursor bar; the current entry looks like the others.
    SetColour(i == s.current && s.labelMode != -1 ? "PICKLIST CURSOR" : "PICKLIST BACKGROUND");
    const std::string line = PickListLine(s, items, i);
    PrintAt(s.top + i - s.windowStart, s.left + 1, line);
    // Unlabelled lines start with one blank; a mark never reaches past the line.
    for (const PickListMark& mark : s.marks) {
      // A mark counts from 0 in the entry's own text, so mark 0 is character 1 of the line and
      // column left + 2. A negative value is rejected below before the index is used.
      const size_t at = static_cast<size_t>(mark.at) + 1;
      if (mark.entry != i || s.labelMode == 1 || mark.at < 0 || at >= line.size()) continue;
      SetColour("PICKLIST CURSOR");
      PrintAt(s.top + i - s.windowStart, s.left + 1 + static_cast<int>(at),
              line.substr(at, static_cast<size_t>(std::max(mark.length, 0))));
    }
  }
}

void DrawFrame(const PickListState& s, const std::string& title, int explodeDelay) {
  const int right = s.left + s.width + 4 + 2 * s.labelMode;
  Box(s.left, s.top - 1, right, s.top + s.rows, 0, 7, explodeDelay);
  SetColour("PICKLIST BACKGROUND");
  // Cut to the columns from left + 1 to right, so a long title cannot run past the frame.
  PrintAt(s.top - 2, s.left + 1, title.substr(0, static_cast<size_t>(right - s.left)));
  if (s.count > 15) PrintAt(s.top + s.rows + 1, s.left + s.width - 10, "[ PGUP/PGDN ]");
}

}  // namespace

// Entry 0 is the title and the choices start at 1, so items must not be empty. A negative result
// from PickListKey means keep waiting; with oneKey the current entry is returned instead after a
// single key. The screen saved here is restored on the way out.
int ShowPickList(const std::vector<std::string>& items, PickListState& state, int explodeDelay,
                 std::string& keyName, bool oneKey) {
  SaveScreen(1);
  DrawFrame(state, items[0], explodeDelay);
  int result = -1;
  while (result < 0) {
    // Must come first in each round: the arrows and entries are both drawn from the window it
    // settles.
    ScrollPickList(state);
    DrawArrows(state);
    DrawEntries(state, items);
    const KeyPress press = GetKey(0);
    PickKey key{press.name, press.typed[0], press.mouseColumn, press.mouseRow, press.mouseButton};
    // Done before the key is applied, while the state still matches what is on the screen.
    ClearArrows(state);
    result = PickListKey(state, items, key);
    keyName = key.name;
    if (oneKey && result < 0) result = state.current;
  }
  RestoreScreen(1);
  return result;
}

int PickList(const std::vector<std::string>& items, int count, int& current, std::string& keyName,
             const PickListOptions& options) {
  if (!PickListCountValid(count)) {
    SaveScreen(1);
    return 0;
  }
  // A caller's list shorter than its count shows blank entries rather than reading
  // past its end.
  std::vector<std::string> shown(items.begin(),
                                 items.begin() + std::min(items.size(), static_cast<size_t>(count) + 1));
  shown.resize(static_cast<size_t>(count) + 1);
  PickListState state = StartPickList(shown, count, current, options);
  int result = ShowPickList(shown, state, options.explodeDelay, keyName);
  // Handed back whatever the result, so the caller can reopen the list at the same entry.
  current = state.current;
  return result;
}
