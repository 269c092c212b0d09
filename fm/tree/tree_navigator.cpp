// The tree navigator.
#include "fm/tree/tree_navigator.h"

#include "common/colours.h"
#include "common/config.h"
#include "common/device_services.h"
#include "common/keyboard.h"
#include "common/line_edit.h"
#include "common/names.h"
#include "common/text_format.h"
#include "common/text_screen.h"
#include "common/windows.h"
#include "fm/config/sound_events.h"
#include "fm/fileops/delete.h"
#include "fm/fileops/error_box.h"
#include "fm/panes/pane.h"
#include "fm/screen/pane_display.h"
#include "fm/sysinfo/log_disk.h"
#include "fm/tree/scan_drive.h"

namespace {

constexpr char kBar = static_cast<char>(0xB3);  // │

// Compares both names in upper case, so a directory keeps matching when the tree file and a pane
// spell it in different case.
bool SameText(std::string_view a, std::string_view b) { return UpperCase(a) == UpperCase(b); }

// `path` is `directory` or lies below it, by the names or by the real directories.
bool SameOrBelow(std::string_view path, std::string_view directory) {
  const std::string p = UpperCase(path), d = UpperCase(directory);
  // The character after the common prefix must be a "\": C:\DOS\BIN lies below C:\DOS, while
  // C:\DOSX merely begins with the same letters. The real directories are compared only when the
  // names don't settle it.
  if (p == d || (p.size() > d.size() && p.compare(0, d.size(), d) == 0 && p[d.size()] == '\\')) return true;
  return IsSameOrInside(path, directory);
}

// The state of one run. `paneDir` and `side` refer to the caller's own variables, so a change is
// seen there at once. Record numbers are 1-based, and the window runs from `top` to `bottom`
// inclusive, up to H() + 1 records.
struct Navigator {
  std::string& paneDir;
  int& side;
  int displayMode;
  NavigatorLayout layout;
  std::vector<TreeRecord> records;
  int top = 1, bottom = 0, cursor = 1;
  bool view = false;
  std::string search;
  std::string drawnViewDirectory;

  int Count() const { return static_cast<int>(records.size()); }
  int H() const { return layout.rows; }
  const TreeRecord& At(int n) const { return records[static_cast<size_t>(n - 1)]; }
  std::string CursorDirectory() const { return RecordDirectory(At(cursor)); }
  char Letter() const { return static_cast<char>(UpperCase(paneDir.substr(0, 1))[0]); }

  // The drive's tree, scanned first when it has no records; false when there is none
  // even then.
  bool Open() {
    int error = 0;
    records = ReadTreeFile(Letter(), error);
    // `error` is not looked at; having no records is what leads to the scan and, if there are
    // still none, to the message.
    if (records.empty()) {
      ScanDrive(std::string(1, Letter()) + ":");
      records = ReadTreeFile(Letter(), error);
    }
    if (records.empty()) {
      ShowPaneMessage("No directory tree for drive " + std::string(1, Letter()) + ":", side);
      return false;
    }
    return true;
  }

  void Reload() {
    int error = 0;
    std::vector<TreeRecord> again = ReadTreeFile(Letter(), error);
    // A read that yields nothing leaves the old records in place, so `cursor` still has a record
    // to stand on.
    if (!again.empty()) records = std::move(again);
  }

  void Draw() {
    const int count = Count();
    if (cursor < 1) cursor = 1;
    if (cursor > count) cursor = count;
    // A short tree had `bottom` cut to its count by the last Draw, so it is put back first.
    // Otherwise, with H() 20, a tree growing from 5 to 6 records with the cursor on 6 would set
    // `top` to 6 - 20 = -14 below.
    if (bottom < H() + 1) bottom = H() + 1;
    if (cursor < top) {
      top = cursor;
      bottom = cursor + H();
    }
    // Scrolls just far enough to make the cursor the last line: with H() 20 and the window on 1 to
    // 21, cursor 22 gives the window 2 to 22.
    if (cursor > bottom) {
      bottom = cursor;
      top = cursor - H();
    }
    if (bottom > count) bottom = count;
    const bool left = side == 0;
    for (int n = top; n <= bottom; ++n) {
      const TreeRecord& r = At(n);
      const std::string dir = RecordDirectory(r);
      SetColour(n == cursor ? "CURSOR" : SameText(dir, paneDir) ? "EXEFILE" : "NORMAL");
      const std::string part = PadTo(r.line.substr(0, static_cast<size_t>(layout.width)), layout.width);
      PrintAt(n - top + 2, layout.column, left ? " " + part + kBar : kBar + part + " ");
    }
    SetColour("NORMAL");
    const std::string blank(static_cast<size_t>(layout.width + 1), ' ');
    // Record `top` stands on row 2, so the first row without a record is bottom - top + 3; rows up
    // to H() + 2 are blanked to wipe what a longer list left there.
    for (int row = bottom - top + 3; row <= H() + 2; ++row) {
      PrintAt(row, layout.column, left ? blank + kBar : kBar + blank);
    }
    SetColour("FOOTER");
    PrintAt(H() + 3, layout.column, PadTo(" F2:Rescan ALT+V:View", layout.width + 2));
    SetColour("HEADER");
    std::string path = At(cursor).path;
    if (static_cast<int>(path.size()) > layout.width) {
      // The drive's 3 characters, 2 dots and the last width - 5 characters fill the width exactly:
      // 3 + 2 + 33 = 38.
      path = path.substr(0, 3) + ".." + path.substr(path.size() - static_cast<size_t>(layout.width - 5));
    }
    PrintAt(1, layout.column, " " + PadTo(path, layout.width) + " ");
    SetColour("NORMAL");
    // The other pane is set only when the cursor's directory has changed since the last time, not
    // at each redraw.
    if (view && CursorDirectory() != drawnViewDirectory) {
      drawnViewDirectory = CursorDirectory();
      // The other pane shows the directory itself, not an archive or a search again.
      gPanes.pane[static_cast<size_t>(1 - side)].source.clear();
      SetOtherPaneDirectory(drawnViewDirectory);
    }
  }

