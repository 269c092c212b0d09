#include "fm/main/start_up.h"

#include <cstdio>
#include <string>

#include "common/command_line.h"
#include "common/colours.h"
#include "common/config.h"
#include "common/device_services.h"
#include "common/dir_walk.h"
#include "common/dos_services.h"
#include "common/error_text.h"
#include "common/keyboard.h"
#include "common/mouse.h"
#include "common/names.h"
#include "common/text_screen.h"
#include "common/windows.h"
#include "fm/fileops/activity_log.h"
#include "fm/main/leave.h"
#include "fm/main/main_loop.h"
#include "fm/main/relaunch.h"
#include "fm/menu/associations.h"

namespace {

std::string WaitKeyName() { return GetKey(-1).name; }

// One start-up step: its label, then what it reports on the same line.
template <typename Step>
void RunStep(const char* label, Step step) {
  PrintText(label);
  PrintLine(step());
}

}  // namespace

void ShowStartUpPictures() {
  ListEntries(HomeDir() + "\\*.PIC", 247, [](const FindRecord& record) {
    if (LoadScreenFile(FoundName(record), 0) == 0) WaitKeyName();
    return true;
  });
}

int RunProgram() {
  const bool set = CommandWordPresent("SET");
  const bool run = CommandWordPresent("RUN");
  if (!set && !run) {
    // The install run: the batch file in its idle form and the hint how to start.
    WriteRelaunchBatch("");
    std::printf("%s\n\nType NX to run NXFM\n", kBanner);
    return 0;
  }
  if (!StartDevices()) return 1;
  SetTextColours(7, 0);
  // A viewer or editor that ran has shown what there was: no pause after it.
  const bool noPause = set && TakeNoPauseMark();
  if (set && !noPause && ConfigNumber(ConfigGet("Pause After Execution", "General")) == 1) {
    // The output of the command that just ran stays in view until a key.
    ShowDosScreen("*any key*");
  }
  SetScreenRows(25);
  ClearScreen();
  PrintLine(kBanner);
  PrintLine("");
  RunStep("InitMouse......", [] { return InitMouse(); });
  RunStep("InitDisplay....", [] {
    LoadAssociationList();
    return std::string("OK");
  });
  RunStep("InitKeyboard...", [] { return InitKeyboard(); });
  RunStep("InitUtils......", [] {
    InitUtils();
    return std::string("OK");
  });
  RunStep("LoadColours....", [] {
    LoadColours();
    return std::string("OK");
  });
  // From here on a crash leaves the idle form: the next NX starts afresh.
  RunStep("Reset..........", [] {
    // Without the batch file no command can run: the user is told here, not later.
    const int error = WriteRelaunchBatch("");
    return error ? "cannot write " + HomeDir() + "\\NX.BAT: " + ErrorText(error) : std::string("OK");
  });
  if (!CanWriteInto(HomeDir())) {
    // The files the sessions share live there: the user hears now, not at the first save.
    PrintLine("");
    PrintLine(HomeDir() + " cannot be written:");
    PrintLine("changed settings (NX4.CFG), the user menu, hot keys, tree files and the");
    PrintLine("activity log are not saved. Everything else works.");
    PrintLine("*any key*");
    WaitKeyName();
  }
  if (CommandWordPresent("DEMO")) {
    PrintLine("*any key*");
    WaitKeyName();
  }
  MainLoop();
  Shutdown();
}
