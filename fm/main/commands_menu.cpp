// The user menu from the panes: F10 opens it, the hot keys run its items, ALT+M adds
// the program under the cursor to it; and the menu at start-up.
#include <string>

#include "common/config.h"
#include "common/device_services.h"
#include "common/names.h"
#include "common/text_helpers.h"
#include "common/text_screen.h"
#include "common/windows.h"
#include "fm/main/commands.h"
#include "fm/main/loop_helpers.h"
#include "fm/menu/menu_file.h"
#include "fm/menu/run_menu.h"
#include "fm/panes/pane.h"

std::string OpenUserMenu(LoopState& loop) {
  const int lines = ScreenRows();
  if (lines != 25) SetScreenRows(25);
  const std::string key = RunMenu({.enterDirectory = [](const std::string& d) { return EnterWorkingDirectory(d); },
                                   .run = [](const std::string& command) { Run(command); }});
  if (key == "ALT+Q") {
    loop.quit = true;
    return key;
  }
  if (lines != 25) SetScreenRows(lines);
  RedrawBoth(loop);
  return key;
}

bool MenuAtStart(bool reentry) {
  bool open = ConfigNumber(ConfigGet("Auto Menu", "Menu")) == 1 || !ConfigGet("Password", "General").empty();
  const bool from = !ConfigGet("Run From", "General").empty();
  if (!from && reentry) open = false;
  return from || open;
}

void UserMenu(LoopState& loop, const std::string&) { OpenUserMenu(loop); }

void RunHotKey(LoopState& loop, const std::string& key) {
  const HotKeyItem item = FindHotKey(key);
  if (BlankText(item.command)) {
    ShowPaneMessage("No menu item has the hot key " + key, gPanes.current);
    return;
  }
  RedrawBoth(loop);
  if (!OpenPage(item.page)) {
    ShowPaneMessage("Wrong password: the item is not run", gPanes.current);
    return;
  }
  if (!item.directory.empty()) {
    loop.startDirectory = item.directory;
    // The command is meant for its own directory and never runs in another one.
    if (!EnterWorkingDirectory(item.directory)) {
      MessageBox("Directory does not exist!", gPanes.current);
      WaitForInput(2000);
      RestoreScreen(1);
      return;
    }
  }
  Run(item.command);
}

void AddProgramToMenu(LoopState& loop, const std::string&) {
  const std::optional<FileEntry> entry = EntryUnderCursor();
  if (!entry || IsDirectoryEntry(*entry)) {
    ShowPaneMessage("Only a file can be added to the menu", gPanes.current);
    return;
  }
  // A global list's entry names its own directory.
  const Pane& pane = CurrentPane();
  std::string directory = pane.source == "[GLOBAL]" ? TrimRight(entry->directory) : pane.directory;
  while (directory.size() > 3 && directory.back() == '\\') directory.pop_back();
  AddToMenu(directory, UpperName(*entry), "");
  RedrawBoth(loop);
}
