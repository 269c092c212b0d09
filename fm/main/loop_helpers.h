// The small helpers the main loop and its commands share.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "fm/main/main_loop.h"
#include "fm/panes/file_entry.h"
#include "fm/panes/pane.h"

inline Pane& CurrentPane() { return gPanes.pane[gPanes.current]; }
inline Pane& OtherPane() { return gPanes.pane[1 - gPanes.current]; }
// Both panes are drawn again at the next cycle.
inline void RedrawBoth(LoopState& loop) { loop.previous = 1 - gPanes.current; }

// The entry at a position of a pane; nullopt outside the list.
std::optional<FileEntry> EntryAt(int pane, int position);
// The entry under the current pane's cursor.
std::optional<FileEntry> EntryUnderCursor();
// An entry's name in "NAME.EXT" form, upper case ("<UP-DIR>" for the parent).
std::string UpperName(const FileEntry& entry);
bool IsDirectoryEntry(const FileEntry& entry);
// Puts the pane's cursor on the first entry whose "NAME.EXT" name upper-cased is the
// name, in any order of the pane; the cursor stays when no entry has it.
void CursorToName(int pane, std::string_view name);
// The drive of a directory ("C:").
std::string DriveOf(std::string_view directory);
// Drive + its current directory without a trailing backslash ("C:", "C:\WORK").
std::string CurrentDirectoryOfDrive(std::string_view drive);
// The DOS current directory as a pane holds a directory.
std::string DosCurrentDirectory();

// After copy, move or rename: the changed panes (bit 1 the current one, bit 2 the other)
// are read again at once, and the tags of their files carried over through the tag
// files, so that the files still there stay tagged.
void RereadKeepingTags(int changed);

// The panes whose directory changed on disk since they were read, by this program or
// another (bit 1 pane 0, bit 2 pane 1); panes about to be read anyway, archives and
// global lists are not asked.
int TouchedPanes();
// Reads the panes (bit 1 pane 0, bit 2 pane 1) again where they stand: their tags
// carried over, the cursor on the entry it was on (or at its place when that is gone),
// the window kept around it. A pane whose directory is gone shows the nearest directory
// above it that is still there, untagged.
void RereadPanesInPlace(int panes);

// Makes a command's working directory current; when that fails, the current pane's
// drive and directory are made current again, so that nothing runs elsewhere.
bool EnterWorkingDirectory(std::string directory);

// A pane's tags are gone (after its directory or filespec changed).
void ClearTags(Pane& pane);
// Waits for one key; returns its name.
std::string WaitKey();
// Leaves the program to run the command (a template) for the entry under the cursor.
void Run(const std::string& command);
