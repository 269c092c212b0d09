// Member names between the archive and the file system. A member name comes from
// whoever made the archive: before one is extracted it must name a place inside the
// target directory, and nothing in it may be read as part of a command line.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace archivers {

// Why a member with this stored name is not extracted, "" when it may be: an empty
// name, an absolute path, a drive, a ".." component, a control character, a mark of
// the command line (";", "%"), a wildcard ("*", "?") or a leading "-".
std::string HostileReason(std::string_view storedName);

// The stored name with "\" turned into "/", as the host names it.
std::string HostForm(std::string_view storedName);

// The name a pane shows for a member: its directory and its file name cut to 8.3, both
// upper case ("SRC/UTIL/LONGNAME.TXT" for "src/util/longname.text").
std::string DosViewOf(std::string_view storedName);

// The members of an archive, found by name and by DOS view.
struct MemberIndex {
  std::vector<std::string> members;  // stored names, in the archive's order
  std::unordered_map<std::string, std::vector<size_t>> byName, byView;
};
MemberIndex IndexMembers(std::vector<std::string> members);

// The members that a requested name means: the member of that name (letter case and
// "\" or "/" not counting), else every member whose DOS view it is, else those its
// wildcards ("*", "?") match. Positions into `index.members`.
std::vector<size_t> MembersMeant(std::string_view requested, const MemberIndex& index);

}  // namespace archivers
