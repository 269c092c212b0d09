// Tagging: SPACE goes to the next tagged entry; the tag keys tag one entry or the whole
// pane.
#include <algorithm>
#include <optional>
#include <string>

#include "fm/main/commands.h"
#include "fm/main/loop_helpers.h"
#include "fm/panes/tagging.h"

void NextTagged(LoopState&, const std::string&) {
  Pane& pane = CurrentPane();
  const int start = pane.cursor;
  int at = std::clamp(start, 1, std::max(pane.count, 1));
  for (int step = 0; step < pane.count; ++step) {
    at = at >= pane.count ? 1 : at + 1;
    const std::optional<FileEntry> entry = EntryAt(gPanes.current, at);
    if (entry && (entry->attributes & kEntryTagged)) {
      pane.cursor = at;
      return;
    }
  }
  pane.cursor = start;
}

void TagByKey(LoopState& loop, const std::string& key) { TagKey(key, loop.ext); }
