/*
 * Builds and draws the file manager's help texts: the command column beside the panes and a framed
 * box explaining the command parameters. DrawHelpColumn takes its rows either from a fixed table,
 * through FixedHelpColumnRows, or from the user's hot-key file, through HotKeyColumnRows, and
 * prints them from the top of the screen. ShowParameterHelp collects the current values and prints
 * the box made by ParameterHelpRows. The functions that build rows return finished lines of fixed
 * width in the DOS character set, and only the two drawing functions touch the screen.
 */
#include "fm/screen/command_help.h"

#include <array>
#include <cstdlib>

#include "common/colours.h"
#include "common/dos_services.h"
#include "common/names.h"
#include "common/text_helpers.h"
#include "common/text_screen.h"
#include "fm/panes/pane.h"

namespace {

using ColumnText = std::array<const char*, kHelpColumnRows>;

// The rows as written here: "~" stands for the line character C4, "|" for B3.
constexpr ColumnText kPlain = {
    "~~~~~~~~~~ COMMANDS ~~~~~~~~~~",
    " A : File attributes          ",
    " B : Show background screen   ",
    " C : Copy file(s)             ",
    " D : Delete file(s) (DEL)     ",
    " E : Edit file                ",
    " F : Change filespec          ",
    " G : Goto directory           ",
    " H : History                  ",
    " I : Information              ",
    " K : Compare windows          ",
    " L : Log disk                 ",
    " M : Move file(s)             ",
    " O : Open archive             ",
    " P : Print file               ",
    " Q : NXTree                   ",
    " R : Rename file(s)           ",
    " S : Sort windows             ",
    " T : Tag/Untag file           ",
    " V : View file                ",
    " X : Execute file             ",
    " Hold SHIFT/ALT/CTRL for more ",
    "~~ Press I for next screen. ~~",
};
// Each table must fill all its rows with 30 characters. A missing row would leave a null pointer
// at the end of the array, which FixedHelpColumnRows would turn into a string, and a short one
// would leave old characters on the screen, because nothing pads these rows.
constexpr ColumnText kAlt = {
    "~~~~~~~~ ALT COMMANDS ~~~~~~~~",
    " A : Show attributes          ",
    " B : Backup configuration     ",
    " C : Configuration            ",
    " D : Toggle filespec          ",
    " E : Setup editor command     ",
    " F : Filespec other window    ",
    " G : Rescan directory trees   ",
    " I : System information       ",
    " K : Calculator               ",
    " L : Log other window         ",
    " M : Add program to menu      ",
    " O : Catalogue options        ",
    " P : Setup printer command    ",
    " Q : Quit NX4                 ",
    " R : Reverse tags             ",
    " S : Sort other window        ",
    " T : Tag by wildcard          ",
    " U : Untag by wildcard        ",
    " V : Setup viewer command     ",
    " X : Execute DOS command      ",
    " Z : Show approx. CPU speed   ",
    "~~ Press I for next screen. ~~",
};
constexpr ColumnText kCtrl = {
    "~~~~~~~~ CTRL COMMANDS ~~~~~~~",
    " A : Attrib tagged files      ",
    " B : Create batch file        ",
    " C : Copy tagged files        ",
    " D : Delete tagged files      ",
    " E : Edit tagged files        ",
    " F : Format diskette          ",
    " G : Global file list         ",
    " K : Tag duplicate files      ",
    " L : Set volume label         ",
    " M : Move tagged files        ",
    " O : Create archive           ",
    " P : Print directory listing  ",
    " R : Rename tagged files      ",
    " S : Show disk status         ",
    " T : Tag all files            ",
    " U : Untag all files          ",
    " X : Execute in other window  ",
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
    " ENTER : Edit association     ",
    " HOME  : Goto root directory  ",
    " CTRL+SHIFT: Show full screen ",
    "~~ SHIFT/ALT/CTRL for more ~~~",
};
// The blank rows keep the footer on the last two rows and wipe whatever a fuller column left
// there.
constexpr ColumnText kCtrlAlt = {
    "~~~~~~ CTRL/ALT COMMANDS ~~~~~",
    " E : Edit new file            ",
    " R : Reverse file & dir tags  ",
    " S : Secure/Un-secure path    ",
    " T : Tag all files & dirs     ",
    " U : UnTag all files & dirs   ",
    " ~~~~~~~~~~~~~~~~~~~~~~~~~~~~ ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    " Hold SHIFT/ALT/CTRL for more ",
    "~~ Press I for next screen. ~~",
};
constexpr ColumnText kShift = {
    "~~~~~~~ SHIFT COMMANDS ~~~~~~~",
    " ENTER : List associations    ",
    " HOME  : Refresh window       ",
    " TAB   : Swap windows         ",
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
    "         SPEED SEARCH         ",
    "   Hold down SHIFT and start  ",
    "  typing a filename to search ",
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    "                              ",
    " Hold SHIFT/ALT/CTRL for more ",
    "~~ Press I for next screen. ~~",
};
// The "|" characters sit at position 16 of their rows, so that they join into one unbroken
// vertical line.
constexpr ColumnText kSimple = {
    "~~~~~~~~ INFORMATION ~~~~~~~~~",
    " Press I to change between 4  ",
    " of these information screens ",
    " ~~~~~~~~~~~~~~~~~~~~~~~~~~~~ ",
    "    Essential NX4 commands.   ",
    " ~~~~~~~~~~~~~~~~~~~~~~~~~~~~ ",
    " C : Copy      |   M : Move   ",
    "               |              ",
    " D : Delete    |   R : Rename ",
    "               |              ",
    " E : Edit      |   V : View   ",
    " ~~~~~~~~~~~~~~~~~~~~~~~~~~~~ ",
    " L : Change drive (log disk)  ",
    "                              ",
    " INS : Make/Create directory  ",
    " ~~~~~~~~~~~~~~~~~~~~~~~~~~~~ ",
    " S : Sort file list           ",
    " X : Execute DOS command      ",
    " ~~~~~~~~~~~~~~~~~~~~~~~~~~~~ ",
    "                              ",
    " ALT Q : Quit / Exit to DOS   ",
    "                              ",
    "~~ Press I for next screen. ~~",
};

// Each character is replaced by exactly one byte, so the width of a row does not change. Text
// passed through here cannot show a real "~" or "|"; titles from the hot-key file are therefore
// not sent through it.
std::string Cp437(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '~') c = '\xC4';
    if (c == '|') c = '\xB3';
  }
  return out;
}

