// The screen saver: the pieces of its command setting, the three effects of the
// animation step by step, and the saver as GetKey runs it on the scripted terminal
// (the screen back byte for byte, the ending key or click consumed, the pointer moved).
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "common/device_services.h"
#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/text_screen.h"
#include "fm/screen/screen_saver.h"
#include "tests/support/scripted_screen.h"

namespace {

TEST(ScreenSaver, CommandSettingPieces) {
  struct Case {
    const char* setting;
    const char* home;
    std::vector<SaverStep> steps;
  };
  const std::vector<Case> cases = {
      {"", "C:\\NX4", {{true, ""}}},
      {"INTERNAL", "C:\\NX4", {{true, ""}}},
      // "INTERNAL" is exact; "%SAVER" takes any letter case.
      {"internal", "C:\\NX4", {{false, "internal"}}},
      {"%saver;C:\\BIN\\STARS.EXE /F", "C:\\NX4", {{true, ""}, {false, "C:\\BIN\\STARS.EXE /F"}}},
      {"A.EXE; %SAVER ;INTERNAL", "C:\\NX4", {{false, "A.EXE"}, {true, ""}, {true, ""}}},
      // Only the first "%Q"; the home directory gets one "\" behind it, never two.
      {"%QBLANK.EXE %Q", "C:\\NX4", {{false, "C:\\NX4\\BLANK.EXE %Q"}}},
      {"%qBLANK.EXE", "C:\\", {{false, "C:\\BLANK.EXE"}}},
      // A "%%" is a plain "%": the "%Q" behind it is no parameter, the next one is.
      {"ECHO 100%%Q > %QLOG.TXT", "C:\\NX4", {{false, "ECHO 100%%Q > C:\\NX4\\LOG.TXT"}}},
      // The home directory goes in as literal text: its "%" stays a "%".
      {"%QX.EXE", "C:\\A%1", {{false, "C:\\A%%1\\X.EXE"}}},
      // Empty pieces run nothing; a ";" between quotes belongs to its command.
      {"A.EXE;;\"B;C.EXE\"", "C:\\NX4", {{false, "A.EXE"}, {false, "\"B;C.EXE\""}}},
  };
  for (const Case& c : cases) {
    const std::vector<SaverStep> got = SaverSteps(c.setting, c.home);
    ASSERT_EQ(got.size(), c.steps.size()) << c.setting;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].internal, c.steps[i].internal) << c.setting << " piece " << i;
      EXPECT_EQ(got[i].command, c.steps[i].command) << c.setting << " piece " << i;
    }
  }
}

// A screen to draw on, and random fractions from a list (the last one repeated).
class Animation : public ::testing::Test {
 protected:
  void SetUp() override { screen.Start("\"x\"\n"); }
  std::function<double()> Fractions(std::vector<double> values) {
    auto left = std::make_shared<std::deque<double>>(values.begin(), values.end());
    return [left] {
      const double v = left->front();
      if (left->size() > 1) left->pop_front();
      return v;
    };
  }
  // How many cells of the screen are not blank.
  static int NonBlankCells() {
    int n = 0;
    for (int r = 1; r <= ScreenRows(); ++r)
      for (int c = 1; c <= 80; ++c)
        if (ScreenCharAt(r, c) != ' ') ++n;
    return n;
  }
  nxtest::ScriptedScreen screen;
};

TEST_F(Animation, RovingClockMovesOncePerSecondWithinTheScreen) {
  for (int rows : {25, 50}) {
    SetScreenRows(rows);
    // Row, column, colour: the largest values the ranges allow.
    SaverAnimation clock(SaverAnimation::Effect::RovingClock, Fractions({0.9999}));
    PrintAt(3, 3, "old");
    clock.Step(0.0, "10:07:59");
    const int row = rows - 1;
    EXPECT_EQ(nxtest::ScreenText(row, 35, 50), "NX4 V3.74  10:07") << rows;
    EXPECT_EQ(ScreenAttributeAt(row, 35), 14);
    EXPECT_EQ(NonBlankCells(), 13) << "the screen is cleared first";
    // The same second draws nothing new.
    PrintAt(1, 1, "z");
    clock.Step(0.5, "10:07:59");
    EXPECT_EQ(ScreenCharAt(1, 1), 'z');
    clock.Step(1.0, "10:08:00");
    EXPECT_EQ(ScreenCharAt(1, 1), ' ');
    EXPECT_EQ(nxtest::ScreenText(row, 35, 50), "NX4 V3.74  10:08");
    EXPECT_EQ(ScreenAttributeAt(rows, 1), 0x07);
  }
}

