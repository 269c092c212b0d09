// Ordering a pane and the other lists of the program. A pane is sorted by rewriting its
// order file only: every entry gets a text key, an index list is sorted by the keys, and
// the sorted record numbers become the display order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fm/panes/file_entry.h"

// Panes larger than this stay in the order of reading, unless "Sort Limit" (section
// "General") names another number, up to the pane's capacity.
inline constexpr int kMaxSortedEntries = 1000;
// The largest pane that is sorted: "Sort Limit", or kMaxSortedEntries when it is not set.
int SortLimit();

// The seven methods, in the order the sort menu offers them, with their menu words.
struct SortMethodName {
  const char* method;
  const char* menuWord;
};
inline constexpr SortMethodName kSortMethods[] = {
    {"NAME", "Name"},     {"EXT", "Extension"}, {"SIZE", "Size"},         {"DATE", "Date"},
    {"TAGS", "Tags"},     {"PROGRAM", "Program"}, {"UNSORTED", "Unsorted"},
};

// The key of the entry held in record `record` (1-based) under the method. Keys ascend in
// display order when compared in upper case, byte by byte.
std::string SortKey(const FileEntry& entry, int record, std::string_view method);

// Reorders index[0..count-1] so that the keys they refer to ascend; each index value n
// (1-based) names key[n - 1]. With `exact` false the keys are compared in upper case,
// otherwise as they stand. Equal keys come out in no particular order.
void SortKeys(std::vector<int>& index, const std::vector<std::string>& key, int count,
              bool exact);

// Rewrites the pane's order file in the order of the method. Panes of more than
// SortLimit() entries keep their order and say so.
void SortPane(int pane, int count, std::string_view method);

// The pick list "SORT BY": the chosen method, or `current` when left with ESC.
std::string SortMenu(std::string_view current);
