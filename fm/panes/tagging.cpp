/*
 * Sets and clears the tag bit in the entry records of the two panes and keeps the tagged count and
 * bytes in step with it. A key press goes from TagKey, which picks the mode, to TagRange, which
 * reads each entry, changes the bit, adjusts the totals and writes the entry back. What a
 * directory added when it was tagged is remembered in the pane's directoryTagAmounts, so that
 * AmountTaken can later hand back the same figures. SaveTags and LoadTags carry file tags through
 * a text file per pane, and LoadTags rebuilds the totals from zero.
 */
#include "fm/panes/tagging.h"

#include <array>
#include <map>
#include <vector>

#include "common/config.h"
#include "common/dos_services.h"
#include "common/line_edit.h"
#include "common/names.h"
#include "common/text_format.h"
#include "common/text_helpers.h"
#include "common/windows.h"
#include "fm/archive/match_name83.h"
#include "fm/config/pick_lists.h"
#include "fm/fileops/copy_engine.h"
#include "fm/panes/pane.h"

namespace {

// The directory bit of a DOS attribute byte, 10h.
constexpr uint16_t kDirectory = 16;

bool IsDirectory(const FileEntry& entry) { return entry.attributes & kDirectory; }
// Searching backwards from position 0 can match only at the start, so this is a plain prefix test.
bool IsUpDir(const FileEntry& entry) { return entry.name.rfind("<up-dir>", 0) == 0; }
bool IsTagged(const FileEntry& entry) { return entry.attributes & kEntryTagged; }

// The entry's "NAME.EXT" name as DOS spells it.
std::string NameExt(const FileEntry& entry) { return Unpad83(entry.name); }

// The directory is part of the key because a global list can hold the same name from several
// directories. A DOS name cannot contain "|", so the two parts cannot run together.
std::string AmountKey(const FileEntry& entry) { return entry.directory + "|" + entry.name; }

// The directory a directory entry stands for: in a global list its own directory
// field, otherwise the pane's directory (which is not always the DOS current one).
std::string EntryPath(const Pane& pane, const FileEntry& entry) {
  std::string directory = TrimRight(entry.directory);
  // The entry's own directory counts only in a global list and only when it begins with a drive,
  // as "C:\DOS" does; otherwise the pane's directory is used.
  if (pane.source != kGlobalSource || directory.size() < 2 || directory[1] != ':') directory = pane.directory;
  // A root such as "C:\" already ends in a backslash; without this step the joined path would have
  // two.
  if (!directory.empty() && directory.back() == '\\') directory.pop_back();
  return directory + "\\" + NameExt(entry);
}

// What untagging the entry takes away: for a directory what tagging it added.
TagAmount AmountTaken(Pane& pane, const FileEntry& entry) {
  // The answer for a plain file, and also for a directory with no remembered amount: one entry and
  // its own bytes.
  TagAmount amount{1, EntryBytes(entry, EntryPath(pane, entry))};
  if (!IsDirectory(entry)) return amount;
  auto found = pane.directoryTagAmounts.find(AmountKey(entry));
  if (found == pane.directoryTagAmounts.end()) return amount;
  amount = found->second;
  // The remembered amount is used up here, so call this once per untagging; a second call for the
  // same directory would fall back to one entry.
  pane.directoryTagAmounts.erase(found);
  return amount;
}

// Asks for the pattern of modes 3 and 4; false after ESC.
bool AskPattern(std::string& pattern) {
  bool blank = pattern.find_first_not_of(' ') == std::string::npos;
  // The caller passes a bare extension: "TXT" is offered as "*.TXT". On success the same string
  // comes back holding the whole pattern.
  std::string offered = blank ? "*.*" : "*." + pattern;
  for (;;) {
    std::string key;
    const std::string answer = InputBox("Tag/Untag files matching", offered, 70, key, "",
                                        "Press UP arrow for pick list");
    // Leaves before `pattern` is written, so the caller's text survives ESC.
    if (key == "ESC") return false;
    offered = UpperCase(answer);
    if (key != "UP") break;
    const std::string choice = PickFileSpec();
    // A pick that differs from the text in the box is accepted at once; the same text brings the
    // box up again for editing.
    if (choice != offered) {
      offered = choice;
      break;
    }
  }
  pattern = offered;
  return true;
}

// The entries of a pane in display order (position p at p - 1), read in two blocks.
std::vector<FileEntry> EntriesInOrder(int pane) {
  const int count = gPanes.pane[pane].count;
  const std::vector<int> order = ReadOrder(pane, count);
  const std::vector<FileEntry> records = ReadRecords(pane, count);
  std::vector<FileEntry> entries;
  entries.reserve(order.size());
  for (int record : order) {
    const bool valid = record >= 1 && record <= static_cast<int>(records.size());
    // A record number out of range gives a blank entry instead of being skipped. Skipping it would
    // shift the later entries, and LoadTags, which writes back to position p + 1, would then hit
    // the wrong ones.
    entries.push_back(valid ? records[static_cast<size_t>(record - 1)] : FileEntry{});
  }
  return entries;
}

}  // namespace