TEST_F(Animation, RisingLettersClimbTwoRowsASecond) {
  for (int rows : {25, 50}) {
    SetScreenRows(rows);
    SaverAnimation letters(SaverAnimation::Effect::RisingLetters, Fractions({0.0}));
    letters.Step(0.0, "10:00:00");
    // Written on the row above the bottom one, then the screen goes up two rows.
    EXPECT_EQ(nxtest::ScreenText(rows - 3, 1, 3), "NX4") << rows;
    EXPECT_EQ(ScreenAttributeAt(rows - 3, 2), 1);
    EXPECT_EQ(nxtest::ScreenText(1, 1, 8), "10:00:00");
    letters.Step(0.3, "10:00:00");
    EXPECT_EQ(nxtest::ScreenText(rows - 5, 1, 3), "   ");
    letters.Step(1.0, "10:00:01");
    EXPECT_EQ(nxtest::ScreenText(rows - 5, 1, 3), "NX4");
    EXPECT_EQ(nxtest::ScreenText(rows - 3, 1, 3), "NX4");
    // The time of the second before has gone over the top.
    EXPECT_EQ(nxtest::ScreenText(1, 1, 8), "10:00:01");
    EXPECT_EQ(NonBlankCells(), 3 + 3 + 8);
  }
}

TEST_F(Animation, MarqueeRunsItsTextAcrossOneRowAndStartsAgain) {
  const std::string full = MarqueeFullText();
  ASSERT_EQ(full.size(), 80u + 79u + 80u + 1u);
  EXPECT_EQ(full.substr(80, 79).find("V3.74"), 5u);
  // A colour of 2, a row of 5 at first; then colour 14 and row 22 (the last the range
  // allows on 25 rows).
  SaverAnimation marquee(SaverAnimation::Effect::Marquee, Fractions({0.1, 0.2, 0.9999}));
  EXPECT_EQ(marquee.MarqueeRow(), 5);
  marquee.Step(0.0, "10:00:00");
  EXPECT_EQ(nxtest::ScreenText(5, 1, 80), full.substr(1, 80));
  EXPECT_EQ(ScreenAttributeAt(5, 1), 2);
  // Not before a tenth of a second has passed.
  marquee.Step(0.1, "10:00:00");
  EXPECT_EQ(marquee.MarqueeText(), full.substr(1));
  double t = 0.0;
  for (size_t n = 2; n < full.size() - 1; ++n) marquee.Step(t += 0.11, "10:00:00");
  EXPECT_EQ(marquee.MarqueeText(), full.substr(full.size() - 2));
  EXPECT_EQ(nxtest::ScreenText(5, 1, 2), ". ");
  // Only the blank left: the full text again, on a cleared screen, a new row and colour.
  marquee.Step(t += 0.11, "10:00:00");
  EXPECT_EQ(marquee.MarqueeText(), full);
  EXPECT_EQ(marquee.MarqueeRow(), 22);
  EXPECT_EQ(nxtest::ScreenText(5, 1, 2), "  ");
  EXPECT_EQ(nxtest::ScreenText(22, 1, 80), std::string(80, '.'));
  EXPECT_EQ(ScreenAttributeAt(22, 1), 14);
}

// A screen with something in every row, in several colours.
void FillScreen() {
  for (int r = 1; r <= ScreenRows(); ++r) {
    SetTextColours(r % 16, (r / 3) % 8);
    PrintAt(r, 1, "row " + std::to_string(r) + std::string(70, static_cast<char>('a' + r % 26)));
  }
  SetTextColours(7, 0);
}

