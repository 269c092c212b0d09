// The user menu in the real file manager: nx runs NX4MAIN with keys from a script;
// the menu file, the hot-key list, the configuration and what the commands left in the
// work tree show what the keys did.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/host/shell/nx_run.h"
#include "tests/support/shell.h"

namespace {

namespace fs = std::filesystem;
using nxtest::Read;
using nxtest::Write;

constexpr size_t kRecord = 290;

// A record as the layout lays it out, every field padded with blanks.
std::string Record(const std::string& title, const std::string& directory = "", const std::string& command = "",
                   const std::string& hotKey = "") {
  auto pad = [](std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
  };
  return pad(title, 30) + pad(directory, 60) + pad(command, 180) + pad(hotKey, 20);
}

std::string RecordAt(const std::string& file, int n) {
  return file.size() >= n * kRecord ? file.substr((n - 1) * kRecord, kRecord) : "(beyond the end)";
}

struct Installation : nxtest::Tree {
  Installation() {
    nxtest::CopyInstallation(home);
    fs::remove(home / "NX4.MNU");
    fs::remove(home / "NX4HOT.KEY");
    SetGeneral("Pause After Execution", "0");
    fs::create_directories(work / "TOOLS");
  }
  // Sets a value of "General" in the shipped configuration.
  void SetGeneral(const std::string& key, const std::string& value) {
    std::string text = Read(home / "NX4.CFG");
    const size_t at = text.find("\r\n" + key + "=");
    if (at != std::string::npos) text.erase(at + 2, text.find("\r\n", at + 2) - at);
    text.insert(text.find("[General]\r\n") + 11, key + "=" + value + "\r\n");
    Write(home / "NX4.CFG", text, false);
  }
  nxtest::Result Drive(const std::string& keys) {
    return nxtest::RunScripted(*this, keys, screens, {{"NX_DRIVES", "C=" + root.string()}});
  }
  std::string Menu() const { return Read(home / "NX4.MNU"); }
  // The lines a command appended to work/RAN.TXT.
  std::string Ran() const { return Read(work / "RAN.TXT"); }
  std::string screens;
};

// The file the program makes at start when there is none: 286 records, all blank but
// the page titles.
TEST(MenuSession, NewMenuFileByTheLayout) {
  Installation t;
  ASSERT_EQ(t.Drive("ALT+Q\n").code, 0);
  std::string expected;
  for (int n = 1; n <= 286; ++n) expected += Record(n <= 10 ? "PAGE " + std::to_string(n) : "");
  const std::string menu = t.Menu();
  EXPECT_EQ(menu.size(), 82940u);
  EXPECT_EQ(menu, expected);
}

// Make an item, run it, come back to it, give it a hot key and run it from the panes.
TEST(MenuSession, MakeRunReturnAndHotKey) {
  Installation t;
  const std::string keys =
      "F10\n"
      "C\n"  // item C, blank: only chosen
      "INS\n\"Say hello\"\nTAB\n\"C:\\WORK\\TOOLS\"\nTAB\n\"ECHO hi >> C:\\WORK\\RAN.TXT\"\nF10\n"
      "ENTER\n"  // runs it; the menu comes back on item C
      "ENTER\n"  // so this runs it once more
      "ALT+F5\n"
      "ESC\n"      // to the panes, writing the hot-key list
      "ALT+F5\n"   // runs it from the panes, which come back
      "ALT+Q\n";
  const nxtest::Result r = t.Drive(keys);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(t.Ran(), "hi \r\nhi \r\nhi \r\n");  // DOS ECHO keeps the blank before ">>"
  EXPECT_EQ(RecordAt(t.Menu(), 29), Record("Say hello", "C:\\WORK\\TOOLS", "ECHO hi >> C:\\WORK\\RAN.TXT", "ALT+F5"));
  EXPECT_EQ(Read(t.home / "NX4HOT.KEY"), "ALT+F5,Say hello\r\n");
  EXPECT_EQ(nxtest::LineValue(Read(t.home / "NX4.CFG"), "Run From"), "(missing)");
  // The last screen is the panes, not the menu.
  const std::string last = t.screens.substr(t.screens.rfind("=== "));
  EXPECT_EQ(last.find("NX4 MENU Page"), std::string::npos) << last;
}
}  // namespace

