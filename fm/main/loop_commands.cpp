// The main loop's own commands: moving, switching and swapping panes, entering and
// leaving directories and archive or global-list views, running entries and typed
// commands, filespecs, drives, sorting, the information mode, the screen lines, the
// printed listing, securing a directory, the volume label and the backup.
#include "fm/main/loop_commands.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/config.h"
#include "common/device_services.h"
#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/line_edit.h"
#include "common/names.h"
#include "common/pick_list.h"
#include "common/text_screen.h"
#include "common/windows.h"
#include "fm/archive/archive_reader.h"
#include "fm/config/pick_lists.h"
#include "fm/fileops/error_box.h"
#include "fm/fileops/file_commands.h"
#include "fm/main/expand_command.h"
#include "fm/main/key_translation.h"
#include "fm/main/print_listing.h"
#include "fm/main/relaunch.h"
#include "fm/menu/associations.h"
#include "fm/panes/sorting.h"
#include "fm/panes/tagging.h"
#include "fm/screen/pane_display.h"
#include "fm/sysinfo/log_disk.h"
#include "fm/sysinfo/volume_label.h"
#include "fm/sysinfo/write_label.h"

namespace {

// Carries out commands on the two panes in gPanes. RunLoopCommand picks a handler by command and
// passes on the key name where one command serves several keys. Handlers change the pane's fields
// and mostly set reread to have its list read later; those that must find an entry at once call
// ReadPane themselves. RedrawBoth then asks for both panes to be drawn. Programs are started
// through Run, which takes the entry and the other pane's directory as they are at that moment, so
// pane switches have to come before it.
void ClearTags(Pane& pane) {
  pane.taggedCount = 0;
  pane.taggedBytes = 0;
}

// Waits for one key; returns its name.
std::string WaitKey() {
  int column = 0, row = 0, button = 0;
  std::string key;
  GetKey(column, row, button, key, -1);
  return key;
}

// The entry's name as RunOutside hands it to a template ("readme.txt").
std::string TemplateName() {
  const std::optional<FileEntry> entry = EntryUnderCursor();
  return entry ? Unpad83(entry->name) : std::string();
}

// Both the entry name and the other directory depend on gPanes.current at the time of the call.
void Run(const std::string& command) { RunOutside(command, TemplateName(), OtherPane().directory); }

// --- Panes ---------------------------------------------------------------------------

void SwapPanes(LoopState& loop) {
  Pane& a = gPanes.pane[0];
  Pane& b = gPanes.pane[1];
  // The contents change sides and the current pane number changes with them, so the user stays on
  // the same listing: with C:\A current in pane 0, C:\A is afterwards in pane 1 and pane 1 is
  // current.
  std::swap(a.first, b.first);
  std::swap(a.last, b.last);
  std::swap(a.count, b.count);
  std::swap(a.totalBytes, b.totalBytes);
  std::swap(a.cursor, b.cursor);
  std::swap(a.showAttributes, b.showAttributes);
  std::swap(a.directory, b.directory);
  std::swap(a.filespec, b.filespec);
  std::swap(a.sortMethod, b.sortMethod);
  std::swap(a.source, b.source);
  // The filespec to return to from a global list is kept by pane number, so it has to move along
  // with the source.
  std::swap(loop.globalFilespec[0], loop.globalFilespec[1]);
  gPanes.current = 1 - gPanes.current;
  a.reread = true;
  b.reread = true;
}

void NextTagged() {
  Pane& pane = CurrentPane();
  const int start = pane.cursor;
  // The upper bound is at least 1 because std::clamp needs a low bound that is not above the high
  // one, and an empty pane has count 0.
  int at = std::clamp(start, 1, std::max(pane.count, 1));
  // The last step comes back to the starting entry: from 3 of 4 the order is 4, 1, 2, 3. A single
  // tagged entry under the cursor is therefore found again.
  for (int step = 0; step < pane.count; ++step) {
    at = at >= pane.count ? 1 : at + 1;
    const std::optional<FileEntry> entry = EntryAt(gPanes.current, at);
    if (entry && (entry->attributes & kEntryTagged)) {
      pane.cursor = at;
      return;
    }
  }
  pane.cursor = start;
}

// --- Filespecs -------------------------------------------------------------------------

void ProgramFilespec() {
  Pane& pane = CurrentPane();
  // A filespec other than "*.*" goes back to "*.*" first; a second press then gives the programs.
  pane.filespec = pane.filespec == "*.*" ? "*.BAT;*.COM;*.EXE" : "*.*";
  pane.reread = true;
}

void Filespec(LoopState& loop, const std::string& key) {
  Pane& target = key == "F" ? CurrentPane() : OtherPane();
  const std::string old = target.filespec;
  std::string answerKey;
  std::string spec = InputBox("Enter filespec", "*." + loop.ext, 70, answerKey, old, "Press UP arrow for pick list");
  if (answerKey == "UP") spec = PickFileSpec();
  // An empty answer, typed or from the pick list, keeps the old filespec. The tags are dropped and
  // the pane read again when the filespec really changed.
  if (spec.empty()) spec = old;
  if (spec != old) {
    target.filespec = spec;
    target.reread = true;
    ClearTags(target);
  }
  RedrawBoth(loop);
}

void GlobalList(LoopState& loop) {
  // Without a reader for global lists the key does nothing.
  if (!gPaneSourceReaders.global) return;
  Pane& pane = CurrentPane();
  const int n = gPanes.current;
  if (pane.source != kGlobalSource) {
    // Kept so that the same key can put the filespec back when it leaves the global list.
    loop.globalFilespec[n] = pane.filespec;
    pane.source = kGlobalSource;
    // The name is taken before ReadPane, which replaces the entries; afterwards the old position
    // would mean another file.
    const std::optional<FileEntry> entry = EntryUnderCursor();
    const std::string name = entry ? UpperName(*entry) : "";
    ReadPane(n);
    // The source is tested again after the read. If it is no longer the global list, the pane is
    // marked to be read once more instead of having its cursor placed by name.
    if (pane.source == kGlobalSource) {
      pane.cursor = FindEntry(n, pane.count, name, kFormNameExt);
    } else {
      pane.reread = true;
    }
    ClearTags(pane);
  } else {
    pane.filespec = loop.globalFilespec[n];
    pane.source.clear();
    pane.reread = true;
  }
  RedrawBoth(loop);
}

// --- Display ---------------------------------------------------------------------------

void InformationMode(LoopState& loop, const std::string& key) {
  static const char* const kModeNames[] = {
      "NORMAL DISPLAY", "BRIEF DISPLAY WITH SIMPLE HELP", "BRIEF DISPLAY WITH NORMAL HELP",
      "BRIEF DISPLAY WITH MENU HOTKEYS", "NORMAL DISPLAY WITH STATS", "WINDOWS 95 LONG FILENAME DISPLAY"};
  // The long filename display is the last mode, so leaving it out just lowers the upper end of the
  // range.
  const int highest = LongNamesAvailable(loop) ? 5 : 4;
  int mode = gPanes.infoMode;
  if (key == "I") {
    ++mode;
  } else {
    std::vector<std::string> items{"INFORMATION"};
    for (int m = 0; m <= highest; ++m) items.emplace_back(kModeNames[m]);
    // List lines count from 1 below the title while modes count from 0, hence the 1 added here and
    // taken off the choice. A choice of 0 leaves the mode as it was.
    int current = std::clamp(mode, 0, highest) + 1;
    std::string listKey;
    const int choice = PickList(items, highest + 1, current, 1, 0, listKey, 0, 0, 0);
    if (choice > 0) mode = choice - 1;
  }
  // Stepping past the end wraps round: without long names, "I" in mode 4 gives 5, which becomes 0.
  // A mode 5 left from a time when long names were available also ends at 0 here.
  if (mode > highest) mode = 0;
  if (mode < 0) mode = highest;
  gPanes.infoMode = mode;
  ConfigSet("General", "Information", " " + std::to_string(mode));
  RedrawBoth(loop);
}

void ScreenLines(LoopState& loop) {
  const bool fifty = ScreenRows() == 50;
  // Going up to 50 lines needs an EGA or better; going back from 50 to 25 needs no test.
  if (!fifty && !EgaOrBetter()) return;
  const int lines = fifty ? 25 : 50;
  SetScreenRows(lines);
  // Both sizes leave 5 screen lines outside the panes' rows: 50 - 45 and 25 - 20. The height of
  // the keyboard state's list has to follow the same number.
  gPanes.rowsPerPane = lines == 50 ? 45 : 20;
  Keyboard().listHeight = gPanes.rowsPerPane;
  ConfigSet("General", "EGA Lines", fifty ? "0" : "1");
  RedrawBoth(loop);
}

// --- Drives ------------------------------------------------------------------------------

// The next drive from C to Z (wrapping) that is ready, CD-ROM drives skipped unless
// "Quick Log CD" is 1; the pane's own drive when no other qualifies.
std::string SteppedDrive(std::string_view directory, int step) {
  // A directory text without a drive starts the round at C.
  const char start = DriveOf(directory).empty() ? 'C' : DriveOf(directory)[0];
  const bool cdroms = ConfigNumber(ConfigGet("Quick Log CD", "General")) == 1;
  char letter = start;
  // One full round of C to Z at most: when no drive qualifies, the pane stays.
  for (int tries = 0; tries < 25; ++tries) {
    letter = static_cast<char>(letter + step);
    // Falling below C lands on Z: from C with step -1 the letter becomes B and then Z. Stepping
    // therefore does not offer A or B.
    if (letter < 'C') letter = 'Z';
    if (letter > 'Z') letter = 'C';
    // Tested before the drive status, so a skipped CD-ROM drive is not asked whether it is ready.
    if (!cdroms && IsCdromDrive(letter)) continue;
    if (DriveStatus(std::string(1, letter) + ":") == 0) return std::string(1, letter) + ":";
  }
  return std::string(1, start) + ":";
}

void ChangeDrive(LoopState& loop, const std::string& key) {
  // The "ALT+" form of a drive key works on the other pane. The last character then tells the
  // direction, so "+" and "ALT++" share one branch, and a key ending in neither sign brings up
  // LogDisk.
  Pane& target = key.rfind("ALT+", 0) == 0 ? OtherPane() : CurrentPane();
  const char last = key.back();
  const std::string drive = last == '+'   ? SteppedDrive(target.directory, 1)
                            : last == '-' ? SteppedDrive(target.directory, -1)
                                          : LogDisk(DriveOf(target.directory), "", "FHC");
  // The pane takes the directory that is current on the new drive, not its root. Clearing the
  // source also leaves an archive or global-list view.
  target.directory = CurrentDirectoryOfDrive(drive);
  EnterDirectory(target.directory);
  target.source.clear();
  target.reread = true;
  ClearTags(target);
  RedrawBoth(loop);
}

void VolumeLabel(LoopState& loop) {
  const std::string drive = DriveOf(CurrentPane().directory).substr(0, 1);
  std::string key;
  const std::string label = InputBox("Enter volume label for drive " + drive + ":", LabelText(drive + ":"), 11,
                                     key, "", "");
  if (key != "ESC") {
    if (const int error = WriteLabel(drive, label)) {
      ErrorBox("MAIN", "Main", "Error setting volume label for drive " + drive + ":", error, "");
    }
  }
  // The drive line is made again after ESC or an error too.
  MakeDriveLine(gPanes.current, drive + ":");
  RedrawBoth(loop);
}

// --- Sorting and securing ----------------------------------------------------------------

void Sort(LoopState& loop, const std::string& key) {
  // "S" sorts the current pane and another key the other one, so the code below works with the
  // pane number n rather than the current pane.
  const int n = key == "S" ? gPanes.current : 1 - gPanes.current;
  Pane& target = gPanes.pane[n];
  const std::string method = SortMenu(target.sortMethod);
  if (method != target.sortMethod) {
    // Sorting changes positions, so the entry is remembered by value first and looked up by name
    // afterwards. If it is not found, the cursor keeps its number.
    const std::optional<FileEntry> entry = EntryAt(n, target.cursor);
    target.sortMethod = method;
    SortPane(n, target.count, method);
    if (entry) {
      const std::string name = UpperName(*entry);
      for (int at = 1; at <= target.count; ++at) {
        const std::optional<FileEntry> e = EntryAt(n, at);
        if (e && UpperName(*e) == name) {
          target.cursor = at;
          break;
        }
      }
    }
  }
  RedrawBoth(loop);
}

void SecureDirectory(LoopState& loop) {
  const std::string directory = CurrentPane().directory;
  std::string value = ConfigGet(directory, "Secure Paths");
  const std::vector<std::string> items{"", "Do not secure this directory",
                                       "Secure this directory but not it's sub-directories",
                                       "Secure this directory and all it's sub-directories"};
  // Preselects the line that fits the stored value; a missing value or "NO" shows as not secured.
  int current = value == "YES" ? 2 : value == "YES/S" ? 3 : 1;
  std::string key;
  const int choice = PickList(items, 3, current, 0, 0, key, 0, 0, 0);
  if (choice == 1) {
    // Below a secured parent an explicit "NO" is stored, elsewhere an empty value. For C:\WORK\OLD
    // the parent asked about is C:\WORK; a drive root such as "C:" has no backslash and gets the
    // empty value.
    const size_t slash = directory.rfind('\\');
    value = slash != std::string::npos && IsSecured(directory.substr(0, slash)) ? "NO" : "";
  } else if (choice == 2) {
    value = "YES";
  } else if (choice == 3) {
    value = "YES/S";
  }
  // When none of the three lines was chosen, the value read above is written back unchanged.
  ConfigSet("Secure Paths", directory, value);
  RedrawBoth(loop);
}

// --- Files and directories ---------------------------------------------------------------

void MakeDirectory(LoopState& loop) {
  std::string key;
  std::string name = InputBox("Make directory", "", 70, key, "", "");
  if (name.empty()) return;
  Pane& pane = CurrentPane();
  // A name with neither a drive and root nor a leading backslash is taken below the pane's
  // directory: NEW in C:\WORK becomes C:\WORK\NEW. The test for an empty name must come first,
  // since compare at position 1 of an empty string throws.
  if (name.compare(1, 2, ":\\") != 0 && name[0] != '\\') name = pane.directory + "\\" + name;
  if (loop.dosMajor > 6 && !loop.windowsRunning) {
    // Lowering the version makes the condition above false from now on, so the warning comes once.
    loop.dosMajor = 6;
    MessageBox("WARNING! Windows 95 not running, long filenames not available!", 2);
    const bool cancelled = WaitKey() == "ESC";
    RestoreScreen(1);
    if (cancelled) return;
  }
  int error = 0;
  if (LongNamesAvailable(loop)) {
    error = MakeDirLong(name);
    if (error == 0) {
      // From here on the pane works with the short form of the path, if there is one.
      const std::string shortName = ShortPathOf(name);
      if (!shortName.empty()) name = shortName;
    }
  } else {
    error = MakePath(name);
  }
  if (error != 0) {
    ErrorBox("MAIN", "Main", "Error making directory " + name, error, "");
    RedrawBoth(loop);
    return;
  }
  // CTRL+ENTER makes the directory but leaves the pane where it is; other keys move the pane into
  // it.
  if (key != "CTRL+ENTER") {
    pane.directory = name;
    while (pane.directory.size() > 2 && pane.directory.back() == '\\') pane.directory.pop_back();
    pane.reread = true;
    ClearTags(pane);
  }
  const std::string& other = OtherPane().directory;
  // When the pane's path begins with the other pane's path, the other list may show the new
  // directory: C:\WORK\NEW begins with C:\WORK.
  if (pane.directory.compare(0, other.size(), other) == 0) OtherPane().reread = true;
  RedrawBoth(loop);
}

void OpenArchive() {
  const std::optional<FileEntry> entry = EntryUnderCursor();
  if (!entry || IsDirectoryEntry(*entry)) return;
  Pane& pane = CurrentPane();
  const std::string path = pane.directory + "\\" + UpperName(*entry);
  // IsArchive gives 0 for a file that can be opened, and other values end in the message.
  if (IsArchive(path) != 0) {
    MessageBox("Unknown archive type!", gPanes.current);
    WaitKey();
    RestoreScreen(1);
    return;
  }
  // EnterEntry puts this position back when the archive view is closed. The pane's directory is
  // left alone, so the same list returns.
  pane.savedCursor = pane.cursor;
  pane.cursor = 1;
  // A path as the source is what makes IsArchiveSource true for this pane.
  pane.source = path;
  pane.reread = true;
}

void BackUpConfiguration(LoopState& loop) {
  MessageBox("Backing up configuration files...", 2);
  const std::string home = HomeDir();
  // Failures are collected so that the second file is still tried after the first failed, and the
  // error boxes come after the message has been taken off the screen.
  std::vector<std::pair<std::string, int>> failures;
  for (const auto& [from, to] : {std::pair{"\\NX4.CFG", "\\NX4.CF$"}, std::pair{"\\NX4.MNU", "\\NX4.MN$"}}) {
    if (const int error = CopyFileRaw(home + from, home + to)) failures.emplace_back(home + from, error);
  }
  RestoreScreen(1);
  // A backup that did not happen is said so: the user relies on it before a change.
  for (const auto& [file, error] : failures) ErrorBox("MAIN", "Main", "Error backing up " + file, error, "");
  // A pane showing the home directory may now have new backup files to list.
  for (Pane& pane : gPanes.pane) {
    if (pane.directory == home) pane.reread = true;
  }
  RedrawBoth(loop);
}

void PrintListing(LoopState& loop) {
  std::string port = ConfigGet("Printer Port", "General");
  if (port.empty()) port = "LPT1:";
  const Pane& pane = CurrentPane();
  std::vector<FileEntry> entries;
  for (int at = 1; at <= pane.count; ++at) {
    // Positions that give no entry are left out of the listing.
    if (std::optional<FileEntry> entry = EntryAt(gPanes.current, at)) entries.push_back(std::move(*entry));
  }
  if (PrintToPort(port, DirectoryListing(pane, entries)) != 0) {
    MessageBox("Error printing to port " + port, 2);
    WaitKey();
    RestoreScreen(1);
  }
  RedrawBoth(loop);
}

// --- Running commands --------------------------------------------------------------------

// The command line of X, ALT+X, H and CTRL+X, with the history on UP (and at once for H).
void Execute(LoopState& loop, std::string key) {
  std::string command;
  const std::optional<FileEntry> entry = EntryUnderCursor();
  // A file name is offered for X and CTRL+X; ALT+X and H start with an empty line, and so does X
  // on a directory.
  if ((key == "X" || key == "CTRL+X") && entry && !IsDirectoryEntry(*entry)) command = UpperName(*entry);
  // CTRL+X runs the file from the other pane's directory. With FOO.EXE in C:\A and the other pane
  // in C:\B, C:\B becomes current and the command is C:\A\FOO.EXE, with its full path because it
  // is no longer in the current directory.
  if (key == "CTRL+X") {
    const std::string before = CurrentPane().directory;
    gPanes.current = 1 - gPanes.current;
    EnterDirectory(CurrentPane().directory);
    command = before + "\\" + command;
  }
  // The name offered is text of the command line, not a template ("%PATH%.BAT").
  command = CommandLiteral(command, false);
  for (;;) {
    // H skips the box in the first round and goes straight to the history. The key is then
    // cleared, so the picked command appears in the box and can be edited before it runs. From
    // then on UP picks again, ESC gives up and another key accepts.
    if (key != "H") {
      SaveScreen(3);
      command = InputBox("Enter command to execute", command, 120, key, "", "Press UP arrow for history");
      RestoreScreen(3);
      if (key == "ESC") {
        RedrawBoth(loop);
        return;
      }
    }
    if (key != "UP" && key != "H") break;
    command = PickHistory();
    key.clear();
  }
  AddHistory(command);
  Run(command);
  RedrawBoth(loop);
}

void EnterEntry(LoopState& loop, const std::string& key) {
  Pane& pane = CurrentPane();
  const int n = gPanes.current;
  // Inside an archive the key closes the view, whatever entry the cursor is on.
  if (IsArchiveSource(pane.source)) {
    pane.cursor = pane.savedCursor;
    pane.source.clear();
    pane.reread = true;
  } else if (pane.source == kGlobalSource) {
    const std::optional<FileEntry> entry = EntryUnderCursor();
    if (!entry) return;
    // Leaves the global list for the directory the file is in. Name and directory come from the
    // copied entry, because ReadPane fills the pane with other entries.
    const std::string name = UpperName(*entry);
    pane.directory = DirPart(TrimRight(entry->directory));
    pane.source.clear();
    ReadPane(n);
    pane.cursor = FindEntry(n, pane.count, name, kFormNameExt);
    pane.reread = true;
  } else {
    const std::string before = pane.directory;
    RunFile(loop, key);
    // RunFile may have run a program or changed directory; the tags are dropped in the second
    // case.
    if (pane.directory != before) ClearTags(pane);
    EnterDirectory(pane.directory);
  }
}

}  // namespace

