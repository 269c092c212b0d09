// The main loop's dispatch table: key names, in a fixed order, the command each stands
// for and the handler that runs it. The first row naming the key wins; a key no row
// names does nothing. A command not built yet has its row all the same, with the
// handler that says so on screen, so that the gaps can be listed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class LoopCommand {
  None,
  SwapPanes,            // SHIFT+TAB
  Scroll,               // CTRL+DOWN, CTRL+UP
  UserMenu,             // F10
  MenuHotKey,           // F2-F9, F11, F12, ALT/CTRL/SHIFT + F1-F12
  OtherPane,            // TAB
  LeftRight,            // LEFT, RIGHT
  UpDown,               // UP, DOWN
  PageUpDown,           // PGUP, PGDN
  HomeEnd,              // HOME, END
  NextTagged,           // SPACE
  EditAssociation,      // CTRL+ENTER
  AssociationList,      // SHIFT+ENTER
  FileInfo,             // A, CTRL+A
  ToggleAttributes,     // ALT+A
  DosScreen,            // B
  BatchForTagged,       // CTRL+B
  BackUpConfiguration,  // ALT+B
  CopyMoveRename,       // C, CTRL+C, M, CTRL+M, R, CTRL+R
  AddToArchive,         // TOARC+C, TOARC+CTRL+C
  ExtractFromArchive,   // FROMARC+C, FROMARC+CTRL+C
  DeleteFromArchive,    // FROMARC+D, FROMARC+DEL, FROMARC+CTRL+D
  Configure,            // ALT+C
  Delete,               // D, DEL, CTRL+D, CTRL+DEL
  MakeDirectory,        // INS
  ProgramFilespec,      // ALT+D
  ViewEditPrint,        // E, ALT+E, V, ALT+V, P, ALT+P, FROMARC+V, CTRL+E, CTRL+ALT+E
  Filespec,             // F, ALT+F
  FormatDisk,           // CTRL+F
  GotoDirectory,        // G
  RescanTrees,          // ALT+G
  GlobalList,           // CTRL+G
  Help,                 // F1
  InformationMode,      // I, CTRL+I
  SystemInfo,           // ALT+I
  ComparePanes,         // K
  Calculator,           // ALT+K
  TagDuplicates,        // CTRL+K
  ChangeDrive,          // L, ALT+L, +, -, ALT++, ALT+-
  VolumeLabel,          // CTRL+L
  AddToMenu,            // ALT+M
  ScreenLines,          // CTRL+N
  OpenArchive,          // O
  CreateArchive,        // CTRL+O
  Catalogue,            // ALT+O
  PrintListing,         // CTRL+P
  TreeNavigator,        // Q
  Quit,                 // ALT+Q
  Sort,                 // S, ALT+S
  DiskInfo,             // CTRL+S
  SecureDirectory,      // CTRL+ALT+S
  TagEntry,             // T, SHIFT+DOWN, SHIFT+UP
  TagPane,              // ALT+R, CTRL+T, CTRL+U, ALT+T, ALT+U, CTRL+ALT+R/T/U
  Execute,              // X, ALT+X, H, CTRL+X
  CpuSpeed,             // ALT+Z
  EnterEntry,           // ENTER, CTRL+HOME, ESC, SHIFT+HOME
};

struct LoopState;

// A command of the main loop: it works on the pane state and the loop's values, given
// the key it was dispatched for (after translation).
using LoopHandler = void (*)(LoopState& loop, const std::string& key);

struct DispatchRow {
  std::vector<std::string> keys;
  LoopCommand command;
  std::string_view title;  // the command as the user is told of it
  LoopHandler handler;
};

// The rows in their order.
const std::vector<DispatchRow>& DispatchTable();
// The first row that names the key; nullptr when no row does.
const DispatchRow* RowOfKey(std::string_view key);
// The command of the first row that names the key; None when no row does.
LoopCommand CommandOfKey(std::string_view key);
// Runs the handler of the key's row; a key no row names does nothing.
void DispatchKey(LoopState& loop, const std::string& key);
