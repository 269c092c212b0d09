/*
 * Drives the pick list's state without a screen: StartPickList works out the box, Feed passes keys
 * and clicks to PickListKey, and the tests compare the result, the bar and the window. An entry's
 * number is its index in the items, since element 0 is the title. A result of 0 means cancelled
 * and a positive one is the chosen entry, so an open list is told by a negative value.
 */
#include <gtest/gtest.h>

#include "common/pick_list.h"

namespace {

std::vector<std::string> Lines(int count, const std::string& title = "TITLE") {
  std::vector<std::string> items{title};
  for (int i = 1; i <= count; ++i) items.push_back("Line " + std::to_string(i));
  return items;
}

// The three zeros are column, row and mouse button, so this key is no click.
PickKey Key(const std::string& name, char typed = 0) { return PickKey{name, typed, 0, 0, 0}; }

// Column and row count from 0, unlike the box's left and top.
PickKey Click(int column, int row) { return PickKey{"NULL", 0, column, row, 1}; }

// Feeds keys until the list ends; -1 when it is still open.
int Feed(PickListState& s, const std::vector<std::string>& items, std::vector<PickKey> keys,
         std::string* lastName = nullptr) {
  // The keys are the function's own copy, since PickListKey may rename one: a click arrives as
  // NULL and can leave as ESC, ENTER or an empty name.
  for (PickKey& k : keys) {
    ScrollPickList(s);
    int result = PickListKey(s, items, k);
    // Read after the call to get the name the list reports, also when the list stays open.
    if (lastName) *lastName = k.name;
    if (result >= 0) return result;
  }
  // Without this last scroll the window would still be the one from before the final key.
  ScrollPickList(s);
  return -1;
}

}  // namespace

// The width is at least 10 and at most 66, and a title can set it: 30 characters give 31. No more
// than 18 rows are shown, and letter labels are dropped when there are more than 26 entries.
TEST(PickList, Geometry) {
  struct Case {
    int count;
    std::string title;
    int labelMode;
    int rows, width, left, top, effectiveLabel;
  } cases[] = {
      {3, "T", 0, 3, 10, 33, 11, 0},
      {30, "T", 1, 18, 10, 33, 3, 0},  // more than 26 entries: no letters
      {26, "T", 1, 18, 10, 33, 3, 1},
      {5, std::string(30, 'x'), -1, 5, 31, 23, 10, -1},  // the title counts
      {2, std::string(90, 'x'), 0, 2, 66, 5, 11, 0},
  };
  for (const Case& c : cases) {
    PickListState s = StartPickList(Lines(c.count, c.title), c.count, 1, {.labelMode = c.labelMode});
    EXPECT_EQ(s.rows, c.rows) << c.count;
    EXPECT_EQ(s.width, c.width) << c.count;
    EXPECT_EQ(s.left, c.left) << c.count;
    EXPECT_EQ(s.top, c.top) << c.count;
    EXPECT_EQ(s.labelMode, c.effectiveLabel) << c.count;
  }
  EXPECT_FALSE(PickListCountValid(0));
  EXPECT_FALSE(PickListCountValid(101));
  EXPECT_TRUE(PickListCountValid(100));
}