// The result is exactly `width` characters: longer text is cut on the right and shorter text is
// filled with blanks. The fixed columns and the box frame depend on this.
std::string Fit(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

// The default branch serves the simple screen. MenuHotKeys has no table of its own and is turned
// away by FixedHelpColumnRows before it gets here.
const ColumnText& TextOf(HelpColumn column) {
  switch (column) {
    case HelpColumn::Plain: return kPlain;
    case HelpColumn::Alt: return kAlt;
    case HelpColumn::Ctrl: return kCtrl;
    case HelpColumn::CtrlAlt: return kCtrlAlt;
    case HelpColumn::Shift: return kShift;
    default: return kSimple;
  }
}

// The hot-key column's last rows.
constexpr const char* kOtherKeys[] = {
    "~~~~~~~~ OTHER KEYS ~~~~~~~~~~", " INS       : Make directory", " SPACE     : Next tagged file",
    " TAB       : Toggle window",      " CRSR LEFT : Left window",    " CRSR RIGHT: Right window"};
// Counted from 1, like the screen rows: the six lines above take rows 14 to 19, which are rows[13]
// to rows[18].
constexpr int kOtherKeysRow = 14;
constexpr const char* kHoldForMore = " Hold SHIFT/ALT/CTRL for more ";
constexpr const char* kNextScreen = "~~ Press I for next screen. ~~";

}  // namespace

std::vector<std::string> FixedHelpColumnRows(HelpColumn column) {
  // This column depends on the hot-key file and the shift keys. The empty result must not be
  // drawn, since the drawing loop reads all kHelpColumnRows rows; DrawHelpColumn calls
  // HotKeyColumnRows for it instead.
  if (column == HelpColumn::MenuHotKeys) return {};
  std::vector<std::string> rows;
  for (const char* row : TextOf(column)) rows.push_back(Cp437(row));
  return rows;
}

