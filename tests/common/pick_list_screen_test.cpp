// The pick list on the scripted terminal: what it draws, what it returns, what it
// leaves of the caller's list and of the screen.
#include <gtest/gtest.h>

#include "common/pick_list.h"
#include "tests/support/scripted_screen.h"

namespace {

std::vector<std::string> Numbered(int count, const std::string& title = "[ LIST ]") {
  std::vector<std::string> items{title};
  for (int i = 1; i <= count; ++i) items.push_back("Entry " + std::to_string(i));
  return items;
}

struct Chosen {
  int result;
  int current;
  std::string keyName;
};

Chosen Pick(const std::vector<std::string>& items, int count, int current, int labelMode,
            int first = 0, int last = 0, int centre = 0) {
  Chosen c{0, current, "unset"};
  c.result = PickList(items, count, c.current, c.keyName,
                      {.labelMode = labelMode, .centred = centre == 1, .firstSelectable = first,
                       .lastSelectable = last});
  return c;
}

constexpr int kBackground = 0x70;  // black on light grey
constexpr int kCursor = 0x4F;      // white on red

}  // namespace

TEST(PickListScreen, ThirtyEntriesWithoutLetters) {
  nxtest::ScriptedScreen screen;
  screen.Start("ESC\n");
  auto items = Numbered(30);
  Chosen c = Pick(items, 30, 1, 1);
  EXPECT_EQ(c.result, 0);
  EXPECT_EQ(c.keyName, "ESC");
  // m 10, u 33, 18 rows from row 3: frame rows 1 and 22, columns 32 and 48.
  nxtest::Frame f = screen.FirstFrame();
  EXPECT_EQ(f.Text(1, 32, 42), "╔═[ LIST ]═");
  EXPECT_EQ(f.Text(3, 34, 44), " Entry 1   ");  // no letter labels beyond 26 entries
  EXPECT_EQ(f.Attribute(3, 34), kCursor);
  EXPECT_EQ(f.Attribute(4, 34), kBackground);
  EXPECT_EQ(f.Text(20, 35, 42), "Entry 18");
  EXPECT_EQ(f.Text(21, 32, 32), "↓");
  EXPECT_EQ(f.Text(21, 48, 48), "↓");
  EXPECT_EQ(f.Text(2, 32, 32), "║");  // no up arrow at the top
  EXPECT_EQ(f.Text(22, 33, 45), "[ PGUP/PGDN ]");
  // The slot comes back when the list closes.
  EXPECT_EQ(nxtest::ScreenText(3, 33, 44), std::string(12, ' '));
}

TEST(PickListScreen, LettersAndKeysEndTheList) {
  const std::vector<std::string> fruit{"[ FRUIT ]", "Apple", "Banana", "avocado"};
  struct Case {
    const char* keys;
    int labelMode, first;
    int result;
    const char* keyName;
  } cases[] = {
      {"\"a\"\n", 0, 0, 1, "A"},
      {"\"A\"\n", 0, 2, 3, "SHIFT+A"},
      {"\"x\"\nESC\n", 0, 0, 0, "ESC"},
      {"\"5\"\n", 0, 0, 2, "5"},
      {"F5\n", 0, 0, 2, "F5"},
      {"DEL\n", 0, 0, 2, "DEL"},
      {"DOWN\nENTER\n", 0, 0, 3, "ENTER"},
      {"\"c\"\n", 1, 0, 3, "C"},
      {"\"d\"\nENTER\n", 1, 0, 2, "ENTER"},
  };
  for (const Case& c : cases) {
    nxtest::ScriptedScreen screen;
    screen.Start(c.keys);
    Chosen got = Pick(fruit, 3, 2, c.labelMode, c.first);
    EXPECT_EQ(got.result, c.result) << c.keys;
    EXPECT_EQ(got.keyName, c.keyName) << c.keys;
  }
}