namespace {

// A supervisor password, a page with its own password, and an item of that page
// reached through the page list and through a hot key: a wrong password runs nothing,
// the right one runs it.
TEST(MenuSession, LockedPageThroughListAndHotKey) {
  Installation t;
  t.SetGeneral("Password", "BOSS");
  const std::string keys =
      // The menu opens at start, a supervisor password being set.
      "PGDN\n"                                    // page B: no password yet
      "ALT+P\n\"boss\"\nENTER\n\"pink\"\nENTER\n"  // B gets its password
      "INS\n\"boss\"\nENTER\n\"Pinky\"\nTAB\nTAB\n\"ECHO pink >> C:\\WORK\\RAN.TXT\"\nF10\n"
      "F5\n\"boss\"\nENTER\n"                     // a hot key for it
      "PGUP\n"                                    // page A is never locked
      "SPACE\nB\n\"wrong\"\nENTER\nA\n"  // refused: page A stays (its item A is blank)
      "SPACE\nB\n\"pink\"\nENTER\n"   // opened
      "A\n"                           // runs Pinky; back on page B without a question
      "ESC\n\"boss\"\nENTER\n"        // leaving asks the supervisor
      "F5\n\"nope\"\nENTER\n"         // the hot key asks for page B's password
      "F5\n\"PINK\"\nENTER\n"
      "ALT+Q\n";
  const nxtest::Result r = t.Drive(keys);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(t.Ran(), "pink \r\npink \r\n");
  // The page's password is kept salted and hashed, never in the clear.
  const std::string page = RecordAt(t.Menu(), 2);
  EXPECT_EQ(page.substr(0, 30), Record("PAGE 2").substr(0, 30));
  EXPECT_EQ(page[270], 'h');
  EXPECT_EQ(page.find("PINK"), std::string::npos);
  EXPECT_EQ(RecordAt(t.Menu(), 53).substr(270), Record("", "", "", "F5").substr(270));  // page B, item A
}

}  // namespace

