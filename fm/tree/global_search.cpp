// The global file search and the directory search by name.
#include "fm/tree/global_search.h"

#include <optional>

#include "common/colours.h"
#include "common/device_services.h"
#include "common/line_edit.h"
#include "common/names.h"
#include "common/text_helpers.h"
#include "common/pick_list.h"
#include "common/text_format.h"
#include "common/text_screen.h"
#include "common/windows.h"
#include "fm/config/pick_lists.h"
#include "fm/panes/pane.h"
#include "fm/sysinfo/log_disk.h"
#include "fm/tree/scan_drive.h"
#include "fm/tree/tree_file.h"
#include "fm/tree/tree_navigator.h"

namespace {

constexpr int kMostDirectoryMatches = 100;

// A name or pattern as its two fields, "*" expanded to "?".
std::string Fields(std::string_view text, bool pattern) {
  // Places 0 to 7 hold the base name and 8 to 10 the extension, blank-padded, so that a name and a
  // pattern can be compared place by place.
  std::string fields(11, ' ');
  const size_t dot = text.rfind('.');
  // "." and ".." are whole base names; so is a name without a dot.
  const bool hasExt = dot != std::string_view::npos && dot != 0 && text != "..";
  std::string_view base = hasExt ? text.substr(0, dot) : text;
  std::string_view ext = hasExt ? text.substr(dot + 1) : std::string_view{};
  auto fill = [&](std::string_view part, size_t at, size_t width) {
    for (size_t i = 0; i < width && i < part.size(); ++i) {
      const char c = part[i];
      if (pattern && c == '*') {
        for (size_t j = i; j < width; ++j) fields[at + j] = '?';
        return;
      }
      fields[at + i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    }
  };
  fill(base, 0, 8);
  fill(ext, 8, 3);
  return fields;
}

void ShowFor(std::string_view text, int milliseconds) {
  MessageBox(text, 2);
  WaitForInput(milliseconds);
  RestoreScreen(1);
}

// Saves the screen before drawing; GlobalSearch puts it back with RestoreScreen(1) once the walk
// has ended.
void DrawSearchBox() {
  SaveScreen(1);
  int fg = 0, bg = 7;
  GetColour("EDIT BORDER", fg, bg);
  Box(4, 10, 77, 14, fg, bg, 0);
}

// Each line is padded to a fixed width, so that a shorter path or number wipes out what the longer
// one before it left on the screen.
void ShowSearchProgress(const std::string& directory, int matches, const TreeWalkCounts& counts) {
  SetColour("EDIT BORDER");
  PrintAt(11, 5, "Searching " + PadTo(directory.substr(0, 60), 60));
  PrintAt(12, 5, PadTo("Matching files :" + FormatUsing("########", double(matches)), 70));
  PrintAt(13, 5, PadTo(FormatUsing("Directories: ###,###,###", double(counts.directories)) +
                           FormatUsing("   Unreadable: ###,###", double(counts.unreadable)) + "   ESC stops",
                       70));
}

// The start directories of the scope chosen (1 current directory, 2 current drive, 3
// selected drives); false when the user gave up in the drive menu.
bool StartDirectories(int scope, std::string_view paneDirectory, std::vector<std::string>& starts) {
  if (scope == 1) {
    starts.push_back(std::string(paneDirectory));
  } else if (scope == 2) {
    // Only the letter and colon are kept: for a pane in "D:\WORK" the walk starts at "D:".
    starts.push_back(std::string(paneDirectory.substr(0, 2)));
  } else {
    std::vector<std::string> menu;
    const int count = SelectDrives(menu);
    if (count == 0) return false;
    // Row 0 is the menu's title. The count covers unselected rows too, so each row is tested; with
    // none selected the search still runs, over no start directory, and the pane ends up empty.
    for (int i = 1; i <= count; ++i) {
      if (DriveRowSelected(menu[static_cast<size_t>(i)])) starts.push_back(menu[static_cast<size_t>(i)].substr(0, 2));
    }
  }
  return true;
}

}  // namespace

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  // "*" alone is every file, as the panes read it.
  if (pattern == "*") pattern = "*.*";
  const std::string p = Fields(pattern, true), n = Fields(name, false);
  for (size_t i = 0; i < 11; ++i) {
    // A "?" also matches the padding blank, so "A?.TXT" takes both "A.TXT" and "AB.TXT". A blank
    // in the pattern matches only a blank, which keeps "A.TXT" from taking "AB.TXT".
    if (p[i] != '?' && p[i] != n[i]) return false;
  }
  return true;
}

