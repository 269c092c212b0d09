/*
 * Screens stored member names for extraction and turns a requested name into positions in an
 * archive's member list. Lookups compare folded names, with slashes turned and letters raised, so
 * the keys IndexMembers builds and the request MembersMeant receives meet in one form.
 * IndexMembers has to run first, and its positions hold only while the member list keeps its
 * order. The stored names stay as the archive gave them.
 */
#include "archivers/member_names.h"

#include <cctype>

namespace archivers {
namespace {

std::string Folded(std::string_view name) {
  std::string out = HostForm(name);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// DOS wildcard matching over a whole folded name: "*" any run, "?" one character.
bool WildMatch(std::string_view pattern, std::string_view text) {
  // Only the last "*" is remembered. On a mismatch it swallows one more character and matching
  // resumes behind it: "*.TXT" on "A.T.TXT" fails at the second dot, then restarts until the final
  // ".TXT" fits.
  size_t p = 0, t = 0, starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starT = t;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::string Cut83(std::string_view file) {
  const size_t dot = file.find('.');
  // Without a dot the position is npos, so the minimum is 8: "LONGFILENAME" gives "LONGFILE", and
  // "LONGFILENAME.TEXT" gives "LONGFILE.TEX".
  std::string base(file.substr(0, std::min(dot, size_t{8})));
  if (dot == std::string_view::npos) return base;
  return base + "." + std::string(file.substr(dot + 1, 3));
}

}  // namespace

std::string HostForm(std::string_view storedName) {
  std::string out(storedName);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

std::string HostileReason(std::string_view storedName) {
  const std::string name = HostForm(storedName);
  if (name.empty()) return "it has no name";
  // Unsigned, so that bytes from 0x80 up do not turn negative and pass for control characters.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f) return "its name holds a control character";
  }
  if (name[0] == '/') return "it names an absolute path";
  if (name.size() > 1 && name[1] == ':') return "it names a drive";
  if (name.find_first_of(";%") != std::string::npos) return "its name holds \";\" or \"%\"";
  if (name.find_first_of("*?") != std::string::npos) return "its name holds a wildcard";
  if (name[0] == '-') return "its name would read as a switch";
  size_t start = 0;
  // Whole components are compared, so "a/../b" is refused but "a..b" is not. The last component
  // ends at the end of the name, and the next start then lies past it and stops the loop.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return "it would be written outside the target directory";
    start = end + 1;
  }
  return "";
}

std::string DosViewOf(std::string_view storedName) {
  const std::string name = Folded(storedName);
  const size_t slash = name.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  return dir + Cut83(std::string_view(name).substr(slash == std::string::npos ? 0 : slash + 1));
}

MemberIndex IndexMembers(std::vector<std::string> members) {
  MemberIndex index;
  index.members = std::move(members);
  for (size_t i = 0; i < index.members.size(); ++i) {
    // Names that fold alike share one entry, with positions in ascending order.
    index.byName[Folded(index.members[i])].push_back(i);
    index.byView[DosViewOf(index.members[i])].push_back(i);
  }
  return index;
}

std::vector<size_t> MembersMeant(std::string_view requested, const MemberIndex& index) {
  std::string wanted = Folded(requested);
  // "*.*" is every name, as DOS reads it, directories of the archive included.
  if (wanted.ends_with("*.*")) wanted.resize(wanted.size() - 2);
  // An exact name wins over a view, so asking for a short name that exists does not also bring in
  // longer names cut to the same 8.3 form.
  if (auto found = index.byName.find(wanted); found != index.byName.end()) return found->second;
  if (auto found = index.byView.find(wanted); found != index.byView.end()) return found->second;
  std::vector<size_t> wild;
  if (wanted.find_first_of("*?") == std::string::npos) return wild;
  for (size_t i = 0; i < index.members.size(); ++i) {
    if (WildMatch(wanted, Folded(index.members[i]))) wild.push_back(i);
  }
  return wild;
}

}  // namespace archivers
