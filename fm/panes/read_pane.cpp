// Reading a pane's list: a directory, a global search list or an archive's members, all
// into the same records of the pane files.
#include <chrono>

#include "common/device_services.h"
#include "common/dir_walk.h"
#include "common/dos_services.h"
#include "common/names.h"
#include "common/windows.h"
#include "fm/archive/archive_list.h"
#include "fm/panes/pane.h"
#include "fm/panes/sorting.h"
#include "fm/screen/pane_display.h"

PaneSourceReaders gPaneSourceReaders;

namespace {

// Normal, read-only, hidden, system, directory and archive entries; no volume label.
constexpr int kListMask = 247;
constexpr uint8_t kKeptAttributes = 1 | 2 | 4 | 16 | 32;

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

void PutTwoDigits(std::string& text, size_t at, int value) {
  text[at] = static_cast<char>('0' + value / 10 % 10);
  text[at + 1] = static_cast<char>('0' + value % 10);
}

// The entry's "DD/MM/YY" and "HH:MM", the texts FoundDate and FoundTime give, cut to
// the fields; made from the packed words, since a large directory has many of them.
std::string EntryDate(uint16_t packed) {
  DosDate fields = UnpackDate(packed);
  std::string date = "00/00/00";
  PutTwoDigits(date, 0, fields.day);
  PutTwoDigits(date, 3, fields.month);
  PutTwoDigits(date, 6, fields.year % 100);
  return date;
}

std::string EntryTime(uint16_t packed) {
  DosTime fields = UnpackTime(packed);
  std::string time = "00:00";
  PutTwoDigits(time, 0, fields.hour);
  PutTwoDigits(time, 3, fields.minute);
  return time;
}

struct Scan {
  int pane;
  int& count;
  int64_t& totalBytes;
  std::string directory;  // of the entries, for the real sizes of large files
  bool cut = false;
  int parents = 0;
};

void Add(Scan& scan, const FileEntry& entry) {
  if (scan.cut) return;
  if (!AppendEntry(scan.pane, entry, scan.count)) {
    scan.cut = true;
    return;
  }
  if (entry.name.starts_with("<up-dir>")) ++scan.parents;
  // (The path only where the record cannot hold the size: a large directory has many
  // entries.)
  scan.totalBytes +=
      entry.size < 0x7FFFFFFF ? entry.size : EntryBytes(entry, scan.directory + "\\" + Unpad83(entry.name));
}

// Adds the entries of one pattern whose directory bit is `directories`. When `others`
// is given, the entries of the other kind are kept there, so that one walk of a large
// directory serves both the directory list and a "*.*" piece.
void ScanPattern(Scan& scan, const std::string& pattern, bool directories,
                 std::vector<FileEntry>* others) {
  ListEntries(pattern, kListMask, [&](const FindRecord& record) {
    bool isDirectory = (FoundAttr(record) & kAttrDirectory) != 0;
    FileEntry entry;
    if (isDirectory == directories) {
      if (EntryFromFound(record, "", entry)) Add(scan, entry);
    } else if (others != nullptr && others->size() <= static_cast<size_t>(kMaxPaneEntries) &&
               EntryFromFound(record, "", entry)) {
      // One more than the pane holds is enough to find the list cut.
      others->push_back(std::move(entry));
    }
    return !(scan.cut && others == nullptr);
  });
}

bool MatchesAll(std::string_view piece) { return piece == "*.*" || piece == "*"; }

// The directory last read into a pane, as the pane's records now hold it. Both panes
// often show one directory (at start-up both show the current one, and both are read
// again after a command): the second then takes the first one's records, as long as the
// kernel's watch reports no change at all in the directory since (a file written,
// redated or given other marks counts) and it is a moment later.
struct LastRead {
  int pane = -1;
  std::string directory, filespec;
  uint64_t stamp = 0;
  int count = 0;
  int64_t totalBytes = 0;
  int parents = 0;
  std::chrono::steady_clock::time_point at;
};
constexpr auto kSharedReadAge = std::chrono::seconds(2);

LastRead& TheLastRead() {
  static LastRead last;
  return last;
}

bool TakeOtherPanesRead(int pane, const Pane& p, int& count, int64_t& totalBytes, int& parents) {
  const LastRead& last = TheLastRead();
  if (last.pane != 1 - pane) return false;
  const Pane& other = gPanes.pane[static_cast<size_t>(last.pane)];
  // (A stamp with its low bit set counts the watch's reports; one made from the
  // directory's times would miss a file written in place.)
  if (!(p.stamp & 1) || p.stamp != last.stamp || other.stamp != last.stamp) return false;
  if (!other.source.empty() || other.directory != last.directory || p.directory != last.directory ||
      other.filespec != last.filespec || p.filespec != last.filespec || other.count != last.count)
    return false;
  if (std::chrono::steady_clock::now() - last.at > kSharedReadAge) return false;
  std::vector<FileEntry> records = ReadRecords(last.pane, last.count);
  if (static_cast<int>(records.size()) != last.count) return false;
  count = 0;
  for (FileEntry& entry : records) {
    entry.attributes &= ~kEntryTagged;  // tags belong to the pane that made them
    if (!AppendEntry(pane, entry, count)) return false;
  }
  totalBytes = last.totalBytes;
  parents = last.parents;
  return true;
}

}  // namespace

