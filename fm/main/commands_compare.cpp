// Tags set by comparing entries: K compares the two panes file by file, CTRL+K tags the
// surplus copies of files that have an exact twin. Both work through the pane files and
// the tag operation, so the result is an ordinary set of tags.
#include <cstdint>
#include <string>
#include <vector>

#include "common/names.h"
#include "common/pick_list.h"
#include "common/text_format.h"
#include "common/text_helpers.h"
#include "common/windows.h"
#include "fm/fileops/prompts.h"
#include "fm/main/commands.h"
#include "fm/main/loop_helpers.h"
#include "fm/panes/sorting.h"
#include "fm/panes/tagging.h"

namespace {

// What K compares of a file: its padded name upper-cased, its size in bytes (the file
// itself is asked for one of 2 GiB and more) and "YYYYMMDDHH:MM", so that a file of 2001
// is newer than one of 1999.
struct CompareKey {
  std::string name;
  int64_t size = 0;
  std::string when;
};

CompareKey KeyOf(const Pane& pane, const FileEntry& entry) {
  std::string directory = TrimRight(entry.directory);
  if (pane.source != kGlobalSource || directory.size() < 2 || directory[1] != ':') directory = pane.directory;
  if (!directory.empty() && directory.back() == '\\') directory.pop_back();
  // The DATE sort key is "2" + YYYYMMDDHHMM: the four-digit year is its work.
  const std::string date = SortKey(entry, 1, "DATE").substr(1);
  return {UpperCase(PadTo(entry.name, kEntryNameWidth)), EntryBytes(entry, directory + "\\" + Unpad83(entry.name)),
          date};
}

// Whether test `item` (1 to 8 of the menu) holds for a file against its namesake.
bool TestHolds(int item, bool common, const CompareKey& mine, const CompareKey& theirs) {
  const bool newer = common && mine.when > theirs.when;
  const bool older = common && mine.when < theirs.when;
  const bool larger = common && mine.size > theirs.size;
  const bool smaller = common && mine.size < theirs.size;
  switch (item) {
    case 1: return !common;
    case 2: return common;
    case 3: return newer;
    case 4: return older;
    case 5: return larger;
    case 6: return smaller;
    case 7: return newer || larger;
    default: return !common || newer || larger;
  }
}

void TagOne(int pane, int position, int mode) {
  Pane& p = gPanes.pane[static_cast<size_t>(pane)];
  std::string pattern;
  TagRange(position, position, mode, pane, p.taggedCount, p.taggedBytes, pattern);
}

// A pane over the sort limit keeps the order of reading, and the search by name would
// then find the wrong files: the commands stop and say so.
bool Sortable(int pane) {
  if (gPanes.pane[static_cast<size_t>(pane)].count <= SortLimit()) return true;
  ShowPaneMessage("Too many entries to compare!", pane);
  return false;
}

}  // namespace

void ComparePanesCommand(LoopState& loop, const std::string&) {
  const std::vector<std::string> items = {"Compare and tag...", "Unique files",    "Common files",
                                          "Newer files",        "Older files",     "Larger files",
                                          "Smaller files",      "Newer or Larger", "Unique,Newer or Larger"};
  int current = 1;
  std::string key;
  const int item = PickList(items, 8, current, key, {.explodeDelay = 1});
  if (item == 0) return;
  if (!Sortable(0) || !Sortable(1)) return;
  for (int t = 0; t < 2; ++t) SortPane(t, gPanes.pane[static_cast<size_t>(t)].count, "NAME");
  std::vector<int> panes = {0, 1};
  if (item == 2 || key == "F10") panes = {gPanes.current};
  for (int t : panes) {
    const int other = 1 - t;
    const Pane& mine = gPanes.pane[static_cast<size_t>(t)];
    const Pane& theirs = gPanes.pane[static_cast<size_t>(other)];
    MessageBox("Comparing window", t);
    for (int p = 1; p <= mine.count; ++p) {
      ProgressGauge(p, mine.count, t);
      FileEntry entry;
      if (!GetEntry(entry, p, t) || (entry.attributes & kAttrDirectory)) continue;
      const CompareKey key1 = KeyOf(mine, entry);
      CompareKey key2 = key1;
      const int found = FindEntry(other, theirs.count, entry.name, 0);
      FileEntry namesake;
      bool common = false;
      if (GetEntry(namesake, found, other) && !(namesake.attributes & kAttrDirectory)) {
        CompareKey candidate = KeyOf(theirs, namesake);
        common = candidate.name == key1.name;
        if (common) key2 = candidate;
      }
      if (TestHolds(item, common, key1, key2)) {
        TagOne(t, p, kTagFiles);
        if (item == 2) TagOne(other, found, kTagFiles);
      } else {
        TagOne(t, p, kUntagFiles);
      }
    }
    SortPane(other, theirs.count, theirs.sortMethod);
    RestoreScreen(1);
  }
  RedrawBoth(loop);
}

void TagDuplicatesCommand(LoopState& loop, const std::string&) {
  const int t = gPanes.current;
  const Pane& pane = gPanes.pane[static_cast<size_t>(t)];
  if (!Sortable(t)) return;
  MessageBox("Checking for duplicate files...", t);
  // Sorted by size, date and time together, so that twins always stand side by side.
  std::vector<FileEntry> records = ReadRecords(t, pane.count);
  std::vector<std::string> keys;
  std::vector<int> index;
  for (size_t k = 0; k < records.size(); ++k) {
    const FileEntry& e = records[k];
    keys.push_back(SortKey(e, static_cast<int>(k + 1), "SIZE") + SortKey(e, 1, "DATE"));
    index.push_back(static_cast<int>(k + 1));
  }
  SortKeys(index, keys, static_cast<int>(index.size()), false);
  WriteOrder(t, index);
  for (int g = 1; g <= pane.count; ++g) {
    ProgressGauge(g, pane.count, t);
    FileEntry entry;
    if (!GetEntry(entry, g, t)) continue;
    bool twin = false;
    if (!(entry.attributes & kAttrDirectory)) {
      FileEntry next;
      twin = GetEntry(next, g + 1, t) && !(next.attributes & kAttrDirectory) && next.size == entry.size &&
             next.date == entry.date && next.time == entry.time;
    }
    TagOne(t, g, twin ? kTagFiles : kUntagFiles);
  }
  SortPane(t, pane.count, pane.sortMethod);
  RestoreScreen(1);
  RedrawBoth(loop);
}
