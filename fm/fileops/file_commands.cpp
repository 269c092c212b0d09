// The copy, move, rename and delete commands of the panes.
#include "fm/fileops/file_commands.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/colours.h"
#include "common/config.h"
#include "common/device_services.h"
#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/line_edit.h"
#include "common/names.h"
#include "common/pick_list.h"
#include "common/text_helpers.h"
#include "common/text_screen.h"
#include "common/windows.h"
#include "fm/archive/archive_commands.h"
#include "fm/config/pick_lists.h"
#include "fm/config/sound_events.h"
#include "fm/fileops/activity_log.h"
#include "fm/fileops/copy_engine.h"
#include "fm/fileops/delete.h"
#include "fm/fileops/error_box.h"
#include "fm/fileops/filespec.h"
#include "fm/fileops/long_names.h"
#include "fm/fileops/prompts.h"
#include "fm/panes/pane.h"
#include "fm/panes/tagging.h"
#include "fm/tree/scan_drive.h"

namespace {

std::string NameOf(const FileEntry& entry) { return UpperCase(Unpad83(entry.name)); }

bool IsUpDir(const FileEntry& entry) { return UpperCase(TrimRight(entry.name)) == "<UP-DIR>"; }

bool IsTagged(const FileEntry& entry) { return (entry.attributes & kEntryTagged) != 0; }

// A directory with its backslash ("C:\" for a root, "C:\DOS\").
std::string WithBackslash(std::string directory) {
  if (directory.empty() || directory.back() != '\\') directory += '\\';
  return directory;
}

// The directory an entry of the pane lives in: the pane's, or in a global list the
// entry's own.
std::string DirectoryOf(const Pane& pane, const FileEntry& entry) {
  if (pane.source == kGlobalSource) return WithBackslash(TrimRight(entry.directory));
  return WithBackslash(pane.directory);
}

void ShowAndWait(std::string_view message) {
  MessageBox(message, 2);
  GetKey(0);
  RestoreScreen(1);
}

int CopyOption(std::string_view key) { return static_cast<int>(ConfigNumber(ConfigGet(key, "Copy Options"))); }

// The copy method of the command: "Copy Mode" (0 and unknown values as 3), the
// long-name copy under DOS 7 with Windows, never without it.
int ChooseMethod() {
  int method = CopyOption("Copy Mode");
  if (method < 1 || method > 4) method = kMethodBuffered;
  if (DosVersion().major > 6) method = kMethodLongNames;
  if (method == kMethodLongNames && !LongNamesAvailable()) method = kMethodBuffered;
  return method;
}

// The positions the command works on: the one under the cursor, or every tagged one.
std::vector<int> Selected(int pane, bool tagged) {
  std::vector<int> positions;
  const Pane& p = gPanes.pane[pane];
  if (!tagged) {
    positions.push_back(p.cursor);
    return positions;
  }
  for (int i = 1; i <= p.count; ++i) {
    FileEntry entry;
    if (GetEntry(entry, i, pane) && IsTagged(entry) && !IsUpDir(entry)) positions.push_back(i);
  }
  return positions;
}

// Which entries: the one under the cursor, or after a question the tagged ones.
// False when the command ends.
bool ChooseEntries(std::string_view key, int pane, std::string_view word, bool& tagged, FileEntry& entry) {
  Pane& p = gPanes.pane[pane];
  tagged = key.size() > 1;
  if (!GetEntry(entry, p.cursor, pane)) return false;
  if (!tagged && IsUpDir(entry)) {
    if (p.taggedCount == 0) return false;
    tagged = true;
  }
  if (tagged) return p.taggedCount > 0;
  if (p.taggedCount == 0) return true;
  std::vector<std::string> items = {"", std::string(word) + NameOf(entry),
                                    std::string(word) + std::to_string(p.taggedCount) + " tagged files."};
  int current = 2;
  std::string keyName;
  int choice =
      PickList(items, 2, current, keyName, {.centred = true, .firstSelectable = 1, .lastSelectable = 2});
  if (choice == 0) return false;
  tagged = choice == 2;
  return true;
}

void DrawCopyPanel() {
  SetColour("EDIT BORDER");
  std::string rule(80, static_cast<char>(0xC4));
  PrintAt(8, 1, rule);
  for (int row = 9; row <= 16; ++row) PrintAt(row, 1, std::string(80, ' '));
  PrintAt(17, 1, rule);
  int fg = 0, bg = 0;
  GetColour("EDIT BORDER", fg, bg);
  SetTextColours(fg + 16, bg);
  PrintAt(11, 1, "*");
  PrintAt(11, 80, "*");
}

// The new name a rename was given: "NAME." is NAME without extension, as DOS takes
// it; "." and ".." name directories, so they are no name (empty).
std::string RenameTarget(std::string_view typed) {
  std::string target(typed);
  if (target == "." || target == "..") return "";
  if (!HasWildcard(target))
    while (target.size() > 1 && target.back() == '.') target.pop_back();
  return target;
}

}  // namespace

