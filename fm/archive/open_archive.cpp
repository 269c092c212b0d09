/*
 * Both functions only switch the pane's source between archive and directory and ask for a reread;
 * the listing itself happens later.
 */
#include "fm/archive/open_archive.h"

#include <string>

#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/names.h"
#include "common/windows.h"
#include "fm/archive/archive_reader.h"
#include "fm/panes/pane.h"

bool OpenArchive(int pane) {
  Pane& p = gPanes.pane[static_cast<size_t>(pane)];
  FileEntry entry;
  if (!GetEntry(entry, p.cursor, pane) || (entry.attributes & kAttrDirectory) != 0) return false;
  std::string path = p.directory + "\\" + UpperCase(Unpad83(entry.name));
  if (IsArchive(path) != kArcFound) {
    MessageBox("Unknown archive type!", pane);
    GetKey(0);
    RestoreScreen(1);
    return false;
  }
  // Saved only after the archive was accepted, so a refused file leaves the pane untouched.
  p.savedCursor = p.cursor;
  p.cursor = 1;
  p.first = 1;
  p.source = path;
  p.reread = true;
  return true;
}

void LeaveArchive(int pane) {
  Pane& p = gPanes.pane[static_cast<size_t>(pane)];
  // Cursor rows count from 1, hence the fallback.
  p.cursor = p.savedCursor > 0 ? p.savedCursor : 1;
  p.source.clear();
  p.reread = true;
}