// The bar starts on entry 2, so a key that just ends the list returns 2. Letters match without
// regard to case and the search begins at the first selectable entry: from 2 on, A skips Apple and
// finds avocado, entry 3. With labels the letter stands for the entry's number instead, and one
// outside the list or the selectable range is ignored.
TEST(PickList, FirstLetterChoice) {
  const std::vector<std::string> items{"FRUIT", "Apple", "Banana", "avocado"};
  struct Case {
    const char* what;
    int labelMode, firstSelectable;
    PickKey key;
    int expected;          // -1: the list stays open
    const char* keyName;   // the name the list reports
  } cases[] = {
      {"a picks the first A", 0, 0, Key("A", 'a'), 1, "A"},
      {"A from entry 2 on", 0, 2, Key("SHIFT+A", 'A'), 3, "SHIFT+A"},
      {"no entry begins with x", 0, 0, Key("X", 'x'), -1, "X"},
      {"a digit returns the current entry", 0, 0, Key("5", '5'), 2, "5"},
      {"F5 returns the current entry", 0, 0, Key("F5"), 2, "F5"},
      {"labels: B picks entry 2", 1, 0, Key("B", 'b'), 2, "B"},
      {"labels: a letter past the list is ignored", 1, 0, Key("D", 'd'), -1, "D"},
      {"labels: a letter before first selectable is ignored", 1, 2, Key("A", 'a'), -1, "A"},
      {"viewer: letters choose too", -1, 0, Key("B", 'b'), 2, "B"},
      {"ESC cancels", 0, 0, Key("ESC", 27), 0, "ESC"},
      {"ENTER returns the current entry", 0, 0, Key("ENTER", 13), 2, "ENTER"},
      {"NULL does nothing", 0, 0, Key("NULL"), -1, "NULL"},
      {"CTRL+A is no letter", 0, 0, Key("CTRL+A", 1), 2, "CTRL+A"},
  };
  for (Case c : cases) {
    PickListState s =
        StartPickList(items, 3, 2, {.labelMode = c.labelMode, .firstSelectable = c.firstSelectable});
    std::string name;
    EXPECT_EQ(Feed(s, items, {c.key}, &name), c.expected) << c.what;
    EXPECT_EQ(name, c.keyName) << c.what;
  }
}

// The window moves only as far as the bar needs: with 18 rows, PGDN takes the bar from 1 to 19 and
// the window to 2-19. In the viewer the current entry is the line just scrolled in, so two DOWNs
// give 20, the bottom of 3-20, and an UP then gives 2, the top of 2-19.
TEST(PickList, MovingTheBar) {
  struct Case {
    const char* what;
    int count, current, labelMode, first, last;
    std::vector<PickKey> keys;
    int current_after, windowStart, windowEnd;
  } cases[] = {
      {"DOWN and UP", 5, 1, 0, 0, 0, {Key("DOWN"), Key("DOWN"), Key("UP")}, 2, 1, 5},
      {"stays within the list", 5, 1, 0, 0, 0, {Key("UP"), Key("UP")}, 1, 1, 5},
      {"END scrolls the window", 40, 1, 0, 0, 0, {Key("END")}, 40, 23, 40},
      {"HOME after END", 40, 1, 0, 0, 0, {Key("END"), Key("HOME")}, 1, 1, 18},
      {"PGDN moves by a page", 40, 1, 0, 0, 0, {Key("PGDN")}, 19, 2, 19},
      {"PGUP moves back", 40, 30, 0, 0, 0, {Key("PGUP")}, 12, 12, 29},
      {"selectable range holds the bar", 10, 5, 0, 3, 6,
       {Key("DOWN"), Key("DOWN"), Key("DOWN")}, 6, 1, 10},
      {"viewer: DOWN scrolls one line", 40, 1, -1, 0, 0, {Key("DOWN"), Key("DOWN")}, 20, 3, 20},
      {"viewer: UP scrolls back", 40, 1, -1, 0, 0,
       {Key("DOWN"), Key("DOWN"), Key("UP")}, 2, 2, 19},
      {"viewer: UP at the top stays", 40, 1, -1, 0, 0, {Key("UP")}, 1, 1, 18},
  };
  for (const Case& c : cases) {
    auto items = Lines(c.count);
    PickListOptions options{.labelMode = c.labelMode, .firstSelectable = c.first, .lastSelectable = c.last};
    PickListState s = StartPickList(items, c.count, c.current, options);
    // None of these keys may end the list.
    EXPECT_EQ(Feed(s, items, c.keys), -1) << c.what;
    EXPECT_EQ(s.current, c.current_after) << c.what;
    EXPECT_EQ(s.windowStart, c.windowStart) << c.what;
    EXPECT_EQ(s.windowEnd, c.windowEnd) << c.what;
  }
}

