// RunMenu: the menu's pages on screen, its keys, the options list, moving items and
// the item clipboard, hot-key assignment, page and supervisor passwords.
#include "fm/menu/run_menu.h"

#include <string>
#include <vector>

#include "common/colours.h"
#include "common/text_format.h"
#include "common/config.h"
#include "common/keyboard.h"
#include "common/line_edit.h"
#include "common/names.h"
#include "common/pick_list.h"
#include "common/text_helpers.h"
#include "common/text_screen.h"
#include "common/windows.h"
#include "fm/config/sound_events.h"
#include "fm/fileops/error_box.h"
#include "fm/main/show_help.h"
#include "fm/main/start_up.h"
#include "fm/menu/menu_file.h"
#include "fm/menu/page_password.h"

namespace {

// Runs the user menu as a loop of turns until ESC or ALT+Q is let through, and returns that key.
// Each Turn settles the current page and item, has OpenPage check a page not yet shown, reads the
// menu file afresh, draws it and handles one key, at once or through Choose, AssignHotKey or
// RunOption. While moveFrom_ is set, the item in move is held in the clipboard and its old record
// is blank, so options and hot-key assignment are refused until it is placed or put back. The
// setting "Run From" carries page and item across the running of an item's command.
constexpr int kCellText = 35;

std::string PageLetter(int page) { return std::string(1, static_cast<char>('A' + page - 1)); }
std::string ItemLetter(int item) { return std::string(1, static_cast<char>('A' + item - 1)); }

// Each number in its usual text form with one leading blank: " 2, 5".
std::string RunFromText(int page, int item) { return " " + std::to_string(page) + ", " + std::to_string(item); }

// The page and item of a "Run From" value; 0 for what is not there.
void ParseRunFrom(std::string_view text, int& page, int& item) {
  const size_t comma = text.find(',');
  page = static_cast<int>(ConfigNumber(text.substr(0, comma)));
  item = comma == std::string_view::npos ? 0 : static_cast<int>(ConfigNumber(text.substr(comma + 1)));
}

// An empty value means that no supervisor password is set; then CheckSupervisor allows everything
// and OpenPage asks for no page password either.
std::string Supervisor() { return ConfigGet("Password", "General"); }

// The text of an item's cell: the title in 35 characters, the hot key at its right end
// when they are shown.
std::string CellText(const MenuRecord& r, bool showHotKeys) {
  std::string key = r.hotKey;
  key.erase(0, std::min(key.find_first_not_of(' '), key.size()));
  if (!showHotKeys || key.empty()) return PadTo(r.title, kCellText);
  // For the key SHIFT+F10 room is 35 - 1 - 9 = 25: the title is cut or padded to 25, then a blank
  // and the key fill the cell to 35.
  const int room = kCellText - 1 - static_cast<int>(key.size());
  return PadTo(PadTo(r.title, kCellText).substr(0, static_cast<size_t>(std::max(room, 0))), room) + " " + key;
}

void DrawPage(int page, int current, bool moving, bool showHotKeys, const std::vector<MenuRecord>& records) {
  const MenuRecord& directory = records[static_cast<size_t>(page - 1)];
  SetColour("HEADER");
  PrintAt(1, 1, PadTo(" NX4 MENU Page : " + PageLetter(page) + " [" + directory.title + "]", 80));
  SetColour("MENU BACKGROUND");
  PrintAt(2, 1, "\xDA" + std::string(78, '\xC4') + "\xBF");
  for (int item = 1; item <= kPageItems; ++item) {
    const MenuRecord& r = records[static_cast<size_t>(ItemRecord(page, item) - 1)];
    const std::string text = CellText(r, showHotKeys);
    const bool left = item <= 13;
    // Both halves are 40 wide (border, letter, colon and blank, 35 of text, one blank), so printed
    // at columns 1 and 41 they fill the 80 columns.
    const std::string cell = left ? "\xB3" + ItemLetter(item) + ": " + text + " "
                                  : " " + ItemLetter(item) + ": " + text + "\xB3";
    SetColour(item == current ? "MENU CURSOR" : "MENU BACKGROUND");
    PrintAt(left ? item + 2 : item - 11, left ? 1 : 41, cell);
  }
  SetColour("MENU BACKGROUND");
  PrintAt(16, 1, "\xC0" + std::string(78, '\xC4') + "\xD9");
  SetColour("FOOTER");
  PrintAt(17, 1, moving ? " ESC:CANCEL MOVE  ENTER:PLACE MENU ITEM" + std::string(40, ' ')
                        : " PGUP/PGDN/SPACE:SELECT PAGE" + std::string(40, ' ') + "F10:OPTIONS ");
}

// The one-key questions: a message box, one key, the screen back.
KeyPress AskKey(std::string_view text) {
  MessageBox(text, 2);
  const KeyPress press = GetKey(-1);
  RestoreScreen(1);
  return press;
}
bool AnsweredYes(const KeyPress& press) { return press.typed == "Y" || press.typed == "y"; }

void Tell(std::string_view text) { AskKey(text); }

// The option an option key presets (F10 with it), 0 for other keys.
int PresetOption(std::string_view key) {
  struct Preset {
    const char* key;
    int option;
  };
  // The numbers are positions in ChooseOption's list and cases of RunOption, so the three have to
  // be changed together.
  static constexpr Preset kPresets[] = {{"INS", 1},       {"ALT+E", 1}, {"DEL", 2},   {"ALT+D", 2},
                                        {"SHIFT+DEL", 3}, {"ALT+C", 3}, {"SHIFT+INS", 4}, {"ALT+M", 5},
                                        {"ALT+S", 6},     {"ALT+T", 7}, {"ALT+P", 8}, {"SPACE", 9}};
  for (const Preset& p : kPresets) {
    if (key == p.key) return p.option;
  }
  return 0;
}

int ChooseOption(bool showHotKeys) {
  const std::vector<std::string> items = {
      "[ Menu Options ]",
      "Edit current menu item      INS / ALT+E",
      "Cut item to clipboard       DEL / ALT+D",
      "Copy item to clipboard      SHIFT+DEL / ALT+C",
      "Paste item from clipboard   SHIFT+INS",
      "Move current menu item      ALT+M",
      showHotKeys ? "Hide hotkeys                ALT+S" : "Show hotkeys                ALT+S",
      "Change page title           ALT+T",
      "Change page password        ALT+P",
      "Select page                 SPACE",
      "Clear page",
      "Save menu item to disk",
      "Load menu item from disk",
      "Exit menu                   ESC",
      "Exit NX4 to DOS             ALT+Q"};
  int current = 1;
  std::string key;
  return PickList(items, 14, current, key, {.labelMode = 1, .explodeDelay = 1});
}

class Menu {
 public:
  explicit Menu(const MenuActions& actions) : actions_(actions) {}
  std::string Run();

