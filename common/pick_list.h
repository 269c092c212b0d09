// The pick list: a centred, framed list of up to 100 entries with a selection bar,
// optional letter labels, scrolling, the mouse and selection by first letter; with
// label mode -1 a scrollable viewer without a bar.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Characters of an entry shown in the bar's colours, as the keys that answer a box are
// (the entry 1-based, the first character at 0 of the entry's text).
struct PickListMark {
  int entry = 0;
  int at = 0;
  int length = 1;
};

// The list's geometry and position between keys; entries are 1-based.
struct PickListState {
  int count = 0;
  int labelMode = 0;   // 1 letters, 0 none, -1 viewer
  bool centred = false;
  int firstSelectable = 1;
  int lastSelectable = 1;
  int current = 1;
  int windowStart = 1;
  int windowEnd = 1;
  int rows = 1;   // entries shown at a time (at most 18)
  int width = 10; // m: the widest item + 1, 10 to 66
  int left = 1;   // u: the first interior column
  int top = 1;    // v: the row of the first entry shown
  int lastClickCurrent = -1;  // the current entry at the previous click, -1 before any
  int clickedEntry = 0;       // the entry whose click ended the list; 0 otherwise
  std::vector<PickListMark> marks;
};

// A key as GetKey reports it, with the mouse.
struct PickKey {
  std::string name;
  char typed = 0;
  int mouseColumn = 0;  // 0-based cells
  int mouseRow = 0;
  int mouseButton = 0;  // 0: the wait ended by a key
};

// How a list is shown. The bar stays within the selectable entries; 0 for either bound
// stands for the first or the last entry.
struct PickListOptions {
  int labelMode = 0;      // 1 letters (lists of up to 26), 0 none, -1 viewer
  bool centred = false;   // entries centred in the box
  int explodeDelay = 0;   // the pace of the growing frame; 0 draws it at once
  int firstSelectable = 0;
  int lastSelectable = 0;
  std::vector<PickListMark> marks;  // for a box that is only read: its answering keys
};

// Lists of 1 to 100 entries can be shown.
bool PickListCountValid(int count);
// items[0] is the title; items must hold count + 1 texts.
PickListState StartPickList(const std::vector<std::string>& items, int count, int current,
                            const PickListOptions& options = {});

// Keeps the bar within the selectable entries and the window over it (before drawing).
void ScrollPickList(PickListState& state);

// Applies one key. Returns -1 to go on, otherwise the list's result (0 cancelled, or
// the chosen entry). A mouse press rewrites the key's name as the list reports it
// ("" after a click on an entry, "ENTER" for a second click on the same one, "ESC" for
// a click outside the box).
int PickListKey(PickListState& state, const std::vector<std::string>& items, PickKey& key);

// The text shown for entry i (labels, centring, blanks); a long entry is shortened here
// only, never in the caller's list.
std::string PickListLine(const PickListState& state, const std::vector<std::string>& items, int i);

// Shows a list set up by StartPickList until it ends and returns its result as
// PickList does; `state` then tells where it ended. With `oneKey` the first key closes
// it (a box that is only read).
int ShowPickList(const std::vector<std::string>& items, PickListState& state, int explodeDelay,
                 std::string& keyName, bool oneKey = false);

// Shows the list and returns the chosen entry, or 0 when cancelled or the count is not
// 1 to 100. `current` holds the entry under the bar at the end, `keyName` the key that
// ended the list (empty after a mouse click on an entry).
int PickList(const std::vector<std::string>& items, int count, int& current, std::string& keyName,
             const PickListOptions& options = {});
