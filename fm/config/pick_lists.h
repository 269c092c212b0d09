// The lists that survive between runs and feed the input prompts: the command history,
// the filespec list and the path list. Each is a list section of the configuration
// file, read at the start of every operation and written when it changes, so that two
// prompts never disagree. A prompt that offers a list says so ("Press UP arrow for
// history") and opens it on UP.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr int kHistoryItems = 26;
inline constexpr int kListItems = 100;

// The history after running `command`: the oldest dropped when more than 25 are kept;
// a command already there (letter case counts) exchanges places with the newest.
std::vector<std::string> HistoryWith(std::vector<std::string> history, std::string_view command);

// Records a command that is about to run; nothing for an empty command.
void AddHistory(std::string_view command);
// The history list with the newest command under the bar; DEL removes an entry at
// once. The chosen command, or the empty text.
std::string PickHistory();
// The filespec and path lists, with an empty line for a new entry: F1 edits the entry
// under the bar (the answer in upper case), DEL removes it. The chosen entry, or the
// empty text.
std::string PickFileSpec();
std::string PickPath();
