// A stand-in for the main loop until the panes exist: one screen that names the
// current directory, ENTER hands a fixed command to RunOutside (so the relaunch loop
// runs end to end), R hands it a command that does nothing (the round trip alone), B
// shows the DOS screen, ALT+Q quits through the real shutdown.
#include "fm/main/main_loop.h"

#include <string>

#include "common/command_line.h"
#include "common/device_services.h"
#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/text_screen.h"
#include "common/windows.h"
#include "fm/main/relaunch.h"
#include "fm/main/start_up.h"

namespace {

// Shows where a command runs, and that a host program starts there too.
constexpr const char* kFixedCommand = "ECHO Ran in %D%P;pwd";

std::string CurrentDirectory() { return CurrentDrive() + ":" + CurrentDirOf(CurrentDrive()); }

void Draw() {
  SetTextColours(7, 1);
  ClearScreen();
  Box(10, 6, 70, 16, 15, 1, 0);
  PrintAt(7, 34, " NXFM V3.74 ");
  PrintAt(9, 13, "Directory: " + CurrentDirectory());
  PrintAt(11, 13, std::string("ENTER   run \"") + kFixedCommand + "\" here");
  PrintAt(12, 13, "R       run nothing (REM) and come back");
  PrintAt(13, 13, "B       show the DOS screen");
  PrintAt(14, 13, "ALT+Q   quit");
}

}  // namespace

void MainLoop() {
  if (CommandWordPresent("RUN")) ShowStartUpPictures();
  for (;;) {
    Draw();
    int column = 0, row = 0, button = 0;
    std::string key;
    GetKey(column, row, button, key, -1);
    if (key == "ALT+Q") return;
    if (key == "ENTER") RunOutside(kFixedCommand, "", CurrentDirectory());
    if (key == "R") RunOutside("REM", "", CurrentDirectory());
    if (key == "B") ShowDosScreen("");
  }
}
