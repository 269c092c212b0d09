// Running entries and typed commands: ENTER on a file or a directory (RunFile), the
// command line of X, ALT+X, H and CTRL+X, and the configuration program of ALT+C. A
// command runs outside the program, through the relaunch loop.
#include <optional>
#include <string>
#include <string_view>

#include "common/dos_services.h"
#include "common/line_edit.h"
#include "common/names.h"
#include "common/text_helpers.h"
#include "common/windows.h"
#include "fm/config/pick_lists.h"
#include "fm/fileops/error_box.h"
#include "fm/main/commands.h"
#include "fm/main/expand_command.h"
#include "fm/main/loop_helpers.h"
#include "fm/main/relaunch.h"
#include "fm/menu/associations.h"
#include "fm/screen/command_help.h"

void RunFile(LoopState& loop, std::string_view key) {
  Pane& pane = CurrentPane();
  const int n = gPanes.current;
  const std::optional<FileEntry> entry = pane.cursor > 0 ? EntryAt(n, pane.cursor) : std::nullopt;
  if (key != "ENTER" || (entry && IsDirectoryEntry(*entry))) {
    std::string name = entry ? UpperName(*entry) : "";
    if (key == "SHIFT+HOME") name.clear();
    std::string d = pane.directory;
    while (d.size() > 2 && d.back() == '\\') d.pop_back();
    // The root of a drive the host gave to a deep directory has the rest of the tree above.
    const std::string substituted = d.size() == 2 ? SubstitutedName(d) : "";
    if (key == "ESC") name = d.size() == 2 && substituted.empty() ? "." : "<UP-DIR>";
    std::string back, target;
    if (name == "<UP-DIR>" && d.size() == 2) {
      back = substituted;
      target = d + "\\..";
    } else if (name == "<UP-DIR>") {
      back = LastComponent(d);
      target = DirPart(d);
    } else {
      target = d + "\\" + name;
    }
    if (key == "CTRL+HOME") {
      target = DriveOf(d) + "\\";
      back.clear();
    }
    const std::string shown = target;
    if (const int error = EnterDirectory(target)) {
      ErrorBox("MAIN", "RunFile", "Error changing directory to " + shown, error, "");
    }
    pane.directory = DosCurrentDirectory();
    ReadPane(n);
    pane.cursor = 1;
    if (!back.empty()) CursorToName(n, back);
    RedrawBoth(loop);
    return;
  }
  if (!entry) return;
  const std::string name = UpperName(*entry);
  // A program by its whole extension: FOO.C is no FOO.COM.
  const std::string ext = TrimRight(ExtOf(name));
  const bool program = ext == "BAT" || ext == "COM" || ext == "EXE";
  const std::string association = AssociationOf("." + ext);
  if (program || !association.empty()) {
    // The name is run as it stands: never read as a template ("%PATH%.BAT").
    Run(association.empty() ? CommandLiteral(name, false) : association);
    return;
  }
  std::string command = CommandLiteral(name, false);
  for (;;) {
    std::string answerKey;
    command = InputBox("Enter command to execute", command, 120, answerKey, "", "Press UP arrow for history");
    if (answerKey == "UP") {
      command = PickHistory();
      continue;
    }
    if (answerKey == "ESC" || command.empty()) break;
    AddHistory(command);
    Run(command);
    break;
  }
  RedrawBoth(loop);
}

// The command line of X, ALT+X, H and CTRL+X, with the history on UP (and at once for H).
void Execute(LoopState& loop, const std::string& pressed) {
  std::string key = pressed;
  std::string command;
  const std::optional<FileEntry> entry = EntryUnderCursor();
  if ((key == "X" || key == "CTRL+X") && entry && !IsDirectoryEntry(*entry)) command = UpperName(*entry);
  if (key == "CTRL+X") {
    const std::string before = CurrentPane().directory;
    gPanes.current = 1 - gPanes.current;
    EnterDirectory(CurrentPane().directory);
    command = before + "\\" + command;
  }
  // The name offered is text of the command line, not a template ("%PATH%.BAT").
  command = CommandLiteral(command, false);
  for (;;) {
    if (key != "H") {
      SaveScreen(3);
      ShowParameterHelp(entry && !IsDirectoryEntry(*entry) ? UpperName(*entry) : "", CurrentPane().directory,
                        OtherPane().directory);
      command = InputBox("Enter command to execute", command, 120, key, "", "Press UP arrow for history");
      RestoreScreen(3);
      if (key == "ESC") {
        RedrawBoth(loop);
        return;
      }
    }
    if (key != "UP" && key != "H") break;
    command = PickHistory();
    key.clear();
  }
  AddHistory(command);
  Run(command);
  RedrawBoth(loop);
}

// The configuration program fills the screen and leaves nothing on it to read: no pause
// after it, whatever "Pause After Execution" says.
void RunConfiguration(LoopState&, const std::string&) {
  if (!FileExists(HomeDir() + "\\INSTALL.EXE")) {
    ShowPaneMessage("Configuration program INSTALL.EXE not found!", gPanes.current);
    return;
  }
  RunOutside(CommandLiteral(HomeDir() + "\\INSTALL.EXE", false), "", OtherPane().directory, AfterRun::NoPause);
}
