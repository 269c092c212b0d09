/*
 * Ties file extensions to commands stored in the "Associations" section and answers from memory
 * whether an extension has one. AssociationKey brings extensions to one form, which the lookups
 * and the stored keys share. gAssociationList holds the keys only; the commands are read from the
 * configuration on each request. The list does not follow the section by itself, so both editing
 * functions call LoadAssociationList after their changes, and IsAssociated finds nothing before
 * the first load.
 */
#include "fm/menu/associations.h"

#include <vector>

#include "common/config.h"
#include "common/keyboard.h"
#include "common/line_edit.h"
#include "common/pick_list.h"
#include "common/windows.h"
#include "fm/fileops/error_box.h"
#include "fm/panes/pane.h"
#include "fm/screen/command_help.h"
#include "common/names.h"
#include "common/text_helpers.h"

namespace {

// The keys of the section's lines, each followed by ",", in file order; rebuilt at
// start-up and after every change of the section.
std::string gAssociationList;

// Sets the key's command, saying so when the configuration file cannot take it.
bool SetAssociation(const std::string& key, const std::string& command) {
  if (const int error = ConfigSet("Associations", key, command)) {
    ErrorBox("MENU", "EditAssociations", "Error writing to config file!", error, "");
    return false;
  }
  return true;
}

}  // namespace

std::string AssociationKey(std::string_view extension) {
  std::string ext = TrimRight(UpperCase(extension));
  // Dropping one leading dot lets a bare extension and a finished key give the same result: "html"
  // and ".HTM" both end as ".HTM".
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  return ("." + ext).substr(0, 4);
}

std::optional<std::string> AssociationKeyOfFile(std::string_view fileName) {
  // The first dot counts, not the last: "a.tar.gz" gives ".TAR".
  const size_t dot = fileName.find('.');
  std::string key = AssociationKey(dot == std::string_view::npos ? "" : fileName.substr(dot + 1));
  // Tested after the cut to four characters, so a "=" further back does no harm: "x.abc=" gives
  // ".ABC".
  if (key.find('=') != std::string::npos) return std::nullopt;
  return key;
}

std::string AssociationOf(std::string_view extension) {
  return ConfigGet(AssociationKey(extension), "Associations");
}

void LoadAssociationList() {
  std::vector<std::string> lines;
  int count = ConfigReadSection("Associations", lines, 100);
  gAssociationList.clear();
  // A count of zero or less skips the loop and leaves the list empty.
  for (int i = 0; i < count && i < static_cast<int>(lines.size()); ++i) {
    const std::string& line = lines[static_cast<size_t>(i)];
    size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    gAssociationList += UpperCase(line.substr(0, equals)) + ",";
  }
}

bool IsAssociated(std::string_view extension) {
  std::string key = AssociationKey(extension);
  // A name without an extension never counts as associated.
  if (key == ".") return false;
  size_t at = 0;
  std::string_view list(gAssociationList);
  // A key matches only whole, between the separators.
  while ((at = list.find(key, at)) != std::string_view::npos) {
    // With the list ".COM,.C," the key ".C" is first found at 0, where "O" follows and the match
    // fails. The search goes on from 1 and finds it at 5, between two commas.
    bool starts = at == 0 || list[at - 1] == ',';
    bool ends = at + key.size() < list.size() && list[at + key.size()] == ',';
    if (starts && ends) return true;
    ++at;
  }
  return false;
}

bool EditAssociationOfFile(std::string_view fileName) {
  const std::optional<std::string> ofFile = AssociationKeyOfFile(fileName);
  if (!ofFile) {
    ErrorBox("MENU", "EditAssociationOfFile", "The extension of " + std::string(fileName) +
             " holds \"=\" and cannot be associated", 0, "");
    return false;
  }
  const std::string& key = *ofFile;
  const std::string current = AssociationOf(key);
  SaveScreen(4);
  ShowParameterHelp(fileName, gPanes.pane[gPanes.current].directory, gPanes.pane[1 - gPanes.current].directory);
  std::string inputKey;
  const std::string answer = InputBox("Enter association for " + key, current, 200, inputKey, current, "");
  bool changed = false;
  // The text decides here, not the key that ended the input. An empty answer changes nothing, so
  // an association cannot be removed this way.
  if (!answer.empty() && answer != current) {
    changed = SetAssociation(key, answer);
    LoadAssociationList();
  }
  RestoreScreen(4);
  return changed;
}

void EditAssociations() {
  int current = 1;
  for (;;) {
    // Read anew on every round, so that the list shows the last edit or removal.
    std::vector<std::string> lines;
    const int count = ConfigReadSection("Associations", lines, 30);
    // Also reached after DEL has removed the last line.
    if (count <= 0) {
      MessageBox("No associations yet: CTRL+ENTER on a file adds one", 2);
      GetKey(-1);
      RestoreScreen(1);
      break;
    }
    std::vector<std::string> items{""};
    items.insert(items.end(), lines.begin(), lines.begin() + count);
    std::string listKey;
    const int chosen = PickList(items, count, current, listKey, {.labelMode = count <= 26 ? 1 : 0});
    if (chosen <= 0) break;
    current = chosen;
    const std::string& line = items[static_cast<size_t>(chosen)];
    // The key is taken as it stands in the file, not passed through AssociationKey, so the change
    // goes to the chosen line's own key.
    const std::string key = line.substr(0, line.find('='));
    if (listKey == "DEL") {
      SetAssociation(key, "");
      continue;
    }
    std::string inputKey;
    SaveScreen(4);
    ShowParameterHelp("", "", "");  // the placeholders: the list is of no one file
    const std::string answer = InputBox("Enter association for " + key, ConfigGet(key, "Associations"), 250, inputKey, "", "");
    RestoreScreen(4);
    // Unlike in EditAssociationOfFile, an empty answer is passed on, which removes the line.
    if (inputKey != "ESC") SetAssociation(key, answer);
  }
  LoadAssociationList();
}
