// The pick list's keys and geometry, apart from the screen so that it can be driven by
// a list of keys.
#include <algorithm>

#include "common/pick_list.h"

namespace {

constexpr int kMaxEntries = 100;
constexpr int kMaxRows = 18;

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// The bounds match what StartPickList needs, since its clamps to 1..count make sense only when
// count is at least 1.
bool PickListCountValid(int count) { return count >= 1 && count <= kMaxEntries; }

PickListState StartPickList(const std::vector<std::string>& items, int count, int current,
                            const PickListOptions& options) {
  PickListState s;
  s.count = count;
  // Letters can name only 26 entries, so a longer list falls back to no labels rather than running
  // past Z.
  s.labelMode = (options.labelMode == 1 && count > 26) ? 0 : std::clamp(options.labelMode, -1, 1);
  s.centred = options.centred;
  s.marks = options.marks;
  s.firstSelectable = options.firstSelectable == 0 ? 1 : std::clamp(options.firstSelectable, 1, count);
  s.lastSelectable = options.lastSelectable == 0 ? count : std::clamp(options.lastSelectable, 1, count);
  s.current = current;
  s.rows = std::min(count, kMaxRows);
  size_t widest = 0;
  // Starts at 0 so that a long title widens the box as well.
  for (int i = 0; i <= count; ++i) widest = std::max(widest, items[static_cast<size_t>(i)].size());
  // With a widest text of 20 characters the width is 21 and the left column 38 - 10 = 28.
  s.width = std::clamp(static_cast<int>(widest) + 1, 10, 66);
  s.left = 38 - s.width / 2;
  s.top = 12 - s.rows / 2;
  s.windowStart = 1;
  s.windowEnd = s.rows;
  return s;
}

// Repairs whatever PickListKey left in current, which may lie outside the list, and then moves the
// window only as far as needed. With 18 rows showing 1 to 18, a bar at 28 gives the window 11 to
// 28.
void ScrollPickList(PickListState& s) {
  s.current = std::clamp(s.current, s.firstSelectable, std::max(s.firstSelectable, s.lastSelectable));
  s.current = std::min(s.current, s.count);
  if (s.current < s.windowStart) {
    s.windowStart = s.current;
    s.windowEnd = s.current + s.rows - 1;
  } else if (s.current > s.windowEnd) {
    s.windowStart = s.current - s.rows + 1;
    s.windowEnd = s.current;
  }
}

int PickListKey(PickListState& s, const std::vector<std::string>& items, PickKey& key) {
  const int v = s.top;
  const int f = s.rows;
  if (key.mouseButton != 0) {
    key.name.clear();
    key.typed = 0;
    const int x = key.mouseColumn;
    const int y = key.mouseRow;
    const int previous = s.lastClickCurrent;
    s.lastClickCurrent = s.current;
    // The box's extent as the clicks see it: 39 - m/2 to 42 + m/2 in 0-based columns.
    bool outside = 2 * x < 78 - s.width || 2 * x > 84 + s.width || y < v - 2 || y > v + f;
    if (outside) {
      key.name = "ESC";
    } else if (y >= v - 1 && y <= v + f - 2) {
      // Mouse rows count from 0 and top from 1, hence v - 1. With top 3 and the window starting at
      // 11, a click on row 4 means entry 13.
      int entry = s.windowStart + (y - (v - 1));
      if (entry < s.firstSelectable || entry > s.lastSelectable) return -1;
      s.current = entry;
      s.clickedEntry = entry;
      if (entry == previous) key.name = "ENTER";
      return entry;
    } else if (y == v - 2) {
      return s.current;
    } else if (y == v + f - 1 || y == v + f) {
      // Falls through to the key tests below, so a click under the entries pages down like the
      // key.
      key.name = "PGDN";
    }
  }

  const std::string& k = key.name;
  if (k == "UP") {
    // A viewer has no bar, so it aims one entry beyond the window and ScrollPickList then shifts
    // the view by one line.
    s.current = s.labelMode == -1 ? s.windowStart - 1 : s.current - 1;
  } else if (k == "DOWN") {
    s.current = s.labelMode == -1 ? s.windowEnd + 1 : s.current + 1;
  } else if (k == "HOME") {
    s.current = 1;
  } else if (k == "END") {
    s.current = s.count;
  } else if (k == "PGUP") {
    s.current -= f;
  } else if (k == "PGDN") {
    s.current += f;
  } else if (k == "ENTER") {
    return s.current;
  } else if (k == "ESC") {
    return 0;
  } else if (k == "NULL") {
  } else {
    char c = UpperAscii(key.typed);
    // A key that is neither handled above nor a letter ends the list with the current entry, and
    // its name tells the caller which key it was.
    if (c < 'A' || c > 'Z') return s.current;
    if (s.labelMode == 1) {
      // 'A' is 65, so C gives entry 3.
      int entry = c - 64;
      if (entry >= s.firstSelectable && entry <= s.lastSelectable) {
        s.current = entry;
        return entry;
      }
      return -1;
    }
    // The search starts at the first selectable entry, not after the bar, so a letter picks the
    // same entry each time.
    for (int i = s.firstSelectable; i <= s.lastSelectable; ++i) {
      const std::string& item = items[static_cast<size_t>(i)];
      if (!item.empty() && UpperAscii(item[0]) == c) {
        s.current = i;
        return i;
      }
    }
  }
  return -1;
}

std::string PickListLine(const PickListState& s, const std::vector<std::string>& items, int i) {
  const int m = s.width;
  std::string entry = items[static_cast<size_t>(i)].substr(0, static_cast<size_t>(m));
  // The line fills the box between one blank on either side, so that the bar sits
  // in the middle of the box and centred entries in the middle of the bar; a viewer
  // (no bar) keeps its narrower box.
  const size_t width = static_cast<size_t>(s.labelMode == -1 ? m + 1 : m + 3 + 2 * s.labelMode);
  std::string line;
  if (s.labelMode == 1) {
    line = " ";
    line += static_cast<char>(64 + i);
    line += " " + entry;
  } else if (s.centred) {
    // The subtraction cannot wrap: the entry was cut to m and width is at least m + 1.
    line.assign((width - entry.size()) / 2, ' ');
    line += entry;
  } else {
    line = " " + entry;
  }
  // Only pads, as each form above fits: the label form takes at most m + 3 of its m + 5
  // characters.
  line.resize(width, ' ');
  return line;
}