  // A click as the key it stands for ("" when it only moved the cursor).
  std::string ClickKey(const KeyPress& press) {
    const bool inRight = press.mouseColumn > 39;
    if (inRight != (side == 1)) return "TAB";
    const int row = press.mouseRow;
    if (row == 0) return "PGUP";
    if (row >= H() + 2) return "PGDN";
    // Mouse rows count from 0 and record `top` is on screen row 2, which is mouse row 1: with
    // `top` 5, a click on mouse row 3 means record 7. A click below a short list gives a number
    // past the end, which Draw pulls back to the last record.
    const int target = top + row - 1;
    if (press.mouseButton == 1 && target == cursor) return "ENTER";
    cursor = target;
    return "";
  }

  void Rescan() {
    ScanDrive(std::string(1, Letter()) + ":");
    PlaySound("Sound After Copy");
    Reload();
    cursor = 1;
  }

  void MakeDirectory() {
    const std::string under = CursorDirectory();
    std::string key;
    const std::string answer = UpperCase(InputBox("Make directory under " + under, "", 40, key, "", ""));
    if (key == "ESC" || answer.empty()) return;
    // One name at a time: an answer with a "\" in it is refused, so the new directory lies
    // directly under the cursor's.
    if (answer.find('\\') != std::string::npos) {
      ShowPaneMessage("Invalid path entered!", side);
      return;
    }
    const std::string made = under + "\\" + answer;
    if (int error = MakePath(made)) {
      ErrorBox("TREE", "TreeNavigator", "Error making directory " + made, error, "");
      return;
    }
    // Comes before Reload, since the cursor finds the new directory only if the tree read back
    // holds it; otherwise it lands on record 1.
    TreeDirectoryMade(made);
    PlaySound("Sound After Copy");
    Reload();
    cursor = RecordOfDirectory(records, made);
  }

  void Prune() {
    const std::string dir = CursorDirectory();
    if (dir.size() <= 2) return;  // the drive's root
    if (IsSecured(dir) || HoldsSecured(dir)) {
      ShowPaneMessage("Directory " + dir + " is secured!", side);
      return;
    }
    int entries = 0;
    {
      const DirectoryInReach reached(dir);
      int error = 0;
      std::string named;
      if (reached.Name(named) == 0) entries = CountMatches(named + "\\*.*", 255, error);
    }
    // Three or more matches ask for the word PRUNE. An empty DOS directory still lists "." and
    // "..", hence the limit of 2.
    if (entries > 2) {
      std::string key;
      const std::string answer =
          InputBox("Type PRUNE to remove " + dir + " and all sub-dirs", "", 5, key, "", "");
      if (UpperCase(answer) != "PRUNE") return;
    }
    // Every pane in the directory or below it goes to its parent before it goes.
    const std::string parent = DirPart(dir);
    if (SameOrBelow(paneDir, dir)) {
      paneDir = parent;
      std::string enter = parent;
      EnterDirectory(enter);
    }
    Pane& other = gPanes.pane[static_cast<size_t>(1 - side)];
    if (SameOrBelow(other.directory, dir)) {
      other.directory = parent;
      other.source.clear();
      other.reread = true;
    }
    SaveScreen(2);
    DrawDeletePanel();
    int mode = 0, done = 0;
    DeleteTree(dir, mode, done, 0);
    RestoreScreen(2);
    TreeRescanBelow(dir);
    // Whether the directory still exists decides the message and the cursor's place; the counters
    // handed to DeleteTree are not consulted.
    if (DirExists(dir)) ShowPaneMessage("Not everything in " + dir + " could be removed", side);
    PlaySound("Sound After Copy");
    Reload();
    cursor = RecordOfDirectory(records, DirExists(dir) ? dir : parent);
  }

  void SwitchDrive(int step) {
    const std::string drive = SteppedDrive(paneDir, step);
    const std::string before = paneDir;
    // Open takes the drive letter from `paneDir`, so the new drive is stored before it is known to
    // have a tree. When it has none, Open has emptied `records`, and the old drive's tree is read
    // again before the next Draw.
    paneDir = drive;
    if (!Open()) {
      paneDir = before;
      Reload();
      return;
    }
    cursor = RecordOfDirectory(records, paneDir);
    top = 1;
    bottom = H() + 1;
  }

