// The pane commands that change files: copy, move and rename (keys C, M, R and with
// CTRL the tagged entries) and delete (D, DEL, CTRL+D, CTRL+DEL), on the entries of a
// pane of the main screen.
#pragma once

#include <string>
#include <string_view>

// Refresh flags of CopyCommand: which panes must be read again.
enum : int {
  kRefreshSource = 1,
  kRefreshOther = 2,
};

// Copies, moves or renames the entry under the cursor of `pane` (or its tagged
// entries) to the other pane's directory or to where the user says. Returns the
// refresh flags.
int CopyCommand(std::string_view key, int pane);

// Deletes the entry under the cursor of `pane` or its tagged entries, after the
// questions the configuration asks for. True when an entry was handled (the pane is
// then read again).
bool DeleteCommand(std::string_view key, int pane);

// The target a copy or move is sent to, as the user typed it: a name with a dot and
// no backslash is in the current directory, "D:" is drive D's current directory, a
// text without a dot is a directory.
std::string NormaliseTarget(std::string_view typed);