namespace {

// Sessions on a menu file made beforehand: the records a case puts in, the keys, and
// the records and the commands' output afterwards.
struct SessionCase {
  const char* what;
  std::vector<std::pair<int, std::string>> records;  // record number, its 290 bytes
  std::string supervisor;
  std::string keys;
  std::vector<std::pair<int, std::string>> expected;
  std::string ran;  // what the items' commands appended to RAN.TXT
};

void PlayCase(const SessionCase& c, const std::string& menuSection = "") {
  Installation t;
  std::string menu;
  for (int n = 1; n <= 286; ++n) menu += Record(n <= 10 ? "PAGE " + std::to_string(n) : "");
  for (const auto& [n, bytes] : c.records) menu.replace((n - 1) * kRecord, kRecord, bytes);
  Write(t.home / "NX4.MNU", menu, false);
  if (!c.supervisor.empty()) t.SetGeneral("Password", c.supervisor);
  if (!menuSection.empty()) {
    std::string config = Read(t.home / "NX4.CFG");
    config.insert(config.find("[Menu]\r\n") + 8, menuSection);
    Write(t.home / "NX4.CFG", config, false);
  }
  Write(t.work / "OLD.BAK", "keep me\n");
  const nxtest::Result r = t.Drive(c.keys);
  EXPECT_EQ(r.code, 0) << c.what << "\n" << r.err;
  for (const auto& [n, bytes] : c.expected) EXPECT_EQ(RecordAt(t.Menu(), n), bytes) << c.what << ": record " << n;
  EXPECT_EQ(fs::exists(t.work / "RAN.TXT") ? t.Ran() : "", c.ran) << c.what;
  EXPECT_TRUE(fs::exists(t.work / "OLD.BAK")) << c.what;
}

const std::string kEcho = "ECHO a >> C:\\WORK\\RAN.TXT";
const std::string kLocked = Record("Locked", "", "", "PINK");  // an older file's clear password

TEST(MenuSession, PagesPasswordsMovesAndQuestions) {
  const SessionCase cases[] = {
      {"a move left with ALT+Q puts the item back",
       {{27, Record("Mover", "", kEcho)}},
       "",
       "F10\nALT+M\nPGDN\nALT+Q\n",
       {{27, Record("Mover", "", kEcho)}, {53, Record("")}},
       ""},
      {"a move cancelled with ESC puts it back, and the menu stays",
       {{27, Record("Mover", "", kEcho)}},
       "",
       "F10\nALT+M\nPGDN\nESC\nPGUP\nA\nALT+Q\n",
       {{27, Record("Mover", "", kEcho)}, {53, Record("")}},
       "a \r\n"},
      {"a move placed with ENTER on page B",
       {{27, Record("Mover", "", kEcho)}},
       "",
       "F10\nALT+M\nPGDN\nENTER\nESC\nALT+Q\n",
       {{27, Record("")}, {53, Record("Mover", "", kEcho)}},
       ""},
      {"placing onto an item that is not blank beeps and changes nothing",
       {{27, Record("Mover", "", kEcho)}, {28, Record("Other")}},
       "",
       "F10\nALT+M\nB\nESC\nALT+Q\n",
       {{27, Record("Mover", "", kEcho)}, {28, Record("Other")}},
       ""},
      {"an item whose directory is gone never runs (nor in another directory)",
       {{27, Record("Clean", "C:\\WORK\\GONE", "DEL *.BAK")}},
       "",
       "F10\nA\nENTER\nESC\nALT+Q\n",
       {},
       ""},
      {"nor does its hot key",
       {{27, Record("Clean", "C:\\WORK\\GONE", "DEL *.BAK", "F6")}},
       "",
       "F6\nALT+Q\n",
       {},
       ""},
      {"a hot key held by another item: n keeps both",
       {{27, Record("Alpha")}, {56, Record("Delta", "", "", "ALT+F5")}},
       "",
       "F10\nB\nALT+F5\nn\nESC\nALT+Q\n",
       {{28, Record("")}, {56, Record("Delta", "", "", "ALT+F5")}},
       ""},
      {"a hot key held by another item: y moves it",
       {{27, Record("Alpha")}, {56, Record("Delta", "", "", "ALT+F5")}},
       "",
       "F10\nB\nALT+F5\ny\nESC\nALT+Q\n",
       {{28, Record("", "", "", "ALT+F5")}, {56, Record("Delta")}},
       ""},
      {"assigning a hot key asks the supervisor",
       {{27, Record("Alpha")}},
       "BOSS",
       "F7\n\"wrong\"\nENTER\nF8\n\"boss\"\nENTER\nESC\n\"boss\"\nENTER\nALT+Q\n",
       {{27, Record("Alpha", "", "", "F8")}},
       ""},
      {"cutting answered with SHIFT+Y keeps the item, with y cuts it, and it pastes",
       {{27, Record("Cut me", "", kEcho, "F3")}},
       "",
       "F10\nDEL\nSHIFT+Y\nA\nDEL\ny\nC\nSHIFT+INS\nESC\nALT+Q\n",
       {{27, Record("")}, {29, Record("Cut me", "", kEcho)}},  // the hot key stays behind
       "a \r\n"},
      {"leaving with a wrong supervisor password keeps the menu open",
       {{27, Record("Echo", "", kEcho)}},
       "BOSS",
       "ESC\n\"bad\"\nENTER\nA\nESC\n\"boss\"\nENTER\nALT+Q\n",
       {},
       "a \r\n"},
      {"F10 asks the supervisor before the options",
       {{27, Record("Echo", "", kEcho)}},
       "BOSS",
       "DEL\n\"bad\"\nENTER\nDEL\n\"boss\"\nENTER\ny\nA\nESC\n\"boss\"\nENTER\nALT+Q\n",
       {{27, Record("")}},
       ""},
      {"without a supervisor password page passwords are off",
       {{2, kLocked}, {53, Record("Echo", "", kEcho)}},
       "",
       "F10\nPGDN\nA\nALT+Q\n",
       {},
       "a \r\n"},
      {"the supervisor password opens a locked page",
       {{2, kLocked}, {53, Record("Echo", "", kEcho)}},
       "BOSS",
       "PGDN\n\"boss\"\nENTER\nA\nESC\n\"boss\"\nENTER\nALT+Q\n",
       {},
       "a \r\n"},
  };
  for (const SessionCase& c : cases) PlayCase(c);
}

// The first page shown after opening asks for its password like any other.
TEST(MenuSession, TheFirstPageShownAsksToo) {
  const SessionCase cases[] = {
      {"refused: page A instead",
       {{2, kLocked}, {53, Record("Echo", "", kEcho)}},
       "BOSS",
       "\"wrong\"\nENTER\nA\nESC\n\"boss\"\nENTER\nALT+Q\n",
       {},
       ""},
      {"opened with the page's password, typed in lower case",
       {{2, kLocked}, {53, Record("Echo", "", kEcho)}},
       "BOSS",
       "\"pink\"\nENTER\nA\nESC\n\"boss\"\nENTER\nALT+Q\n",
       {},
       "a \r\n"},
  };
  for (const SessionCase& c : cases) PlayCase(c, "Default Menu Page=2\r\n");
}

}  // namespace

