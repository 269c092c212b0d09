// GetKey through the scripted terminal: key names as a PC gives them, clicks, the
// clock, the help column, the full-screen peek, the screen saver's idle time.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/device_services.h"
#include "common/keyboard.h"
#include "common/mouse.h"
#include "common/text_screen.h"
#include "common/windows.h"
#include "host/term/key_script.h"
#include "host/term/term.h"
#include "host/term/term_state.h"
#include "tests/support/scripted_screen.h"

namespace {

std::string TempDir() {
  static std::string dir = [] {
    char name[] = "/tmp/nx_getkey_XXXXXX";
    return std::string(mkdtemp(name));
  }();
  return dir;
}

// Starts the scripted face on a fresh script.
void Script(const std::string& text) {
  term::Stop();
  std::string dir = TempDir();
  std::ofstream(dir + "/keys") << text;
  std::remove((dir + "/state").c_str());
  std::remove((dir + "/screen").c_str());
  setenv("NX_KEYS", (dir + "/keys").c_str(), 1);
  setenv("NX_SCREEN", (dir + "/screen").c_str(), 1);
  setenv("NX_KEYS_STATE", (dir + "/state").c_str(), 1);
  setenv("NX_CLOCK", "2026-12-22 10:00:00", 1);
  if (!StartDevices()) std::abort();  // a wait for keys would never end
  GetKeyHooks() = KeyboardHooks{};
  Keyboard() = KeyboardState{};
  MouseButtons() = 0;
}

struct Got {
  std::string name, character;
  int column = -1, row = -1, button = -1;
};

Got FromPress(const KeyPress& press) {
  return Got{press.name, press.typed, press.mouseColumn, press.mouseRow, press.mouseButton};
}

Got Key(int helpMode = 0) { return FromPress(GetKey(helpMode)); }

Got MainLoopKey(int helpMode = 0) { return FromPress(GetKeyInMainLoop(helpMode)); }

std::string Row(int row, int from, int to) {
  std::string s;
  for (int c = from; c <= to; ++c) s += static_cast<char>(ScreenCharAt(row, c));
  return s;
}

TEST(GetKey, KeyNamesAsOnAPc) {
  struct Case {
    const char* step;
    int enhanced;
    const char* name;
    char character;
  };
  std::vector<Case> cases = {
      {"\"a\"", 1, "A", 'a'},         {"SHIFT+A", 1, "SHIFT+A", 'A'},
      {"KP7", 1, "7", '7'},           {"HOME", 1, "HOME", static_cast<char>(0xE0)},
      {"KP.", 1, ".", '.'},           {"MIDDLE", 1, "MIDDLE", 0},
      {"KPENTER", 1, "ENTER", '\r'},  {"KPENTER", 0, "ENTER", '\r'},
      {"CTRL+KPENTER", 0, "CTRL+ENTER", '\n'}, {"CTRL+KPENTER", 1, "CTRL+", '\n'},
      {"DIVIDE", 1, "DIVIDE", '/'},   {"DIVIDE", 0, "/", '/'},
      {"ALT+DIVIDE", 1, "ALT+DIVIDE", 0}, {"SHIFT+TAB", 1, "SHIFT+TAB", 0},
      {"CTRL+TAB", 1, "CTRL+", 0},    {"ALT+TAB", 1, "ALT+", 0},
      {"CTRL+PGDN", 1, "CTRL+DOWN", static_cast<char>(0xE0)}, {"CTRL+PGUP", 1, "CTRL+PGUP", static_cast<char>(0xE0)},
      {"SHIFT+5", 1, "SHIFT+5", '%'}, {"SHIFT+=", 1, "SHIFT+=", '+'},
      {"CTRL+A", 1, "CTRL+A", 1},     {"ALT+F10", 1, "ALT+F10", 0},
      {"F11", 1, "F11", 0},           {"SHIFT+CTRL+LEFT", 1, "SHIFT+CTRL+LEFT", static_cast<char>(0xE0)},
      {"CTRL+ALT+E", 1, "CTRL+ALT+E", 0}, {"SHIFT+DEL", 1, "SHIFT+DEL", static_cast<char>(0xE0)},
      {"ALT+1", 1, "ALT+1", 0},       {"ALT+-", 1, "ALT+-", 0},
      {"PLUS", 1, "PLUS", '+'},       {"MINUS", 1, "MINUS", '-'},
      {"MULTIPLY", 1, "MULTIPLY", '*'}, {"ESC", 1, "ESC", 27},
  };
  std::string text;
  for (const auto& c : cases) text += std::string(c.step) + "\n";
  // F11 with the standard services never arrives: the next key comes instead.
  text += "F11\nF12\n\"x\"\n";
  Script(text);
  for (const auto& c : cases) {
    Keyboard().enhancedKeyboard = c.enhanced;
    Got g = Key();
    EXPECT_EQ(g.name, c.name) << c.step << " enhanced " << c.enhanced;
    EXPECT_EQ(g.character, std::string(1, c.character)) << c.step;
    EXPECT_EQ(g.button, 0);
  }
  Keyboard().enhancedKeyboard = 0;
  EXPECT_EQ(Key().name, "X");
}

TEST(GetKey, ClicksAndTheModifiersHeld) {
  Script("click 10 5\nclick 79 24 right\nclick 0 3 both\nhold CTRL\nclick 1 1\nhold SHIFT+CTRL\nclick 2 2\nrelease\n\"q\"\n");
  MouseReset();
  MouseButtons() = 2;
  Got g = Key();
  EXPECT_EQ(g.name, "NULL");
  EXPECT_EQ(g.button, 1);
  EXPECT_EQ(g.column, 10);
  EXPECT_EQ(g.row, 5);
  g = Key();
  EXPECT_EQ(g.button, 2);
  EXPECT_EQ(g.column, 79);
  EXPECT_EQ(g.row, 24);
  EXPECT_EQ(Key().button, 3);
  EXPECT_EQ(Key().name, "CTRL+");
  EXPECT_EQ(Key().name, "SHIFT+CTRL+");
  EXPECT_EQ(Key().name, "Q");
}

TEST(GetKey, NoMouseMeansNoButtons) {
  Script("click 10 5\n\"q\"\n");
  MouseButtons() = 0;
  Got g = Key();
  EXPECT_EQ(g.name, "Q");
  EXPECT_EQ(g.button, 0);
  EXPECT_EQ(g.column, 0);
}

TEST(GetKey, ClockInTheBottomLine) {
  Script("wait 0.1\n\"a\"\nwait 0.1\n\"b\"\n");
  SetScreenRows(25);
  SetTextColours(7, 0);
  ClearScreen();
  Key(-1);
  EXPECT_EQ(Row(25, 62, 79), std::string(18, ' '));
  Key(0);
  EXPECT_EQ(Row(25, 62, 69), "22/12/26");
  EXPECT_EQ(Row(25, 72, 79), "10:00:00");
  EXPECT_EQ(ScreenAttributeAt(25, 62), 7);
}

TEST(GetKey, HelpColumnFollowsTheShiftState) {
  Script("wait 0.1\nhold ALT\nrelease\nhold CTRL\nhold SHIFT+ALT\nrelease\n\"z\"\n");
  std::vector<HelpColumn> drawn;
  GetKeyHooks().drawHelpColumn = [&](HelpColumn c, int, int, int) { drawn.push_back(c); };
  EXPECT_EQ(Key(2).name, "Z");
  // Plain at the start of the wait, ALT, plain, CTRL, nothing for SHIFT with ALT, plain.
  EXPECT_EQ(drawn, (std::vector<HelpColumn>{HelpColumn::Plain, HelpColumn::Alt, HelpColumn::Plain,
                                           HelpColumn::Ctrl, HelpColumn::Plain}));
  drawn.clear();
  Script("\"z\"\n");
  GetKeyHooks().drawHelpColumn = [&](HelpColumn c, int, int, int) { drawn.push_back(c); };
  Key(0);
  EXPECT_TRUE(drawn.empty());
}

// SHIFT and CTRL held alone show the panes in the normal view; letting go brings the
// screen back. The peek keeps its own copy, so the slots of open dialogs survive.
TEST(GetKey, FullScreenPeekLeavesTheSlots) {
  Script("hold SHIFT+CTRL\nrelease\n\"k\"\nhold SHIFT+CTRL\nSHIFT+CTRL+C\n");
  SetTextColours(7, 0);
  ClearScreen();
  PrintAt(3, 3, "dialog slot");
  SaveScreen(3);
  ClearScreen();
  PrintAt(1, 1, "screen");
  int peeks = 0;
  GetKeyHooks().drawPanesNormal = [&] {
    ++peeks;
    PrintAt(1, 1, "panes!");
  };
  EXPECT_EQ(MainLoopKey(0).name, "K");
  EXPECT_EQ(peeks, 1);
  EXPECT_EQ(Row(1, 1, 6), "screen");
  // A key read during the peek ends the whole wait.
  EXPECT_EQ(MainLoopKey(0).name, "SHIFT+CTRL+C");
  EXPECT_EQ(peeks, 2);
  EXPECT_EQ(Row(1, 1, 6), "screen");
  ClearScreen();
  RestoreScreen(3);
  EXPECT_EQ(Row(3, 3, 13), "dialog slot");
  // A dialog's wait shows no peek.
  Script("hold SHIFT+CTRL\nrelease\n\"k\"\n");
  GetKeyHooks().drawPanesNormal = [&] { ++peeks; };
  EXPECT_EQ(Key(0).name, "K");
  EXPECT_EQ(peeks, 2);
}

TEST(GetKey, ScreenSaverAfterTheIdleTime) {
  Script("wait 4\n\"a\"\nwait 7\n\"b\"\nmove 79 0\n\"c\"\n");
  int saver = 0;
  GetKeyHooks().runScreenSaver = [&] { ++saver; };
  Keyboard().saverIdleTime = 5;
  Key();
  EXPECT_EQ(saver, 0);
  Key();
  EXPECT_EQ(saver, 1);
  // The hot corner starts it at once, with the mouse.
  MouseReset();
  MouseButtons() = 2;
  Keyboard().saverIdleTime = 0;
  Key();
  EXPECT_GE(saver, 2);
}

// Keys typed ahead stay queued, in order: a terminal sends a burst in one read.
TEST(GetKey, TypeAheadIsKept) {
  Script("F1\n");
  term::KeyEvent down;
  ASSERT_TRUE(term::KeyEventOfName("DOWN", down));
  for (int i = 0; i < 40; ++i) term::detail::QueueKey(down);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(Key().name, "DOWN") << i;
  EXPECT_EQ(Key().name, "F1");
}

// A paste reaches only the waits that take text, character by character and marked;
// every other wait drops it whole, so it answers no question and runs no command.
TEST(GetKey, PasteOnlyWhereTextIsTaken) {
  Script("paste \"a\\nB\"\nF2\npaste \"Yes\"\nF3\n");
  KeyPress p = GetTextKey(0);
  EXPECT_TRUE(p.pasted);
  EXPECT_EQ(p.typed, "a");
  p = GetTextKey(0);
  EXPECT_TRUE(p.pasted);
  EXPECT_EQ(p.typed, "B");  // the line break is gone
  p = GetTextKey(0);
  EXPECT_FALSE(p.pasted);
  EXPECT_EQ(p.name, "F2");
  EXPECT_EQ(Key().name, "F3");  // "Yes" was dropped
}

// The wheel ends only the main loop's wait; elsewhere its notches are dropped.
TEST(GetKey, WheelInTheMainLoopOnly) {
  Script("wheel 10 5 down\nF4\nwheel 50 7 up\n");
  MouseReset();
  MouseButtons() = 2;
  Got f4 = Key();
  EXPECT_EQ(f4.name, "F4");
  KeyPress w = GetKeyInMainLoop(0);
  EXPECT_EQ(w.wheel, -1);
  EXPECT_EQ(w.mouseColumn, 50);
  EXPECT_EQ(w.mouseRow, 7);
  EXPECT_EQ(w.mouseButton, 0);
}

TEST(GetKey, DemoScreenCapture) {
  Script("SHIFT+=\nSHIFT+=\n");
  SetCommandLine("RUN DEMO");
  std::string asked;
  GetKeyHooks().askDemoFileName = [&] { return std::string("NXTDEMO"); };
  SetTextColours(7, 0);
  ClearScreen();
  PrintAt(1, 1, "demo");
  EXPECT_EQ(Key().name, "NULL");
  std::ifstream picture;
  SetCommandLine("RUN");
  EXPECT_EQ(Key().name, "SHIFT+=");
}

TEST(Mouse, InitMouse) {
  SetCommandLine("RUN NOMOUSE");
  EXPECT_EQ(InitMouse(), "disabled");
  EXPECT_EQ(MouseButtons(), 0);
  SetCommandLine("RUN");
  EXPECT_EQ(InitMouse(), " 2 button");
  EXPECT_EQ(MouseButtons(), 2);
}

TEST(KeyNames, ScanCodeTable) {
  struct Case {
    int scan;
    const char* name;
  };
  for (const Case& c : std::vector<Case>{
           {1, "ESC"}, {2, "1"}, {11, "0"}, {12, "-"}, {13, "="}, {14, "BACKSPACE"}, {15, "TAB"},
           {16, "Q"}, {27, "]"}, {28, "ENTER"}, {29, ""}, {30, "A"}, {40, "'"}, {41, "`"},
           {42, ""}, {43, "\\"}, {53, "/"}, {54, ""}, {55, "MULTIPLY"}, {56, ""}, {57, "SPACE"},
           {58, ""}, {59, "F1"}, {68, "F10"}, {69, ""}, {70, ""}, {71, "HOME"}, {74, "MINUS"},
           {76, "MIDDLE"}, {78, "PLUS"}, {84, "F1"}, {93, "F10"}, {94, "F1"}, {104, "F1"},
           {113, "F10"}, {114, ""}, {118, "DOWN"}, {119, "HOME"}, {120, "1"}, {129, "0"},
           {130, "-"}, {131, "="}, {132, "PGUP"}, {133, "F11"}, {134, "F12"}, {140, "F12"},
           {141, "UP"}, {142, "MINUS"}, {143, "MIDDLE"}, {144, "PLUS"}, {147, "DEL"}, {148, ""},
           {150, ""}, {151, "HOME"}, {154, ""}, {156, ""}, {158, ""}, {161, "PGDN"},
           {163, "DEL"}, {164, "DIVIDE"}, {165, ""}, {224, ""}, {0, ""}}) {
    EXPECT_EQ(ScanKeyName(c.scan), c.name) << c.scan;
  }
}

}  // namespace

namespace {

// The screen dump a test reads: a frame before each step, labelled with the step.
TEST(ScriptedTerminal, ScreenDumpFrames) {
  nxtest::ScriptedScreen screen;
  screen.Start("\"ab\"\nsnap after b\nF5\n");
  SetTextColours(14, 1);
  ClearScreen();
  PrintAt(2, 3, "first \xC9\xCD");
  Key(-1);
  PrintAt(2, 3, "second");
  Key(-1);
  EXPECT_EQ(Key(-1).name, "F5");
  term::Stop();  // writes the exit frame, as a program's end does
  auto frames = screen.Frames();
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[0].label, "1 \"ab\"");
  EXPECT_EQ(frames[1].label, "2 snap after b");
  EXPECT_EQ(frames[2].label, "3 F5");
  EXPECT_EQ(frames[3].label, "exit");
  ASSERT_EQ(frames[0].cells.size(), 25u);
  EXPECT_EQ(frames[0].Text(2, 1, 10), "  first \u2554\u2550");
  EXPECT_TRUE(frames[2].Holds("second"));
  EXPECT_EQ(frames[0].Attribute(2, 3), 0x1E);
}

}  // namespace