// Positions are 1-based and inclusive. The totals are the caller's variables and only differences
// are applied to them, so they must already agree with the tag bits on entry.
void TagRange(int from, int to, int mode, int pane, int& taggedCount, int64_t& taggedBytes,
              std::string& pattern) {
  if (from == 0 || pane < 0 || pane > 1) return;
  Pane& state = gPanes.pane[static_cast<size_t>(pane)];
  // An archive's directories are not on disk: they count as one entry each.
  const bool countDirectories = ConfigNumber(ConfigGet("Count Tagged Files", "Copy Options")) == 1 &&
                                (state.source.empty() || state.source == kGlobalSource);
  const bool byPattern = mode == kTagMatching || mode == kUntagMatching;
  if (byPattern && !AskPattern(pattern)) return;
  // Modes without a pattern leave this empty, and the do loop still makes its one pass. A pattern
  // such as "*.C;*.H" makes one pass over the range for each piece.
  std::string pieces = byPattern ? pattern : "";
  do {
    const std::string piece = SplitToken(pieces, ";");
    for (int p = from; p <= to; ++p) {
      FileEntry entry;
      if (!GetEntry(entry, p, pane)) continue;
      if (IsUpDir(entry)) continue;
      if (mode <= kUntagMatching && IsDirectory(entry) && from != to) continue;
      if (byPattern && !MatchName83(piece, UpperCase(NameExt(entry)))) continue;
      // Read afresh on each pass: a file that matched an earlier piece is already in the wanted
      // state by now, so the switch skips it and it is not counted twice.
      const bool tagged = IsTagged(entry);
      bool tag = false;
      switch (mode) {
        case kTagReverse:
        case kTagReverseAll:
          tag = !tagged;
          break;
        case kTagFiles:
        case kTagMatching:
        case kTagAll:
          if (tagged) continue;
          tag = true;
          break;
        // The untagging modes: `tag` stays false, and entries without a tag are passed over so
        // that nothing is subtracted for them.
        default:
          if (!tagged) continue;
          break;
      }
      if (!tag) {
        const TagAmount amount = AmountTaken(state, entry);
        entry.attributes &= static_cast<uint16_t>(~kEntryTagged);
        taggedCount -= amount.files;
        taggedBytes -= amount.bytes;
        PutEntry(entry, p, pane);
        continue;
      }
      TagAmount amount{1, EntryBytes(entry, EntryPath(state, entry))};
      if (IsDirectory(entry)) {
        if (countDirectories) {
          MessageBox("Counting files...", 2);
          int64_t needed = 0;
          // Cleared before the count so that the directory entry's own bytes do not stay in the
          // sum for its files.
          amount.bytes = 0;
          amount.files = CountTree(EntryPath(state, entry), amount.bytes, "", needed);
          RestoreScreen(1);
        }
        // Stored even when the files below were not counted. If "Count Tagged Files" is changed
        // before the directory is untagged, the subtraction still matches what was added here.
        state.directoryTagAmounts[AmountKey(entry)] = amount;
      }
      entry.attributes |= kEntryTagged;
      taggedCount += amount.files;
      taggedBytes += amount.bytes;
      PutEntry(entry, p, pane);
    }
  } while (!pieces.empty());
}

// Works on the pane's own totals, where TagRange uses those it is given. The caller's `entry` is
// changed along with the stored record, so both agree afterwards.
void UntagEntry(int pane, int position, FileEntry& entry) {
  if (pane < 0 || pane > 1 || !IsTagged(entry)) return;
  Pane& state = gPanes.pane[static_cast<size_t>(pane)];
  const TagAmount amount = AmountTaken(state, entry);
  entry.attributes &= static_cast<uint16_t>(~kEntryTagged);
  state.taggedCount -= amount.files;
  state.taggedBytes -= amount.bytes;
  PutEntry(entry, position, pane);
}

