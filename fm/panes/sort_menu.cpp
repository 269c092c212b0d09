// The sort menu: the seven methods in a pick list.
#include "common/pick_list.h"
#include "fm/panes/sorting.h"

std::string SortMenu(std::string_view current) {
  std::vector<std::string> items = {"SORT BY"};
  for (const auto& m : kSortMethods) items.push_back(m.menuWord);
  int count = static_cast<int>(items.size()) - 1;
  int chosen = 1;
  std::string key;
  int picked = PickList(items, count, chosen, key, {.centred = true, .explodeDelay = 25});
  if (picked < 1 || picked > count) return std::string(current);
  return kSortMethods[picked - 1].method;
}