// The list has one "key,title" pair per line, the key with an optional prefix, as in
// "CTRL+F5,Backup". Only pairs that fit the shift keys now held are shown, and a value above 0
// means held.
std::vector<std::string> HotKeyColumnRows(std::string_view hotKeyList, int shift, int ctrl, int alt) {
  // Starts with a full set of blank rows, so rows without a pair still erase what was on the
  // screen before.
  std::vector<std::string> rows(kHelpColumnRows, std::string(kHelpColumnWidth, ' '));
  rows[0] = Cp437("~~~~~~~  MENU HOT KEYS ~~~~~~~");
  const bool none = shift == 0 && ctrl == 0 && alt == 0;
  // Counted from 1: the first pair goes directly below the heading. It moves on only when a pair
  // is shown, so filtered pairs leave no gaps.
  int row = 2;
  size_t at = 0;
  // The pairs go down to the row above the column's footer, never past it.
  while (at < hotKeyList.size() && row <= kHelpColumnRows - 2) {
    // Either character ends a line, so CR LF, LF and CR files all work. With CR LF an empty line
    // appears between the two characters, and the test for empty lines below drops it.
    size_t end = hotKeyList.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = hotKeyList.size();
    const std::string_view line = hotKeyList.substr(at, end - at);
    at = end + 1;
    const size_t comma = line.find(',');
    if (line.empty()) continue;
    // A title may hold commas of its own: the key ends at the first one.
    const std::string hotKey = UpperCase(TrimBlanks(line.substr(0, comma)));
    // A line without a comma is all key and has an empty title.
    const std::string title = comma == std::string_view::npos ? "" : std::string(line.substr(comma + 1));
    // Splits at the first plus: "CTRL+F5" gives the prefix "CTRL" and the key "F5", while "F5"
    // alone has an empty prefix and belongs to the column shown with no shift key held.
    const size_t plus = hotKey.find('+');
    const std::string prefix = plus == std::string::npos ? "" : hotKey.substr(0, plus);
    const std::string key = plus == std::string::npos ? hotKey : hotKey.substr(plus + 1);
    // A prefix matches only when its key is the only one held, so with two held together, such as
    // CTRL and ALT, no pair is listed.
    const bool shown = (prefix.empty() && none) || (prefix == "SHIFT" && shift > 0 && ctrl == 0 && alt == 0) ||
                       (prefix == "CTRL" && ctrl > 0 && shift == 0 && alt == 0) ||
                       (prefix == "ALT" && alt > 0 && shift == 0 && ctrl == 0);
    if (!shown) continue;
    // One blank, 4 for the key, 24 for the title and one blank make 30 characters, the width of
    // the fixed tables. "CTRL+F5,Backup" shows F5, two blanks and then the title, as the prefix is
    // already clear from the key held.
    rows[static_cast<size_t>(row - 1)] = " " + Fit(key, 4) + Fit(title, 24) + " ";
    ++row;
  }
  for (size_t i = 0; i < std::size(kOtherKeys); ++i) {
    // These texts are shorter than the column, so they are padded to cover the full width of their
    // row.
    rows[kOtherKeysRow - 1 + i] = Fit(Cp437(kOtherKeys[i]), kHelpColumnWidth);
  }
  // Needs no conversion because it holds no line characters, unlike the row below it.
  rows[kHelpColumnRows - 2] = kHoldForMore;
  rows[kHelpColumnRows - 1] = Cp437(kNextScreen);
  return rows;
}

