// Scanning drives into tree files.
#include "fm/tree/scan_drive.h"

#include "common/colours.h"
#include "common/device_services.h"
#include "common/names.h"
#include "common/pick_list.h"
#include "common/text_format.h"
#include "common/text_screen.h"
#include "common/windows.h"
#include "fm/config/sound_events.h"
#include "fm/fileops/error_box.h"
#include "fm/panes/pane.h"
#include "fm/sysinfo/log_disk.h"
#include "fm/sysinfo/volume_label.h"
#include "fm/tree/tree_file.h"

namespace {

constexpr char kCheck = static_cast<char>(0xFB);  // √

// The progress box of a scan: the drive, the directories seen, the one being read.
void DrawScanBox(std::string_view drive) {
  // The matching RestoreScreen(1) is in ScanDrive, straight after the walk and before any message
  // is shown.
  SaveScreen(1);
  int fg = 0, bg = 7;
  GetColour("EDIT BORDER", fg, bg);
  Box(4, 9, 77, 13, fg, bg, 0);
  SetColour("EDIT BORDER");
  PrintAt(10, 6, PadTo("Scanning directory tree for drive " + std::string(drive.substr(0, 2)), 70));
  PrintAt(13, 6, PadTo(" ESC stops the scan ", 20));
}

void ShowScanProgress(const TreeWalkCounts& counts, std::string_view directory) {
  SetColour("EDIT BORDER");
  PrintAt(11, 6, PadTo(FormatUsing("Directories: ###,###,###", double(counts.directories)) +
                           FormatUsing("   Unreadable: ###,###", double(counts.unreadable)),
                       70));
  PrintAt(12, 6, PadTo(FitText(directory, 70), 70));
}

// What a scan or search left out, in one line; empty when nothing was.
std::string SkippedText(const TreeWalkCounts& counts) {
  // Zero counts are passed over: 3 unreadable, 0 too deep and 1 on another file system give
  // "Directories skipped: 3 unreadable, 1 on other file systems".
  std::string text;
  auto add = [&](int n, const char* what) {
    if (n == 0) return;
    if (!text.empty()) text += ", ";
    text += std::to_string(n) + what;
  };
  add(counts.unreadable, " unreadable");
  add(counts.tooDeep, " too deep");
  add(counts.otherFileSystems, " on other file systems");
  return text.empty() ? text : "Directories skipped: " + text;
}

}  // namespace

std::vector<TreeRecord> ScanDirectories(std::string_view drive, TreeWalkCounts& counts, const TreeWalk& hooks) {
  std::vector<std::string> paths;
  // The caller's hooks are copied, but `enter` and `otherFileSystems` are replaced below, so in
  // practice a caller passes things like `progress`.
  TreeWalk walk = hooks;
  walk.otherFileSystems = WalkOtherFileSystems();
  walk.enter = [&](const std::string& directory) {
    // Refusing at the limit keeps the list within what a tree file can hold.
    if (static_cast<int>(paths.size()) >= kMaxTreeRecords) return false;
    paths.push_back(directory + "\\");
    return true;
  };
  WalkTree(std::string(drive.substr(0, 1)) + ":", walk, counts);
  return BuildTree(std::move(paths));
}

ScanResult ScanDrive(std::string_view drive) {
  ScanResult result;
  if (drive.empty()) return result;
  const std::string letter = UpperCase(drive.substr(0, 1));
  DrawScanBox(letter + ":");
  TreeWalk hooks;
  hooks.progress = [](const TreeWalkCounts& counts, const std::string& directory) {
    ShowScanProgress(counts, directory);
    return !EscapePressed();
  };
  std::vector<TreeRecord> records = ScanDirectories(letter, result.counts, hooks);
  RestoreScreen(1);
  const bool full = static_cast<int>(records.size()) >= kMaxTreeRecords;
  // Reaching the limit may also count as a stop, so `full` is tested too: a full tree is still
  // written, while a scan ended by ESC returns before the file is touched.
  if (result.counts.stopped && !full) {
    result.stopped = true;
    ShowPaneMessage("Scan of drive " + letter + ": stopped; its tree file is as it was", 2);
    return result;
  }
  result.records = static_cast<int>(records.size());
  result.error = WriteTreeFile(letter[0], records);
  if (result.error != 0) {
    ErrorBox("TREE", "ScanDrive", "Error writing tree file " + TreeFileName(letter[0]), result.error, "");
    return result;
  }
  if (full) ShowPaneMessage("More than 65,535 directories on " + letter + ":; the tree holds the first 65,535", 2);
  const std::string skipped = SkippedText(result.counts);
  if (!skipped.empty()) ShowPaneMessage(skipped, 2);
  return result;
}

