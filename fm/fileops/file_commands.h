// The pane commands that change files: copy, move and rename (keys C, M, R and with
// CTRL the tagged entries) and delete (D, DEL, CTRL+D, CTRL+DEL), on the entries of a
// pane of the main screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fm/panes/file_entry.h"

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

// The positions a command works on: the entry under the cursor, or the tagged ones (a
// key of more than one letter, "<up-dir>" under the cursor, or the answer to the pick
// list `word` + name / `word` + count + " tagged files." when entries are tagged).
// Empty when the command ends.
std::vector<int> ChosenPositions(std::string_view key, int pane, std::string_view word);
// The directory an entry of the pane lives in, with its backslash: the pane's, or in a
// global list the entry's own.
std::string EntryDirectory(int pane, const FileEntry& entry);
