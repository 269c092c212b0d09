// Listing an archive's members as pane entries, so that a pane shows an archive as if
// it were a directory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "fm/archive/archive_walk.h"
#include "fm/panes/file_entry.h"
#include "fm/panes/pane.h"

// Receives each member as entry number `position` (1-based, in the order of the
// archive); returns 0, or a DOS error that stops the listing.
using AddPaneEntry = std::function<int(int position, const FileEntry& entry)>;

struct ArchiveListResult {
  int status = 0;       // the walk's last status: 9999 or -1 after a complete walk
  std::string message;  // for the user when the list is not the whole archive; else ""
};

// The pane entry of a member: its directory inside the archive in the path field
// ("SRC\UTIL\"), its file name in lower-case padded form, the uncompressed size, the
// DOS date and time as text, no attributes.
FileEntry MemberEntry(const ArchiveMember& member);

// Adds the members of the archive file that match `pattern` after the `count` entries
// the pane already holds; `count` and `totalBytes` are the pane's running figures.
// Shows "Reading archive..." on the pane's side while it reads. A list that is not the
// whole archive (damage, the pane's limit, a read error) says why in the result's
// message, for the pane reader to show.
ArchiveListResult ReadArchiveList(std::string_view archiveName, std::string_view pattern, int pane,
                                  const AddPaneEntry& add, int& count, int64_t& totalBytes);
// The same over archive bytes of a known kind (kArchiveProbe for a program).
ArchiveListResult ListArchiveBytes(const ArchiveBytes& bytes, int kind, std::string_view pattern,
                                   const AddPaneEntry& add, int& count, int64_t& totalBytes);
