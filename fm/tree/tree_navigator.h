// The tree navigator (Q): the pane's area shows the directory tree of the pane's drive
// from its tree file; the user moves through it, picks a directory for the pane, makes
// and prunes directories, rescans, changes drives, and may let the other pane follow
// the cursor.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fm/tree/tree_file.h"

// Where the navigator draws: width 38 and column 1 or 41; 23 and column 1 or 56 in the
// brief display modes 1 to 3. `rows` is the pane's list height H (H + 1 lines shown).
struct NavigatorLayout {
  int width = 38;
  int column = 1;
  int rows = 20;
};
NavigatorLayout NavigatorLayoutOf(int side, int displayMode, int rows);

// A record's directory as a pane holds it: the path without its "\" ("C:" for a root).
std::string RecordDirectory(const TreeRecord& record);

// The record (1-based) whose directory is `directory` (without regard to case), 1 when
// none is.
int RecordOfDirectory(const std::vector<TreeRecord>& records, std::string_view directory);

// The speed search: the first record from `from` on (wrapping) whose own name begins
// with `text`; `from` when none does.
int SpeedSearchRecord(const std::vector<TreeRecord>& records, int from, std::string_view text);

// Runs until the user picks or leaves. On return `paneDir` holds the (possibly new)
// directory of the pane and `side` the (possibly switched) current pane; true when
// either changed or the user picked a directory. When the drive's tree cannot be made,
// says so and returns at once.
bool TreeNavigator(std::string& paneDir, int& side, int displayMode);
