// Sorting a pane through its order file, and the sort menu.
#include "common/pick_list.h"
#include "fm/panes/pane.h"
#include "fm/panes/sorting.h"

void SortPane(int pane, int count, std::string_view method) {
  if (count <= 0) return;
  if (count > kMaxSortedEntries) {
    ShowPaneMessage("To many entries to sort!", pane);
    return;
  }
  std::vector<FileEntry> records = ReadRecords(pane, count);
  if (static_cast<int>(records.size()) != count) return;
  std::vector<std::string> keys;
  std::vector<int> index;
  keys.reserve(records.size());
  index.reserve(records.size());
  for (int k = 1; k <= count; ++k) {
    keys.push_back(SortKey(records[static_cast<size_t>(k - 1)], k, method));
    index.push_back(k);
  }
  SortKeys(index, keys, count, false);
  WriteOrder(pane, index);
}

std::string SortMenu(std::string_view current) {
  std::vector<std::string> items = {"SORT BY"};
  for (const auto& m : kSortMethods) items.push_back(m.menuWord);
  int count = static_cast<int>(items.size()) - 1;
  int chosen = 1;
  std::string key;
  int picked = PickList(items, count, chosen, 0, 1, key, 25, 0, 0);
  if (picked < 1 || picked > count) return std::string(current);
  return kSortMethods[picked - 1].method;
}