TEST(PickList, ViewerEndsWithEnterOrEsc) {
  auto items = Lines(40);
  PickListState s = StartPickList(items, 40, 1, {.labelMode = -1});
  // Three DOWNs bring the window to 4-21, and ENTER returns its bottom line.
  EXPECT_EQ(Feed(s, items, {Key("DOWN"), Key("DOWN"), Key("DOWN"), Key("ENTER")}), 21);
  s = StartPickList(items, 40, 1, {.labelMode = -1});
  EXPECT_EQ(Feed(s, items, {Key("DOWN"), Key("ESC")}), 0);
}

// Row 9 is entry 1, so row 11 is entry 3. In the ENTER case the bar is on 1 when the first click
// comes; that click pages down to 5, yet a second click on entry 1 still counts as ENTER, because
// the entry current before the first click is what is compared.
TEST(PickList, MouseClicks) {
  // Five entries: m 10, u 33, v 10; entries on 0-based rows 9-13, blank rows 8 and 14,
  // bottom frame row 15; clicks count inside 0-based columns 34-47.
  auto items = Lines(5);
  struct Case {
    const char* what;
    std::vector<PickKey> keys;
    int expected;
    const char* keyName;
  } cases[] = {
      {"a click on an entry chooses it", {Click(40, 11)}, 3, ""},
      {"a click on the blank row above returns the current entry", {Click(40, 8)}, 1, ""},
      {"a click on the bottom frame pages down", {Click(40, 15), Key("ENTER")}, 5, "ENTER"},
      {"a click on the blank row below pages down", {Click(40, 14), Key("ENTER")}, 5, "ENTER"},
      {"a click outside cancels", {Click(10, 11)}, 0, "ESC"},
      {"a click above the box cancels", {Click(40, 6)}, 0, "ESC"},
      {"a click left of the box cancels", {Click(33, 11)}, 0, "ESC"},
      {"the left edge still counts", {Click(34, 9)}, 1, ""},
      {"a click on the entry that was current at the previous click is ENTER",
       {Click(40, 14), Click(40, 9)}, 1, "ENTER"},
      {"a click on another entry after a click is not", {Click(40, 14), Click(40, 12)}, 4, ""},
  };
  for (const Case& c : cases) {
    PickListState s = StartPickList(items, 5, 1);
    std::string name;
    EXPECT_EQ(Feed(s, items, c.keys, &name), c.expected) << c.what;
    EXPECT_EQ(name, c.keyName) << c.what;
  }
  // Entries that cannot be chosen ignore clicks.
  PickListState s = StartPickList(items, 5, 3, {.firstSelectable = 2, .lastSelectable = 4});
  // Row 9 is entry 1, below the first selectable 2, so the list stays open.
  EXPECT_EQ(Feed(s, items, {Click(40, 9)}), -1);
}

// A line is the width plus 3 columns: the 74-character entry is cut to 66, with one blank before
// it and two behind, 69 in all. The caller's items must stay whole.
TEST(PickList, LinesAreShortenedOnlyWhenShown) {
  std::vector<std::string> items{"T", "SHORT", std::string(70, 'L') + "TAIL"};
  const std::vector<std::string> before = items;
  PickListState s = StartPickList(items, 2, 1);
  EXPECT_EQ(PickListLine(s, items, 2), " " + std::string(66, 'L') + "  ");
  EXPECT_EQ(items, before);

  std::vector<std::string> small{"T", "ABC", "DE"};
  s = StartPickList(small, 2, 1, {.labelMode = 1});
  // The lines fill the box but for one blank on either side (10 + 3 columns, 2 more
  // with letters), so that the bar and centred entries sit in its middle.
  EXPECT_EQ(PickListLine(s, small, 2), " B DE" + std::string(10, ' '));
  s = StartPickList(small, 2, 1, {.centred = true});
  EXPECT_EQ(PickListLine(s, small, 1), "     ABC     ");
  s = StartPickList(small, 2, 1);
  EXPECT_EQ(PickListLine(s, small, 1), " ABC         ");
  // The viewer's line is two columns shorter, 11 instead of 13.
  s = StartPickList(small, 2, 1, {.labelMode = -1});
  EXPECT_EQ(PickListLine(s, small, 1), " ABC       ");
}
