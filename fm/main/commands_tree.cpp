// The directory tree and the searches: Q (the tree navigator), G (goto directory by
// name), ALT+G (rescanning the trees).
#include <string>

#include "common/dos_services.h"
#include "common/line_edit.h"
#include "common/names.h"
#include "fm/main/commands.h"
#include "fm/main/loop_helpers.h"
#include "fm/tree/global_search.h"
#include "fm/tree/scan_drive.h"
#include "fm/tree/tree_navigator.h"

namespace {

// The pane shows `directory` from now on: out of an archive or a global list (its own
// filespec back), tags gone, read again.
void MovePane(LoopState& loop, int n, const std::string& directory) {
  Pane& pane = gPanes.pane[static_cast<size_t>(n)];
  if (pane.source == kGlobalSource) pane.filespec = loop.globalFilespec[static_cast<size_t>(n)];
  pane.source.clear();
  pane.directory = directory;
  pane.cursor = 1;
  pane.reread = true;
  ClearTags(pane);
}

}  // namespace

void ShowTreeNavigator(LoopState& loop, const std::string&) {
  const int n = gPanes.current;
  std::string directory = CurrentPane().directory;
  int side = n;
  TreeNavigator(directory, side, gPanes.infoMode);
  if (UpperCase(directory) != UpperCase(gPanes.pane[static_cast<size_t>(n)].directory)) {
    MovePane(loop, n, directory);
    EnterDirectory(directory);
  }
  gPanes.current = side;
  RedrawBoth(loop);
}

void GotoDirectory(LoopState& loop, const std::string&) {
  std::string key;
  const std::string text = InputBox("Goto directory", "", 200, key, "", "");
  const std::string found = FindDirectoryByName(text, CurrentPane().directory);
  if (UpperCase(found) != UpperCase(CurrentPane().directory)) MovePane(loop, gPanes.current, found);
  RedrawBoth(loop);
}

void RescanDriveTrees(LoopState& loop, const std::string&) {
  RescanTrees();
  RedrawBoth(loop);
}