// --- Shared helpers ------------------------------------------------------------------------

std::optional<FileEntry> EntryAt(int pane, int position) {
  FileEntry entry;
  if (!GetEntry(entry, position, pane)) return std::nullopt;
  return entry;
}

std::optional<FileEntry> EntryUnderCursor() { return EntryAt(gPanes.current, CurrentPane().cursor); }

std::string UpperName(const FileEntry& entry) { return UpperCase(Unpad83(entry.name)); }

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool IsDirectoryEntry(const FileEntry& entry) { return (entry.attributes & kAttrDirectory) != 0; }

std::string DriveOf(std::string_view directory) { return std::string(directory.substr(0, 2)); }

std::string CurrentDirectoryOfDrive(std::string_view drive) {
  // Blanks and trailing backslashes go, but the drive itself stays: "C:\WORK\" becomes "C:\WORK"
  // and "C:\" becomes "C:". Code that tests for a root by a length of 2 relies on this form.
  std::string path = DriveOf(drive) + CurrentDirOf(drive);
  while (!path.empty() && path.back() == ' ') path.pop_back();
  while (path.size() > 2 && path.back() == '\\') path.pop_back();
  return path;
}

std::string DosCurrentDirectory() { return CurrentDirectoryOfDrive(CurrentDrive() + ":"); }

