// The two searches that reach beyond the current directory: the global file search
// (CTRL+G), which fills a pane with every file of the current directory, the current
// drive or chosen drives that matches a filespec, each entry carrying its own
// directory; and the directory search (G), which finds directories by the beginning of
// their name in the tree files of all drives.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fm/panes/file_entry.h"
#include "fm/tree/tree_walk.h"

// The DOS wildcard test of a directory search: the pattern and the name each as their
// 8 + 3 fields, "*" filling the rest of its field with "?", "?" matching any character
// or none at the field's end, letters in either case.
bool MatchesDosPattern(std::string_view pattern, std::string_view name);

// What one search found and passed over.
struct GlobalSearchCounts {
  int matches = 0;
  bool cut = false;  // the pane's limit was reached
  TreeWalkCounts walk;
};

// Searches every start directory ("C:\WORK", "D:") and everything below it for the
// files matching the patterns: all matches of the first pattern (in walk order, start
// after start), then of the second, and so on. `add` takes each entry (its directory
// field the file's directory with a "\"), false once the pane is full. `progress` is
// told now and then how far the walk has come and the matches so far; false stops it.
using SearchProgress = std::function<bool(const TreeWalkCounts& counts, const std::string& directory, int matches)>;
GlobalSearchCounts SearchDirectories(const std::vector<std::string>& starts, const std::vector<std::string>& patterns,
                                     const std::function<bool(const FileEntry&)>& add,
                                     const SearchProgress& progress = {});

// The pane reader of global lists (a pane whose source is "[GLOBAL]"): asks for the
// filespec (which replaces the pane's) and the scope, and fills the pane. True when the
// user gave up.
bool GlobalSearch(int pane, int& count, int64_t& totalBytes, std::string& filespec);

// The directories of the ready drives' tree files (CD-ROM drives left out) whose own
// name begins with `text` (without regard to case), at most 100, in drive and tree
// order; paths without their "\" ("C:\DOS").
std::vector<std::string> DirectoriesNamed(std::string_view text);

// G: the directories named so, chosen from a menu when there are several; a directory
// that is gone since the scan is reported. The chosen directory, or `paneDir`.
std::string FindDirectoryByName(std::string_view text, std::string_view paneDir);
