// A small screen program for the tmux test (tests/host/term/tmux_test.sh) to drive as a
// person would. It runs only when NX_TERM_DEMO is set: windows with shadows, a message
// box, slots saved and restored, and the name of every key typed.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/device_services.h"
#include "common/keyboard.h"
#include "common/mouse.h"
#include "common/text_screen.h"
#include "common/windows.h"

extern "C" char** environ;

namespace {

void DrawBackground() {
  SetTextColours(3, 1);
  ClearScreen();
  PrintAt(1, 1, "Terminal demo: M message, S save slot 4, R restore slot 4, W window, B DOS screen, ALT+Q");
  Box(5, 4, 30, 8, 15, 1, 0);
  PrintAt(5, 6, "Left window");
  Box(45, 4, 75, 10, 0, 3, 25);
  SetTextColours(0, 3);
  PrintAt(5, 47, "Right window, growing");
}

TEST(TermDemo, Interactive) {
  if (!std::getenv("NX_TERM_DEMO")) GTEST_SKIP() << "run by the tmux test";
  ASSERT_TRUE(StartDevices());
  InitMouse();
  Keyboard().enhancedKeyboard = 1;
  DrawBackground();
  std::vector<std::string> names;
  for (;;) {
    const KeyPress press = GetKey(0);
    const std::string& name = press.name;
    if (name == "ALT+Q") break;
    if (name == "M") {
      MessageBox("A message box", -1);
      GetKey(0);
      RestoreScreen(1);
    } else if (name == "S") {
      SaveScreen(4);
    } else if (name == "R") {
      RestoreScreen(4);
    } else if (name == "W") {
      SaveScreen(1);
      DrawWindow(14, 20, 16, 60, 1, 14, 4, 0, -2, 15, "Label", 0, true);
    } else if (name == "CTRL+X") {
      // A child program with the terminal in its ordinary mode.
      SuspendDevices();
      pid_t child = 0;
      const char* argv[] = {"sleep", "20", nullptr};
      if (posix_spawnp(&child, "sleep", nullptr, nullptr, const_cast<char**>(argv), environ) == 0) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
      }
      ResumeDevices();
    } else if (name == "B") {
      ShowDosScreen("");
    } else if (name == "C") {
      DrawBackground();
    }
    names.push_back(name + (press.mouseButton ? " button " + std::to_string(press.mouseButton) + " at " +
                                                    std::to_string(press.mouseColumn) + "," +
                                                    std::to_string(press.mouseRow)
                                              : ""));
    if (names.size() > 8) names.erase(names.begin());
    SetTextColours(7, 0);
    for (size_t i = 0; i < names.size(); ++i) PrintAt(static_cast<int>(16 + i), 1, ("[" + names[i] + "]" + std::string(30, ' ')).substr(0, 30));
  }
  SetTextColours(7, 0);
  ClearScreen();
}

}  // namespace
