// Key translation before dispatch, and the speed search after it.
#include "fm/main/key_translation.h"

#include <algorithm>
#include <initializer_list>

#include "fm/panes/pane.h"

namespace {

// Rewrites a key name before it picks a command, and lets typed characters find a file in a pane.
// The translation functions keep no state: they compare whole names and return a new one, empty
// where the key is to do nothing. The speed search works on the caller's text and cursor instead;
// SpeedSearch decides whether a character counts and SpeedSearchAdd looks for the name.
bool OneOf(std::string_view key, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), key) != names.end();
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool IsArchiveSource(std::string_view source) { return !source.empty() && source != kGlobalSource; }

std::string WithoutShiftCtrl(std::string_view key) {
  constexpr std::string_view prefix = "SHIFT+CTRL+";
  if (key.substr(0, prefix.size()) == prefix) key.remove_prefix(prefix.size());
  return std::string(key);
}

std::string TranslateForSources(std::string_view key, std::string_view currentSource,
                                std::string_view otherSource) {
  std::string k(key);
  const bool currentGlobal = currentSource == kGlobalSource;
  // The groups of rules run in order on the same k, so a later group sees what an earlier one made
  // of it. With archives in both panes "C" becomes "FROMARC+C" here and no longer matches the "C"
  // of the next group.
  if (IsArchiveSource(currentSource)) {
    if (k == "O") {
      k = "ESC";
    } else if (OneOf(k, {"C", "DEL", "D", "CTRL+C", "CTRL+D", "CTRL+DEL", "V"})) {
      k = "FROMARC+" + k;
    } else if (OneOf(k, {"CTRL+B", "INS", "M", "E", "ENTER", "R", "CTRL+R", "CTRL+M"})) {
      k.clear();
    }
  }
  if (IsArchiveSource(otherSource) && !currentGlobal) {
    if (OneOf(k, {"M", "CTRL+M"})) {
      k.clear();
    } else if (OneOf(k, {"C", "CTRL+C"})) {
      k = "TOARC+" + k;
    }
  }
  if (currentGlobal) {
    if (OneOf(k, {"X", "CTRL+X", "ALT+X", "H", "F", "INS", "ALT+D", "ENTER"})) {
      k.clear();
    } else if (k == "ESC") {
      k = "CTRL+G";
    }
  }
  if (otherSource == kGlobalSource && OneOf(k, {"C", "CTRL+C", "M", "CTRL+M", "ALT+F"})) k.clear();
  return k;
}

std::string KeyAlias(std::string_view key) {
  if (OneOf(key, {"PLUS", "=", "SHIFT+="})) return "+";
  if (OneOf(key, {"ALT+PLUS", "ALT+="})) return "ALT++";
  if (key == "MINUS") return "-";
  if (key == "ALT+MINUS") return "ALT+-";
  return std::string(key);
}

void SpeedSearch(std::string_view key, char typed, std::string& searchText, int& cursor,
                 int count, const std::function<std::string(int)>& nameAt) {
  if (key.substr(0, 5) != "SHIFT" || typed < ' ' || typed > '~') {
    searchText.clear();
    return;
  }
  SpeedSearchAdd(typed, searchText, cursor, count, nameAt);
}

void SpeedSearchAdd(char typed, std::string& searchText, int& cursor, int count,
                    const std::function<std::string(int)>& nameAt) {
  // The character stays in the text even when no name matches; SpeedSearch empties it at the next
  // key that adds none.
  searchText += Upper(typed);
  // A blank text matches where the cursor stands; an empty pane has nothing to find,
  // and a cursor set past either end starts the search at the first entry.
  if (count < 1 || searchText.find_first_not_of(' ') == std::string::npos) return;
  // The entry under the cursor is tried first, so a longer text that still fits leaves the cursor
  // alone. With the cursor at 3 of 5 the order is 3, 4, 5, 1, 2.
  const int start = cursor >= 1 && cursor <= count ? cursor : 1;
  int at = start;
  do {
    if (nameAt(at).compare(0, searchText.size(), searchText) == 0) {
      cursor = at;
      return;
    }
    at = at >= count ? 1 : at + 1;
  } while (at != start);
}