class Saver : public ::testing::Test {
 protected:
  // Runs one GetKey (no clock) with the saver after 2 idle seconds.
  KeyPress Wait(const std::string& keys, int rows, int idleTime = 2) {
    screen.Start(keys);
    Keyboard().saverIdleTime = idleTime;
    InstallScreenSaver();
    SetScreenRows(rows);
    FillScreen();
    before = ReadVideoMemory(0, rows * 160);
    return GetKey(-1);
  }
  nxtest::ScriptedScreen screen;
  std::vector<uint8_t> before;
};

TEST_F(Saver, ScreenComesBackWholeAndTheEndingKeyIsConsumed) {
  for (int rows : {25, 50}) {
    const KeyPress press = Wait("wait 5\nsnap during\n\"x\"\n\"k\"\n", rows);
    EXPECT_EQ(press.name, "K") << rows;
    EXPECT_EQ(ReadVideoMemory(0, rows * 160), before) << rows;
    EXPECT_FALSE(FileExists("C:\\SCRNSAVE.TMP"));
    const auto frames = screen.Frames();
    ASSERT_EQ(frames.size(), 4u);
    // Before the wait the screen; while the saver runs none of it.
    EXPECT_TRUE(frames[0].Holds("row 1bbbb"));
    for (const auto& frame : {frames[1], frames[2]}) {
      EXPECT_FALSE(frame.Holds("row ")) << frame.label;
      EXPECT_EQ(static_cast<int>(frame.cells.size()), rows);
    }
    EXPECT_EQ(frames[3].cells, frames[0].cells) << rows;
    EXPECT_EQ(frames[3].attributes, frames[0].attributes) << rows;
    int x = 0, y = 0;
    MousePosition(x, y);
    EXPECT_EQ(x, 312);
    EXPECT_EQ(y, 80);
  }
}

TEST_F(Saver, NotBeforeTheIdleTime) {
  const KeyPress press = Wait("wait 2\nsnap early\n\"k\"\n", 25, 3);
  EXPECT_EQ(press.name, "K");
  const auto frames = screen.Frames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[1].cells, frames[0].cells);
}

TEST_F(Saver, EndsOnAnyKeyOrMouseEventAndHandsNothingOn) {
  for (const char* ending : {"F11", "ESC", "move 3 3", "click 5 5", "click 5 5 right", "wheel 5 5 down", "hold SHIFT"}) {
    const KeyPress press = Wait(std::string("wait 5\n") + ending + "\n\"k\"\n", 25);
    EXPECT_EQ(press.name.substr(press.name.size() - 1), "K") << ending;
    EXPECT_EQ(press.mouseButton, 0) << ending;
    EXPECT_EQ(press.wheel, 0) << ending;
    EXPECT_EQ(ReadVideoMemory(0, 25 * 160), before) << ending;
    // The saver ended at the step named, not at the key behind it.
    const auto frames = screen.Frames();
    ASSERT_EQ(frames.size(), 3u) << ending;
    EXPECT_FALSE(frames[1].Holds("row ")) << ending;
  }
}

TEST_F(Saver, HotCornerClickStartsItAndIsNoClickAfterwards) {
  // Time 0: only the corner starts the saver, however long the wait.
  const KeyPress press = Wait("wait 30\nsnap idle\nclick 79 0\n\"k\"\n\"j\"\n", 25, 0);
  EXPECT_EQ(press.name, "J");
  EXPECT_EQ(press.mouseButton, 0);
  EXPECT_EQ(press.mouseColumn, 39);
  EXPECT_EQ(press.mouseRow, 10);
  const auto frames = screen.Frames();
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_EQ(frames[1].cells, frames[0].cells) << "no saver after 30 idle seconds";
  EXPECT_FALSE(frames[3].Holds("row ")) << "the saver before \"k\"";
  EXPECT_EQ(frames[4].cells, frames[0].cells);
}

TEST_F(Saver, APasteThatEndsItGoesWhole) {
  // The first character ends the saver; none of the paste reaches the program.
  const KeyPress press = Wait("wait 5\npaste \"abc\"\n\"k\"\n", 25);
  EXPECT_EQ(press.name, "K");
}

}  // namespace
