// The colour section read from the configuration file at start-up.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/colours.h"
#include "common/command_line.h"
#include "common/dos_services.h"
#include "tests/support/temp_tree.h"

namespace {

class LoadColoursFile : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("NX_DRIVES", ("C=" + t.root()).c_str(), 1);
    unsetenv("NX_SESSION");
    StartServices();
  }
  void TearDown() override {
    unsetenv("NX_DRIVES");
    SetCommandLine("");
    SetDefaultColours();
  }
  std::pair<int, int> Colour(const char* name) {
    int fg = -100, bg = -100;
    GetColour(name, fg, bg);
    return {fg, bg};
  }
  nxtest::TempTree t;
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
