// The user menu: ten pages of 26 items, each a title, a directory and a command
// template. Choosing an item runs its command through the relaunch loop, and the menu
// opens again on the same item when the program comes back ("Run From"). A supervisor
// password (setting "Password" of "General") locks editing the menu, assigning hot
// keys and leaving it; pages 2-10 can carry their own password, asked for whenever a
// page is shown, its item run by a hot key or named by "%I".
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "fm/menu/menu_file.h"

// What the menu asks of the main loop.
struct MenuActions {
  // Makes an item's directory current; false when that failed (and nothing changed).
  std::function<bool(const std::string& directory)> enterDirectory;
  // Runs a command template through the relaunch loop; returns only when nothing was
  // left to run.
  std::function<void(const std::string& command)> run;
};

// Runs the menu until the user leaves it; returns "ESC" (back to the panes) or "ALT+Q"
// (leave the program). The caller gives it the 25-row screen.
std::string RunMenu(const MenuActions& actions);

// The page list "[ SELECT PAGE ]" (a page with a password is marked " *"); the page
// chosen, or `current` when cancelled.
int SelectPage(int current);

// The page list as SelectPage shows it; 0 when cancelled.
int PickPage(int current);

// Edits the item in record `record`: 1 when saved with F10, 0 when cancelled.
int EditItem(int record);

// ALT+M in the panes: puts the program `fileName` of `directory` into the first free
// item of a page the user chooses, then edits it. The supervisor password, when one
// is set, is asked first: the menu is changed.
void AddToMenu(std::string_view directory, std::string_view fileName, std::string_view title);

// Mode 1 saves the item of `record` to "\NX4MENU.SAV" on a floppy drive, mode 0 loads
// one from there into it.
void MenuItemExchange(int mode, int record);

// Writes a record of the menu file; a failure is reported in an error box. True when
// written.
bool SaveMenuRecord(int record, const MenuRecord& item);

// True when no supervisor password is set or the user typed it.
bool CheckSupervisor(std::string_view prompt);

// Whether page 1-10 may be used: true when it has no password (or no supervisor
// password is set, which switches page passwords off), else the user is asked for the
// page's password (the supervisor password opens every page too).
bool OpenPage(int page);