  // Runs the navigator; true when the pane is to be read again or was switched.
  bool Run() {
    if (!Open()) return false;
    cursor = RecordOfDirectory(records, paneDir);
    top = 1;
    bottom = H() + 1;
    const std::string started = paneDir;
    for (;;) {
      // Draw leads each pass because it brings `cursor` back into range. The moves below may
      // overshoot freely, and ENTER, INS and DEL then use the cursor's record without a check.
      Draw();
      KeyPress press = GetKey(0);
      std::string k = press.name;
      if (press.mouseButton != 0) k = ClickKey(press);
      if (k == "PLUS" || k == "=" || k == "SHIFT+=") k = "+";
      if (k == "MINUS") k = "-";
      if (k == "DEL" && cursor == 1) continue;
      // Characters from "!" to "~" feed the speed search. Space is outside that range and has its
      // own meaning, and "+" and "-" change drives. Any other key or a click starts the search
      // text afresh.
      const bool speedKey = press.mouseButton == 0 && press.typed.size() == 1 && press.typed[0] >= '!' &&
                            press.typed[0] <= '~' && k != "+" && k != "-";
      if (!speedKey) search.clear();
      if (k.empty()) continue;
      if (k == "UP") --cursor;
      else if (k == "DOWN") ++cursor;
      else if (k == "PGUP") cursor -= H();
      else if (k == "PGDN") cursor += H();
      else if (k == "HOME") cursor = 1;
      else if (k == "END") cursor = Count();
      else if (k == "SPACE") cursor = RecordOfDirectory(records, paneDir);
      else if (k == "ENTER") {
        paneDir = CursorDirectory();
        return true;
      } else if (k == "ESC" || k == "ALT+Q") {
        // After ESC the pane counts as changed only if a drive switch or a prune has moved
        // `paneDir` in the meantime.
        return !SameText(paneDir, started);
      } else if (k == "LEFT" || k == "RIGHT" || k == "TAB" || k == "SHIFT+TAB") {
        side = 1 - side;
        return true;
      } else if (k == "ALT+V") {
        view = !view;
        drawnViewDirectory.clear();
      } else if (k == "+" || k == "-") {
        SwitchDrive(k == "+" ? 1 : -1);
      } else if (k == "F2") {
        Rescan();
      } else if (k == "INS") {
        MakeDirectory();
      } else if (k == "DEL") {
        Prune();
      } else if (speedKey) {
        // Takes the last character of the key's name, which drops a prefix such as the one in
        // SHIFT+=.
        search += static_cast<char>(UpperCase(k.substr(k.size() - 1))[0]);
        cursor = SpeedSearchRecord(records, cursor, search);
      }
    }
  }
};

}  // namespace

NavigatorLayout NavigatorLayoutOf(int side, int displayMode, int rows) {
  const bool brief = displayMode >= 1 && displayMode <= 3;
  NavigatorLayout layout;
  layout.width = brief ? 23 : 38;
  // Each line takes width + 2 columns with its bar and blank, so the right pane ends at column 80
  // either way: 56 + 25 - 1 and 41 + 40 - 1.
  layout.column = side == 0 ? 1 : brief ? 56 : 41;
  layout.rows = rows;
  return layout;
}

std::string RecordDirectory(const TreeRecord& record) {
  std::string dir = record.path;
  if (dir.size() > 2 && dir.back() == '\\') dir.pop_back();
  return dir;
}

int RecordOfDirectory(const std::vector<TreeRecord>& records, std::string_view directory) {
  std::string wanted(directory);
  // Trimmed in the same way as the records, so "C:\" and "C:" both find the root.
  if (wanted.size() > 2 && wanted.back() == '\\') wanted.pop_back();
  for (size_t i = 0; i < records.size(); ++i) {
    if (SameText(RecordDirectory(records[i]), wanted)) return static_cast<int>(i) + 1;
  }
  return 1;
}

int SpeedSearchRecord(const std::vector<TreeRecord>& records, int from, std::string_view text) {
  const int count = static_cast<int>(records.size());
  if (count == 0 || text.empty()) return from;
  const std::string wanted = UpperCase(text);
  for (int step = 0; step < count; ++step) {
    // Step 0 tests `from` itself, so a longer search text can stay on the record it already
    // matches. With 6 records and `from` 5, the order is 5, 6, 1, 2, 3, 4.
    const int n = (from - 1 + step) % count + 1;
    const std::string name = UpperCase(LastComponent(records[static_cast<size_t>(n - 1)].path));
    if (name.compare(0, wanted.size(), wanted) == 0) return n;
  }
  return from;
}

bool TreeNavigator(std::string& paneDir, int& side, int displayMode) {
  Navigator navigator{paneDir, side, displayMode, NavigatorLayoutOf(side, displayMode, gPanes.rowsPerPane), {}};
  return navigator.Run();
}
