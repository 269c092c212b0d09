/*
 * Turns the members an archive walk finds into pane entries, handing each to the caller's
 * callback. Both entry points, one for a named file and one for bytes in memory, start a walk and
 * pass its first status to one shared loop. That loop reads the current member from the walk
 * state, which each step to the next match overwrites, and finally turns the last status into a
 * message.
 */
#include "fm/archive/archive_list.h"

#include <algorithm>
#include <cstdio>

#include "common/error_text.h"
#include "common/names.h"
#include "common/packed_date.h"
#include "common/windows.h"
#include "fm/archive/archive_reader.h"
#include "fm/archive/member_store.h"

namespace {

std::string TwoDigits(int value) {
  char text[8];
  // The remainder keeps the last two digits of a year, so 1998 gives "98" and 2005 gives "05".
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Lists the current member and walks on until the archive ends, the pane is full or
// the pane refuses an entry.
template <typename Next>
ArchiveListResult ListMembers(int status, const ArchiveState& state, Next next,
                              const AddPaneEntry& add, int& count, int64_t& totalBytes, int pane = -1) {
  ArchiveListResult result;
  while (status == kArcFound) {
    // Tested only once another match is in hand, so an archive that exactly fills the pane gets no
    // message.
    if (count >= kMaxPaneEntries) {
      result.message = "Archive holds more than 32,767 files; only the first 32,767 are listed";
      break;
    }
    FileEntry entry = MemberEntry(state.member);
    // The count moves only after the entry is accepted; a refusal leaves both running figures as
    // they were.
    if (int error = add(count + 1, entry); error != 0) {
      result.message = "Error listing archive: " + ErrorText(error);
      break;
    }
    ++count;
    KeepMemberName(pane, count, state.member.name);
    totalBytes += state.member.uncompressedSize;
    status = next();
  }
  result.status = status;
  if (result.message.empty()) {
    // Positive statuses other than kArcNotArchive are DOS errors. Other endings take their text
    // from the recorded problem, which is empty after a clean end.
    if (status > 0 && status != kArcNotArchive) {
      result.message = "Error reading archive: " + ErrorText(status);
    } else {
      result.message = ArchiveProblemText(state.problem);
    }
  }
  return result;
}

}  // namespace

FileEntry MemberEntry(const ArchiveMember& member) {
  std::string stored = member.name;
  for (char& c : stored) {
    if (c == '/') c = '\\';
  }
  std::string_view file = MemberFileName(stored);
  FileEntry entry;
  entry.directory = stored.substr(0, std::min(stored.size() - file.size(), size_t{kEntryDirectoryWidth}));
  entry.name = Lower(PadName83(file));
  // A size of 3,000,000,000 shows as 2,147,483,647, while the pane's total still adds the full
  // figure.
  entry.size = member.uncompressedSize > INT32_MAX ? INT32_MAX
                                                   : static_cast<int32_t>(member.uncompressedSize);
  DosDate date = UnpackDate(member.date);
  DosTime time = UnpackTime(member.time);
  entry.date = TwoDigits(date.day) + "/" + TwoDigits(date.month) + "/" + TwoDigits(date.year);
  entry.time = TwoDigits(time.hour) + ":" + TwoDigits(time.minute);
  entry.attributes = 0;
  return entry;
}

ArchiveListResult ReadArchiveList(std::string_view archiveName, std::string_view pattern, int pane,
                                  const AddPaneEntry& add, int& count, int64_t& totalBytes) {
  ProgressBox("Reading archive...", pane);
  // Names kept for entries already in the pane must survive when this list is appended to them.
  if (count == 0) ClearMemberNames(pane);
  int status = ArcFindFirst(archiveName, pattern);
  ArchiveListResult result = ListMembers(
      status, ArcCurrent(), [] { return ArcFindNext(); }, add, count, totalBytes, pane);
  ArcClose();
  RestoreScreen(1);
  return result;
}

ArchiveListResult ListArchiveBytes(const ArchiveBytes& bytes, int kind, std::string_view pattern,
                                   const AddPaneEntry& add, int& count, int64_t& totalBytes) {
  ArchiveState state;
  int status = WalkFirstMatch(bytes, kind, pattern, state);
  return ListMembers(
      status, state, [&] { return WalkNextMatch(bytes, state); }, add, count, totalBytes);
}
