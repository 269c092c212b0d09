#include "fm/menu/associations.h"

#include <vector>

#include "common/config.h"
#include "common/names.h"
#include "common/text_helpers.h"

namespace {

// The keys of the section's lines, each followed by ",", in file order; rebuilt at
// start-up and after every change of the section.
std::string gAssociationList;

}  // namespace

std::string AssociationKey(std::string_view extension) {
  std::string ext = TrimRight(UpperCase(extension));
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  return ("." + ext).substr(0, 4);
}

std::string AssociationOf(std::string_view extension) {
  return ConfigGet(AssociationKey(extension), "Associations");
}

void LoadAssociationList() {
  std::vector<std::string> lines;
  int count = ConfigReadSection("Associations", lines, 100);
  gAssociationList.clear();
  for (int i = 0; i < count && i < static_cast<int>(lines.size()); ++i) {
    const std::string& line = lines[static_cast<size_t>(i)];
    size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    gAssociationList += UpperCase(line.substr(0, equals)) + ",";
  }
}

bool IsAssociated(std::string_view extension) {
  std::string key = AssociationKey(extension);
  if (key == ".") return false;
  size_t at = 0;
  std::string_view list(gAssociationList);
  // A key matches only whole, between the separators.
  while ((at = list.find(key, at)) != std::string_view::npos) {
    bool starts = at == 0 || list[at - 1] == ',';
    bool ends = at + key.size() < list.size() && list[at + key.size()] == ',';
    if (starts && ends) return true;
    ++at;
  }
  return false;
}
