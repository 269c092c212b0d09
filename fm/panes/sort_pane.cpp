// Sorting a pane through its order file.
#include <algorithm>

#include "common/config.h"
#include "fm/panes/pane.h"
#include "fm/panes/sorting.h"

int SortLimit() {
  const long limit = ConfigNumber(ConfigGet("Sort Limit", "General"));
  // Zero or a negative setting means the default of 1000 entries, and a setting above
  // kMaxPaneEntries is cut to it.
  if (limit <= 0) return kMaxSortedEntries;
  return static_cast<int>(std::min<long>(limit, kMaxPaneEntries));
}

void SortPane(int pane, int count, std::string_view method) {
  if (count <= 0) return;
  if (count > SortLimit()) {
    ShowPaneMessage("To many entries to sort!", pane);
    return;
  }
  std::vector<FileEntry> records = ReadRecords(pane, count);
  // A short read leaves the order file as it was, since the new order has to name each of the
  // count records.
  if (static_cast<int>(records.size()) != count) return;
  std::vector<std::string> keys;
  std::vector<int> index;
  keys.reserve(records.size());
  index.reserve(records.size());
  // Record k has its key at keys[k - 1], the pairing by which SortKeys looks up a key from an
  // index value.
  for (int k = 1; k <= count; ++k) {
    keys.push_back(SortKey(records[static_cast<size_t>(k - 1)], k, method));
    index.push_back(k);
  }
  SortKeys(index, keys, count, false);
  WriteOrder(pane, index);
}
