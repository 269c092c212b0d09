// The colour section read from the configuration file at start-up.
#include <gtest/gtest.h>


#include "common/colours.h"
#include "common/command_line.h"
#include "common/text_screen.h"
#include "tests/support/drive_c.h"

namespace {

class LoadColoursFile : public nxtest::DriveCTest {
 protected:
  void TearDown() override {
    nxtest::DriveCTest::TearDown();
    SetCommandLine("");
    SetDefaultColours();
  }
  std::pair<int, int> Colour(const char* name) {
    int fg = -100, bg = -100;
    GetColour(name, fg, bg);
    return {fg, bg};
  }
};

}  // namespace

TEST_F(LoadColoursFile, SectionOverridesDefaults) {
  struct Case {
    const char* commandLine;
    bool withFile;
    std::pair<int, int> normal, tagged;
  } cases[] = {
      {"RUN", true, {15, 0}, {14, 0}},
      {"RUN NOCOLOUR", true, {3, 1}, {15, 4}},
      {"RUN", false, {3, 1}, {15, 4}},
  };
  for (const Case& c : cases) {
    std::remove(t.path("NX4.CFG").c_str());
    if (c.withFile) t.write("NX4.CFG", "[General]\r\nKeep Log=0\r\n[COLOURS]\r\nNORMAL=15,0\r\nTAGGED=14\r\n");
    SetCommandLine(c.commandLine);
    LoadColours();
    EXPECT_EQ(Colour("NORMAL"), c.normal) << c.commandLine << c.withFile;
    EXPECT_EQ(Colour("TAGGED"), c.tagged) << c.commandLine << c.withFile;
    EXPECT_EQ(Colour("CURSOR"), std::make_pair(0, 7));
  }
}

// A second load starts again from the defaults.
TEST_F(LoadColoursFile, ReloadForgetsEarlierValues) {
  t.write("NX4.CFG", "[COLOURS]\r\nHIDDEN=1,2\r\n");
  LoadColours();
  EXPECT_EQ(Colour("HIDDEN"), std::make_pair(1, 2));
  t.write("NX4.CFG", "[COLOURS]\r\n");
  LoadColours();
  EXPECT_EQ(Colour("HIDDEN"), std::make_pair(14, 1));
}

// A negative component leaves the colour that is current: a CURSOR of -1,2 keeps the
// HIDDEN yellow of the row being drawn and changes only the background to green.
TEST_F(LoadColoursFile, NegativeComponentKeepsTheCurrentColour) {
  t.write("NX4.CFG", "[COLOURS]\r\nCURSOR=-1,2\r\nTAGGED=5,-1\r\n");
  LoadColours();
  struct Case {
    const char* first;
    const char* second;
    int attribute;
  } cases[] = {
      {"HIDDEN", "CURSOR", 0x2E},   // yellow on green
      {"NORMAL", "CURSOR", 0x23},   // cyan on green
      {"CURSOR", "TAGGED", 0x25},   // magenta on the green kept
      {"NORMAL", "Normal", 0x13},   // a name not in the table changes nothing
  };
  for (const Case& c : cases) {
    SetTextColours(7, 0);
    SetColour(c.first);
    SetColour(c.second);
    PrintAt(2, 2, "X");
    EXPECT_EQ(ScreenAttributeAt(2, 2), c.attribute) << c.first << " then " << c.second;
  }
}
