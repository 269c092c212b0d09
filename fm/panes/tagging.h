// Tagging: the entries a file command works on. A tag is the kEntryTagged bit of the
// entry's record in the pane files; each pane keeps the tagged count and bytes in step
// with those bits. The tag files "\NX40.TAG" and "\NX41.TAG" in the home directory
// carry the tags of files across a reread of the panes and a relaunch: one line per
// tagged entry in display order, its 12-character name field, ended by CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fm/panes/file_entry.h"

// What TagRange does to the entries that take part. Modes 0 to 4 leave directories
// alone unless a single entry is given; 5 to 7 take them too.
enum TagMode {
  kTagReverse = 0,
  kTagFiles = 1,
  kUntagFiles = 2,
  kTagMatching = 3,    // asks for the wildcard pattern first
  kUntagMatching = 4,  // likewise
  kTagReverseAll = 5,
  kTagAll = 6,
  kUntagAll = 7,
};

// Tags, untags or reverses the entries at positions from..to of the pane, keeping the
// totals given in step. Nothing happens when from is 0. Modes 3 and 4 ask for the
// pattern, offering "*." + `pattern` (or "*.*" when it is blank); ESC leaves everything
// as it was; the answer, upper-cased, is left in `pattern`. A tagged directory counts as
// one entry, or, with "Count Tagged Files" set, as the files below it and their bytes;
// untagging it takes away what tagging it added.
void TagRange(int from, int to, int mode, int pane, int& taggedCount, int64_t& taggedBytes,
              std::string& pattern);

// Clears the tag of the entry at the position (as read into `entry`) and takes from its
// pane's totals what tagging it added. Nothing for an untagged entry.
void UntagEntry(int pane, int position, FileEntry& entry);

// The tag file of a pane in the home directory.
std::string TagFilePath(int pane);
// Writes both tag files from the panes' tag bits.
void SaveTags();
// Restores the tags of both panes from the tag files: the files the pane lists under a
// name of its file are tagged, in any order of the pane (directories and names no longer
// there stay untagged). Totals are rebuilt from the bits, so a pane that was not read
// again keeps the tags it had.
void LoadTags();

// The tagging keys of the main loop on the current pane: "T", "SHIFT+DOWN" and
// "SHIFT+UP" reverse the tag under the cursor and move it down (up); "ALT+R", "CTRL+T",
// "CTRL+U", "ALT+T", "ALT+U", "CTRL+ALT+R", "CTRL+ALT+T" and "CTRL+ALT+U" work on the
// whole pane in modes 0 to 7. `ext` is the extension of the entry under the cursor, for
// the pattern that ALT+T and ALT+U offer. False for any other key.
bool TagKey(std::string_view key, std::string_view ext);
