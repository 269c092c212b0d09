#include "fm/main/leave.h"

#include <cstdlib>

#include "common/dos_services.h"
#include "common/text_screen.h"
#include "fm/config/window_settings.h"
#include "fm/fileops/activity_log.h"
#include "fm/panes/tagging.h"

void BeforeRelaunch(std::string_view expandedCommand) {
  LogLine("Executed command " + std::string(expandedCommand));
  // The program comes back with SET to the same panes and tags.
  SaveTags();
  SaveWindowSettings();
}

void LeaveProgram() {
  SetTextColours(7, 0);
  ClearScreen();
  EndServices();
  std::exit(0);
}
