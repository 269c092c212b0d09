/*
 * Checks the colour table in memory: its default entries, the search by name, the reading of a
 * number, and the overriding of entries from a section of configuration text. The section tests
 * build a table, run ApplyColourSection over a text and read the result back through FindColour,
 * so they rely on the search as well. Tests share no state, since each builds the table it uses.
 */
#include <gtest/gtest.h>

#include "common/colours.h"

namespace {

struct Pair {
  int foreground;
  int background;
};

// The pair starts at -100, which no test expects, so a name that is not found also fails the
// colour comparisons in the caller.
Pair Lookup(const ColourTable& table, const char* name) {
  Pair p{-100, -100};
  EXPECT_TRUE(FindColour(table, name, p.foreground, p.background)) << name;
  return p;
}

}  // namespace

TEST(ColourTable, DefaultsInTheirOrder) {
  ColourTable t = DefaultColourTable();
  // Stops the test on a wrong count, because the next lines index entries 0 and 16 directly.
  ASSERT_EQ(t.entries.size(), 17u);
  EXPECT_EQ(t.entries[0].name, "NORMAL");
  EXPECT_EQ(t.entries[16].name, "DIRECTORY");
  struct Case {
    const char* name;
    int fg, bg;
  } cases[] = {{"NORMAL", 3, 1},          {"HIDDEN", 14, 1},         {"CURSOR", 0, 7},
               {"TAGGED", 15, 4},         {"EDIT BACKGROUND", 0, 3}, {"EDIT CURSOR", 15, 4},
               {"EDIT BORDER", 0, 7},     {"PICKLIST BACKGROUND", 0, 7},
               {"PICKLIST CURSOR", 15, 4}, {"COMMAND HELP", 3, 1}};
  for (const Case& c : cases) {
    Pair p = Lookup(t, c.name);
    EXPECT_EQ(p.foreground, c.fg) << c.name;
    EXPECT_EQ(p.background, c.bg) << c.name;
  }
}

// Names compare exactly, letter case and trailing blank included, and a miss writes neither
// output.
TEST(ColourTable, UnknownOrMixedCaseNameLeavesOutputs) {
  ColourTable t = DefaultColourTable();
  int fg = 42, bg = 43;
  EXPECT_FALSE(FindColour(t, "Normal", fg, bg));
  EXPECT_FALSE(FindColour(t, "NORMAL ", fg, bg));
  EXPECT_EQ(fg, 42);
  EXPECT_EQ(bg, 43);
}

// Only the leading decimal number counts: "1E" has no exponent digits and gives 1, "0x1F" ends
// after its 0. Halves go to the even neighbour, 2.5 to 2 and 3.5 to 4, and the result is held to
// 16 bits, so 99999 gives 32767.
TEST(ColourNumber, ReadsLikeTheSectionRules) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {"7", 7},       {"  12", 12},     {"12abc", 12},  {"", 0},         {"abc", 0},
      {"-1", -1},     {"+4", 4},        {"2.4", 2},     {"2.6", 3},      {"2.5", 2},
      {"3.5", 4},     {".7", 1},        {"1E1", 10},    {"1E", 1},       {"1e+1x", 10},
      {"99999", 32767}, {"-99999", -32768}, {"1e999", 32767}, {"-", 0},  {" 1 2", 1},
      {"0x1F", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ColourNumber(c.text), c.expected) << "'" << c.text << "'";
}

TEST(ColourSection, OverridesByTheRules) {
  struct Expect {
    const char* name;
    int fg, bg;
  };
  struct Case {
    const char* what;
    const char* text;
    std::vector<Expect> expected;
  } cases[] = {
      {"example", "[COLOURS]\r\nNORMAL=15,0\r\nCURSOR=0,2\r\nTAGGED=14\r\n",
       {{"NORMAL", 15, 0}, {"CURSOR", 0, 2}, {"TAGGED", 14, 0}}},
      {"single value takes NORMAL's current background",
       "[COLOURS]\nNORMAL=7,0\nEXEFILE=12\n", {{"NORMAL", 7, 0}, {"EXEFILE", 12, 0}}},
      {"single value before NORMAL changes", "[COLOURS]\nEXEFILE=12\nNORMAL=7,0\n",
       {{"EXEFILE", 12, 1}, {"NORMAL", 7, 0}}},
      {"lower-case header opens", "[colours]\nHIDDEN=2,3\n", {{"HIDDEN", 2, 3}}},
      {"header with a trailing blank does not", "[COLOURS] \nHIDDEN=2,3\n", {{"HIDDEN", 14, 1}}},
      {"other header ends the section, a later one reopens",
       "[COLOURS]\nHIDDEN=2,3\n[General]\nCURSOR=5,5\n[Colours]\nTAGGED=1,2\n",
       {{"HIDDEN", 2, 3}, {"CURSOR", 0, 7}, {"TAGGED", 1, 2}}},
      {"lines before the section are skipped", "NORMAL=1,1\n[COLOURS]\n", {{"NORMAL", 3, 1}}},
      {"names are upper-cased", "[COLOURS]\nedit border=4,5\n", {{"EDIT BORDER", 4, 5}}},
      {"a blank before = names nothing", "[COLOURS]\nNORMAL =4,5\n", {{"NORMAL", 3, 1}}},
      {"negative values are kept", "[COLOURS]\nCURSOR=-1,2\n", {{"CURSOR", -1, 2}}},
      {"unreadable numbers become 0", "[COLOURS]\nHEADER=x,y\n", {{"HEADER", 0, 0}}},
      {"first = splits, first , splits", "[COLOURS]\nFOOTER=1,2,3=4\n", {{"FOOTER", 1, 2}}},
      {"no = and unknown names are skipped", "[COLOURS]\nNORMAL\nPURPLE=1,1\n",
       {{"NORMAL", 3, 1}}},
      {"LF and lone CR end lines too", "[COLOURS]\rMENU CURSOR=1,6\nDIRECTORY=9,0",
       {{"MENU CURSOR", 1, 6}, {"DIRECTORY", 9, 0}}},
  };
  for (const Case& c : cases) {
    // A new table for each case, since the section is applied in place and NORMAL's background
    // carries over to single values.
    ColourTable t = DefaultColourTable();
    ApplyColourSection(t, c.text, "COLOURS");
    for (const Expect& e : c.expected) {
      Pair p = Lookup(t, e.name);
      EXPECT_EQ(p.foreground, e.fg) << c.what << ": " << e.name;
      EXPECT_EQ(p.background, e.bg) << c.what << ": " << e.name;
    }
  }
}

// The help viewer keeps a table of its own: its names, its defaults, a fixed background
// for single values.
TEST(ColourSection, OwnTableAndFixedSingleBackground) {
  // The last argument replaces NORMAL's background for single values: PICKLIST CURSOR=12 gets 1,
  // although NORMAL=7,0 stands before it. DIRECTORY is not in this table and is not added to it.
  ColourTable t{{{"NORMAL", 3, 1}, {"PICKLIST CURSOR", 15, 0}}};
  ApplyColourSection(t, "[Colours]\nNORMAL=7,0\nPICKLIST CURSOR=12\nDIRECTORY=1,1\n", "Colours",
                     int16_t{1});
  Pair p = Lookup(t, "PICKLIST CURSOR");
  EXPECT_EQ(p.foreground, 12);
  EXPECT_EQ(p.background, 1);
  EXPECT_EQ(t.entries.size(), 2u);
}
