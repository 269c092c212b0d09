// The handlers of the main loop's dispatch table, by family; each file commands_*.cpp
// holds one family. A handler ends the cycle; it asks for both panes to be drawn again
// through the loop's previous pane and for a pane to be read again through its reread
// flag.
#pragma once

#include <string>
#include <string_view>

#include "fm/main/main_loop.h"

// Panes and cursor (commands_panes.cpp).
void SwapPanes(LoopState& loop, const std::string& key);          // SHIFT+TAB
void ScrollPane(LoopState& loop, const std::string& key);         // CTRL+DOWN, CTRL+UP
void SwitchPane(LoopState& loop, const std::string& key);         // TAB
void ChooseLeftOrRight(LoopState& loop, const std::string& key);  // LEFT, RIGHT
void CursorUpDown(LoopState& loop, const std::string& key);       // UP, DOWN
void CursorPageUpDown(LoopState& loop, const std::string& key);   // PGUP, PGDN
void CursorHomeEnd(LoopState& loop, const std::string& key);      // HOME, END
void ChangeDrive(LoopState& loop, const std::string& key);        // L, ALT+L, +, -, ALT++, ALT+-

// Entering and leaving directories, archive views and global lists (commands_enter.cpp).
void EnterEntry(LoopState& loop, const std::string& key);        // ENTER, CTRL+HOME, ESC, SHIFT+HOME
void OpenArchiveEntry(LoopState& loop, const std::string& key);  // O
void ToggleGlobalList(LoopState& loop, const std::string& key);  // CTRL+G

// The directory tree and the searches by name (commands_tree.cpp).
void ShowTreeNavigator(LoopState& loop, const std::string& key);  // Q
void GotoDirectory(LoopState& loop, const std::string& key);      // G
void RescanDriveTrees(LoopState& loop, const std::string& key);   // ALT+G

// Running entries and typed commands (commands_run.cpp).
// ENTER, CTRL+HOME, ESC and SHIFT+HOME on a directory pane.
void RunFile(LoopState& loop, std::string_view key);
void Execute(LoopState& loop, const std::string& key);           // X, ALT+X, H, CTRL+X
void RunConfiguration(LoopState& loop, const std::string& key);  // ALT+C

// Archives (commands_archive.cpp).
void ExtractFromArchive(LoopState& loop, const std::string& key);  // FROMARC+C, FROMARC+CTRL+C
void DeleteFromArchive(LoopState& loop, const std::string& key);   // FROMARC+D, FROMARC+DEL, FROMARC+CTRL+D
void AddToArchive(LoopState& loop, const std::string& key);        // TOARC+C, TOARC+CTRL+C
void MakeArchive(LoopState& loop, const std::string& key);         // CTRL+O

// File operations (commands_files.cpp).
void CopyMoveRename(LoopState& loop, const std::string& key);  // C, CTRL+C, M, CTRL+M, R, CTRL+R
void DeleteFiles(LoopState& loop, const std::string& key);     // D, DEL, CTRL+D, CTRL+DEL
void MakeDirectory(LoopState& loop, const std::string& key);   // INS
void PrintListing(LoopState& loop, const std::string& key);    // CTRL+P
void FileInformation(LoopState& loop, const std::string& key);  // A, CTRL+A

// Tagging (commands_tagging.cpp).
void NextTagged(LoopState& loop, const std::string& key);  // SPACE
void TagByKey(LoopState& loop, const std::string& key);    // T, SHIFT+DOWN/UP, ALT+R, CTRL+T...

// Tags set by comparing entries (commands_compare.cpp).
void ComparePanesCommand(LoopState& loop, const std::string& key);   // K
void TagDuplicatesCommand(LoopState& loop, const std::string& key);  // CTRL+K
// The catalogue program of "CAT Command" (catalogue.cpp).
void CatalogueCommand(LoopState& loop, const std::string& key);  // ALT+O
// The calculator (calculator.cpp).
void CalculatorCommand(LoopState& loop, const std::string& key);  // ALT+K

// Views and windows (commands_views.cpp).
void ToggleAttributes(LoopState& loop, const std::string& key);       // ALT+A
void ViewDosScreen(LoopState& loop, const std::string& key);          // B
void ToggleProgramFilespec(LoopState& loop, const std::string& key);  // ALT+D
void ChangeFilespec(LoopState& loop, const std::string& key);         // F, ALT+F
void ChangeInformationMode(LoopState& loop, const std::string& key);  // I, CTRL+I
void ToggleScreenLines(LoopState& loop, const std::string& key);      // CTRL+N
void ChooseSortOrder(LoopState& loop, const std::string& key);        // S, ALT+S

// The launchers of command templates: view, edit and print (view_edit_print.cpp, whose
// header the archive commands use too), the batch for tagged files (make_batch.cpp).
void ViewEditPrint(LoopState& loop, const std::string& key);   // E, V, P, their ALT forms, CTRL+E...
void BatchForTagged(LoopState& loop, const std::string& key);  // CTRL+B

// Associations (commands_associations.cpp).
void EditAssociation(LoopState& loop, const std::string& key);    // CTRL+ENTER
void AssociationList(LoopState& loop, const std::string& key);    // SHIFT+ENTER

// The user menu (commands_menu.cpp).
void UserMenu(LoopState& loop, const std::string& key);          // F10
void RunHotKey(LoopState& loop, const std::string& key);         // F2-F9, F11, F12, ALT/CTRL/SHIFT+F1-F12
void AddProgramToMenu(LoopState& loop, const std::string& key);  // ALT+M
// Runs the menu on the 25-line screen and returns the key it was left with; "ALT+Q"
// also ends the loop.
std::string OpenUserMenu(LoopState& loop);
// Whether the menu opens at start: "Run From" set, or "Auto Menu" or a supervisor
// password, but not on a re-entry after a command that did not come from the menu.
bool MenuAtStart(bool reentry);

// System: configuration, drives' labels, securing, quitting (commands_system.cpp).
void BackUpConfiguration(LoopState& loop, const std::string& key);  // ALT+B
void EditVolumeLabel(LoopState& loop, const std::string& key);      // CTRL+L
void SecureDirectory(LoopState& loop, const std::string& key);      // CTRL+ALT+S
void Quit(LoopState& loop, const std::string& key);                 // ALT+Q
// System and disk information (commands_sysinfo.cpp).
void SystemInformation(LoopState& loop, const std::string& key);  // ALT+I
void DiskInformation(LoopState& loop, const std::string& key);    // CTRL+S
void CpuSpeed(LoopState& loop, const std::string& key);           // ALT+Z
void FormatDiskette(LoopState& loop, const std::string& key);     // CTRL+F
// Help (show_help.cpp).
void ShowHelpKey(LoopState& loop, const std::string& key);  // F1
// The handler of a command not built yet: it says so on screen, naming the command.
void CommandNotAvailable(LoopState& loop, const std::string& key);
// What CommandNotAvailable says for the key.
std::string NotAvailableText(std::string_view key);