 private:
  // One turn of the loop; a key to return with, or empty to go on.
  std::string Turn();
  bool AssignHotKey(const std::string& key);
  void Choose(const std::string& key);
  // Runs option 1-14; may turn the key into "ESC" or "ALT+Q".
  void RunOption(int option, std::string& key);
  void PutBack();
  int Record() const { return ItemRecord(q_, r_); }

  const MenuActions& actions_;
  // The current page and item. Keys may push them out of range for a moment; the next Turn wraps
  // them before Record is used.
  int q_ = 1, r_ = 1;
  int shownPage_ = -1;  // the page shown last; -1 before the first
  bool skipFirstLock_ = false;
  bool pageListDue_ = false;
  int moveFrom_ = 0;  // the record an item in move was taken from; 0: no move
  // Shared by cut, copy and move, so starting a move replaces what was copied before.
  MenuRecord clipboard_;
  bool showHotKeys_ = false;
};

std::string Menu::Run() {
  SetTextColours(7, 0);
  ClearScreen();
  PrintAt(25, 1, kBanner);
  showHotKeys_ = ConfigNumber(ConfigGet("Show Menu Hotkeys", "Menu")) == 1;
  q_ = static_cast<int>(ConfigNumber(ConfigGet("Default Menu Page", "Menu")));
  // 0 is taken as no page set; other values out of range are wrapped by Turn, 11 to page 1 and -1
  // to page 10.
  if (q_ == 0) q_ = 1;
  pageListDue_ = ConfigNumber(ConfigGet("Select Menu Page", "Menu")) == 1;
  const std::string runFrom = ConfigGet("Run From", "General");
  if (!runFrom.empty()) {
    // Back from an item's command: its page was opened to run it.
    ParseRunFrom(runFrom, q_, r_);
    pageListDue_ = false;
    skipFirstLock_ = true;
  }
  if (r_ == 0) r_ = 1;
  for (;;) {
    const std::string key = Turn();
    if (!key.empty()) return key;
  }
}

std::string Menu::Turn() {
  if (pageListDue_) {
    q_ = SelectPage(q_);
    pageListDue_ = false;
  }
  // One correction is enough for the keys, as none moves further than 13. LEFT from item 3 gives
  // -10, which becomes 16, the item beside it on the same row.
  if (r_ > kPageItems) r_ -= kPageItems;
  if (r_ < 1) r_ += kPageItems;
  if (q_ < 1) q_ = kMenuPages;
  if (q_ > kMenuPages) q_ = 1;
  // A refused page gives way to the one shown before, or to page 1, which OpenPage never locks.
  // PGDN from page 2 to a locked page 3 thus stays on page 2.
  if (q_ != shownPage_) {
    // Every page shown is asked for, the first one too (but for the page of the item
    // whose command just ran).
    if (!skipFirstLock_ && !OpenPage(q_)) q_ = shownPage_ > 0 ? shownPage_ : 1;
    skipFirstLock_ = false;
    shownPage_ = q_;
  }
  std::vector<MenuRecord> records = ReadMenuFile();
  DrawPage(q_, r_, moveFrom_ != 0, showHotKeys_, records);
  const KeyPress press = GetKey(0);
  std::string key = press.name;
  if (press.mouseButton > 0) {
    const int row = press.mouseRow;
    if (row >= 2 && row <= 14) {
      // Mouse rows are one less than those of PrintAt: item 1, printed on row 3, is hit at row 2.
      // In the right half row 2 gives 2 + 12 = 14, the first item there.
      const int item = press.mouseColumn < 40 ? row - 1 : row + 12;
      // A click on another item only moves the cursor; a click on the current one acts as ENTER.
      key = item == r_ ? "ENTER" : "";
      r_ = item;
    } else {
      key = "F10";
    }
  }
  int option = PresetOption(key);
  if (option != 0) key = "F10";
  if (key == "F10") {
    if (moveFrom_ != 0) return "";
    // SPACE (option 9) is the one preset that needs no supervisor password. For a plain F10 it is
    // asked here, before the list opens.
    if (option != 9 && !CheckSupervisor("Enter supervisor password to change page password")) return "";
  }
  // Tested before the other keys. Plain F1 and F10 are no hot-key names, so they still reach the
  // help and the options.
  if (IsHotKeyName(key)) {
    AssignHotKey(key);
    return "";
  }
  if (key == "HOME") r_ = 1;
  else if (key == "END") r_ = kPageItems;
  else if (key == "UP") --r_;
  else if (key == "DOWN") ++r_;
  else if (key == "LEFT") r_ -= 13;
  else if (key == "RIGHT") r_ += 13;
  else if (key == "PGUP") --q_;
  else if (key == "PGDN") ++q_;
  else if (key == "ESC" && moveFrom_ != 0) {
    // ESC during a move ends only the move; the menu stays open.
    PutBack();
    return "";
  } else if (key == "F1") {
    ShowHelp(kHelpMenu);
  } else if ((key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') || key == "ENTER") {
    Choose(key);
  }
  if (key == "F10") {
    if (option == 0) option = ChooseOption(showHotKeys_);
    RunOption(option, key);
  }
  if (key != "ESC" && key != "ALT+Q") return "";
  // Leaving puts an item in move back where it came from.
  if (moveFrom_ != 0) PutBack();
  if (!CheckSupervisor("Enter supervisor password to exit the menu")) return "";
  MessageBox("Saving hotkeys...", 2);
  const int error = WriteHotKeyList();
  // Cleared so that the next start opens the default page instead of the item run last.
  ConfigSet("General", "Run From", "");
  RestoreScreen(1);
  if (error != 0) ErrorBox("MENU", "RunMenu", "Error writing the hot-key list " + HotKeyListPath(), error, "");
  return key;
}

// The clipboard still holds the moved item, since Turn refuses the options during a move and
// nothing else fills it.
void Menu::PutBack() {
  SaveMenuRecord(moveFrom_, clipboard_);
  moveFrom_ = 0;
}

bool Menu::AssignHotKey(const std::string& key) {
  if (moveFrom_ != 0) {
    Beep();
    return false;
  }
  if (!CheckSupervisor("Enter supervisor password to assign a hotkey")) return false;
  bool yes = true;
  const std::vector<MenuRecord> records = ReadMenuFile();
  for (int page = 1; page <= kMenuPages; ++page) {
    for (int item = 1; item <= kPageItems; ++item) {
      // Only item records are searched, so a page password in a directory record is never taken
      // for a hot key.
      const int n = ItemRecord(page, item);
      MenuRecord holder = records[static_cast<size_t>(n - 1)];
      if (holder.hotKey != key) continue;
      yes = AnsweredYes(AskKey("Hotkey already defined as " + holder.title + ", overwrite (Y/N)"));
      if (yes) {
        // The earlier holder gives up the key, because FindHotKey stops at the first item that has
        // it.
        holder.hotKey.clear();
        SaveMenuRecord(n, holder);
      }
    }
  }
  if (!yes) return false;
  MenuRecord current = ReadMenuRecord(Record());
  current.hotKey = key;
  return SaveMenuRecord(Record(), current);
}

void Menu::Choose(const std::string& key) {
  // "C" selects item 3 and goes on to run or place there, as ENTER does with the current item.
  if (key != "ENTER") r_ = key[0] - 'A' + 1;
  MenuRecord item = ReadMenuRecord(Record());
  if (moveFrom_ != 0) {
    // A place counts as free when its title is blank; the moved item's old record qualifies too,
    // having been emptied.
    if (!BlankText(item.title)) {
      Beep();
      return;
    }
    SaveMenuRecord(Record(), clipboard_);
    moveFrom_ = 0;
    return;
  }
  if (BlankText(item.command)) return;
  // A command meant for its own directory never runs in another one.
  if (!BlankText(item.directory) && !actions_.enterDirectory(item.directory)) {
    Tell("Directory does not exist!");
    return;
  }
  // Written before the command runs, so that Run finds the item if control does not come back
  // here. Page 2, item 5 is stored as " 2, 5".
  ConfigSet("General", "Run From", RunFromText(q_, r_));
  actions_.run(item.command);
  // Nothing was left to run (an answer cancelled): the menu goes on.
  ConfigSet("General", "Run From", "");
}

void Menu::RunOption(int option, std::string& key) {
  MenuRecord item = ReadMenuRecord(Record());
  std::string answerKey;
  switch (option) {
    case 1:
      EditItem(Record());
      break;
    case 2:
      if (AskKey("Delete this menu item (Y/N)").name != "Y") break;
      // Deleting is a copy to the clipboard followed by blanking the record, so a deleted item can
      // be pasted back.
      [[fallthrough]];
    case 3:
      clipboard_ = item;
      // A pasted copy must not claim the hot key of its original.
      clipboard_.hotKey.clear();
      if (option == 2) SaveMenuRecord(Record(), {});
      break;
    case 4:
      if (BlankText(clipboard_.command)) break;
      if (!BlankText(item.title)) Beep();
      else SaveMenuRecord(Record(), clipboard_);
      break;
    case 5:
      clipboard_ = item;
      // The move starts only once the old record has been emptied; if that fails, the item is
      // still in its place. Its hot key is kept, unlike with a copy.
      if (SaveMenuRecord(Record(), {})) moveFrom_ = Record();
      break;
    case 6:
      showHotKeys_ = !showHotKeys_;
      ConfigSet("Menu", "Show Menu Hotkeys", showHotKeys_ ? "1" : "0");
      break;
    case 7: {
      // Records 1-10 are the pages, so the page number serves as the record number.
      MenuRecord page = ReadMenuRecord(q_);
      page.title = InputBox("Enter menu title", page.title, kTitleWidth, answerKey, page.title, "");
      SaveMenuRecord(q_, page);
      break;
    }
    case 8: {
      if (q_ == 1) {
        Tell("You cannot put a password on the first page!");
        break;
      }
      const std::string password =
          InputBox("Enter new page password. ( Leave blank to remove password )", "", -1, answerKey, "", "");
      // ESC has to be told apart from an empty answer, which removes the password.
      if (answerKey == "ESC") break;
      MenuRecord page = ReadMenuRecord(q_);
      page.hotKey = NewPagePasswordField(password);
      SaveMenuRecord(q_, page);
      break;
    }
    case 9:
      // The list opens at the start of the next Turn, where the page picked then passes the
      // password check.
      pageListDue_ = true;
      break;
    case 10:
      if (UpperCase(InputBox("Type CLEAR to clear this entire page", "", 5, answerKey, "", "")) != "CLEAR") break;
      if (const int error = UpdateMenuRecords([this](std::vector<MenuRecord>& records) {
            // For page 2 this blanks records 53 to 78 in one locked step. The directory record
            // with the page's title and password stays.
            for (int i = 1; i <= kPageItems; ++i) records[static_cast<size_t>(ItemRecord(q_, i) - 1)] = {};
          })) {
        ErrorBox("MENU", "RunMenu", "Error writing to the menu file " + MenuFilePath(), error, "");
      }
      break;
    case 11:
    case 12:
      MenuItemExchange(option == 11 ? 1 : 0, Record());
      break;
    case 13:
      key = "ESC";
      break;
    case 14:
      key = "ALT+Q";
      break;
    default:
      break;
  }
}

}  // namespace

std::string RunMenu(const MenuActions& actions) { return Menu(actions).Run(); }

int PickPage(int current) {
  const std::vector<MenuRecord> records = ReadMenuFile();
  // The heading takes index 0, so the position of an entry is its page number.
  std::vector<std::string> items = {"[ SELECT PAGE ]"};
  for (int page = 1; page <= kMenuPages; ++page) {
    const MenuRecord& r = records[static_cast<size_t>(page - 1)];
    items.push_back(r.title + (BlankText(r.hotKey) ? "" : " *"));
  }
  std::string key;
  return PickList(items, kMenuPages, current, key, {.labelMode = 1});
}

int SelectPage(int current) {
  const int page = PickPage(current);
  // A result not above 0 counts as no choice and leaves the page as it was.
  return page > 0 ? page : current;
}

bool SaveMenuRecord(int record, const MenuRecord& item) {
  const int error = WriteMenuRecord(record, item);
  if (error != 0) ErrorBox("MENU", "RunMenu", "Error writing to the menu file " + MenuFilePath(), error, "");
  return error == 0;
}

bool CheckSupervisor(std::string_view prompt) {
  const std::string password = Supervisor();
  if (password.empty()) return true;
  std::string key;
  const std::string answer = InputBox(prompt, "", -1, key, "", "");
  const bool right = key != "ESC" && UpperCase(answer) == UpperCase(password);
  PlaySound(right ? kSoundOnCorrectPassword : kSoundOnIncorrectPassword);
  return right;
}

bool OpenPage(int page) {
  const std::string supervisor = Supervisor();
  // Page 1 is always open, which gives Turn a page to fall back to.
  if (supervisor.empty() || page <= 1) return true;
  const std::string field = ReadMenuRecord(page).hotKey;
  if (BlankText(field)) return true;
  std::string key;
  const std::string answer = InputBox("Enter page password for access to this menu page", "", -1, key, "", "");
  // The supervisor password opens any page, in place of the page's own.
  const bool right = key != "ESC" && !answer.empty() &&
                     (PagePasswordMatches(field, answer) || UpperCase(answer) == UpperCase(supervisor));
  PlaySound(right ? kSoundOnCorrectPassword : kSoundOnIncorrectPassword);
  return right;
}