void DrawHelpColumn(HelpColumn column, int shift, int ctrl, int alt) {
  std::vector<std::string> rows;
  if (column == HelpColumn::MenuHotKeys) {
    std::string list;
    // A hot-key file that cannot be read counts as an empty list: the column still appears with
    // its heading, the other keys and the footer.
    if (ReadWholeFile(HomeDir() + "\\NX4HOT.KEY", list) != 0) list.clear();
    rows = HotKeyColumnRows(list, shift, ctrl, alt);
  } else {
    rows = FixedHelpColumnRows(column);
  }
  SetColour("COMMAND HELP");
  for (int i = 0; i < kHelpColumnRows; ++i) PrintAt(i + 1, kHelpColumnLeft, rows[static_cast<size_t>(i)]);
  // The 50-row screen's panes reach further down than the column.
  const int lastPaneRow = gPanes.rowsPerPane + 3;
  // Blanks the column below its 23 rows, on the 50-row screen only. With 40 rows per pane the last
  // pane row is 43, so rows 24 to 43 are cleared.
  for (int row = kHelpColumnRows + 1; ScreenRows() == 50 && row <= lastPaneRow; ++row) {
    PrintAt(row, kHelpColumnLeft, std::string(kHelpColumnWidth, ' '));
  }
}

std::vector<std::string> ParameterHelpRows(const ParameterValues& v) {
  // Each empty value gets a sample text, so the box shows the form of a parameter even when no
  // file is selected.
  const std::string f = v.file.empty() ? "FILENAME.EXT" : UpperCase(v.file);
  const std::string p = v.path.empty() ? "C:\\PATH\\DIR" : v.path;
  const std::string o = v.other.empty() ? "D:\\OTHER" : v.other;
  const size_t dot = f.find('.');
  // The name ends at the first dot and the extension keeps it: "README.TXT" gives "README" and
  // ".TXT". Without a dot the whole text is the name and the extension is empty.
  const std::string n = f.substr(0, dot);
  const std::string e = dot == std::string::npos ? "" : f.substr(dot);
  // The first two characters are the drive, "C:" in "C:\PATH\DIR". The %P entry below shows the
  // rest, and its std::min keeps substr from throwing on a path shorter than two characters.
  const std::string d = p.substr(0, 2);
  std::string t = UpperCase(v.temp);
  // An unset TEMP stays blank instead of turning into a lone backslash, and one that already ends
  // in a backslash does not get a second.
  if (!t.empty() && t.back() != '\\') t += '\\';
  const std::string q = v.home + "\\";
  const std::string a = p + "\\" + f;
  const std::string bar(72, '\xC4');
  const std::string side = "\xB3";
  const std::string title = "\xDA\xC4=[ Command Parameter Help ]=";
  // Every line is 74 characters wide: two frame characters around 72. In the value rows that is 16
  // for the left label, 12 for its value, 14 for the right label and 30 for the rest, so a changed
  // label must keep its length or the right edge breaks.
  return {
      title + std::string(73 - title.size(), '\xC4') + "\xBF",
      side + " %F Filename  = " + Fit(f, 12) + "   %P Path  = " + Fit(p.substr(std::min<size_t>(2, p.size())) + "\\", 29) +
          " " + side,
      side + " %N Name      = " + Fit(n, 12) + "   %O Other = " + Fit(o + "\\", 29) + " " + side,
      side + " %E Extension = " + Fit(e, 12) + "   %T TEMP  = " + Fit(t, 30) + side,
      side + " %D Drive     = " + Fit(d, 12) + "   %Q NX4   = " + Fit(q, 30) + side,
      side + " %L: Log (user drive select)   %A All   = " + Fit(a, 30) + side,
      side + " %UPrompt?Default!             %Mtitle[title1?option1,title2?option2]   " + side,
      "\xC0" + bar + "\xD9",
  };
}

void ShowParameterHelp(std::string_view file, std::string_view path, std::string_view other) {
  // getenv returns null when TEMP is not set; the test below puts an empty text in its place, as a
  // std::string must not be built from a null pointer.
  const char* temp = std::getenv("TEMP");
  const std::vector<std::string> rows =
      ParameterHelpRows({std::string(file), std::string(path), std::string(other), temp ? temp : "", HomeDir()});
  SetColour("PICKLIST BACKGROUND");
  // The box has 8 lines and covers rows 2 to 9 and columns 4 to 77, which fits an 80-column
  // screen.
  for (size_t i = 0; i < rows.size(); ++i) PrintAt(static_cast<int>(i) + 2, 4, rows[i]);
}