std::vector<int> ChosenPositions(std::string_view key, int pane, std::string_view word) {
  bool tagged = false;
  FileEntry entry;
  if (!ChooseEntries(key, pane, word, tagged, entry)) return {};
  return Selected(pane, tagged);
}

std::string EntryDirectory(int pane, const FileEntry& entry) { return DirectoryOf(gPanes.pane[pane], entry); }

std::string NormaliseTarget(std::string_view typed) {
  // As DOS reads a path: a drive letter alone or before a relative path means that
  // drive's current directory ("C:NAME.TXT"), a path without a drive the current
  // drive's, "." the directory itself and ".." its parent.
  std::string drive = CurrentDrive();
  std::string_view rest = typed;
  if (rest.size() >= 2 && rest[1] == ':') {
    drive = UpperCase(std::string(rest.substr(0, 1)));
    rest.remove_prefix(2);
  }
  std::vector<std::string> parts;
  if (rest.empty() || rest[0] != '\\') {
    std::string current = CurrentDirOf(drive);
    for (size_t at = 1; at < current.size();) {
      size_t end = std::min(current.find('\\', at), current.size());
      parts.push_back(current.substr(at, end - at));
      at = end + 1;
    }
  }
  std::string last;  // the last component as typed
  for (size_t at = 0; at <= rest.size();) {
    size_t end = std::min(rest.find('\\', at), rest.size());
    last = std::string(rest.substr(at, end - at));
    if (last == ".." && !parts.empty() && parts.back() != "..") parts.pop_back();
    else if (!last.empty() && last != ".") parts.push_back(last);  // ".." above the root stays, and fails
    at = end + 1;
  }
  std::string target = drive + ":";
  for (const std::string& part : parts) target += "\\" + part;
  // A text without a dot names a directory, and so do ".", ".." and a trailing "\".
  if (last.empty() || last == "." || last == ".." || last.find('.') == std::string::npos ||
      (!HasWildcard(last) && DirExists(target)))
    return target + "\\*.*";
  // "NAME." is NAME without extension, as DOS takes it.
  if (!HasWildcard(last))
    while (target.back() == '.') target.pop_back();
  return target;
}