namespace {

// The rows of the screen the script saved under `label`.
std::vector<std::string> Snapped(const std::string& screens, const std::string& label) {
  std::vector<std::string> rows;
  size_t at = screens.find(" snap " + label + "\n");
  if (at == std::string::npos) return rows;
  at = screens.find('\n', at) + 1;
  for (int row = 0; row < 25 && at < screens.size(); ++row) {
    const size_t end = screens.find('\n', at);
    rows.push_back(screens.substr(at, end - at));
    at = end + 1;
  }
  return rows;
}

// A page as the menu draws it: the header, the frame, 13 items a side (hot keys at the
// right end of a cell), the footer; the move footer while an item is moved.
TEST(MenuSession, APageOnScreen) {
  Installation t;
  std::string menu;
  for (int n = 1; n <= 286; ++n) menu += Record(n == 1 ? "Tools" : n <= 10 ? "PAGE " + std::to_string(n) : "");
  menu.replace(26 * kRecord, kRecord, Record("Editor", "", "EDIT", "ALT+F5"));
  menu.replace(39 * kRecord, kRecord, Record("A title of more than thirty-one", "", "X", "SHIFT+F12"));
  Write(t.home / "NX4.MNU", menu, false);
  ASSERT_EQ(t.Drive("F10\nsnap page\nALT+M\nsnap moving\nESC\nESC\nALT+Q\n").code, 0);
  const std::vector<std::string> rows = Snapped(t.screens, "page");
  ASSERT_EQ(rows.size(), 25u) << t.screens;
  EXPECT_EQ(rows[0], " NX4 MENU Page : A [Tools]" + std::string(54, ' '));
  std::string line;
  for (int i = 0; i < 78; ++i) line += "─";
  EXPECT_EQ(rows[1], "┌" + line + "┐");
  EXPECT_EQ(rows[15], "└" + line + "┘");
  EXPECT_EQ(rows[2], "│A: Editor                       ALT+F5  N: A title of more than thir SHIFT+F12│");
  EXPECT_EQ(rows[3], "│B:" + std::string(38, ' ') + "O:" + std::string(36, ' ') + "│");
  EXPECT_EQ(rows[14], "│M:" + std::string(38, ' ') + "Z:" + std::string(36, ' ') + "│");
  EXPECT_EQ(rows[16], " PGUP/PGDN/SPACE:SELECT PAGE" + std::string(40, ' ') + "F10:OPTIONS ");
  EXPECT_EQ(rows[24].substr(0, 10), "NXFM V3.74");
  const std::vector<std::string> moving = Snapped(t.screens, "moving");
  ASSERT_EQ(moving.size(), 25u);
  EXPECT_EQ(moving[16], " ESC:CANCEL MOVE  ENTER:PLACE MENU ITEM" + std::string(41, ' '));
  EXPECT_EQ(moving[2].substr(0, 5 + 12), "│A:" + std::string(12, ' '));  // "│" is 3 bytes of UTF-8
}

}  // namespace

namespace {

// Items saved to "\NX4MENU.SAV" on a floppy drive and loaded back into another item
// (the hot key stays behind); ALT+M from the panes adds the program under the cursor.
TEST(MenuSession, ExchangeFileAndAddToMenu) {
  Installation t;
  fs::create_directories(t.root / "floppy");
  std::string menu;
  for (int n = 1; n <= 286; ++n) menu += Record(n <= 10 ? "PAGE " + std::to_string(n) : "");
  menu.replace(26 * kRecord, kRecord, Record("Editor", "C:\\WORK", "EDIT %F", "ALT+F5"));
  Write(t.home / "NX4.MNU", menu, false);
  Write(t.work / "RUN.BAT", "@ECHO OFF\n");
  const std::string keys =
      "F10\n"
      "F10\nK\nENTER\n"   // save item A: the only place, a new one
      "B\nF10\nL\nENTER\n"  // load it into item B
      "F10\nL\nn\n"         // loading over an item asks first: n keeps it
      "ESC\n"
      "END\nALT+M\nENTER\nF10\n"  // RUN.BAT onto page A, saved as it was proposed
      "ALT+Q\n";
  const nxtest::Result r = nxtest::RunScripted(
      t, keys, t.screens, {{"NX_DRIVES", "C=" + t.root.string() + ";A,floppy=" + (t.root / "floppy").string()}});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Read(t.root / "floppy" / "NX4MENU.SAV"), Record("Editor", "C:\\WORK", "EDIT %F", "ALT+F5"));
  const std::string after = t.Menu();
  EXPECT_EQ(RecordAt(after, 27), Record("Editor", "C:\\WORK", "EDIT %F", "ALT+F5"));
  EXPECT_EQ(RecordAt(after, 28), Record("Editor", "C:\\WORK", "EDIT %F"));
  EXPECT_EQ(RecordAt(after, 29), Record("RUN", "C:\\WORK", "RUN.BAT"));
}

}  // namespace