bool EntryFromFound(const FindRecord& record, std::string_view prefix, FileEntry& entry) {
  std::string name = FoundName(record);
  if (name == ".") return false;
  if (name == "..") name = "<UP-DIR>";
  entry.name = Lower(PadName83(name));
  entry.size = FoundSize(record);
  entry.date = EntryDate(FoundPackedDate(record));
  entry.time = EntryTime(FoundPackedTime(record));
  entry.attributes = FoundAttr(record) & kKeptAttributes;
  entry.directory = std::string(prefix) + "\\";
  return true;
}

bool ReadDirectoryList(int pane, std::string_view directory, std::string_view filespec,
                       int& count, int64_t& totalBytes, int* parentEntries) {
  std::string base(directory);
  Scan scan{pane, count, totalBytes, base};
  std::vector<FileEntry> allFiles;
  bool wantAll = false;
  {
    std::string pieces(filespec);
    while (!pieces.empty()) wantAll = wantAll || MatchesAll(SplitToken(pieces, ";"));
  }
  ScanPattern(scan, base + "\\*.*", true, wantAll ? &allFiles : nullptr);
  bool allUsed = false;
  std::string pieces(filespec);
  while (!pieces.empty() && !scan.cut) {
    std::string piece = SplitToken(pieces, ";");
    if (piece.empty()) continue;
    if (MatchesAll(piece) && !allUsed) {
      // The walk over the directories already met every file of "*.*".
      for (const FileEntry& entry : allFiles) Add(scan, entry);
      allUsed = true;
      continue;
    }
    ScanPattern(scan, base + "\\" + piece, false, nullptr);
  }
  FlushPaneFiles(pane);
  if (parentEntries) *parentEntries = scan.parents;
  return !scan.cut;
}

void ReadPane(int pane) {
  if (pane != 0 && pane != 1) return;
  Pane& p = gPanes.pane[static_cast<size_t>(pane)];
  int count = 0;
  int64_t totalBytes = 0;
  bool complete = true;
  std::string archiveMessage;
  int parents = 0;
  // Taken before the reading, so that a change made while it reads is not missed.
  p.stamp = p.source.empty() ? DirectoryStamp(p.directory) : 0;
  LastRead& last = TheLastRead();
  if (last.pane == pane) last.pane = -1;  // this pane's records are about to change
  SaveScreen(1);
  if (p.source.empty()) {
    ProgressBox("Reading directory...", pane);
    if (!TakeOtherPanesRead(pane, p, count, totalBytes, parents)) {
      count = 0;
      complete = ReadDirectoryList(pane, p.directory, p.filespec, count, totalBytes, &parents);
      // A cut list is read anew by the other pane, which may then say so itself.
      if (complete)
        last = LastRead{pane, p.directory, p.filespec, p.stamp, count, totalBytes, parents,
                        std::chrono::steady_clock::now()};
    }
  } else if (p.source == kGlobalSource) {
    bool cancelled = true;
    if (gPaneSourceReaders.global) cancelled = gPaneSourceReaders.global(pane, count, totalBytes, p.filespec);
    if (cancelled) {
      p.source.clear();
      count = 0;
      totalBytes = 0;
      p.stamp = DirectoryStamp(p.directory);
      complete = ReadDirectoryList(pane, p.directory, p.filespec, count, totalBytes, &parents);
    }
  } else {
    AddPaneEntry add = [pane](int position, const FileEntry& entry) {
      int before = position - 1;
      return AppendEntry(pane, entry, before) ? 0 : kErrNoMoreFiles;
    };
    std::string message;
    std::string pieces = p.filespec;
    while (!pieces.empty()) {
      std::string piece = SplitToken(pieces, ";");
      if (piece.empty()) continue;
      ArchiveListResult result = ReadArchiveList(p.source, piece, pane, add, count, totalBytes);
      if (message.empty()) message = result.message;
    }
    archiveMessage = message;
  }
  FlushPaneFiles(pane);
  p.count = count;
  p.totalBytes = totalBytes;
  p.parentEntries = parents;
  RestoreScreen(1);
  if (!complete) ShowPaneMessage("More than 32,767 entries; only the first 32,767 are listed", pane);
  if (!archiveMessage.empty()) ShowPaneMessage(archiveMessage, pane);
  SortPane(pane, count, p.sortMethod);
  MakeDriveLine(pane, p.directory.substr(0, 2));
}

void ShowPaneMessage(std::string_view text, int pane) {
  // A box on the pane's side holds some 30 characters; a longer text is centred on
  // the screen, where its box and shadow fit.
  MessageBox(text, text.size() <= 30 ? pane : 2);
  // As long as the message needs to be read, or until the user presses a key (which
  // stays for the next command).
  WaitForInput(3000);
  RestoreScreen(1);
}

void SetOtherPaneDirectory(std::string_view directory) {
  int other = 1 - gPanes.current;
  gPanes.pane[static_cast<size_t>(other)].directory = std::string(directory);
  ReadPane(other);
  DrawPane(other, gPanes.infoMode);
}

int EnterDirectory(std::string& path) {
  if (!path.empty() && path.back() == '\\') path.pop_back();
  if (path.size() >= 2 && path[1] == ':') {
    SelectDrive(path.substr(0, 1));
    if (path.size() == 2) return ChangeDir(path + "\\");
  }
  return ChangeDir(path);
}