std::string TagFilePath(int pane) { return HomeDir() + (pane == 0 ? "\\NX40.TAG" : "\\NX41.TAG"); }

void SaveTags() {
  for (int n = 0; n < 2; ++n) {
    std::string text;
    for (const FileEntry& entry : EntriesInOrder(n)) {
      // The name is padded to the full field width, so every line has the same layout; a pane
      // without tags still writes its file, with empty text.
      if (IsTagged(entry)) text += PadTo(entry.name, kEntryNameWidth) + "\r\n";
    }
    WriteWholeFile(TagFilePath(n), text);
  }
}

void LoadTags() {
  for (int n = 0; n < 2; ++n) {
    Pane& pane = gPanes.pane[n];
    // The names of the tag file, each as often as it is listed; a name restores as many
    // entries as it has lines, never more.
    std::map<std::string, int> names;
    std::string text;
    // If the file cannot be read, the list of names stays empty and the walk below only recounts
    // the tags already set.
    if (ReadWholeFile(TagFilePath(n), text) == 0) {
      size_t start = 0;
      while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack its line end; it then runs to the end of the text.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(' ');
        // Both this name and the one looked up later pass through Unpad83, so the padding of the
        // name field does not affect the match. Blank lines are ignored.
        if (first != std::string::npos) ++names[Unpad83(line.substr(first))];
      }
    }
    // One walk over the pane, in whatever order it is, so that the tags of a pane too
    // large to be sorted come back too. Entries already tagged (a pane that was not read
    // again) keep their tags and count again; directories are not restored.
    pane.taggedCount = 0;
    pane.taggedBytes = 0;
    const std::vector<FileEntry> entries = EntriesInOrder(n);
    for (size_t p = 0; p < entries.size(); ++p) {
      FileEntry entry = entries[p];
      TagAmount amount{1, EntryBytes(entry, EntryPath(pane, entry))};
      if (IsTagged(entry)) {
        // A tagged directory counts with the amount remembered when it was tagged, or as one entry
        // if there is none.
        auto found = IsDirectory(entry) ? pane.directoryTagAmounts.find(AmountKey(entry))
                                        : pane.directoryTagAmounts.end();
        if (found != pane.directoryTagAmounts.end()) amount = found->second;
      } else {
        auto listed = IsDirectory(entry) ? names.end() : names.find(NameExt(entry));
        if (listed == names.end() || listed->second == 0) continue;
        // Each restored entry uses up one line. With two lines for A.TXT in a global list of three
        // untagged ones, the first two in display order are tagged and the third is not.
        --listed->second;
        entry.attributes |= kEntryTagged;
        PutEntry(entry, static_cast<int>(p) + 1, n);
      }
      pane.taggedCount += amount.files;
      pane.taggedBytes += amount.bytes;
    }
  }
}

bool TagKey(std::string_view key, std::string_view ext) {
  Pane& pane = gPanes.pane[gPanes.current];
  std::string pattern(ext);
  if (key == "T" || key == "SHIFT+DOWN" || key == "SHIFT+UP") {
    if (pane.count > 0) TagRange(pane.cursor, pane.cursor, kTagReverse, gPanes.current, pane.taggedCount, pane.taggedBytes, pattern);
    pane.cursor += key == "SHIFT+UP" ? -1 : 1;
    return true;
  }
  // The index in this list is passed on as the TagMode number: "ALT+T" stands at index 3, which is
  // kTagMatching. Reordering either list alone would give keys the wrong action.
  static constexpr std::array<std::string_view, 8> kPaneKeys = {
      "ALT+R", "CTRL+T", "CTRL+U", "ALT+T", "ALT+U", "CTRL+ALT+R", "CTRL+ALT+T", "CTRL+ALT+U"};
  for (int mode = 0; mode < 8; ++mode) {
    if (key != kPaneKeys[mode]) continue;
    if (pane.count > 0) TagRange(1, pane.count, mode, gPanes.current, pane.taggedCount, pane.taggedBytes, pattern);
    return true;
  }
  return false;
}