std::vector<std::string> DriveMenuRows() {
  std::vector<std::string> rows{"Select drives - F10 to continue"};
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    const std::string drive = std::string(1, letter) + ":";
    if (DriveStatus(drive) != 0) continue;
    // The mark's place, index 3, is blank in a CD-ROM row, so the drive starts unselected but can
    // be toggled like the others.
    if (IsCdromDrive(letter)) rows.push_back(drive + "   CDROM");
    else rows.push_back(drive + " " + kCheck + " " + LabelText(drive));
  }
  return rows;
}

bool DriveRowSelected(std::string_view row) { return row.find(kCheck) != std::string_view::npos; }

// Returns the number of rows, not of selected ones; callers go through rows 1 to count and ask
// DriveRowSelected about each.
int SelectDrives(std::vector<std::string>& menu) {
  menu = DriveMenuRows();
  const int count = static_cast<int>(menu.size()) - 1;
  if (count < 1) {
    ShowPaneMessage("No drive is ready", 2);
    return 0;
  }
  int current = 1;
  for (;;) {
    std::string key;
    const int chosen = PickList(menu, count, current, key);
    // F10 is accepted even when no row was chosen, so a zero choice means giving up only with
    // another key.
    if (key == "ESC" || (chosen == 0 && key != "F10")) return 0;
    if (key == "F10") return count;
    std::string& row = menu[static_cast<size_t>(chosen)];
    // Only the character at index 3 changes: "C: √ DATA" becomes "C:   DATA" and back.
    if (row.size() >= 4) row[3] = row[3] == kCheck ? ' ' : kCheck;
    current = chosen;
    if (key == "ENTER" && current < count) ++current;
  }
}

void TreeRescanBelow(std::string_view directory) {
  std::string top = UpperCase(directory);
  while (top.size() > 2 && top.back() == '\\') top.pop_back();
  // By now "c:\work\" is "C:\WORK" and "C:\" is "C:". A drive without a tree file is left before
  // the disk is walked.
  if (top.size() < 2 || top[1] != ':' || !FileExists(TreeFileName(top[0]))) return;
  // The closing "\" keeps a neighbour out: "C:\WORK\" is not the beginning of "C:\WORKS\".
  const std::string prefix = top + "\\";
  std::vector<std::string> found;
  // When the directory is gone, `found` stays empty and the edit below only removes the old paths.
  if (DirExists(top.size() == 2 ? prefix : top)) {
    TreeWalkCounts counts;
    TreeWalk walk;
    walk.otherFileSystems = WalkOtherFileSystems();
    walk.enter = [&](const std::string& dir) {
      found.push_back(dir + "\\");
      return true;
    };
    WalkTree(top, walk, counts);
  }
  // The walk is finished before the edit starts, so the tree file is not held in an update while
  // the disk is read.
  EditTreeFile(top[0], [&](std::vector<std::string>& paths) {
    // The old paths go first, otherwise directories that no longer exist would stay beside the new
    // ones. The order does not matter here, as EditTreeFile sorts the list.
    std::erase_if(paths, [&](const std::string& p) { return UpperCase(p).compare(0, prefix.size(), prefix) == 0; });
    paths.insert(paths.end(), found.begin(), found.end());
    // The new paths stand at the end of the list, so they are the ones cut when it grows too long.
    if (static_cast<int>(paths.size()) > kMaxTreeRecords) paths.resize(kMaxTreeRecords);
  });
}

void RescanTrees() {
  std::vector<std::string> menu;
  const int count = SelectDrives(menu);
  if (count == 0) return;
  for (int i = 1; i <= count; ++i) {
    if (!DriveRowSelected(menu[static_cast<size_t>(i)])) continue;
    // ESC during one scan also gives up the drives after it; an error in writing one tree file
    // does not.
    if (ScanDrive(menu[static_cast<size_t>(i)].substr(0, 2)).stopped) break;
  }
  PlaySound("Sound After Copy");
}
