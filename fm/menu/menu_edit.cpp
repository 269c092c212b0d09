// Editing one menu item in its box, and adding a program from the panes (ALT+M).
#include <string>

#include "common/colours.h"
#include "common/text_format.h"
#include "common/keyboard.h"
#include "common/line_edit.h"
#include "common/names.h"
#include "common/text_helpers.h"
#include "common/text_screen.h"
#include "common/windows.h"
#include "fm/main/expand_command.h"
#include "fm/menu/menu_file.h"
#include "fm/menu/run_menu.h"

namespace {

struct FieldPlace {
  int row, maximum, visible;
};
// Indexed by field - 1. The order has to match FieldOf, and the rows those drawn in DrawEditBox.
constexpr FieldPlace kFields[] = {{20, kTitleWidth, 30}, {21, kDirectoryWidth, 60}, {22, kCommandWidth, 59}};

// Gives a reference into the record, so that EditItem can read and assign the field through it.
// Any number but 1 and 2 means the command.
std::string& FieldOf(MenuRecord& r, int field) {
  return field == 1 ? r.title : field == 2 ? r.directory : r.command;
}

void DrawEditBox(const MenuRecord& r) {
  int fg = 7, bg = 0;
  GetColour("EDIT BORDER", fg, bg);
  Box(5, 20, 76, 22, fg, bg, 0);
  SetColour("EDIT BORDER");
  // The label starts in column 6 and is ten characters long, so the text begins in column 16,
  // where EditItem puts the cursor. A label of another length would part the two.
  PrintAt(20, 6, "Title   : " + PadTo(r.title, kTitleWidth) + " ");
  PrintAt(21, 6, "Path    : " + PadTo(r.directory, kDirectoryWidth) + " ");
  PrintAt(22, 6, "Command : " + PadTo(r.command, 60) + " ");
  PrintAt(23, 6, "[ F10: Save & Exit  ESC: Cancel ]");
}

}  // namespace

// Works on a copy of the record, which reaches the menu file only with F10. Returns 1 when it was
// saved, 0 after ESC or a failed save; -1 only keeps the loop going.
int EditItem(int record) {
  SaveScreen(3);
  MenuRecord r = ReadMenuRecord(record);
  int field = 1;
  int result = -1;
  while (result < 0) {
    DrawEditBox(r);
    const FieldPlace& place = kFields[field - 1];
    Locate(place.row, 16);
    std::string text = FieldOf(r, field);
    std::string key;
    LineEdit(text, place.maximum, place.visible, 1, key);
    // Stored before the key is looked at, so that F10 also saves the field being typed in.
    FieldOf(r, field) = TrimRight(text);
    if (key == "UP" || key == "SHIFT+TAB") {
      field = field == 1 ? 3 : field - 1;
    } else if (key == "DOWN" || key == "ENTER" || key == "TAB") {
      field = field == 3 ? 1 : field + 1;
    } else if (key == "F10") {
      result = SaveMenuRecord(record, r) ? 1 : 0;
    } else if (key == "ESC") {
      result = 0;
    }
  }
  RestoreScreen(3);
  return result;
}

void AddToMenu(std::string_view directory, std::string_view fileName, std::string_view title) {
  if (!CheckSupervisor("Enter supervisor password to change the menu")) return;
  const int page = PickPage(1);
  if (page == 0) return;
  if (!MenuFileExists()) CreateMenuFile();
  std::string name(title);
  if (name.empty()) name = BaseName(fileName);
  if (!name.empty()) name[0] = UpperCase(name.substr(0, 1))[0];
  int free = 0;
  // The first item with a blank title counts as free, whatever its other fields hold.
  for (int item = 1; item <= kPageItems && free == 0; ++item) {
    if (BlankText(ReadMenuRecord(ItemRecord(page, item)).title)) free = item;
  }
  if (free == 0) {
    MessageBox("No free item on this menu page!", 2);
    GetKey(-1);
    RestoreScreen(1);
    return;
  }
  const int record = ItemRecord(page, free);
  // The name is the command as it stands, never read as a template ("%PATH%.EXE").
  if (!SaveMenuRecord(record, {name, std::string(directory), CommandLiteral(fileName, false), ""})) return;
  // EditItem reads its record from the menu file, which is why the new item was saved before the
  // box opens. A result of 0 therefore has to blank the record again to free the place.
  if (EditItem(record) == 0) SaveMenuRecord(record, {});
}
