// Views and windows: what a pane shows (attributes, filespec, sort order), the
// information mode, the screen's lines and the DOS screen.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/device_services.h"
#include "common/keyboard.h"
#include "common/line_edit.h"
#include "common/pick_list.h"
#include "common/text_screen.h"
#include "fm/config/pick_lists.h"
#include "fm/main/commands.h"
#include "fm/main/loop_helpers.h"
#include "fm/panes/sorting.h"

void ToggleAttributes(LoopState&, const std::string&) {
  Pane& pane = CurrentPane();
  pane.showAttributes = !pane.showAttributes;
}

void ViewDosScreen(LoopState& loop, const std::string&) {
  ShowDosScreen("");
  RedrawBoth(loop);
}

void ToggleProgramFilespec(LoopState&, const std::string&) {
  Pane& pane = CurrentPane();
  // A filespec of the user's own goes to "*.*" first and to the programs at the next press:
  // "*.TXT", "*.*", "*.BAT;*.COM;*.EXE".
  pane.filespec = pane.filespec == "*.*" ? "*.BAT;*.COM;*.EXE" : "*.*";
  pane.reread = true;
}

void ChangeFilespec(LoopState& loop, const std::string& key) {
  Pane& target = key == "F" ? CurrentPane() : OtherPane();
  const std::string old = target.filespec;
  std::string answerKey;
  std::string spec = InputBox("Enter filespec", "*." + loop.ext, 70, answerKey, old, "Press UP arrow for pick list");
  // UP drops the typed text for a pick from the list. An empty result from either keeps the old
  // filespec, and then the tags stay and nothing is read again.
  if (answerKey == "UP") spec = PickFileSpec();
  if (spec.empty()) spec = old;
  if (spec != old) {
    target.filespec = spec;
    target.reread = true;
    ClearTags(target);
  }
  RedrawBoth(loop);
}

void ChangeInformationMode(LoopState& loop, const std::string& key) {
  static const char* const kModeNames[] = {
      "NORMAL DISPLAY", "BRIEF DISPLAY WITH SIMPLE HELP", "BRIEF DISPLAY WITH NORMAL HELP",
      "BRIEF DISPLAY WITH MENU HOTKEYS", "NORMAL DISPLAY WITH STATS", "WINDOWS 95 LONG FILENAME DISPLAY"};
  // Mode 5 shows long filenames and is offered just where they are available.
  const int highest = LongNamesAvailable(loop) ? 5 : 4;
  int mode = gPanes.infoMode;
  if (key == "I") {
    ++mode;
  } else {
    std::vector<std::string> items{"INFORMATION"};
    for (int m = 0; m <= highest; ++m) items.emplace_back(kModeNames[m]);
    // Row 0 is the heading, so mode m stands on row m + 1 and choice 1 means mode 0. A mode above
    // the highest is clamped to put the bar on the last row.
    int current = std::clamp(mode, 0, highest) + 1;
    std::string listKey;
    const int choice = PickList(items, highest + 1, current, listKey, {.labelMode = 1});
    if (choice > 0) mode = choice - 1;
  }
  // Stepping on from the highest mode wraps to 0. So does a mode 5 kept from before when the
  // highest is now 4.
  if (mode > highest) mode = 0;
  if (mode < 0) mode = highest;
  gPanes.infoMode = mode;
  ConfigSet("General", "Information", " " + std::to_string(mode));
  RedrawBoth(loop);
}

void ToggleScreenLines(LoopState& loop, const std::string&) {
  const bool fifty = ScreenRows() == 50;
  // Going back to 25 lines needs no check; 50 lines need an EGA or better.
  if (!fifty && !EgaOrBetter()) return;
  const int lines = fifty ? 25 : 50;
  SetScreenRows(lines);
  // Five lines of the screen are left outside the pane rows: 50 gives 45 and 25 gives 20. Pick
  // lists share that height through the keyboard state.
  gPanes.rowsPerPane = lines == 50 ? 45 : 20;
  Keyboard().listHeight = gPanes.rowsPerPane;
  ConfigSet("General", "EGA Lines", fifty ? "0" : "1");
  RedrawBoth(loop);
}

void ChooseSortOrder(LoopState& loop, const std::string& key) {
  const int n = key == "S" ? gPanes.current : 1 - gPanes.current;
  Pane& target = gPanes.pane[n];
  const std::string method = SortMenu(target.sortMethod);
  if (method != target.sortMethod) {
    // The entry is fetched before sorting, since afterwards the same position may hold another
    // file; its name then brings the cursor back to it.
    const std::optional<FileEntry> entry = EntryAt(n, target.cursor);
    target.sortMethod = method;
    SortPane(n, target.count, method);
    if (entry) CursorToName(n, UpperName(*entry));
  }
  RedrawBoth(loop);
}
