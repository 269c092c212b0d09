// The main loop as a user drives it: the real programs (nx running NX.BAT, NX4MAIN)
// in a tree of their own, keys from a script, and what the screens and files show.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/fm/main/installation.h"

namespace {

namespace fs = std::filesystem;
using nxtest::Holds;
using nxtest::Installation;
using nxtest::LineValue;
using nxtest::Outcome;
using nxtest::Read;
using nxtest::Write;

// The pane entries in display order: directories first (the parent, ALPHA, BETA), then
// the files by name: FOO.C, README.TXT, RECIPE.DOC, REPORT.TXT, RUN.BAT, ZEBRA.TXT.
constexpr int kAlpha = 2, kBeta = 3, kFooC = 4, kReadme = 5, kRecipe = 6, kReport = 7,
              kZebra = 9;

std::string Cursor(int n) { return " " + std::to_string(n) + " "; }

TEST(MainLoop, MovingThroughAPane) {
  Installation t;
  struct Case {
    const char* what;
    const char* keys;
    std::string cursorLeft;
  } cases[] = {
      {"DOWN twice", "DOWN\nDOWN\n", Cursor(3)},
      {"END, and DOWN past the end comes back to the last entry", "END\nDOWN\nDOWN\n", Cursor(kZebra)},
      {"HOME after END", "END\nHOME\n", Cursor(1)},
      {"UP at the top stays at the top", "UP\n", Cursor(1)},
      {"PGDN beyond the list ends on the last entry", "PGDN\n", Cursor(kZebra)},
      {"SHIFT+R, SHIFT+E: the first name from the cursor that starts with RE", "SHIFT+R\nSHIFT+E\n",
       Cursor(kReadme)},
      {"SHIFT+R, SHIFT+E, SHIFT+C", "SHIFT+R\nSHIFT+E\nSHIFT+C\n", Cursor(kRecipe)},
      {"SHIFT+R, SHIFT+E, SHIFT+P", "SHIFT+R\nSHIFT+E\nSHIFT+P\n", Cursor(kReport)},
      {"another key starts a new search", "SHIFT+R\nDOWN\nSHIFT+Z\n", Cursor(kZebra)},
      {"SHIFT+CTRL+END acts as END", "SHIFT+CTRL+END\n", Cursor(kZebra)},
      {"SPACE without tagged entries leaves the cursor", "DOWN\nSPACE\n", Cursor(2)},
      {"commands not available yet say so and take no key from the next one", "DOWN\nK\nALT+K\nDOWN\n",
       Cursor(3)},
  };
  for (const Case& c : cases) {
    Outcome r = t.Drive(std::string(c.keys) + "ALT+Q\n");
    EXPECT_EQ(r.code, 0) << c.what << "\n" << r.err;
    EXPECT_EQ(LineValue(r.ini, "Cursor left"), c.cursorLeft) << c.what;
  }
}

TEST(MainLoop, EnteringAndLeavingDirectories) {
  Installation t;
  const std::string work = "WORK";
  // ENTER on ALPHA goes in; ESC goes up with the cursor on ALPHA.
  Outcome r = t.Drive("DOWN\nENTER\nALT+Q\n");
  EXPECT_TRUE(LineValue(r.ini, "Directory left").ends_with("\\WORK\\ALPHA")) << r.ini;
  r = t.Drive("DOWN\nENTER\nESC\nALT+Q\n");
  EXPECT_TRUE(LineValue(r.ini, "Directory left").ends_with("\\WORK")) << r.ini;
  EXPECT_EQ(LineValue(r.ini, "Cursor left"), Cursor(kAlpha));
  // ENTER on the parent entry is ESC too; CTRL+HOME goes to the root of the drive.
  r = t.Drive("DOWN\nDOWN\nENTER\nHOME\nENTER\nALT+Q\n");
  EXPECT_EQ(LineValue(r.ini, "Cursor left"), Cursor(kBeta));
  r = t.Drive("CTRL+HOME\nALT+Q\n");
  EXPECT_EQ(LineValue(r.ini, "Directory left"), "C:");
  // ESC in the root reads the root again and stays there.
  r = t.Drive("CTRL+HOME\nESC\nALT+Q\n");
  EXPECT_EQ(LineValue(r.ini, "Directory left"), "C:");
  // The other pane stays where it was.
  EXPECT_TRUE(LineValue(r.ini, "Directory right").ends_with("\\WORK")) << r.ini;
}

TEST(MainLoop, SwitchingAndSwappingPanes) {
  Installation t;
  Outcome r = t.Drive("TAB\nDOWN\nENTER\nALT+Q\n");
  EXPECT_EQ(LineValue(r.ini, "Window"), Cursor(1));
  EXPECT_TRUE(LineValue(r.ini, "Directory right").ends_with("\\ALPHA"));
  EXPECT_TRUE(LineValue(r.ini, "Directory left").ends_with("\\WORK"));
  // SHIFT+TAB exchanges the panes and the user stays with the pane moved.
  r = t.Drive("DOWN\nENTER\nSHIFT+TAB\nALT+Q\n");
  EXPECT_EQ(LineValue(r.ini, "Window"), Cursor(1));
  EXPECT_TRUE(LineValue(r.ini, "Directory right").ends_with("\\ALPHA")) << r.ini;
  EXPECT_TRUE(LineValue(r.ini, "Directory left").ends_with("\\WORK")) << r.ini;
  r = t.Drive("RIGHT\nLEFT\nALT+Q\n");
  EXPECT_EQ(LineValue(r.ini, "Window"), Cursor(0));
}

TEST(MainLoop, Filespecs) {
  Installation t;
  struct Case {
    const char* what;
    const char* keys;
    const char* filespec;
  } cases[] = {
      {"ALT+D: programs only", "ALT+D\n", "*.BAT;*.COM;*.EXE"},
      {"ALT+D twice: back to all", "ALT+D\nALT+D\n", "*.*"},
      {"F offers *. and the extension under the cursor", "END\nF\nENTER\n", "*.txt"},
      {"F with a typed filespec", "F\nCTRL+Y\n\"*.DOC\"\nENTER\n", "*.DOC"},
      {"F left with ESC keeps the filespec", "F\nCTRL+Y\n\"*.DOC\"\nESC\n", "*.*"},
      {"F left empty keeps the filespec", "F\nCTRL+Y\nENTER\n", "*.*"},
  };
  for (const Case& c : cases) {
    Outcome r = t.Drive(std::string(c.keys) + "ALT+Q\n");
    EXPECT_EQ(LineValue(r.ini, "Filespec left"), c.filespec) << c.what;
  }
  // ALT+F sets the other pane's filespec.
  Outcome r = t.Drive("ALT+F\nCTRL+Y\n\"*.C\"\nENTER\nALT+Q\n");
  EXPECT_EQ(LineValue(r.ini, "Filespec right"), "*.C");
  EXPECT_EQ(LineValue(r.ini, "Filespec left"), "*.*");
  EXPECT_TRUE(Holds(r.screens, "Press UP arrow for pick list"));
}

TEST(MainLoop, SortingKeepsTheEntryUnderTheCursor) {
  Installation t;
  // ZEBRA.TXT is last by name; by extension (C, DOC, TXT...) it stays among the TXT files.
  Outcome r = t.Drive("END\nS\nE\nALT+Q\n");
  EXPECT_EQ(LineValue(r.ini, "Sort method left"), "EXT");
  EXPECT_TRUE(Holds(r.screens, "SORT BY"));
  // By extension: RUN.BAT, FOO.C, RECIPE.DOC, then the TXT files. ZEBRA stays last,
  // RUN.BAT moves up to the first file.
  EXPECT_EQ(LineValue(r.ini, "Cursor left"), Cursor(kZebra));
  r = t.Drive("DOWN\nDOWN\nDOWN\nDOWN\nDOWN\nDOWN\nDOWN\nS\nE\nALT+Q\n");  // RUN.BAT
  EXPECT_EQ(LineValue(r.ini, "Cursor left"), Cursor(kFooC));
  // ALT+S sorts the other pane; ESC in the menu keeps the method.
  r = t.Drive("ALT+S\nS\nS\nESC\nALT+Q\n");
  EXPECT_EQ(LineValue(r.ini, "Sort method right"), "SIZE");
  EXPECT_EQ(LineValue(r.ini, "Sort method left"), "NAME");
}

TEST(MainLoop, InformationMode) {
  Installation t;
  Outcome r = t.Drive("I\nI\nALT+Q\n");
  EXPECT_EQ(LineValue(r.config, "Information"), " 2");
  // From the highest mode (5 with long names) I goes back to 0.
  t.SetConfig("Information", "5");
  r = t.Drive("I\nALT+Q\n");
  EXPECT_EQ(LineValue(r.config, "Information"), " 0");
  // Without long file names the highest mode is 4.
  t.SetConfig("Information", "4");
  t.env["NX_DOS_VERSION"] = "6.22";
  r = t.Drive("I\nALT+Q\n");
  EXPECT_EQ(LineValue(r.config, "Information"), " 0");
  t.env.erase("NX_DOS_VERSION");
  // CTRL+I: the list of modes; a letter picks one.
  r = t.Drive("CTRL+I\nE\nALT+Q\n");
  EXPECT_EQ(LineValue(r.config, "Information"), " 4");
  EXPECT_TRUE(Holds(r.screens, "NORMAL DISPLAY WITH STATS"));
}

TEST(MainLoop, RunningCommandsThroughTheRelaunch) {
  Installation t;
  // X with a typed command: it runs in the pane's directory, and the program comes back
  // with both panes as they were (the right pane sorted by size, its cursor moved).
  Outcome r = t.Drive("TAB\nS\nS\nDOWN\nDOWN\nTAB\nX\n\"ECHO made > MADE.TXT\"\nENTER\nALT+Q\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Read(t.work / "MADE.TXT"), "made \r\n");  // ECHO keeps the blank before ">"
  EXPECT_EQ(LineValue(r.ini, "Sort method right"), "SIZE");
  EXPECT_EQ(LineValue(r.ini, "Cursor right"), Cursor(3));
  EXPECT_EQ(LineValue(r.ini, "Window"), Cursor(0));
  EXPECT_TRUE(Holds(r.config, "[History]\r\nECHO made > MADE.TXT\r\n")) << r.config;
  // ESC in the command line cancels: nothing runs.
  r = t.Drive("X\n\"ECHO no > NO.TXT\"\nESC\nALT+Q\n");
  EXPECT_FALSE(fs::exists(t.work / "NO.TXT"));
  // H: the history list; ENTER takes the command into the line, ENTER runs it again.
  fs::remove(t.work / "MADE.TXT");
  r = t.Drive("H\nENTER\nENTER\nALT+Q\n");
  EXPECT_EQ(Read(t.work / "MADE.TXT"), "made \r\n");  // ECHO keeps the blank before ">"
  EXPECT_TRUE(Holds(r.screens, "[ F1:Edit  DEL:Delete ]"));
  // CTRL+X runs the file under the cursor from the other pane's directory.
  r = t.Drive("TAB\nDOWN\nENTER\nTAB\nSHIFT+R\nSHIFT+U\nCTRL+X\nENTER\nALT+Q\n");  // RUN.BAT
  EXPECT_EQ(Read(t.work / "ALPHA" / "RAN.TXT"), "ran \r\n") << r.err;
  EXPECT_FALSE(fs::exists(t.work / "RAN.TXT"));
  EXPECT_EQ(LineValue(r.ini, "Window"), Cursor(1));
}

TEST(MainLoop, EnterOnFiles) {
  Installation t;
  std::string config = Read(t.home / "NX4.CFG");
  config.replace(config.find(".TXT=NXVIEW %F"), 14, ".TXT=ECHO viewed %F > VIEWED.LOG");
  Write(t.home / "NX4.CFG", config, false);
  // A batch file runs at once.
  Outcome r = t.Drive("DOWN\nDOWN\nDOWN\nDOWN\nDOWN\nDOWN\nDOWN\nENTER\nALT+Q\n");  // RUN.BAT
  EXPECT_EQ(Read(t.work / "RAN.TXT"), "ran \r\n") << r.err;
  fs::remove(t.work / "RAN.TXT");
  // A file with an association runs through it.
  r = t.Drive("DOWN\nDOWN\nDOWN\nDOWN\nENTER\nALT+Q\n");  // README.TXT
  EXPECT_EQ(Read(t.work / "VIEWED.LOG"), "viewed readme.txt \r\n") << r.err;
  // FOO.C is no program (its extension is not COM) and has no association: ENTER asks
  // for the command, and ESC there runs nothing.
  r = t.Drive("DOWN\nDOWN\nDOWN\nENTER\nESC\nALT+Q\n");
  EXPECT_TRUE(Holds(r.screens, "Enter command to execute"));
  EXPECT_TRUE(Holds(r.screens, "FOO.C"));
  EXPECT_FALSE(fs::exists(t.work / "RAN.TXT"));
  // The command asked for runs.
  r = t.Drive("DOWN\nDOWN\nDOWN\nENTER\nCTRL+Y\n\"RUN\"\nENTER\nALT+Q\n");
  EXPECT_EQ(Read(t.work / "RAN.TXT"), "ran \r\n");
  // UP in the prompt, even emptied, opens the history; its command comes into the line.
  fs::remove(t.work / "RAN.TXT");
  r = t.Drive("DOWN\nDOWN\nDOWN\nENTER\nCTRL+Y\nUP\nENTER\nENTER\nALT+Q\n");
  EXPECT_EQ(Read(t.work / "RAN.TXT"), "ran \r\n") << r.screens;
}

TEST(MainLoop, DriveStepping) {
  Installation t;
  fs::create_directories(t.root / "d");
  fs::create_directories(t.root / "e");
  const std::string c = "C=" + t.root.string();
  // + (the grey plus key) steps to the next ready drive; the CD-ROM drive F is skipped.
  Outcome r = t.Drive("PLUS\nALT+Q\n", c + ";D=" + (t.root / "d").string() + ";F,cdrom=" + (t.root / "e").string());
  EXPECT_EQ(LineValue(r.ini, "Directory left"), "D:") << r.err;
  r = t.Drive("MINUS\nALT+Q\n", c + ";D=" + (t.root / "d").string() + ";F,cdrom=" + (t.root / "e").string());
  EXPECT_EQ(LineValue(r.ini, "Directory left"), "D:");
  // ALT++ steps the other pane's drive.
  r = t.Drive("ALT+PLUS\nALT+Q\n", c + ";E=" + (t.root / "e").string());
  EXPECT_EQ(LineValue(r.ini, "Directory right"), "E:");
  EXPECT_EQ(LineValue(r.ini, "Directory left"), "C:\\WORK");
  // With no other ready drive the pane stays (and the program does not hang).
  r = t.Drive("PLUS\nMINUS\nALT+Q\n", c + ";G=" + (t.root / "missing").string());
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(LineValue(r.ini, "Directory left"), "C:\\WORK");
}

TEST(MainLoop, DriveList) {
  Installation t;
  fs::create_directories(t.root / "d");
  const std::string drives = "C=" + t.root.string() + ";D=" + (t.root / "d").string();
  // The list is built before it waits; the script lets that time pass first.
  Outcome r = t.Drive("L\nwait 3\nDOWN\nENTER\nALT+Q\n", drives);
  EXPECT_TRUE(Holds(r.screens, "[ SELECT DRIVE - INS/DEL NETWORK ]")) << r.screens;
  EXPECT_TRUE(Holds(r.screens, "TOTALS"));
  EXPECT_EQ(LineValue(r.ini, "Directory left"), "D:");
  // A drive letter typed while the list is built is taken at once.
  r = t.Drive("L\nD\nALT+Q\n", drives);
  EXPECT_EQ(LineValue(r.ini, "Directory left"), "D:");
  // A typed letter of a drive that is not ready keeps the drive.
  r = t.Drive("L\nA\nALT+Q\n", drives + ";A,floppy=" + (t.root / "no-disk").string());
  EXPECT_EQ(LineValue(r.ini, "Directory left"), "C:\\WORK");
  // An empty diskette drive chosen in the list is not ready (code 21); the list comes
  // back with C: under the bar.
  r = t.Drive("L\nwait 3\nHOME\nENTER\nF1\nESC\nESC\nwait 3\nENTER\nALT+Q\n",
              drives + ";A,floppy=" + (t.root / "no-disk").string());
  EXPECT_TRUE(Holds(r.screens, "A: 1.44MB 3½\"")) << r.screens;
  EXPECT_TRUE(Holds(r.screens, "Drive A: not ready."));
  EXPECT_TRUE(Holds(r.screens, "Code    : 21"));
  EXPECT_EQ(LineValue(r.ini, "Directory left"), "C:\\WORK");
}

TEST(MainLoop, NetworkDrivesFromTheDriveList) {
  Installation t;
  fs::create_directories(t.root / "d");
  fs::create_directories(t.root / "share");
  Write(t.root / "share" / "SHARED.TXT", "shared\n");
  t.env["NX_SHARES"] = "\\\\SERVER\\DATA=" + (t.root / "share").string();
  const std::string drives = "C=" + t.root.string() + ";D=" + (t.root / "d").string();
  // INS connects the share to E, the first free letter; the list then offers it.
  Outcome r = t.Drive("L\nwait 3\nINS\n\"\\\\SERVER\\DATA\"\nENTER\nwait 3\nDOWN\nDOWN\nENTER\nALT+Q\n", drives);
  EXPECT_TRUE(Holds(r.screens, "Enter network drive")) << r.screens;
  EXPECT_TRUE(Holds(r.screens, "Ie \\\\SERVER\\C"));
  EXPECT_EQ(LineValue(r.ini, "Directory left"), "E:") << r.err;
  // DEL on it disconnects it: the list then ends at D.
  r = t.Drive("L\nwait 3\nINS\n\"\\\\SERVER\\DATA\"\nENTER\nwait 3\nDOWN\nDOWN\nDEL\nwait 3\nDOWN\nDOWN\nENTER\nALT+Q\n",
              drives);
  EXPECT_EQ(LineValue(r.ini, "Directory left"), "D:") << r.err;
}

TEST(MainLoop, BackupAndSecuring) {
  Installation t;
  Write(t.home / "NX4.MNU", "menu\n");
  Outcome r = t.Drive("ALT+B\nALT+Q\n");
  EXPECT_EQ(Read(t.home / "NX4.CF$"), Read(t.home / "NX4.CFG"));
  EXPECT_EQ(Read(t.home / "NX4.MN$"), "menu\r\n");
  // A backup that fails says so (the menu file is made at start when missing, so the
  // backup's place is what cannot be written).
  fs::remove(t.home / "NX4.MN$");
  fs::create_directories(t.home / "NX4.MN$" / "in the way");
  r = t.Drive("ALT+B\nESC\nALT+Q\n");
  EXPECT_TRUE(Holds(r.screens, "Error backing up")) << r.screens;
  // CTRL+ALT+S: the second item secures the directory alone.
  r = t.Drive("CTRL+ALT+S\nDOWN\nENTER\nALT+Q\n");
  EXPECT_TRUE(Holds(r.config, "[Secure Paths]")) << r.config;
  EXPECT_TRUE(Holds(r.config, "\\WORK=YES\r\n")) << r.config;
}

TEST(MainLoop, MakeDirectory) {
  Installation t;
  Outcome r = t.Drive("INS\n\"New Folder\"\nENTER\nALT+Q\n");
  EXPECT_TRUE(fs::is_directory(t.work / "New Folder")) << r.err;
  EXPECT_TRUE(LineValue(r.ini, "Directory left").starts_with("C:")) << r.ini;
  EXPECT_FALSE(LineValue(r.ini, "Directory left").ends_with("\\WORK"));
  // CTRL+ENTER makes it and stays.
  r = t.Drive("INS\n\"SECOND\"\nCTRL+ENTER\nALT+Q\n");
  EXPECT_TRUE(fs::is_directory(t.work / "SECOND"));
  EXPECT_TRUE(LineValue(r.ini, "Directory left").ends_with("\\WORK"));
}

TEST(MainLoop, PrintedListingToAFile) {
  Installation t;
  // The port names a file (here in the pane's directory).
  t.SetConfig("Printer Port", "LISTING.PRN");
  Outcome r = t.Drive("CTRL+P\nALT+Q\n");
  const std::string listing = Read(t.work / "LISTING.PRN");
  EXPECT_TRUE(listing.starts_with("Directory of C:")) << listing << r.err;
  EXPECT_TRUE(Holds(listing, "\\*.* ( All Files )\r\n"));
  EXPECT_TRUE(Holds(listing, "\r\nTotal 9 files "));
  EXPECT_TRUE(listing.ends_with("\f"));
}

TEST(MainLoop, MouseClicks) {
  Installation t;
  // Row 3 of the left pane is BETA: the first click moves the cursor there, a second
  // click on the cursor is ENTER.
  Outcome r = t.Drive("click 5 3\nALT+Q\n", "", "RUN");
  EXPECT_EQ(LineValue(r.ini, "Cursor left"), Cursor(kBeta)) << r.err;
  r = t.Drive("click 5 3\nclick 5 3\nALT+Q\n", "", "RUN");
  EXPECT_TRUE(LineValue(r.ini, "Directory left").ends_with("\\WORK\\BETA")) << r.ini;
  // A click on the right half selects the right pane; the bottom line's I is the key I.
  r = t.Drive("click 50 2\nclick 38 23\nALT+Q\n", "", "RUN");
  EXPECT_EQ(LineValue(r.ini, "Window"), Cursor(1));
  EXPECT_EQ(LineValue(r.ini, "Cursor right"), Cursor(2));
  EXPECT_EQ(LineValue(r.config, "Information"), " 1");
  // The right button on the cursor opens the entry's menu.
  r = t.Drive("click 5 4\nclick 5 4 right\nESC\nALT+Q\n", "", "RUN");
  EXPECT_TRUE(Holds(r.screens, " FOO.C ")) << r.screens;
  EXPECT_TRUE(Holds(r.screens, "Execute"));
  EXPECT_TRUE(Holds(r.screens, "Association"));
}

TEST(MainLoop, ArchiveView) {
  Installation t;
  fs::copy_file(NX_SOURCE_DIR "/tests/fixtures/archive/tree.zip", t.work / "TREE.ZIP");
  // TREE.ZIP is the ninth entry. O lists its members in the pane; ENTER does nothing
  // there; O again (as ESC) goes back with the cursor where it was.
  const std::string toZip = "DOWN\nDOWN\nDOWN\nDOWN\nDOWN\nDOWN\nDOWN\nDOWN\n";
  Outcome r = t.Drive(toZip + "O\nALT+Q\n");
  EXPECT_TRUE(LineValue(r.ini, "Archive left").ends_with("\\WORK\\TREE.ZIP")) << r.ini;
  EXPECT_TRUE(Holds(r.screens, "zeros")) << r.screens;
  r = t.Drive(toZip + "O\nDOWN\nENTER\nO\nALT+Q\n");
  EXPECT_EQ(LineValue(r.ini, "Archive left"), "");
  EXPECT_EQ(LineValue(r.ini, "Cursor left"), Cursor(9));
  EXPECT_TRUE(LineValue(r.ini, "Directory left").ends_with("\\WORK"));
  // The archive view comes back after a command.
  r = t.Drive(toZip + "O\nX\n\"REM\"\nENTER\nALT+Q\n");
  EXPECT_TRUE(LineValue(r.ini, "Archive left").ends_with("\\TREE.ZIP")) << r.ini;
  // A file that is no archive says so and stays a file.
  r = t.Drive("DOWN\nDOWN\nDOWN\nO\nESC\nALT+Q\n");
  EXPECT_TRUE(Holds(r.screens, "Unknown archive type!"));
  EXPECT_EQ(LineValue(r.ini, "Archive left"), "");
}

TEST(MainLoop, ScreenLinesAndVolumeLabel) {
  Installation t;
  Outcome r = t.Drive("CTRL+N\nALT+Q\n");
  EXPECT_EQ(LineValue(r.config, "EGA Lines"), "1");
  r = t.Drive("CTRL+N\nALT+Q\n");
  EXPECT_EQ(LineValue(r.config, "EGA Lines"), "0");
  r = t.Drive("CTRL+L\nCTRL+Y\n\"WORKDISK\"\nENTER\nALT+Q\n");
  EXPECT_TRUE(Holds(r.screens, "Enter volume label for drive C:"));
  r = t.Drive("ALT+Q\n");
  EXPECT_TRUE(Holds(r.screens, "C: WORKDISK")) << r.screens.substr(0, 2000);
}

// The screen written before the script's step "snap label" (its frame is headed by the
// step's number and line).
std::string Snap(const std::string& screens, const std::string& label) {
  const size_t from = screens.find(" snap " + label + "\n");
  if (from == std::string::npos) return "";
  const size_t end = screens.find("\n=== ", from + 1);
  return screens.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// Tagged entries show "#" in place of the dot. The footer: tagged/total files, then
// tagged/total bytes (145 in all).
TEST(MainLoop, TaggingKeys) {
  Installation t;
  Outcome r = t.Drive(
      "CTRL+T\nsnap files\nCTRL+ALT+T\nsnap all\nCTRL+U\nsnap directories\nCTRL+ALT+U\n"
      "DOWN\nT\nSHIFT+DOWN\nsnap two\nSHIFT+UP\nsnap one\nALT+R\nsnap reversed\n"
      "CTRL+ALT+R\nsnap all reversed\nCTRL+ALT+U\n"
      "DOWN\nDOWN\nALT+T\nsnap offered\nENTER\nsnap txt\nALT+U\nESC\nsnap escaped\nALT+Q\n");
  ASSERT_EQ(r.code, 0) << r.err;
  struct Case {
    const char* snap;
    const char* figures;
    std::vector<const char*> tagged, untagged;
  } cases[] = {
      {"files", "   6/   8         145/        145", {"foo     #c", "zebra   #txt"}, {"ALPHA", "<UP-DIR>"}},
      {"all", "   8/   8         145/        145", {"ALPHA       \xe2\x94\x82", "foo     #c"}, {"<UP-DIR>"}},
      {"directories", "   2/   8           0/        145", {}, {"foo     .c"}},
      // T on ALPHA and SHIFT+DOWN on BETA tag both; SHIFT+UP on FOO.C tags it too and
      // goes back to BETA.
      {"two", "   2/   8           0/        145", {}, {"foo     .c"}},
      {"one", "   3/   8          19/        145", {"foo     #c"}, {}},
      {"reversed", "   7/   8         126/        145", {"readme  #txt"}, {"foo     .c"}},
      {"all reversed", "   1/   8          19/        145", {"foo     #c"}, {"readme  .txt"}},
      {"txt", "   3/   8          71/        145", {"readme  #txt", "report  #txt", "zebra   #txt"},
       {"recipe  .doc"}},
      {"escaped", "   3/   8          71/        145", {"zebra   #txt"}, {}},
  };
  for (const Case& c : cases) {
    const std::string snap = Snap(r.screens, c.snap);
    ASSERT_FALSE(snap.empty()) << c.snap;
    EXPECT_TRUE(Holds(snap, c.figures)) << c.snap << "\n" << snap;
    for (const char* text : c.tagged) EXPECT_TRUE(Holds(snap, text)) << c.snap << ": " << text;
    for (const char* text : c.untagged) EXPECT_TRUE(Holds(snap, text)) << c.snap << ": " << text;
  }
  // ALT+T with the cursor on README.TXT offers the pattern of its extension.
  const std::string offered = Snap(r.screens, "offered");
  EXPECT_TRUE(Holds(offered, "Tag/Untag files matching"));
  EXPECT_TRUE(Holds(offered, "*.txt"));
}

TEST(MainLoop, TagsSurviveARelaunchAndASort) {
  Installation t;
  // Every file tagged, the pane sorted by size, and a command that deletes a tagged
  // file: back from the command the other five are tagged, in the size order.
  Outcome r = t.Drive("CTRL+T\nS\nS\nX\n\"DEL ZEBRA.TXT\"\nENTER\nsnap back\nALT+Q\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(fs::exists(t.work / "ZEBRA.TXT"));
  const std::string back = Snap(r.screens, "back");
  EXPECT_TRUE(Holds(back, "   5/   7         122/        122")) << back;
  EXPECT_LT(back.find("foo     #c"), back.find("readme  #txt"));
  EXPECT_LT(back.find("readme  #txt"), back.find("run     #bat"));
  EXPECT_EQ(LineValue(r.ini, "Sort method left"), "SIZE");
  // The final exit removes the tag files.
  EXPECT_FALSE(fs::exists(t.session / "NX40.TAG"));
  EXPECT_FALSE(fs::exists(t.session / "NX41.TAG"));
}

TEST(MainLoop, TaggedDirectoriesCountTheirFiles) {
  Installation t;
  ASSERT_TRUE(t.ReplaceInConfig("Count Tagged Files=0", "Count Tagged Files=1"));
  // ALPHA holds INSIDE.TXT (8 bytes); untagging takes the same away again.
  Outcome r = t.Drive("DOWN\nT\nsnap alpha\nUP\nT\nsnap untagged\nALT+Q\n");
  EXPECT_TRUE(Holds(Snap(r.screens, "alpha"), "   1/   8           8/        145"));
  EXPECT_TRUE(Holds(Snap(r.screens, "untagged"), "   0/   8           0/        145"));
}

TEST(MainLoop, SoundEventsThroughAStandInPlayer) {
  Installation t;
  ASSERT_TRUE(t.ReplaceInConfig("Sounds Enabled=0\r\nSound Command=SNDOUT\r\n",
                                "Sounds Enabled=1\r\nSound Command=RECORD -x\r\n"));
  // The stand-in lies on the DOS path (the home directory is on it).
  nxtest::MakeExecutable(t.home / "record",
                         "#!/bin/sh\necho \"$PWD $*\" >> " + (t.root / "sounds.log").string() + "\n");
  // The start sound after RUN, none after the relaunch (SET), the exit sound at the end.
  Outcome r = t.Drive("X\n\"REM\"\nENTER\nALT+Q\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string sounds = (t.home / "SOUNDS").string();
  EXPECT_EQ(Read(t.root / "sounds.log"), t.work.string() + " -x " + sounds + "/START.WAV\n" + t.work.string() +
                                             " -x " + sounds + "/EXIT.WAV\n");
  // NOSOUND silences them.
  fs::remove(t.root / "sounds.log");
  r = t.Drive("ALT+Q\n", "", "NOMOUSE NOSOUND");
  EXPECT_FALSE(fs::exists(t.root / "sounds.log"));
}

TEST(MainLoop, TagsSurviveAMove) {
  Installation t;
  // The right pane into ALPHA; README.TXT, RECIPE.DOC and ZEBRA.TXT tagged; then FOO.C
  // alone (the first choice of M) moved to ALPHA, and the last chance answered.
  Outcome r = t.Drive(
      "TAB\nDOWN\nENTER\nTAB\n"
      "DOWN\nDOWN\nDOWN\nDOWN\nT\nT\nDOWN\nDOWN\nT\nHOME\nDOWN\nDOWN\nDOWN\nM\nUP\nENTER\nENTER\n"
      "Y\nsnap moved\nALT+Q\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(fs::exists(t.work / "ALPHA" / "FOO.C"));
  // Both panes were read again: the tags of the left one are back, the totals with them.
  const std::string moved = Snap(r.screens, "moved");
  EXPECT_TRUE(Holds(moved, "   3/   7          71/        126")) << moved;
  EXPECT_TRUE(Holds(moved, "foo     .c  \xe2\x94\x82        19"));
  for (const char* tagged : {"readme  #txt", "recipe  #doc", "zebra   #txt"}) EXPECT_TRUE(Holds(moved, tagged)) << tagged;
}

// A name inserted into a command is literal text: a long name holding ";", quotes, a
// line break or CTRL+Z runs no second command and reaches the program whole, quoted or
// not (a name no batch file can hold goes by its short name, which the interpreter
// turns back into the host name); ENTER on a batch file runs that file, whatever "%"
// its name holds.
TEST(MainLoop, InsertedNamesAreLiteral) {
  const char* names[] = {
      "a;MD PWNED.txt", "b\" & MD PWNED & \".txt", "c\"; MD PWNED; \"x.txt", "d\r\nMD PWNED\r\n.txt",
      "e\x1aMD PWNED.txt", "f %PATH% %N %%.txt", "g | MD PWNED > x.txt", "@h,=.txt", ":i.txt",
  };
  for (const char* name : names) {
    Installation t;
    fs::remove_all(t.work);
    fs::create_directories(t.work);
    Write(t.work / name, "x\n");
    const fs::path args = t.root / "ARGS.TXT";
    nxtest::MakeExecutable(t.root / "args.sh", "#!/bin/sh\nfor a; do printf '[%s]\\n' \"$a\"; done >> " + args.string() + "\n");
    // The pane lists <UP-DIR> and the file; X runs a template on it.
    Outcome r = t.Drive("DOWN\nX\nCTRL+Y\n\"" + (t.root / "args.sh").string() + " %W \"%W\"\"\nENTER\nALT+Q\n");
    EXPECT_EQ(r.code, 0) << name << "\n" << r.err;
    EXPECT_EQ(Read(args), "[" + std::string(name) + "]\n[" + name + "]\n") << name << "\n" << r.err;
    EXPECT_FALSE(fs::exists(t.work / "PWNED")) << name;
    EXPECT_FALSE(fs::exists(t.work / "pwned")) << name;
  }
  Installation t;
  fs::remove_all(t.work);
  fs::create_directories(t.work);
  Write(t.work / "%PATH%.BAT", "@ECHO OFF\nECHO ran > RAN.TXT\n");
  Write(t.work / "ATH.BAT", "@ECHO OFF\nMD PWNED\n");
  Outcome r = t.Drive("DOWN\nENTER\nALT+Q\n");
  EXPECT_EQ(Read(t.work / "RAN.TXT"), "ran \r\n") << r.err;
  EXPECT_FALSE(fs::exists(t.work / "PWNED"));
}

}  // namespace