// Works in two stages: the walk gathers matches in one list per pattern, then the lists are handed
// to `add` one after another. Nothing reaches the pane before the walk is over.
GlobalSearchCounts SearchDirectories(const std::vector<std::string>& starts, const std::vector<std::string>& patterns,
                                     const std::function<bool(const FileEntry&)>& add,
                                     const SearchProgress& progress) {
  GlobalSearchCounts result;
  // One walk serves every pattern: the matches wait per pattern and go to the pane in
  // the order of the patterns, as a walk per pattern would give them.
  std::vector<std::vector<FileEntry>> found(patterns.size());
  TreeWalk walk;
  walk.otherFileSystems = WalkOtherFileSystems();
  walk.file = [&](const std::string& directory, const WalkDirectory& listing, size_t index) {
    // Setting `cut` does not end the walk by itself; the progress hook does that at its next call,
    // and files offered until then are ignored here.
    if (result.cut) return;
    const std::string& name = listing.Name(index);
    // The entry's attributes, date and size are read only for a match.
    std::optional<FindRecord> record;
    for (size_t i = 0; i < patterns.size(); ++i) {
      if (!MatchesDosPattern(patterns[i], name)) continue;
      // The record is read at the first matching pattern and reused for later ones. If it cannot
      // be read, the file is left out for the remaining patterns too.
      if (!record && !listing.Record(index, record.emplace())) return;
      FileEntry entry;
      if (!EntryFromFound(*record, directory, entry)) continue;
      // A file that matches two patterns is kept in both lists and so appears twice, as with
      // "*.C;A*.*" and "A.C".
      found[i].push_back(std::move(entry));
      if (++result.matches >= kMaxPaneEntries) result.cut = true;
    }
  };
  walk.progress = [&](const TreeWalkCounts& counts, const std::string& directory) {
    if (result.cut) return false;
    return !progress || progress(counts, directory, result.matches);
  };
  for (const std::string& start : starts) {
    WalkTree(start, walk, result.walk);
    if (result.walk.stopped) break;
  }
  // The count starts again: during the walk it counted matches found, from here on it counts
  // entries that `add` accepted.
  result.matches = 0;
  for (const std::vector<FileEntry>& list : found) {
    for (const FileEntry& entry : list) {
      if (!add(entry)) {
        result.cut = true;
        return result;
      }
      ++result.matches;
    }
  }
  return result;
}