int CopyCommand(std::string_view key, int pane) {
  Pane& source = gPanes.pane[pane];
  const Pane& other = gPanes.pane[1 - pane];
  char letter = key.empty() ? 'C' : key.back();
  CopyOp op = letter == 'M' ? CopyOp::Move : letter == 'R' ? CopyOp::Rename : CopyOp::Copy;
  const std::string word(CopyOpWord(op));
  int confirmMode = CopyOption("Confirm Mode");
  std::string sourceDir = WithBackslash(source.directory);
  std::string targetText = WithBackslash(other.directory) + "*.*";
  std::string sourceText = letter == 'R' ? sourceDir : sourceDir + "*.*";
  bool tagged = false;
  FileEntry entry;
  if (!ChooseEntries(key, pane, word, tagged, entry)) return 0;
  bool longNames = DosVersion().major > 6 && LongNamesAvailable();
  // The name in the exact long form that keeps every host name whole: the text a
  // rename starts from, and (in the terminal's own characters) the prompt's title.
  std::string ownName = NameOf(entry);
  if (longNames && !tagged) {
    std::string longName = LastComponent(LongNameOf(DirectoryOf(source, entry) + ownName));
    if (!longName.empty()) ownName = longName;
  }
  if (letter == 'R') targetText = tagged || key.size() > 1 ? "*.*" : ownName;
  PlaySound(letter == 'M' ? "Sound Before Move" : letter == 'R' ? "Sound Before Rename" : "Sound Before Copy");
  std::vector<int> positions = Selected(pane, tagged);
  const ShownText what = tagged ? PlainShown(std::to_string(positions.size()) + " tagged files") : HostShown(ownName);
  std::string typed = targetText;
  for (;;) {
    std::string keyName;
    typed = InputBox(PlainShown(word) + what + PlainShown(" to"), typed, 70, keyName, "", "Press UP arrow for pick list");
    if (keyName == "UP") {
      std::string picked = letter == 'R' ? PickFileSpec() : PickPath();
      if (!picked.empty()) typed = picked;
      continue;
    }
    if (keyName == "ESC" || typed.empty()) return 0;
    break;
  }
  std::string target = letter == 'R' ? RenameTarget(typed) : NormaliseTarget(typed);
  if (UpperCase(target) == UpperCase(sourceText)) return 0;
  // A long name is its own in every letter: only the very same text changes nothing.
  if (letter == 'R' && (target == "*.*" || (longNames ? target == ownName : UpperCase(target) == UpperCase(ownName))))
    return 0;
  if (letter == 'R' && (target.empty() || target.find('\\') != std::string::npos)) {
    ShowAndWait("Rename cannot change the directory!");
    return 0;
  }
  size_t slash = target.rfind('\\');
  std::string targetDir = slash == std::string::npos ? sourceDir : target.substr(0, slash + 1);
  std::string pattern = slash == std::string::npos ? target : target.substr(slash + 1);
  if (pattern.empty()) pattern = "*.*";
  // Several entries to one name would replace each other: a name that is no file yet
  // is taken as a directory, one that is a file refuses the command.
  if (positions.size() > 1 && !HasWildcard(pattern)) {
    std::string whole = targetDir + pattern;
    if (letter == 'R' || FileExists(whole)) {
      ShowAndWait("Several files cannot go to one file name!");
      return 0;
    }
    targetDir = WithBackslash(whole);
    pattern = "*.*";
  }
  if (IsSecured(targetDir)) {
    ShowAndWait("Target directory is secured!");
    return 0;
  }
  // A move or a rename changes the directories it takes from as well, and a directory
  // moved or renamed takes every directory below it along.
  if (letter != 'C') {
    for (int position : positions) {
      FileEntry e;
      if (!GetEntry(e, position, pane) || IsUpDir(e)) continue;
      if (IsSecured(DirectoryOf(source, e))) {
        ShowAndWait("Current directory is secured!");
        return 0;
      }
      std::string path = DirectoryOf(source, e) + NameOf(e);
      if ((e.attributes & kAttrDirectory) && HoldsSecured(path)) {
        ShowAndWait("Directory " + path + " is secured!");
        return 0;
      }
    }
  }
  std::string bare = targetDir.size() > 3 ? targetDir.substr(0, targetDir.size() - 1) : targetDir;
  if (bare.size() > 3 && !DirExists(bare)) {
    if (confirmMode < 2 && !AskYesNo("OK to make directory " + bare + " (Y/N)")) {
      PlaySound("Sound on No");
      return 0;
    }
    PlaySound("Sound on Yes");
    MessageBox("Making directory " + bare, 2);
    int error = MakePath(bare);
    RestoreScreen(1);
    if (error != kErrNone) {
      ErrorBox("DISKIO", "DoCopy", "Error making directory " + bare, error, "");
      return 0;
    }
  }
  if (confirmMode == 0 && !AskYesNo("Last chance, proceed with copy? (Y/N)")) return 0;
  // One archive copied with C may be extracted into the target instead.
  if (key == "C" && !tagged) {
    const std::string ext = TrimRight(ExtOf(NameOf(entry)));
    if (ext == "ARJ" || ext == "LZH" || ext == "ZIP") {
      std::vector<std::string> items{"", "Copy archive", "Extract archive"};
      int row = 1;
      std::string pickKey;
      const int chosen = PickList(items, 2, row, pickKey);
      if (chosen == 0) return 0;
      if (chosen == 2) {
        ExtractWholeArchive(DirectoryOf(source, entry) + NameOf(entry), targetDir);
        return kRefreshOther;
      }
    }
  }
  SaveScreen(2);
  DrawCopyPanel();
  CopyRun run;
  run.method = ChooseMethod();
  run.overwriteMode = CopyOption("Overwrite");
  if (run.overwriteMode < 0 || run.overwriteMode > 3) run.overwriteMode = kOverwriteAsk;
  run.replaceMode = run.overwriteMode == kOverwriteAsk ? 0 : 1;
  if (letter != 'R') {
    int64_t needed = 0;
    if (run.method >= kMethodRaw) {
      MessageBox("Counting files to copy...", 2);
      for (int position : positions) {
        FileEntry e;
        if (!GetEntry(e, position, pane) || IsUpDir(e)) continue;
        std::string name = NameOf(e);
        run.total += CountTree(DirectoryOf(source, e) + name, run.totalBytes, targetDir + name, needed);
      }
      RestoreScreen(1);
    }
    // The real free space of the file system that holds the target directory.
    int64_t free = FreeBytesOf(targetDir);
    if (free < needed && !AskYesNo("Insufficient space to copy all files, continue anyway? (Y/N)")) {
      RestoreScreen(2);
      return 0;
    }
  }
  run.startTime = TimeOfDay();
  bool autoUntag = CopyOption("Auto Untag") == 1;
  for (int position : positions) {
    FileEntry e;
    if (!GetEntry(e, position, pane) || IsUpDir(e)) continue;
    std::string name = NameOf(e);
    std::string itemPattern = run.method == kMethodLongNames ? pattern : ForceMatch(pattern, name);
    if (run.method == kMethodLongNames && op == CopyOp::Move && UpperCase(pattern) != name) op = CopyOp::LongMove;
    DoCopy(DirectoryOf(source, e), name, targetDir, itemPattern, op, run);
    if (autoUntag) UntagEntry(pane, position, e);
    if (run.overwriteMode == kAborted) break;
  }
  int refresh = kRefreshOther;
  if (letter != 'C' || UpperCase(targetDir) == UpperCase(sourceDir)) refresh |= kRefreshSource;
  ReportShortfall(run, op);
  PlaySound("Sound After Copy");
  if (ConfigNumber(ConfigGet("Pause After Copy", "General")) == 1) {
    SetColour("EDIT BORDER");
    for (int row = 9; row <= 11; ++row) PrintAt(row, 2, std::string(78, ' '));
    std::string upper = UpperCase(CopyOpWord(op));
    PrintAt(11, 24, "*** " + upper + (run.overwriteMode == kAborted ? " ABORTED - HIT ANY KEY ***" : " COMPLETE - HIT ANY KEY ***"));
    GetKey(0);
  }
  RestoreScreen(2);
  LogLine("Copied file(s) from " + sourceDir + " to " + targetDir);
  LogLine("- " + std::to_string(run.copied) + " files, (" + std::to_string(run.bytes) + " bytes ) copied.");
  LogLine("- " + std::to_string(run.overwritten) + " files overwritten.");
  LogLine("- " + std::to_string(run.skipped) + " files skipped.");
  return refresh;
}

