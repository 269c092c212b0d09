// Delete and prune: one file at a time with its own questions about marked files, a
// whole tree after the user typed PRUNE, and the delete command of the panes.
#pragma once

#include <string>
#include <string_view>

// Delete modes: 0 ask about read-only, hidden and system files, 1 and 3 delete them
// without asking, 2 skip them, 4 aborted (nothing more is deleted).
//
// Deletes one file. Raises done (and draws the gauge when total is above 0). A marked
// file's attributes are cleared for the delete and given back when it fails or is
// given up. True when the file is gone.
bool KillFile(std::string_view path, int& mode, int& done, int total);
// Deletes everything below a directory and then the directory itself, when nothing
// was left in it. A directory secured in the configuration is left whole; a link to a
// directory is removed as a link, and no link is walked through.
void DeleteTree(std::string_view directory, int& mode, int& done, int total);

// The delete panel (rows 9 to 13) and its progress figures.
void DrawDeletePanel();
void ShowDeleteProgress(int done, int total);
