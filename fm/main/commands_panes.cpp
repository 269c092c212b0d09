// Panes and cursor: moving the cursor, switching, swapping and scrolling the panes, and
// changing a pane's drive.
#include <string>
#include <string_view>
#include <utility>

#include "common/config.h"
#include "common/device_services.h"
#include "common/dos_services.h"
#include "fm/main/commands.h"
#include "fm/main/loop_helpers.h"
#include "fm/sysinfo/log_disk.h"

void SwapPanes(LoopState& loop, const std::string&) {
  Pane& a = gPanes.pane[0];
  Pane& b = gPanes.pane[1];
  std::swap(a.first, b.first);
  std::swap(a.last, b.last);
  std::swap(a.count, b.count);
  std::swap(a.totalBytes, b.totalBytes);
  std::swap(a.cursor, b.cursor);
  std::swap(a.showAttributes, b.showAttributes);
  std::swap(a.directory, b.directory);
  std::swap(a.filespec, b.filespec);
  std::swap(a.sortMethod, b.sortMethod);
  std::swap(a.source, b.source);
  // The filespec kept for leaving a global list goes along with its pane, or ToggleGlobalList
  // would later restore the other side's.
  std::swap(loop.globalFilespec[0], loop.globalFilespec[1]);
  // The current side flips too, so the user stays in the same listing: left and current before,
  // right and current after.
  gPanes.current = 1 - gPanes.current;
  a.reread = true;
  b.reread = true;
}

void ScrollPane(LoopState&, const std::string& key) {
  Pane& pane = CurrentPane();
  const int step = key == "CTRL+DOWN" ? 1 : -1;
  // The cursor and both window edges move by the same step, so the cursor keeps its row on the
  // screen while the list slides under it.
  pane.cursor += step;
  pane.first += step;
  pane.last += step;
}

void SwitchPane(LoopState&, const std::string&) { gPanes.current = 1 - gPanes.current; }

void ChooseLeftOrRight(LoopState&, const std::string& key) { gPanes.current = key == "LEFT" ? 0 : 1; }

// The result is not clamped here: UP on entry 1 leaves 0, which RunFile and NextTagged allow for.
void CursorUpDown(LoopState&, const std::string& key) { CurrentPane().cursor += key == "UP" ? -1 : 1; }

void CursorPageUpDown(LoopState& loop, const std::string& key) {
  CurrentPane().cursor += key == "PGUP" ? -loop.page : loop.page;
}

void CursorHomeEnd(LoopState&, const std::string& key) {
  Pane& pane = CurrentPane();
  // In an empty pane END gives 0, as the count is 0.
  pane.cursor = key == "HOME" ? 1 : pane.count;
}

void ChangeDrive(LoopState& loop, const std::string& key) {
  Pane& target = key.rfind("ALT+", 0) == 0 ? OtherPane() : CurrentPane();
  const char last = key.back();
  // The last character alone decides, so the plus inside an "ALT+" prefix does not count: "ALT+-"
  // steps the other pane's drive back. A key ending in neither sign asks through LogDisk.
  const std::string drive = last == '+'   ? SteppedDrive(target.directory, 1)
                            : last == '-' ? SteppedDrive(target.directory, -1)
                                          : LogDisk(DriveOf(target.directory), "", "FHC");
  target.directory = CurrentDirectoryOfDrive(drive);
  EnterDirectory(target.directory);
  target.source.clear();
  target.reread = true;
  ClearTags(target);
  RedrawBoth(loop);
}