bool DeleteCommand(std::string_view key, int pane) {
  Pane& p = gPanes.pane[pane];
  PlaySound("Sound Before Delete");
  std::string directory = WithBackslash(p.directory);
  if (p.source != kGlobalSource && IsSecured(directory)) {
    ShowAndWait("Current directory is secured!");
    return false;
  }
  bool tagged = key.substr(0, 6) == "CTRL+D";
  FileEntry entry;
  if (!GetEntry(entry, p.cursor, pane)) return false;
  if (tagged && p.taggedCount == 0) return false;
  if (!tagged) {
    if (IsUpDir(entry)) {
      if (p.taggedCount == 0) return false;
      tagged = true;
    } else if (p.taggedCount > 0) {
      std::vector<std::string> items = {"", "Delete " + NameOf(entry),
                                        "Delete " + std::to_string(p.taggedCount) + " tagged files."};
      int current = 2;
      std::string keyName;
      int choice =
          PickList(items, 2, current, keyName, {.centred = true, .firstSelectable = 1, .lastSelectable = 2});
      if (choice == 0) return false;
      tagged = choice == 2;
    }
  }
  std::vector<int> positions = Selected(pane, tagged);
  std::string description = tagged ? std::to_string(positions.size()) + " files" : NameOf(entry);
  int confirmMode = CopyOption("Confirm Mode");
  if (confirmMode < 2 && !AskYesNo("Delete " + description + "? (Y/N)")) return false;
  if (confirmMode == 0 && !AskYesNo("Last chance, delete " + description + "? (Y/N)")) return false;
  SaveScreen(2);
  DrawDeletePanel();
  int total = 0;
  if (CopyOption("Copy Mode") > 1) {
    ProgressBox("Counting files to be deleted...", 2);
    for (int position : positions) {
      FileEntry e;
      int64_t bytes = 0, needed = 0;
      if (GetEntry(e, position, pane)) total += CountTree(DirectoryOf(p, e) + NameOf(e), bytes, "", needed);
    }
    RestoreScreen(1);
  }
  int mode = 0, done = 0;
  bool changed = false;
  std::map<std::string, bool> secured;
  for (int position : positions) {
    FileEntry e;
    if (!GetEntry(e, position, pane) || IsUpDir(e)) continue;
    std::string dir = DirectoryOf(p, e);
    std::string name = NameOf(e);
    // Each directory a delete touches is asked (once), not only the pane's own.
    auto [known, first] = secured.try_emplace(dir, false);
    if (first) known->second = IsSecured(dir);
    if (known->second) {
      ShowAndWait("Directory " + dir + " is secured!");
      continue;
    }
    if (e.attributes & kAttrDirectory) {
      std::string path = dir + name;
      int error = 0;
      if (CountMatches(path + "\\*.*", 255, error) > 2) {
        std::string keyName;
        std::string answer = InputBox("Type PRUNE to remove directory " + name, "", 5, keyName, "", "");
        if (UpperCase(answer) != "PRUNE") continue;
      }
      // Asked right before the prune: a secured directory anywhere below, under any
      // path, keeps the whole tree.
      if (HoldsSecured(path)) {
        ShowAndWait("Directory " + path + " is secured!");
        continue;
      }
      DeleteTree(path, mode, done, total);
      TreeRescanBelow(path);
    } else {
      const int64_t bytes = EntryBytes(e, dir + name);  // asked while the file is there
      KillFile(dir + name, mode, done, total);
      if (IsTagged(e)) {
        --p.taggedCount;
        p.taggedBytes -= bytes;
      }
      ShowDeleteProgress(done, total);
    }
    changed = true;
    if (mode == 4) break;
  }
  RestoreScreen(2);
  PlaySound("Sound After Copy");
  LogLine("Deleted " + std::to_string(done) + " files from " + directory);
  return changed;
}
