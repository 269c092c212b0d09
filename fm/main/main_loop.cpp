// The main loop: preparation, the cycle, and the translation of clicks into keys.
#include "fm/main/main_loop.h"

#include <algorithm>
#include <vector>

#include "common/command_line.h"
#include "common/config.h"
#include "common/device_services.h"
#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/line_edit.h"
#include "common/names.h"
#include "common/pick_list.h"
#include "common/text_helpers.h"
#include "common/text_screen.h"
#include "common/windows.h"
#include "fm/config/sound_events.h"
#include "fm/config/window_settings.h"
#include "fm/fileops/error_box.h"
#include "fm/main/demo_capture.h"
#include "fm/main/commands.h"
#include "fm/main/dispatch.h"
#include "fm/main/key_translation.h"
#include "fm/main/loop_helpers.h"
#include "fm/main/start_up.h"
#include "fm/menu/menu_file.h"
#include "fm/panes/sorting.h"
#include "fm/panes/tagging.h"
#include "fm/screen/command_help.h"
#include "fm/screen/pane_display.h"
#include "fm/screen/screen_saver.h"
#include "fm/sysinfo/log_disk.h"
#include "fm/tree/global_search.h"

namespace {

// The error code that tells the user why a drive could not be read.
int DriveStatusError(int status) {
  switch (status) {
    case 1:
      return 26;  // unknown media type
    case 2:
      return kErrNotReady;
    default:
      return kErrInvalidDrive;
  }
}

void SetPaneRows(int lines) {
  if (ScreenRows() != lines) SetScreenRows(lines);
  gPanes.rowsPerPane = lines == 50 ? 45 : 20;
  Keyboard().listHeight = gPanes.rowsPerPane;
}

// Preparation; false when the loop ends before its first cycle.
bool Prepare(LoopState& loop) {
  OpenPaneFiles();
  gPaneSourceReaders.global = GlobalSearch;
  if (!MenuFileExists()) CreateMenuFile();
  loop.startDirectory = DosCurrentDirectory();
  std::string sort = ConfigGet("Default Sort Order", "General");
  if (sort.empty()) sort = "NAME";
  for (Pane& pane : gPanes.pane) {
    pane = Pane{};
    pane.directory = loop.startDirectory;
    pane.sortMethod = sort;
    pane.first = 1;
    pane.last = 20;
  }
  gPanes.rowsPerPane = 20;
  gPanes.current = 0;
  GetKeyHooks().drawHelpColumn = DrawHelpColumn;
  InstallDemoCapture();
  InstallScreenSaver();
  // SHIFT and CTRL held together show both panes in the normal view.
  GetKeyHooks().drawPanesNormal = [] {
    DrawPane(0, 0);
    DrawPane(1, 0);
  };
  // "Auto Reread": a pane whose directory changes on disk follows while the loop
  // waits for a key, a few times a second at most.
  GetKeyHooks().whileMainLoopWaits = [&loop] {
    if (!loop.autoReread || MonotonicSeconds() - loop.lastRereadCheck < 0.25) return false;
    loop.lastRereadCheck = MonotonicSeconds();
    const int touched = TouchedPanes();
    if (touched == 0) return false;
    RereadPanesInPlace(touched);
    for (int n = 0; n < 2; ++n)
      if (touched & (1 << n)) DrawPane(n, gPanes.infoMode);
    return true;
  };
  gPanes.infoMode = std::clamp(static_cast<int>(ConfigNumber(ConfigGet("Information", "General"))), 0, 5);
  const bool reentry = CommandWordPresent("SET");
  if (CommandWordPresent("RUN")) {
    PlaySound(kSoundOnStartup);
    ShowStartUpPictures();
  }
  if (reentry) LoadWindowSettings();
  CurrentPane().directory = loop.startDirectory;
  loop.previous = 1 - gPanes.current;
  SetPaneRows(ConfigNumber(ConfigGet("EGA Lines", "General")) != 0 && EgaOrBetter() ? 50 : 25);
  if (MenuAtStart(reentry) && OpenUserMenu(loop) == "ALT+Q") return false;
  ReadPane(0);
  ReadPane(1);
  if (reentry) {
    // The tag files are found by name; each pane then goes back to its own order.
    for (int n = 0; n < 2; ++n) SortPane(n, gPanes.pane[n].count, "NAME");
    LoadTags();
    for (int n = 0; n < 2; ++n) SortPane(n, gPanes.pane[n].count, gPanes.pane[n].sortMethod);
  }
  gPanes.pane[0].reread = false;
  gPanes.pane[1].reread = false;
  const VersionNumber dos = DosVersion();
  if (dos.major > 6 && WindowsVersion().major == 0) {
    MessageBox("WARNING! Windows 95 not running, long filenames may be lost!", 2);
    const std::string key = GetKey(0).name;
    RestoreScreen(1);
    if (key == "ESC") return false;
  }
  return true;
}

// Step 1 and 2 of the cycle: every pane that needs it is checked, read and drawn, and
// the current pane's directory is made the DOS current directory.
void BringPanesUpToDate(LoopState& loop) {
  const bool switched = loop.previous != gPanes.current;
  // What the last command (or another program meanwhile) changed on disk shows in
  // every pane whose directory it touched.
  const int touched = TouchedPanes();
  RereadPanesInPlace(touched);
  for (int n = 0; n < 2; ++n) {
    Pane& pane = gPanes.pane[n];
    if (switched || pane.reread) {
      bool failed = false;
      for (;;) {
        const int status = DriveStatus(DriveOf(pane.directory));
        int error = status != 0 ? DriveStatusError(status) : EnterDirectory(pane.directory);
        if (error == 0) break;
        failed = true;
        ErrorBox("MAIN", "Main", "Error reading directory " + pane.directory, error, "");
        const std::string drive = LogDisk(DriveOf(pane.directory), "", "FHC");
        pane.directory = DirPart(drive + CurrentDirOf(drive));
      }
      if (failed || pane.reread) {
        ReadPane(n);
        pane.taggedCount = 0;
        pane.taggedBytes = 0;
      }
    }
    if (n == gPanes.current || switched || pane.reread || (touched & (1 << n))) DrawPane(n, gPanes.infoMode);
  }
  if (switched || CurrentPane().reread) EnterDirectory(CurrentPane().directory);
  // The drives the host gave to deep directories stay while a pane shows them.
  ShowDrives(DriveOf(gPanes.pane[0].directory).substr(0, 1) + DriveOf(gPanes.pane[1].directory).substr(0, 1));
  loop.previous = gPanes.current;
  gPanes.pane[0].reread = false;
  gPanes.pane[1].reread = false;
}

// The pop-up menu of a right click on the entry under the cursor.
std::string PopUpMenu() {
  const std::optional<FileEntry> entry = EntryUnderCursor();
  if (!entry) return "";
  const bool directory = IsDirectoryEntry(*entry);
  const std::vector<std::string> items = {
      " " + UpperName(*entry) + " ", directory ? "Change to" : "Execute", "Copy", "Delete", "View",
      "Edit", "Log", "Add to menu", "Attributes", "Association", "EXIT"};
  static const char* const kKeys[] = {"X", "C", "D", "V", "E", "L", "ALT+M", "A", "CTRL+ENTER", ""};
  int current = 1;
  std::string key;
  const int choice = PickList(items, 10, current, key, {.centred = true});
  return choice >= 1 && choice <= 10 ? kKeys[choice - 1] : "";
}

// A click as a key: on a pane it selects the pane and moves the cursor (a second click
// on the cursor runs or opens the entry), above and below the lists it scrolls, in the
// middle help area it acts as the key printed there, on the bottom line as F1, I, F10.
std::string MouseKey(LoopState& loop, std::string key) {
  const int rows = gPanes.rowsPerPane;
  const int row = loop.mouseRow, column = loop.mouseColumn, mode = gPanes.infoMode;
  const int before = gPanes.current;
  if (row < rows + 3) {
    gPanes.current = column > 39 || (mode >= 1 && mode <= 3 && column > 25) ? 1 : 0;
  }
  if (column >= 25 && column <= 54 && (mode == 2 || mode == 3)) {
    gPanes.current = before;
    if (key == "NULL") key.clear();
    if (row >= 1 && row <= rows + 1) {
      key += static_cast<char>(ScreenCharAt(row + 1, 27));
      if (mode == 3) {
        key += static_cast<char>(ScreenCharAt(row + 1, 28));
        key += static_cast<char>(ScreenCharAt(row + 1, 29));
      }
      key = TrimRight(key);
    }
    return key;
  }
  const bool left = loop.mouseButton == 1;
  Pane& pane = CurrentPane();
  if (row == 0) {
    key = left ? "PGUP" : "UP";
  } else if (row == rows + 2) {
    key = left ? "PGDN" : "DOWN";
  } else if (row >= 1 && row <= rows + 1) {
    const int target = pane.first + row - 1;
    if (pane.cursor != target) {
      pane.cursor = target;
    } else {
      key = left ? "ENTER" : PopUpMenu();
    }
  } else if (row == rows + 3) {
    if (column >= 26 && column <= 34) key = "F1";
    if (column >= 35 && column <= 42) key = "I";
    if (column >= 43 && column <= 52) key = "F10";
  }
  return key;
}

// Rows the list moves for one notch of the mouse wheel.
constexpr int kWheelRows = 3;

// The wheel scrolls the list of the pane under the pointer (the current pane stays
// current): the cursor moves with the list, keeping its row, and where the list can
// move no further the cursor goes on towards its end.
void WheelScroll(const LoopState& loop, int notches) {
  const int mode = gPanes.infoMode;
  if (loop.mouseRow >= gPanes.rowsPerPane + 3) return;
  const bool brief = mode >= 1 && mode <= 3;
  if (brief && loop.mouseColumn >= 25 && loop.mouseColumn <= 54) return;  // the help column
  const int n = loop.mouseColumn > 39 ? 1 : 0;
  Pane& pane = gPanes.pane[static_cast<size_t>(n)];
  if (pane.count < 1) return;
  const int height = loop.page;
  const int rows = kWheelRows * notches;
  const int first = std::clamp(pane.first + rows, 1, std::max(1, pane.count - height));
  const int moved = first - pane.first;
  pane.cursor = std::clamp(pane.cursor + (moved != 0 ? moved : rows), 1, pane.count);
  pane.first = first;
  pane.last = first + height;
  DrawPane(n, mode);
}

// A paste at the panes is no command: its characters go to the speed search, as far
// as a name can be long ("NAME.EXT"; the rest of the paste is dropped).
void PasteToSpeedSearch(LoopState& loop, char typed) {
  constexpr size_t kLongestName = 12;
  Pane& pane = CurrentPane();
  for (char c : typed + TakePastedText(kLongestName - 1)) {
    SpeedSearchAdd(c, loop.searchText, pane.cursor, pane.count, [](int at) {
      const std::optional<FileEntry> found = EntryAt(gPanes.current, at);
      return found ? UpperName(*found) : std::string();
    });
  }
}

void RunCycle(LoopState& loop) {
  BringPanesUpToDate(loop);
  loop.autoReread = ConfigNumber(ConfigGet("Auto Reread", "General")) == 1;
  const KeyPress press = GetKeyInMainLoop(gPanes.infoMode);
  loop.mouseColumn = press.mouseColumn;
  loop.mouseRow = press.mouseRow;
  loop.mouseButton = press.mouseButton;
  loop.typed = press.typed[0];
  loop.page = gPanes.infoMode == 4 ? gPanes.rowsPerPane - 5 : gPanes.rowsPerPane;
  if (press.pasted) {
    PasteToSpeedSearch(loop, loop.typed);
    return;
  }
  if (press.wheel != 0) {
    WheelScroll(loop, press.wheel);
    return;
  }
  std::string key = TranslateKey(loop, press.name);
  const std::optional<FileEntry> entry = EntryUnderCursor();
  loop.ext = entry ? ExtOf(entry->name) : "   ";
  const VersionNumber dos = DosVersion();
  loop.dosMajor = dos.major;
  loop.windowsRunning = WindowsVersion().major != 0;
  DispatchKey(loop, key);
  if (loop.quit) return;
  Pane& pane = CurrentPane();
  SpeedSearch(key, loop.typed, loop.searchText, pane.cursor, pane.count, [](int at) {
    const std::optional<FileEntry> found = EntryAt(gPanes.current, at);
    return found ? UpperName(*found) : std::string();
  });
}

}  // namespace

bool LongNamesAvailable(const LoopState& loop) { return loop.dosMajor > 6 && loop.windowsRunning; }

std::string TranslateKey(LoopState& loop, std::string key) {
  key = WithoutShiftCtrl(key);
  if (loop.mouseButton > 0) key = MouseKey(loop, key);
  key = TranslateForSources(key, CurrentPane().source, OtherPane().source);
  return KeyAlias(key);
}

void MainLoop() {
  LoopState loop;
  if (!Prepare(loop)) {
    GetKeyHooks().whileMainLoopWaits = nullptr;
    ClosePaneFiles();
    return;
  }
  while (!loop.quit) RunCycle(loop);
  GetKeyHooks().whileMainLoopWaits = nullptr;
  SaveWindowSettings();
  ClosePaneFiles();
}
