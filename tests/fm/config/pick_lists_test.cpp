// The history, filespec and path lists over the configuration file, driven through the
// scripted terminal.
#include <gtest/gtest.h>

#include "common/config.h"
#include "fm/config/pick_lists.h"
#include "tests/support/scripted_screen.h"

namespace {

std::vector<std::string> Section(std::string_view name) {
  std::vector<std::string> items;
  items.resize(ConfigReadSection(name, items, 200));
  return items;
}

using Items = std::vector<std::string>;

TEST(History, AddingCommands) {
  struct Case {
    Items before;
    const char* command;
    Items after;
  } cases[] = {
      {{}, "DIR", {"DIR"}},
      {{"A", "B"}, "", {"A", "B"}},
      // A repeated command exchanges places with the newest.
      {{"A", "B", "C", "D"}, "B", {"A", "D", "C", "B"}},
      {{"A", "B"}, "B", {"A", "B"}},
      // Letter case counts: a new entry.
      {{"dir"}, "DIR", {"dir", "DIR"}},
  };
  for (const Case& c : cases) EXPECT_EQ(HistoryWith(c.before, c.command), c.after) << c.command;
  // The 27th different command drops the oldest; at most 26 are kept.
  Items full;
  for (int i = 1; i <= 26; ++i) full.push_back("CMD" + std::to_string(i));
  Items next = HistoryWith(full, "NEW");
  ASSERT_EQ(next.size(), 26u);
  EXPECT_EQ(next.front(), "CMD2");
  EXPECT_EQ(next.back(), "NEW");
}

TEST(History, KeptInTheConfigurationFile) {
  nxtest::ScriptedScreen screen;
  AddHistory("ls -l");
  AddHistory("make");
  AddHistory("ls -l");
  EXPECT_EQ(Section("History"), (Items{"make", "ls -l"}));
  EXPECT_NE(screen.ReadFile("NX4.CFG").find("[History]\r\nmake\r\nls -l\r\n"), std::string::npos);
}

TEST(History, PickStartsOnTheNewestAndDeleteWritesAtOnce) {
  nxtest::ScriptedScreen screen;
  for (const char* c : {"one", "two", "three"}) AddHistory(c);
  screen.Start("ENTER\n");
  EXPECT_EQ(PickHistory(), "three");
  // DEL on "two" (UP from the newest), then ESC: the entry is gone all the same.
  screen.Start("UP\nDEL\nESC\n");
  EXPECT_EQ(PickHistory(), "");
  EXPECT_EQ(Section("History"), (Items{"one", "three"}));
  nxtest::Frame f = screen.FirstFrame();
  EXPECT_TRUE(f.Holds("[ F1:Edit  DEL:Delete ]"));
  EXPECT_TRUE(f.Holds(" C three"));  // letter labels
  // A letter picks its entry.
  screen.Start("A\n");
  EXPECT_EQ(PickHistory(), "one");
}

TEST(History, EmptyHistoryGivesNothing) {
  nxtest::ScriptedScreen screen;
  screen.Start("ENTER\n");
  EXPECT_EQ(PickHistory(), "");
}

TEST(FileSpecs, NewEntryOnTheEmptyLineIsKept) {
  nxtest::ScriptedScreen screen;
  ConfigWriteSection("FileSpecs", Items{"*.TXT", "*.BAT;*.EXE"}, 2);
  // DOWN twice to the empty line, F1 there asks for the entry: *.doc, upper-cased.
  screen.Start("DOWN\nDOWN\nF1\n\"*.doc\"\nENTER\nESC\n");
  EXPECT_EQ(PickFileSpec(), "");
  EXPECT_EQ(Section("FileSpecs"), (Items{"*.TXT", "*.BAT;*.EXE", "*.DOC"}));
  bool asked = false;
  for (const nxtest::Frame& f : screen.Frames()) asked = asked || f.Holds("Edit filespec");
  EXPECT_TRUE(asked);
  // ENTER on the empty line edits too; ENTER on an entry chooses it.
  screen.Start("B\n");
  EXPECT_EQ(PickFileSpec(), "*.BAT;*.EXE");
  screen.Start("DEL\nENTER\n");
  EXPECT_EQ(PickFileSpec(), "*.BAT;*.EXE");
  EXPECT_EQ(Section("FileSpecs"), (Items{"*.BAT;*.EXE", "*.DOC"}));
}

TEST(Paths, EditingAnEntry) {
  nxtest::ScriptedScreen screen;
  ConfigWriteSection("Paths", Items{"C:\\TMP"}, 1);
  // F1 on the first entry: CTRL+Y empties the field, the new path is upper-cased.
  screen.Start("F1\nCTRL+Y\n\"c:\\work\"\nENTER\nENTER\n");
  EXPECT_EQ(PickPath(), "C:\\WORK");
  EXPECT_EQ(Section("Paths"), (Items{"C:\\WORK"}));
  // An entry edited to nothing goes.
  screen.Start("F1\nCTRL+Y\nENTER\nESC\n");
  EXPECT_EQ(PickPath(), "");
  EXPECT_EQ(Section("Paths"), Items{});
}

}  // namespace
