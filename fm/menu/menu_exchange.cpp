// Menu items exchanged between machines: the file "\NX4MENU.SAV" in the root of a
// floppy drive holds up to 50 items in the menu file's record layout.
#include <string>
#include <vector>

#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/pick_list.h"
#include "common/windows.h"
#include "fm/fileops/error_box.h"
#include "fm/menu/menu_file.h"
#include "fm/menu/run_menu.h"
#include "fm/sysinfo/format_disk.h"

namespace {

constexpr int kExchangeMost = 50;

// Any key but Y means no.
bool AskOverwrite(const std::string& title) {
  MessageBox("Overwrite " + title + " (Y/N)", 2);
  const KeyPress press = GetKey(-1);
  RestoreScreen(1);
  return press.typed == "Y" || press.typed == "y";
}

void Report(const std::string& text, int error) { ErrorBox("MENU", "MenuItemExchange", text, error, ""); }

}  // namespace

// Mode 1 copies the menu item `record` to the floppy; any other mode loads a floppy item into it.
void MenuItemExchange(int mode, int record) {
  const bool saving = mode == 1;
  const MenuRecord current = ReadMenuRecord(record);
  // Loading replaces this item, so the question comes before a drive is chosen. Saving asks later,
  // about the chosen position in the file.
  if (!saving && !BlankText(current.title) && !AskOverwrite(current.title)) return;
  const std::string drive = SelectFloppy();
  if (drive.empty()) return;
  const std::string file = drive + "\\NX4MENU.SAV";
  std::string contents;
  if (FileExists(file)) {
    if (const int error = ReadWholeFile(file, contents)) return Report("Error reading " + file, error);
  } else if (!saving) {
    MessageBox("No menu items found on drive " + drive, 2);
    GetKey(-1);
    RestoreScreen(1);
    return;
  }
  // The division drops an incomplete record at the end of the file, and records past the fiftieth
  // are not offered.
  const int n = std::min(static_cast<int>(contents.size()) / kMenuRecordSize, kExchangeMost);
  // The heading takes index 0, so that a row's number is also its record number.
  std::vector<std::string> items = {saving ? "[ Select position to save menu item ]" : "[ Select menu item to load ]"};
  for (int i = 1; i <= n; ++i) items.push_back(RecordOf(contents, i).title);
  // Saving offers one position more than the file holds: 3 items give 4 rows, but a full file
  // stays at 50. Only loading can therefore come to a count of 0.
  const int count = std::min(saving ? n + 1 : n, kExchangeMost);
  if (count == 0) {
    MessageBox("No menu items found on drive " + drive, 2);
    GetKey(-1);
    RestoreScreen(1);
    return;
  }
  // The extra position needs a row of its own, or the list would be one short of `count`.
  if (saving && count > n) items.push_back("");
  int at = 1;
  std::string key;
  const int chosen = PickList(items, count, at, key, {.labelMode = count <= 26 ? 1 : 0});
  if (chosen == 0) return;
  if (saving) {
    const MenuRecord there = RecordOf(contents, chosen);
    if (!BlankText(there.title) && !AskOverwrite(there.title)) return;
    // The change is made in memory first, so the other items are written back along with the new
    // one.
    contents = WithRecord(std::move(contents), true, chosen, current);
    // The exchange file is the floppy's own: written whole, in the menu's layout.
    if (const int error = WriteWholeFile(file, contents)) Report("Error writing " + file, error);
    return;
  }
  MenuRecord loaded = RecordOf(contents, chosen);
  // The item arrives without a hot key, and the one the replaced item had is lost as well.
  loaded.hotKey.clear();
  SaveMenuRecord(record, loaded);
}
