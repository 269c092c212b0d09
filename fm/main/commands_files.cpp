// File operations: copy, move and rename, delete, making a directory, and the printed
// listing of a pane.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/config.h"
#include "common/dos_services.h"
#include "common/line_edit.h"
#include "common/windows.h"
#include "fm/fileops/error_box.h"
#include "fm/fileops/file_commands.h"
#include "fm/fileops/file_info.h"
#include "fm/main/commands.h"
#include "fm/main/loop_helpers.h"
#include "fm/main/print_listing.h"
#include "fm/tree/tree_file.h"

// The refresh bits of CopyCommand become the mask RereadKeepingTags takes, 1 for the source pane
// and 2 for the other: a copy that touches both gives 3, one that touches neither gives 0.
void CopyMoveRename(LoopState& loop, const std::string& key) {
  const int refresh = CopyCommand(key, gPanes.current);
  RereadKeepingTags((refresh & kRefreshSource ? 1 : 0) | (refresh & kRefreshOther ? 2 : 0));
  RedrawBoth(loop);
}

void DeleteFiles(LoopState& loop, const std::string& key) {
  Pane& pane = CurrentPane();
  if (DeleteCommand(key, gPanes.current)) pane.reread = true;
  RedrawBoth(loop);
}

void MakeDirectory(LoopState& loop, const std::string&) {
  std::string key;
  std::string name = InputBox("Make directory", "", 70, key, "", "");
  if (name.empty()) return;
  Pane& pane = CurrentPane();
  // With the empty name already turned away, compare at position 1 cannot throw, even for a single
  // letter. "C:\NEW" and "\NEW" stay as typed; "NEW" typed in C:\DATA becomes C:\DATA\NEW.
  if (name.compare(1, 2, ":\\") != 0 && name[0] != '\\') name = pane.directory + "\\" + name;
  if (loop.dosMajor > 6 && !loop.windowsRunning) {
    // Lowering the version makes the test above fail next time, so the warning is not repeated. It
    // stays lowered after ESC too.
    loop.dosMajor = 6;
    MessageBox("WARNING! Windows 95 not running, long filenames not available!", 2);
    const bool cancelled = WaitKey() == "ESC";
    RestoreScreen(1);
    if (cancelled) return;
  }
  int error = 0;
  if (LongNamesAvailable(loop)) {
    error = MakeDirLong(name);
    if (error == 0) {
      // From here on the tree and the pane get the short form; the typed name stays if there is
      // none.
      const std::string shortName = ShortPathOf(name);
      if (!shortName.empty()) name = shortName;
    }
  } else {
    error = MakePath(name);
  }
  if (error != 0) {
    ErrorBox("MAIN", "Main", "Error making directory " + name, error, "");
    RedrawBoth(loop);
    return;
  }
  TreeDirectoryMade(name);
  // CTRL+ENTER makes the directory but leaves the pane where it is; another key moves the pane
  // into it.
  if (key != "CTRL+ENTER") {
    pane.directory = name;
    while (pane.directory.size() > 2 && pane.directory.back() == '\\') pane.directory.pop_back();
    pane.reread = true;
    ClearTags(pane);
  }
  const std::string& other = OtherPane().directory;
  // The other pane is read again if its path begins this pane's path: C:\DATA matches both C:\DATA
  // and the newly entered C:\DATA\NEW.
  if (pane.directory.compare(0, other.size(), other) == 0) OtherPane().reread = true;
  RedrawBoth(loop);
}

void FileInformation(LoopState& loop, const std::string& key) {
  // A global list shows what was written in place; read again it would search again.
  // A directory is read again with the tags of its files kept.
  if (FileInfoCommand(key, gPanes.current) && CurrentPane().source.empty()) RereadKeepingTags(1);
  RedrawBoth(loop);
}

void PrintListing(LoopState& loop, const std::string&) {
  std::string port = ConfigGet("Printer Port", "General");
  if (port.empty()) port = "LPT1:";
  const Pane& pane = CurrentPane();
  std::vector<FileEntry> entries;
  for (int at = 1; at <= pane.count; ++at) {
    // The listing takes the whole pane, tagged or not; a position that yields no entry is skipped.
    if (std::optional<FileEntry> entry = EntryAt(gPanes.current, at)) entries.push_back(std::move(*entry));
  }
  if (PrintToPort(port, DirectoryListing(pane, entries)) != 0) {
    MessageBox("Error printing to port " + port, 2);
    WaitKey();
    RestoreScreen(1);
  }
  RedrawBoth(loop);
}