TEST(PickListScreen, LetterLabels) {
  nxtest::ScriptedScreen screen;
  screen.Start("ESC\n");
  const std::vector<std::string> items{"[ PAGES ]", "Main", "Tools"};
  Pick(items, 2, 2, 1);
  // u 33, v 11; with labels the box is two columns wider: frame columns 32 and 50.
  nxtest::Frame f = screen.FirstFrame();
  EXPECT_EQ(f.Text(11, 34, 46), " A Main      ");
  EXPECT_EQ(f.Text(12, 34, 46), " B Tools     ");
  EXPECT_EQ(f.Attribute(12, 34), kCursor);
  EXPECT_EQ(f.Text(11, 50, 50), "║");
  EXPECT_EQ(f.Text(11, 32, 32), "║");
}

TEST(PickListScreen, CentredEntries) {
  nxtest::ScriptedScreen screen;
  screen.Start("ESC\n");
  const std::vector<std::string> items{"T", "ab", "abcd"};
  Pick(items, 2, 1, 0, 0, 0, 1);
  nxtest::Frame f = screen.FirstFrame();
  EXPECT_EQ(f.Text(11, 34, 44), "     ab    ");
  EXPECT_EQ(f.Text(12, 34, 44), "    abcd   ");
}

TEST(PickListScreen, ViewerScrollsByLines) {
  nxtest::ScriptedScreen screen;
  screen.Start("DOWN\nDOWN\nDOWN\nENTER\n");
  auto items = Numbered(40);
  Chosen c = Pick(items, 40, 1, -1);
  EXPECT_EQ(c.result, 21);
  EXPECT_EQ(c.keyName, "ENTER");
  auto frames = screen.Frames();
  ASSERT_EQ(frames.size(), 4u);
  // No bar in the viewer; each DOWN shows one more line at the bottom.
  EXPECT_EQ(frames[0].Attribute(3, 34), kBackground);
  EXPECT_EQ(frames[0].Text(3, 35, 41), "Entry 1");
  EXPECT_EQ(frames[1].Text(3, 35, 41), "Entry 2");
  EXPECT_EQ(frames[1].Text(2, 32, 32), "↑");
  EXPECT_EQ(frames[3].Text(20, 35, 42), "Entry 21");

  screen.Start("DOWN\nESC\n");
  EXPECT_EQ(Pick(items, 40, 1, -1).result, 0);
}

TEST(PickListScreen, LongEntriesAreCutOnlyOnTheScreen) {
  nxtest::ScriptedScreen screen;
  screen.Start("ENTER\n");
  std::vector<std::string> items{"[ COMMANDS ]", "COPY " + std::string(70, 'A') + " C:\\TARGET", "DEL X"};
  const std::vector<std::string> before = items;
  Chosen c = Pick(items, 2, 1, 0);
  EXPECT_EQ(c.result, 1);
  EXPECT_EQ(items, before);
  // m is held at 66: u 5, the entry shown from column 7 for 66 characters.
  nxtest::Frame f = screen.FirstFrame();
  EXPECT_EQ(f.Text(11, 6, 12), " COPY A");
  EXPECT_EQ(f.Text(11, 72, 72), "A");
  EXPECT_EQ(f.Text(11, 73, 73), " ");
}

TEST(PickListScreen, MouseChoosesAndCancels) {
  auto items = Numbered(5);
  // Five entries: u 33, v 10; entries on 0-based rows 9-13.
  struct Case {
    const char* keys;
    int result;
    const char* keyName;
  } cases[] = {
      {"click 40 11\n", 3, ""},
      {"click 5 5\n", 0, "ESC"},
      {"click 40 15\nENTER\n", 5, "ENTER"},
  };
  for (const Case& c : cases) {
    nxtest::ScriptedScreen screen;
    screen.Start(c.keys);
    Chosen got = Pick(items, 5, 1, 0);
    EXPECT_EQ(got.result, c.result) << c.keys;
    EXPECT_EQ(got.keyName, c.keyName) << c.keys;
  }
}

TEST(PickListScreen, CountOutsideTheRangeShowsNothing) {
  for (int count : {0, 101}) {
    nxtest::ScriptedScreen screen;
    screen.Start("\"q\"\n");
    auto items = Numbered(101);
    EXPECT_EQ(Pick(items, count, 1, 0).result, 0);
    // No key was read.
    EXPECT_EQ(GetKey(0).name, "Q");
  }
}
