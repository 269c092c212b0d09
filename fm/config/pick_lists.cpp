// The history, filespec and path lists.
#include "fm/config/pick_lists.h"

#include <algorithm>

#include "common/config.h"
#include "common/names.h"
#include "common/line_edit.h"
#include "common/pick_list.h"

namespace {

constexpr std::string_view kListTitle = "[ F1:Edit  DEL:Delete ]";

std::vector<std::string> ReadList(std::string_view section, int maximum) {
  std::vector<std::string> items;
  items.resize(ConfigReadSection(section, items, maximum));
  return items;
}

void WriteList(std::string_view section, const std::vector<std::string>& items) {
  ConfigWriteSection(section, items, static_cast<int>(items.size()));
}

// The pick list over `items`, titled; returns the chosen entry (1-based) or 0.
int ShowList(const std::vector<std::string>& items, int& current, std::string& key) {
  std::vector<std::string> shown;
  shown.reserve(items.size() + 1);
  shown.emplace_back(kListTitle);
  shown.insert(shown.end(), items.begin(), items.end());
  const int count = static_cast<int>(items.size());
  return PickList(shown, count, current, key, {.labelMode = 1});
}

// The filespec or path list: entries edited in place, and one empty line at the end
// (while there is room) that becomes a new entry when given a text.
std::string PickEditable(std::string_view section, std::string_view editPrompt) {
  std::vector<std::string> items = ReadList(section, kListItems);
  std::string chosen;
  int current = 1;
  for (;;) {
    std::vector<std::string> shown = items;
    if (shown.size() < static_cast<size_t>(kListItems)) shown.emplace_back();
    std::string key;
    const int pick = ShowList(shown, current, key);
    if (pick == 0) break;
    const std::string& item = shown[pick - 1];
    if (item.empty()) key = "F1";
    if (key == "DEL") {
      items.erase(items.begin() + (pick - 1));
      continue;
    }
    if (key == "F1") {
      std::string editKey;
      const std::string answer = UpperCase(InputBox(editPrompt, item, 70, editKey, item, ""));
      if (static_cast<size_t>(pick) > items.size()) {
        if (!answer.empty()) items.push_back(answer);
      } else if (answer.empty()) {
        // An entry edited to nothing would vanish from the section when read again;
        // it goes now, so the list shown is the list kept.
        items.erase(items.begin() + (pick - 1));
      } else {
        items[pick - 1] = answer;
      }
      current = pick;
      continue;
    }
    chosen = item;
    break;
  }
  WriteList(section, items);
  return chosen;
}

}  // namespace

std::vector<std::string> HistoryWith(std::vector<std::string> history, std::string_view command) {
  if (command.empty()) return history;
  if (history.size() > static_cast<size_t>(kHistoryItems - 1)) {
    history.erase(history.begin(), history.end() - (kHistoryItems - 1));
  }
  const auto same = std::find(history.begin(), history.end(), command);
  if (same != history.end()) {
    std::iter_swap(same, history.end() - 1);
  } else {
    history.emplace_back(command);
  }
  return history;
}

void AddHistory(std::string_view command) {
  if (command.empty()) return;
  ConfigUpdateSection("History", kHistoryItems,
                      [&](std::vector<std::string> history) { return HistoryWith(std::move(history), command); });
}

std::string PickHistory() {
  std::vector<std::string> items = ReadList("History", kHistoryItems);
  int current = static_cast<int>(items.size());
  for (;;) {
    std::string key;
    const int pick = ShowList(items, current, key);
    if (pick == 0) return "";
    if (key != "DEL") return items[pick - 1];
    items.erase(items.begin() + (pick - 1));
    WriteList("History", items);
  }
}

std::string PickFileSpec() { return PickEditable("FileSpecs", "Edit filespec"); }

std::string PickPath() { return PickEditable("Paths", "Edit path"); }
