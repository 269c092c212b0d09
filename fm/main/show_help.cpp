#include "fm/main/show_help.h"

#include "common/child_command.h"
#include "common/command_line.h"
#include "common/device_services.h"
#include "common/dos_services.h"
#include "common/mouse.h"
#include "common/names.h"
#include "common/windows.h"
#include "fm/main/commands.h"

namespace {

constexpr std::string_view kScreenFile = "NX4HELP.TMP";

// A message that stays for some seconds (a key ends it sooner), then the screen as it
// was.
void TimedMessage(std::string_view text, double seconds) {
  MessageBox(text, 2);
  const double start = MonotonicSeconds();
  while (MonotonicSeconds() - start < seconds) {
    const PolledInput in = PollInput(MouseButtons() > 0);
    if (in.scan > 0 || in.character != 0) break;
    WaitForInput(20);
  }
  DiscardKeyboardBuffer();
  RestoreScreen(1);
}

}  // namespace

std::string HelpCommandLine(std::string_view topic) {
  std::string line = HomeDir() + "\\NX4HELP";
  if (!topic.empty()) line += " " + std::string(topic);
  // A file manager told to leave the mouse alone tells its viewer the same.
  if (CommandWordPresent("NOMOUSE")) line += " NOMOUSE";
  return line;
}

void ShowHelp(std::string_view topic) {
  if (!FileExists(HomeDir() + "\\NX4HELP.EXE")) {
    TimedMessage("Help program NX4HELP.EXE not found!", 3);
    return;
  }
  // NOSHELL runs no child program; the user is told why no help comes.
  if (CommandWordPresent("NOSHELL")) {
    TimedMessage("NOSHELL is on the command line: the help program is not run", 3);
    return;
  }
  SaveScreenFile(kScreenFile);
  MessageBox("Loading help program, please wait...", 2);
  const int code = RunChildCommand(HelpCommandLine(topic));
  LoadScreenFile(kScreenFile, 1);
  if (code < 0) TimedMessage("The help program NX4HELP.EXE could not be started", 3);
}

void ShowHelpKey(LoopState&, const std::string&) { ShowHelp(""); }