void RereadKeepingTags(int changed) {
  // The tags are saved before a read replaces the entries and loaded again at the end, after the
  // last read.
  SaveTags();
  Pane& other = OtherPane();
  if (changed & 1) {
    ReadPane(gPanes.current);
    // A move can take the other pane's directory away: it then shows what is left.
    if (!DirExists(other.directory)) {
      const std::string drive = DriveOf(other.directory);
      other.directory = DirPart(drive + CurrentDirOf(drive));
      // The current pane has been read already; this makes the other one be read in its new
      // directory even if the caller did not ask for it.
      changed = 2;
    }
  }
  if (changed & 2) ReadPane(1 - gPanes.current);
  if (changed & 3) LoadTags();
}

bool EnterWorkingDirectory(std::string directory) {
  if (EnterDirectory(directory) == 0) return true;
  EnterDirectory(CurrentPane().directory);
  return false;
}

void RunFile(LoopState& loop, std::string_view key) {
  Pane& pane = CurrentPane();
  const int n = gPanes.current;
  const std::optional<FileEntry> entry = pane.cursor > 0 ? EntryAt(n, pane.cursor) : std::nullopt;
  // Keys other than ENTER are directory moves whatever the cursor is on; ENTER is one when it is
  // on a directory.
  if (key != "ENTER" || (entry && IsDirectoryEntry(*entry))) {
    std::string name = entry ? UpperName(*entry) : "";
    // With no name the target is the pane's own directory, which is thereby entered and read
    // again.
    if (key == "SHIFT+HOME") name.clear();
    std::string d = pane.directory;
    while (d.size() > 2 && d.back() == '\\') d.pop_back();
    // The root of a drive the host gave to a deep directory has the rest of the tree above.
    const std::string substituted = d.size() == 2 ? SubstitutedName(d) : "";
    // ESC goes up one level. At a real root there is nothing above, so "." keeps the pane there;
    // at the root of a substituted drive it still goes up.
    if (key == "ESC") name = d.size() == 2 && substituted.empty() ? "." : "<UP-DIR>";
    std::string back, target;
    if (name == "<UP-DIR>" && d.size() == 2) {
      back = substituted;
      target = d + "\\..";
    } else if (name == "<UP-DIR>") {
      // The directory being left is remembered, so that the cursor can be put on it in the
      // parent's list: leaving C:\A\B looks for B.
      back = LastComponent(d);
      target = DirPart(d);
    } else {
      target = d + "\\" + name;
    }
    // CTRL+HOME overrides the target worked out above and goes to the root of the drive, with the
    // cursor on the first entry.
    if (key == "CTRL+HOME") {
      target = DriveOf(d) + "\\";
      back.clear();
    }
    const std::string shown = target;
    if (const int error = EnterDirectory(target)) {
      ErrorBox("MAIN", "RunFile", "Error changing directory to " + shown, error, "");
    }
    // The directory is asked from DOS rather than taken from the target, so after a failed change
    // the pane shows where the program really is.
    pane.directory = DosCurrentDirectory();
    ReadPane(n);
    pane.cursor = 1;
    if (!back.empty()) {
      for (int at = 1; at <= pane.count; ++at) {
        const std::optional<FileEntry> e = EntryAt(n, at);
        if (e && UpperName(*e) == back) {
          pane.cursor = at;
          break;
        }
      }
    }
    RedrawBoth(loop);
    return;
  }
  if (!entry) return;
  const std::string name = UpperName(*entry);
  // A program by its whole extension: FOO.C is no FOO.COM.
  const std::string ext = TrimRight(ExtOf(name));
  const bool program = ext == "BAT" || ext == "COM" || ext == "EXE";
  // An association comes before running the file itself, even for a BAT, COM or EXE. The
  // association is passed on as a template, unlike the name.
  const std::string association = AssociationOf("." + ext);
  if (program || !association.empty()) {
    // The name is run as it stands: never read as a template ("%PATH%.BAT").
    Run(association.empty() ? CommandLiteral(name, false) : association);
    return;
  }
  std::string command = CommandLiteral(name, false);
  // Files that are neither programs nor associated offer their name for editing. UP replaces the
  // line and asks again; ESC or an empty line runs nothing.
  for (;;) {
    std::string answerKey;
    command = InputBox("Enter command to execute", command, 120, answerKey, "", "Press UP arrow for history");
    if (answerKey == "UP") {
      command = PickHistory();
      continue;
    }
    if (answerKey == "ESC" || command.empty()) break;
    AddHistory(command);
    Run(command);
    break;
  }
  RedrawBoth(loop);
}