// The caller's filespec, count and total stay untouched until filespec, scope and start
// directories are settled, so giving up at any of those questions leaves them as they were.
bool GlobalSearch(int pane, int& count, int64_t& totalBytes, std::string& filespec) {
  std::string key;
  std::string answer = filespec;
  // UP opens the pick list and then returns to the input box with the picked filespec; an empty
  // pick keeps what was typed.
  for (;;) {
    answer = InputBox("Enter filespec for global search", answer, 70, key, "", "Press UP arrow for pick list");
    if (key != "UP") break;
    const std::string picked = PickFileSpec();
    if (!picked.empty()) answer = picked;
  }
  if (key == "ESC" || answer.empty()) return true;
  const std::vector<std::string> scopes{"", "Current directory only", "Current drive only", "Selected drives"};
  int scope = 3;
  std::string scopeKey;
  const int chosen = PickList(scopes, 3, scope, scopeKey);
  if (chosen == 0) return true;
  std::vector<std::string> starts;
  if (!StartDirectories(chosen, gPanes.pane[static_cast<size_t>(pane)].directory, starts)) return true;
  std::vector<std::string> patterns;
  std::string pieces = UpperCase(answer);
  // "*.C;*.H" becomes two patterns, whose order is also the order of the files in the pane. Empty
  // pieces are dropped.
  while (!pieces.empty()) {
    std::string piece = SplitToken(pieces, ";");
    if (!piece.empty()) patterns.push_back(piece);
  }
  filespec = answer;
  count = 0;
  totalBytes = 0;
  DrawSearchBox();
  // A fresh stop flag for every search: an ESC that ended the last one is gone.
  const auto add = [&](const FileEntry& entry) {
    if (!AppendEntry(pane, entry, count)) return false;
    // Reached only when the pane took the entry, so the total matches the files listed.
    totalBytes += EntryBytes(entry, TrimRight(entry.directory) + Unpad83(entry.name));
    return true;
  };
  const GlobalSearchCounts result =
      SearchDirectories(starts, patterns, add, [](const TreeWalkCounts& counts, const std::string& directory, int matches) {
        ShowSearchProgress(directory, matches, counts);
        return !EscapePressed();
      });
  // Done after a stopped or cut search as well, since the files found so far stay listed.
  FlushPaneFiles(pane);
  RestoreScreen(1);
  // Tested before `stopped`, because a full pane makes the progress hook end the walk, which would
  // otherwise be told as a stop by the user.
  if (result.cut) ShowPaneMessage("More than 32,767 files found; only the first 32,767 are listed", 2);
  else if (result.walk.stopped) ShowPaneMessage("Search stopped: the files found so far are listed", 2);
  return false;
}

std::vector<std::string> DirectoriesNamed(std::string_view text) {
  const std::string wanted = UpperCase(text);
  std::vector<std::string> matches;
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    if (DriveStatus(std::string(1, letter) + ":") != 0 || IsCdromDrive(letter)) continue;
    int error = 0;
    // The error is not looked at: a drive whose tree file is missing or unreadable gives no
    // records and adds nothing.
    for (const TreeRecord& record : ReadTreeFile(letter, error)) {
      const std::string directory = UpperCase(RecordDirectory(record));
      // Only the last component counts, and only its beginning: "DO" finds "C:\DOS" but not
      // "C:\DOS\UTIL". An empty text matches any name.
      if (UpperCase(LastComponent(record.path)).compare(0, wanted.size(), wanted) != 0) continue;
      // The limit ends the whole search, so drives with later letters may not be reached.
      if (static_cast<int>(matches.size()) >= kMostDirectoryMatches) return matches;
      matches.push_back(directory);
    }
  }
  return matches;
}

std::string FindDirectoryByName(std::string_view text, std::string_view paneDir) {
  MessageBox("Searching directory trees for " + std::string(text), 2);
  std::vector<std::string> matches = DirectoriesNamed(text);
  RestoreScreen(1);
  std::string chosen;
  if (matches.size() == 1) {
    chosen = matches.front();
  } else if (matches.size() > 1) {
    // The empty first item takes the title's place, so picks count from 1 and `pick - 1` is the
    // index in `matches`.
    std::vector<std::string> items{""};
    items.insert(items.end(), matches.begin(), matches.end());
    int current = 1;
    std::string key;
    const int pick = PickList(items, static_cast<int>(matches.size()), current, key);
    if (pick > 0) chosen = matches[static_cast<size_t>(pick - 1)];
  }
  // Nothing found and a menu left without a choice both end here, and the pane keeps its
  // directory.
  if (chosen.empty()) return std::string(paneDir);
  // "C:" alone would mean the drive's current directory, so the root is tested as "C:\". The test
  // is needed because the names come from the tree files, not from the disk.
  if (!DirExists(chosen.size() == 2 ? chosen + "\\" : chosen)) {
    ShowFor("Directory not found, please rescan drives (ALT-G)", 5000);
    return std::string(paneDir);
  }
  return chosen;
}
