// Entering and leaving: ENTER and its kin on a directory, an archive view or a global
// list, O to open an archive in the pane, CTRL+G to turn the global list on and off.
#include <optional>
#include <string>

#include "common/dos_services.h"
#include "common/names.h"
#include "common/text_helpers.h"
#include "common/windows.h"
#include "fm/archive/open_archive.h"
#include "fm/main/commands.h"
#include "fm/main/key_translation.h"
#include "fm/main/loop_helpers.h"

void EnterEntry(LoopState& loop, const std::string& key) {
  Pane& pane = CurrentPane();
  const int n = gPanes.current;
  if (IsArchiveSource(pane.source)) {
    LeaveArchive(n);
  } else if (pane.source == kGlobalSource) {
    const std::optional<FileEntry> entry = EntryUnderCursor();
    if (!entry) return;
    const std::string name = UpperName(*entry);
    pane.directory = DirPart(TrimRight(entry->directory));
    pane.source.clear();
    ReadPane(n);
    pane.cursor = FindEntry(n, pane.count, name, kFormNameExt);
    pane.reread = true;
  } else {
    const std::string before = pane.directory;
    RunFile(loop, key);
    if (pane.directory != before) ClearTags(pane);
    EnterDirectory(pane.directory);
  }
}


void OpenArchiveEntry(LoopState&, const std::string&) { OpenArchive(gPanes.current); }

void ToggleGlobalList(LoopState& loop, const std::string& key) {
  // The global search is not built yet: without it no pane can list anything.
  if (!gPaneSourceReaders.global) return CommandNotAvailable(loop, key);
  Pane& pane = CurrentPane();
  const int n = gPanes.current;
  if (pane.source != kGlobalSource) {
    loop.globalFilespec[n] = pane.filespec;
    pane.source = kGlobalSource;
    const std::optional<FileEntry> entry = EntryUnderCursor();
    const std::string name = entry ? UpperName(*entry) : "";
    ReadPane(n);
    if (pane.source == kGlobalSource) {
      pane.cursor = FindEntry(n, pane.count, name, kFormNameExt);
    } else {
      pane.reread = true;
    }
    ClearTags(pane);
  } else {
    pane.filespec = loop.globalFilespec[n];
    pane.source.clear();
    pane.reread = true;
  }
  RedrawBoth(loop);
}