void RunLoopCommand(LoopCommand command, LoopState& loop, const std::string& key) {
  Pane& pane = CurrentPane();
  using C = LoopCommand;
  switch (command) {
    case C::SwapPanes:
      SwapPanes(loop);
      break;
    // Cursor and window edges move by the same step, so the cursor stays on its screen row while
    // the list moves under it.
    case C::Scroll: {
      const int step = key == "CTRL+DOWN" ? 1 : -1;
      pane.cursor += step;
      pane.first += step;
      pane.last += step;
      break;
    }
    case C::OtherPane:
      gPanes.current = 1 - gPanes.current;
      break;
    case C::LeftRight:
      gPanes.current = key == "LEFT" ? 0 : 1;
      break;
    case C::UpDown:
      pane.cursor += key == "UP" ? -1 : 1;
      break;
    case C::PageUpDown:
      pane.cursor += key == "PGUP" ? -loop.page : loop.page;
      break;
    case C::HomeEnd:
      // END in an empty pane gives 0, a position RunFile tests for before it fetches an entry.
      pane.cursor = key == "HOME" ? 1 : pane.count;
      break;
    case C::NextTagged:
      NextTagged();
      break;
    case C::TagEntry:
    case C::TagPane:
      TagKey(key, loop.ext);
      break;
    case C::ToggleAttributes:
      pane.showAttributes = !pane.showAttributes;
      break;
    case C::DosScreen:
      ShowDosScreen("");
      RedrawBoth(loop);
      break;
    case C::BackUpConfiguration:
      BackUpConfiguration(loop);
      break;
    case C::Configure:
      Run(CommandLiteral(HomeDir() + "\\INSTALL.EXE", false));
      break;
    case C::MakeDirectory:
      MakeDirectory(loop);
      break;
    case C::ProgramFilespec:
      ProgramFilespec();
      break;
    case C::Filespec:
      Filespec(loop, key);
      break;
    case C::GlobalList:
      GlobalList(loop);
      break;
    case C::InformationMode:
      InformationMode(loop, key);
      break;
    case C::ChangeDrive:
      ChangeDrive(loop, key);
      break;
    case C::VolumeLabel:
      VolumeLabel(loop);
      break;
    case C::ScreenLines:
      ScreenLines(loop);
      break;
    case C::OpenArchive:
      OpenArchive();
      break;
    case C::PrintListing:
      PrintListing(loop);
      break;
    case C::Quit:
      loop.quit = true;
      break;
    case C::Sort:
      Sort(loop, key);
      break;
    case C::SecureDirectory:
      SecureDirectory(loop);
      break;
    case C::Execute:
      Execute(loop, key);
      break;
    case C::EnterEntry:
      EnterEntry(loop, key);
      break;
    case C::CopyMoveRename: {
      const int refresh = CopyCommand(key, gPanes.current);
      // Translates the command's refresh flags into the bits of RereadKeepingTags: 1 for the
      // current pane, 2 for the other, 3 for both.
      RereadKeepingTags((refresh & kRefreshSource ? 1 : 0) | (refresh & kRefreshOther ? 2 : 0));
      RedrawBoth(loop);
      break;
    }
    case C::Delete:
      if (DeleteCommand(key, gPanes.current)) pane.reread = true;
      RedrawBoth(loop);
      break;
    default:
      // The commands of the parts still to come (menus, associations, file operations,
      // tagging, archives, trees, system screens) are in the table and do nothing yet.
      break;
  }
}