namespace {

// "%I" in an item's command: the item it names runs as part of it; an item of a locked
// page only with the page's password; an item leading back to itself runs nothing.
TEST(MenuSession, ItemsNamedByPercentI) {
  const std::string locked = Record("Locked", "", "", "PINK");
  const SessionCase cases[] = {
      {"%I brings the other item's command along",
       {{27, Record("Twice", "", "%IAB;%IAB")}, {28, Record("Echo", "", kEcho)}},
       "",
       "F10\nA\nESC\nALT+Q\n",
       {},
       "a \r\na \r\n"},
      {"an item naming itself stops with a message",
       {{27, Record("Self", "", kEcho + ";%IAA")}},
       "",
       "F10\nA\nENTER\nESC\nALT+Q\n",
       {},
       ""},
      {"a cycle of two items too",
       {{27, Record("One", "", "%IAB")}, {28, Record("Two", "", kEcho + ";%IAA")}},
       "",
       "F10\nA\nENTER\nESC\nALT+Q\n",
       {},
       ""},
      {"an item of a locked page: a wrong password runs nothing",
       {{2, locked}, {27, Record("Via", "", "%IBA")}, {53, Record("Echo", "", kEcho)}},
       "BOSS",
       "A\n\"wrong\"\nENTER\nENTER\nESC\n\"boss\"\nENTER\nALT+Q\n",
       {},
       ""},
      {"the page's password runs it, asked once for two of its items",
       {{2, locked}, {27, Record("Via", "", "%IBA;%IBA")}, {53, Record("Echo", "", kEcho)}},
       "BOSS",
       "A\n\"pink\"\nENTER\nESC\n\"boss\"\nENTER\nALT+Q\n",
       {},
       "a \r\na \r\n"},
  };
  for (const SessionCase& c : cases) PlayCase(c);
}

}  // namespace

namespace {

// The shipped first menu at work: its archive item puts the tagged files (a long name
// among them) into a tar file, read back with Debian's tar; its find item asks for the
// pattern. Drive U: gives the host programs their PATH.
TEST(MenuSession, TheShippedMenuAtWork) {
  Installation t;
  fs::copy_file(fs::path(NX_HOME_BUILD) / "NX4.MNU", t.home / "NX4.MNU");
  Write(t.work / "ONE.TXT", "one\n");
  Write(t.work / "a long name.txt", "long\n");
  Write(t.work / "ZED.TXT", "not tagged\n");
  // The pane: <UP-DIR>, TOOLS, then the files by their short names (ALO~...TXT first).
  const std::string keys =
      "DOWN\nDOWN\nT\nT\n"
      "F10\nD\nENTER\n"          // archive them as TAGGED.TAR, as proposed
      "C\nCTRL+Y\n\"one*\"\nENTER\n"  // find files named one*
      "ESC\nALT+Q\n";
  const nxtest::Result r = nxtest::RunScripted(t, keys, t.screens,
                                               {{"NX_DRIVES", "C=" + t.root.string() + ";U=/usr"}});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(t.screens.find("Archive for the tagged files?"), std::string::npos);
  EXPECT_NE(t.screens.find("Find files named?"), std::string::npos);
  EXPECT_EQ(nxtest::Shell("tar -tf '" + (t.work / "TAGGED.TAR").string() + "'"), "a long name.txt\nONE.TXT\n");
  EXPECT_FALSE(fs::exists(t.work / "NXTAGS.BAT"));
  EXPECT_NE(r.out.find("./ONE.TXT"), std::string::npos) << r.out;
}

}  // namespace
