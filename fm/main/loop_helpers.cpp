// The small helpers the main loop and its commands share.
#include "fm/main/loop_helpers.h"

#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/names.h"
#include "common/text_helpers.h"
#include "fm/main/relaunch.h"
#include "fm/panes/tagging.h"

namespace {

// The entry's name as RunOutside hands it to a template ("readme.txt").
std::string TemplateName() {
  const std::optional<FileEntry> entry = EntryUnderCursor();
  return entry ? Unpad83(entry->name) : std::string();
}

}  // namespace

std::optional<FileEntry> EntryAt(int pane, int position) {
  FileEntry entry;
  if (!GetEntry(entry, position, pane)) return std::nullopt;
  return entry;
}

std::optional<FileEntry> EntryUnderCursor() { return EntryAt(gPanes.current, CurrentPane().cursor); }

std::string UpperName(const FileEntry& entry) { return UpperCase(Unpad83(entry.name)); }

void CursorToName(int pane, std::string_view name) {
  Pane& p = gPanes.pane[pane];
  for (int at = 1; at <= p.count; ++at) {
    const std::optional<FileEntry> e = EntryAt(pane, at);
    if (e && UpperName(*e) == name) {
      p.cursor = at;
      return;
    }
  }
}

bool IsDirectoryEntry(const FileEntry& entry) { return (entry.attributes & kAttrDirectory) != 0; }

std::string DriveOf(std::string_view directory) { return std::string(directory.substr(0, 2)); }

std::string CurrentDirectoryOfDrive(std::string_view drive) {
  // The length test below keeps the bare drive, so a root comes out as "C:" and a deeper directory
  // as "C:\WORK".
  std::string path = TrimRight(DriveOf(drive) + CurrentDirOf(drive));
  while (path.size() > 2 && path.back() == '\\') path.pop_back();
  return path;
}

std::string DosCurrentDirectory() { return CurrentDirectoryOfDrive(CurrentDrive() + ":"); }

void RereadKeepingTags(int changed) {
  // Saving has to come before the first ReadPane and loading after the last, since the tags travel
  // through the tag files while the entries are replaced.
  SaveTags();
  Pane& other = OtherPane();
  if (changed & 1) {
    ReadPane(gPanes.current);
    // A move can take the other pane's directory away: it then shows what is left.
    if (!DirExists(other.directory)) {
      const std::string drive = DriveOf(other.directory);
      other.directory = DirPart(drive + CurrentDirOf(drive));
      // The current pane is already read; the bit left over has the other pane read in its new
      // directory.
      changed = 2;
    }
  }
  if (changed & 2) ReadPane(1 - gPanes.current);
  if (changed & 3) LoadTags();
}

int TouchedPanes() {
  int touched = 0;
  for (int n = 0; n < 2; ++n) {
    const Pane& pane = gPanes.pane[n];
    // The bits stand for pane numbers, unlike those of RereadKeepingTags, which mean current and
    // other. With pane 1 current, a change in pane 1 gives 2 here but is bit 1 there.
    if (pane.source.empty() && !pane.reread && DirectoryStamp(pane.directory) != pane.stamp) touched |= 1 << n;
  }
  return touched;
}

void RereadPanesInPlace(int panes) {
  if ((panes & 3) == 0) return;
  SaveTags();
  for (int n = 0; n < 2; ++n) {
    if ((panes & (1 << n)) == 0) continue;
    Pane& pane = gPanes.pane[n];
    if (!DirExists(pane.directory)) {
      while (pane.directory.size() > 2 && !DirExists(pane.directory)) pane.directory = DirPart(pane.directory);
      // The old position means nothing in the list of a directory further up, so cursor and window
      // start again at the top.
      pane.cursor = 1;
      pane.first = 1;
      ClearTags(pane);
      DeleteFile(TagFilePath(n));  // its names were of the directory that went
      ReadPane(n);
      // The program's own current directory follows when the pane that moved is the current one.
      if (n == gPanes.current) EnterDirectory(pane.directory);
      continue;
    }
    const std::optional<FileEntry> under = EntryAt(n, pane.cursor);
    // Keeps the cursor on the same screen row: with cursor 12 and first 8 there are 4 rows above,
    // so if the entry is now at 15 the window starts at 11. Both values must be taken before
    // ReadPane.
    const int above = pane.cursor - pane.first;
    ReadPane(n);
    if (under) CursorToName(n, UpperName(*under));
    pane.first = pane.cursor - above;
  }
  LoadTags();
}

bool EnterWorkingDirectory(std::string directory) {
  if (EnterDirectory(directory) == 0) return true;
  // The result is false even when this return succeeds, because the directory asked for was not
  // entered.
  EnterDirectory(CurrentPane().directory);
  return false;
}

void ClearTags(Pane& pane) {
  pane.taggedCount = 0;
  pane.taggedBytes = 0;
}

std::string WaitKey() { return GetKey(0).name; }

void Run(const std::string& command) { RunOutside(command, TemplateName(), OtherPane().directory); }
