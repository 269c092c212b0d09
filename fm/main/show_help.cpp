#include "fm/main/show_help.h"

#include "common/child_command.h"
#include "common/command_line.h"
#include "common/dos_services.h"
#include "common/names.h"
#include "common/windows.h"
#include "fm/main/commands.h"
#include "fm/panes/pane.h"

namespace {

constexpr std::string_view kScreenFile = "NX4HELP.TMP";

// The command line that starts the viewer on a topic.
std::string HelpCommandLine(std::string_view topic) {
  std::string line = HomeDir() + "\\NX4HELP";
  if (!topic.empty()) line += " " + std::string(topic);
  // A file manager told to leave the mouse alone tells its viewer the same.
  if (CommandWordPresent("NOMOUSE")) line += " NOMOUSE";
  return line;
}

}  // namespace

void ShowHelp(std::string_view topic) {
  if (!FileExists(HomeDir() + "\\NX4HELP.EXE")) {
    ShowPaneMessage("Help program NX4HELP.EXE not found!", gPanes.current);
    return;
  }
  // NOSHELL runs no child program; the user is told why no help comes.
  if (CommandWordPresent("NOSHELL")) {
    ShowPaneMessage("NOSHELL is on the command line: the help program is not run", gPanes.current);
    return;
  }
  SaveScreenFile(kScreenFile);
  MessageBox("Loading help program, please wait...", 2);
  const int code = RunChildCommand(HelpCommandLine(topic));
  LoadScreenFile(kScreenFile, 1);
  if (code < 0) ShowPaneMessage("The help program NX4HELP.EXE could not be started", gPanes.current);
}

void ShowHelpKey(LoopState&, const std::string&) { ShowHelp(""); }
