/*
 * Each pane has its own vector, in which slot record - 1 holds the name of that record. The vector
 * grows on demand, so records may be kept in any order. It shrinks only in ClearMemberNames;
 * without that call names of a longer, earlier list would still be found.
 */
#include "fm/archive/member_store.h"

#include <array>
#include <vector>

namespace {

std::array<std::vector<std::string>, 2>& Names() {
  static std::array<std::vector<std::string>, 2> names;
  return names;
}

bool ValidPane(int pane) { return pane == 0 || pane == 1; }

}  // namespace

void ClearMemberNames(int pane) {
  if (ValidPane(pane)) Names()[static_cast<size_t>(pane)].clear();
}

void KeepMemberName(int pane, int record, std::string_view storedName) {
  if (!ValidPane(pane) || record < 1) return;
  std::vector<std::string>& names = Names()[static_cast<size_t>(pane)];
  // Records skipped by this growth hold empty strings.
  if (names.size() < static_cast<size_t>(record)) names.resize(static_cast<size_t>(record));
  names[static_cast<size_t>(record) - 1] = storedName;
}

std::string MemberNameOf(int pane, int record) {
  if (!ValidPane(pane) || record < 1) return "";
  const std::vector<std::string>& names = Names()[static_cast<size_t>(pane)];
  return static_cast<size_t>(record) <= names.size() ? names[static_cast<size_t>(record) - 1] : "";
}
