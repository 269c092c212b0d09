// The command help column at 80 x 25, as the running file manager draws it in the brief
// view modes while SHIFT, ALT and CTRL are held and let go, and the parameter help panel.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fm/screen/command_help.h"
#include "tests/host/shell/nx_run.h"
#include "tests/support/scripted_screen.h"

namespace fs = std::filesystem;

namespace {

using Column = std::array<const char*, 23>;

// The columns row by row, as the user's manual of the column gives them.
const Column kPlain = {{
    "────────── COMMANDS ──────────",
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
    "── Press I for next screen. ──",
}};
// With 21 commands, the title and the bottom line, this column fills all 23 rows, which leaves no
// room for the "Hold SHIFT/ALT/CTRL" row the plain column has.
const Column kAlt = {{
    "──────── ALT COMMANDS ────────",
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
    "── Press I for next screen. ──",
}};
// The bottom of this column differs from the others: the hint about the shift keys takes the last
// row, and there is no "Press I" line.
const Column kCtrl = {{
    "──────── CTRL COMMANDS ───────",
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
    "──────────────────────────────",
    " ENTER : Edit association     ",
    " HOME  : Goto root directory  ",
    " CTRL+SHIFT: Show full screen ",
    "── SHIFT/ALT/CTRL for more ───",
}};
// The blank rows are written out because they are compared too. The test shows this column right
// after the longer CTRL one, so any text left over from that one is caught here.
const Column kCtrlAlt = {{
    "────── CTRL/ALT COMMANDS ─────",
    " E : Edit new file            ",
    " R : Reverse file & dir tags  ",
    " S : Secure/Un-secure path    ",
    " T : Tag all files & dirs     ",
    " U : UnTag all files & dirs   ",
    " ──────────────────────────── ",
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
    "── Press I for next screen. ──",
}};
// As in the CTRL/ALT column, the blank rows prove that the rest of the column was cleared.
const Column kShift = {{
    "─────── SHIFT COMMANDS ───────",
    " ENTER : List associations    ",
    " HOME  : Refresh window       ",
    " TAB   : Swap windows         ",
    "──────────────────────────────",
    "         SPEED SEARCH         ",
    "   Hold down SHIFT and start  ",
    "  typing a filename to search ",
    "──────────────────────────────",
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
    "── Press I for next screen. ──",
}};
// Mode 1 shows this one column whatever is held, so it has no variants for the shift keys.
const Column kSimple = {{
    "──────── INFORMATION ─────────",
    " Press I to change between 4  ",
    " of these information screens ",
    " ──────────────────────────── ",
    "    Essential NX4 commands.   ",
    " ──────────────────────────── ",
    " C : Copy      │   M : Move   ",
    "               │              ",
    " D : Delete    │   R : Rename ",
    "               │              ",
    " E : Edit      │   V : View   ",
    " ──────────────────────────── ",
    " L : Change drive (log disk)  ",
    "                              ",
    " INS : Make/Create directory  ",
    " ──────────────────────────── ",
    " S : Sort file list           ",
    " X : Execute DOS command      ",
    " ──────────────────────────── ",
    "                              ",
    " ALT Q : Quit / Exit to DOS   ",
    "                              ",
    "── Press I for next screen. ──",
}};

// An installation started in view mode `mode`, its screens split into frames.
struct Installation : nxtest::Tree {
  // Works on a private copy of the installation, with the view mode and the screen height set in
  // its configuration before the program starts. Only 50 asks for the tall screen; any other
  // height writes 0.
  explicit Installation(int mode, int lines = 25) {
    nxtest::CopyInstallation(home);
    Set("Information", std::to_string(mode));
    Set("EGA Lines", lines == 50 ? "1" : "0");
  }
  // Replaces the whole setting, from its key to the end of the line, and keeps the line ending.
  // The first place in the file where the key is followed by "=" is used, whatever its section.
  // The key must already be there: otherwise find returns npos and replace throws
  // std::out_of_range.
  void Set(const std::string& key, const std::string& value) {
    std::string config = nxtest::Read(home / "NX4.CFG");
    const size_t at = config.find(key + "=");
    config.replace(at, config.find_first_of("\r\n", at) - at, key + "=" + value);
    nxtest::Write(home / "NX4.CFG", config, false);
  }
  // Runs the program once over a script of keys and returns the screens it wrote as frames.
  // Changes to the configuration stay in home, so a test can read them back after the run. With
  // mouse set, the key file and the environment are prepared here instead of by RunScripted.
  std::vector<nxtest::Frame> Run(const std::string& keys, bool mouse = false) {
    std::string screens;
    if (mouse) {
      // The key file must exist before the program starts, because NX_KEYS only passes its path.
      nxtest::Write(root / "keys", keys, false);
      nxtest::RunNx(*this, {}, {{"NX_KEYS", (root / "keys").string()}, {"NX_SCREEN", (root / "screens").string()},
                                {"NX_KEYS_STATE", (root / "state").string()}, {"NX_CLOCK", "2026-12-22 10:00:00"}});
      screens = nxtest::Read(root / "screens");
    } else {
      nxtest::RunScripted(*this, keys, screens);
    }
    return nxtest::FramesOf(screens);
  }
};

// Finds a snapshot by the name the script gave it, or returns nullptr if the run never took it.
// The result points into frames, so the vector must outlive it; the tests keep it in a local
// variable for that reason.
const nxtest::Frame* Snap(const std::vector<nxtest::Frame>& frames, const std::string& label) {
  for (const nxtest::Frame& f : frames) {
    // Compares what follows the label's first space: "7 snap alt" would match "alt". Without a
    // space, npos + 1 wraps to 0 and the whole label is compared. The match is exact, so "ctrl"
    // does not find "ctrl and alt".
    if (f.label.substr(f.label.find(' ') + 1) == "snap " + label) return &f;
  }
  return nullptr;
}

// Compares the 23 rows one by one, so a failure names every row that differs. Frame row 1 goes
// with rows[0].
void ExpectColumn(const nxtest::Frame* frame, const Column& rows, const std::string& what) {
  // A failed ASSERT leaves only this helper, and the calling test goes on. A caller that uses the
  // frame afterwards has to check the pointer itself.
  ASSERT_NE(frame, nullptr) << what;
  for (int row = 1; row <= 23; ++row) {
    EXPECT_EQ(frame->Text(row, kHelpColumnLeft, kHelpColumnLeft + kHelpColumnWidth - 1), rows[row - 1])
        << what << ", row " << row;
  }
}

TEST(CommandHelpColumn, TheColumnsFollowTheShiftStateInMode2) {
  Installation t(2);
  // One run goes through all the states, so each column is drawn over the one before it. Each hold
  // names the full set of keys held: after CTRL+ALT, "hold SHIFT" leaves SHIFT alone. ALT+Q at the
  // end quits the program.
  const auto frames = t.Run(
      "wait 0.1\nsnap plain\nhold ALT\nsnap alt\nhold SHIFT+ALT\nsnap shift and alt\nrelease\nsnap released\n"
      "hold CTRL\nsnap ctrl\nhold CTRL+ALT\nsnap ctrl and alt\nhold SHIFT\nsnap shift\nrelease\nALT+Q\n");
  ExpectColumn(Snap(frames, "plain"), kPlain, "nothing held");
  ExpectColumn(Snap(frames, "alt"), kAlt, "ALT");
  // SHIFT has a column of its own, but only when held alone. Added to ALT, it must not replace the
  // ALT column.
  ExpectColumn(Snap(frames, "shift and alt"), kAlt, "SHIFT with ALT keeps the column shown");
  ExpectColumn(Snap(frames, "released"), kPlain, "ALT let go");
  ExpectColumn(Snap(frames, "ctrl"), kCtrl, "CTRL");
  ExpectColumn(Snap(frames, "ctrl and alt"), kCtrlAlt, "CTRL and ALT");
  ExpectColumn(Snap(frames, "shift"), kShift, "SHIFT");
}

TEST(CommandHelpColumn, On50LinesTheStripBelowTheColumnIsBlank) {
  // From the normal view, whose panes fill the strip, to mode 2.
  Installation t(0, 50);
  const auto frames = t.Run("I\nI\nwait 0.1\nsnap plain\nALT+Q\n");
  const nxtest::Frame* f = Snap(frames, "plain");
  ExpectColumn(f, kPlain, "50 lines");
  ASSERT_NE(f, nullptr);
  // Makes sure the run really used 50 lines before the rows down to 48 are read.
  ASSERT_GE(f->cells.size(), 50u);
  // Columns 26 to 55 are the 30 columns of the help column. The rows start at 24, just below its
  // 23.
  for (int row = 24; row <= 48; ++row) EXPECT_EQ(f->Text(row, 26, 55), std::string(30, ' ')) << "row " << row;
}

TEST(CommandHelpColumn, TheSimpleColumnInMode1WhateverIsHeld) {
  Installation t(1);
  const auto frames = t.Run("wait 0.1\nsnap plain\nhold ALT\nsnap alt\nrelease\nALT+Q\n");
  ExpectColumn(Snap(frames, "plain"), kSimple, "mode 1");
  ExpectColumn(Snap(frames, "alt"), kSimple, "mode 1 with ALT");
}

TEST(CommandHelpColumn, TheHotKeyColumnInMode3) {
  Installation t(3);
  // Each line holds a key, a comma and a title. The four entries cover ALT, CTRL and no shift key,
  // so each snapshot should show only its own share, with the prefix left off: "CTRL+F12" appears
  // as "F12".
  nxtest::Write(t.home / "NX4HOT.KEY", "ALT+F2,Mail, news and chat\nALT+F3,Backup\nCTRL+F12,Disk\nF5,Editor\n");
  const auto frames = t.Run("wait 0.1\nsnap plain\nhold ALT\nsnap alt\nrelease\nhold CTRL\nsnap ctrl\nrelease\nALT+Q\n");
  const std::string blank(30, ' ');
  // The rows that stay the same whatever is held, by frame row. Rows in neither this map nor the
  // pairs must be blank.
  const std::map<int, std::string> other = {
      {1, "───────  MENU HOT KEYS ───────"}, {14, "──────── OTHER KEYS ──────────"},
      {15, " INS       : Make directory   "}, {16, " SPACE     : Next tagged file "},
      {17, " TAB       : Toggle window    "}, {18, " CRSR LEFT : Left window      "},
      {19, " CRSR RIGHT: Right window     "}, {22, " Hold SHIFT/ALT/CTRL for more "},
      {23, "── Press I for next screen. ──"}};
  struct Case {
    const char* snap;
    std::vector<std::string> pairs;
  } cases[] = {
      {"plain", {" F5  Editor                   "}},
      // A title holding commas is the whole text after the key's comma.
      {"alt", {" F2  Mail, news and chat      ", " F3  Backup                   "}},
      {"ctrl", {" F12 Disk                     "}},
  };
  for (const Case& c : cases) {
    const nxtest::Frame* f = Snap(frames, c.snap);
    ASSERT_NE(f, nullptr) << c.snap;
    for (int row = 1; row <= 23; ++row) {
      std::string want = blank;
      if (other.contains(row)) want = other.at(row);
      // Pairs start at row 2, under the title. With ALT held, pairs[0] (F2) belongs in row 2 and
      // pairs[1] (F3) in row 3, while row 4 must be blank again.
      if (row >= 2 && row - 2 < static_cast<int>(c.pairs.size())) want = c.pairs[static_cast<size_t>(row - 2)];
      EXPECT_EQ(f->Text(row, 26, 55), want) << c.snap << ", row " << row;
    }
  }
}

TEST(CommandHelpColumn, AClickOnTheColumnActsAsTheKeyItNames) {
  Installation t(2);
  // Row 9 (0-based) of the plain column is " I : Information": I changes to mode 3.
  const auto frames = t.Run("wait 0.1\nclick 30 9\nwait 0.1\nsnap after\nALT+Q\n", true);
  const nxtest::Frame* f = Snap(frames, "after");
  ASSERT_NE(f, nullptr);
  // The title of the hot key column shows that the click moved the program from mode 2 to mode 3.
  EXPECT_EQ(f->Text(1, 26, 55), "───────  MENU HOT KEYS ───────");
  // The space before the 3 shows that the program saved the mode itself, since Set writes the
  // value directly after the "=".
  EXPECT_NE(nxtest::Read(t.home / "NX4.CFG").find("Information= 3"), std::string::npos);
}

TEST(CommandHelpColumn, HotKeysNeverRunPastTheColumn) {
  std::string list;
  // Makes 34 entries, more than the column can hold, with keys running from F2 to F10 and round
  // again.
  for (int i = 0; i < 34; ++i) list += "F" + std::to_string(i % 9 + 2) + ",Item " + std::to_string(i) + "\r\n";
  // The three zeros mean that no shift key is held, so every entry of this list qualifies, as none
  // has a prefix.
  const std::vector<std::string> rows = HotKeyColumnRows(list, 0, 0, 0);
  ASSERT_EQ(rows.size(), 23u);
  // The size counts bytes, so these rows hold one byte for each screen cell. They are not UTF-8
  // like the expected texts above, where a line character takes three bytes.
  for (const std::string& row : rows) EXPECT_EQ(row.size(), 30u);
  // Item 0 stands in rows[1], so item 19 falls in rows[20], and its key is F3 because 19 % 9 + 2 =
  // 3. The 14 items after it are dropped, and the hint in rows[21] survives.
  EXPECT_EQ(rows[20], " F3  Item 19                  ");  // the last row a pair may take
  EXPECT_EQ(rows[21], " Hold SHIFT/ALT/CTRL for more ");
  // SHIFT with CTRL shows no hot key of either.
  const std::vector<std::string> both = HotKeyColumnRows("SHIFT+F2,A\r\nCTRL+F2,B\r\n", 1, 1, 0);
  // rows[1] is where the first pair would go, so a blank there means that neither entry was taken.
  EXPECT_EQ(both[1], std::string(30, ' '));
}

TEST(ParameterHelp, PanelRowsWithPlaceholdersAndValues) {
  // The first four values are empty, which brings out the placeholders. The last is the program's
  // own directory.
  const std::vector<std::string> empty = ParameterHelpRows({"", "", "", "", "C:\\NX4"});
  ASSERT_EQ(empty.size(), 8u);
  for (const std::string& row : empty) EXPECT_EQ(row.size(), 74u) << row;
  // The offsets used below follow from this row: the left value starts at 17 and is 12 wide,
  // enough for an 8.3 name, and the right value starts at 43 and is 30 wide. The border closes the
  // row at 73, which makes 74 bytes.
  EXPECT_EQ(empty[1].substr(0, 29), "\xB3 %F Filename  = FILENAME.EXT");
  EXPECT_EQ(empty[1].substr(29, 26), "   %P Path  = \\PATH\\DIR\\  ");
  EXPECT_EQ(empty[2].substr(17, 12), "FILENAME    ");
  EXPECT_EQ(empty[3].substr(17, 12), ".EXT        ");
  EXPECT_EQ(empty[4].substr(17, 12), "C:          ");
  // The directory is passed without a final backslash and shown with one.
  EXPECT_EQ(empty[4].substr(43, 8), "C:\\NX4\\ ");
  EXPECT_EQ(empty[3].substr(43, 30), std::string(30, ' '));  // no TEMP
  const std::vector<std::string> v = ParameterHelpRows({"readme", "D:\\DOCS", "C:", "c:\\tmp", "C:\\NX4"});
  EXPECT_EQ(v[2].substr(17, 12), "README      ");  // no extension: the whole name
  // Once a file name is given, a missing extension is left blank. The ".EXT" placeholder belongs
  // only to the case without a name.
  EXPECT_EQ(v[3].substr(17, 12), std::string(12, ' '));
  // Values are shown in upper case, and a directory gains its final backslash: "c:\tmp" takes 7
  // columns, followed by 23 spaces.
  EXPECT_EQ(v[3].substr(43, 30), "C:\\TMP\\" + std::string(23, ' '));
  // The full path joins the pane's directory and the file name with a backslash: 8 + 6 characters,
  // then 16 spaces to fill the 30.
  EXPECT_EQ(v[5].substr(43, 30), "D:\\DOCS\\README" + std::string(16, ' '));
  EXPECT_EQ(v[2].substr(43, 29), "C:\\" + std::string(26, ' '));  // the other pane's root
}

}  // namespace
