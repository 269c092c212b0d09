// Associations from the panes: CTRL+ENTER edits the one of the file's extension,
// SHIFT+ENTER the whole list.
#include <optional>
#include <string>

#include "common/names.h"
#include "fm/main/commands.h"
#include "fm/main/loop_helpers.h"
#include "fm/menu/associations.h"

void EditAssociation(LoopState& loop, const std::string&) {
  const std::optional<FileEntry> entry = EntryUnderCursor();
  if (!entry || IsDirectoryEntry(*entry)) {
    ShowPaneMessage("Only a file's extension can have an association", gPanes.current);
    return;
  }
  // The panes colour the files of the new association.
  if (EditAssociationOfFile(Unpad83(entry->name))) RedrawBoth(loop);
}

void AssociationList(LoopState& loop, const std::string&) {
  EditAssociations();
  for (Pane& pane : gPanes.pane) pane.reread = true;
  RedrawBoth(loop);
}
