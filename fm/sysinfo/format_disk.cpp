/*
 * Turns the types of the two diskette drives into a list of sizes, each with a ready FORMAT
 * command, and leads the user from a size to a confirmed command line. FormatSizes matches the
 * size rules with the drives; FormatDisk shows the result, prefers a command stored in the
 * configuration to the built one, lets it be edited and hands it to RunCommands as its last step.
 * SelectFloppy stands apart and only asks for a drive.
 */
#include "fm/sysinfo/format_disk.h"

#include "common/config.h"
#include "common/keyboard.h"
#include "common/line_edit.h"
#include "common/names.h"
#include "common/pick_list.h"
#include "common/windows.h"
#include "fm/main/relaunch.h"

namespace {

struct SizeRule {
  const char* setting;
  int type;           // the size's own drive type, for its name
  int lowest, highest;  // the drive types that can take it
};
// The order here is the order of the list on screen. Both ends of a range count, so a type 4 drive
// is offered the first two sizes.
constexpr SizeRule kSizes[] = {{"Format1.44", 4, 4, 5}, {"Format720", 3, 3, 5}, {"Format1.2", 2, 2, 2},
                               {"Format360", 1, 1, 2}};

// The switches FORMAT needs for a size on a drive of a larger kind.
std::string DefaultSwitches(int sizeType, int driveType) {
  // A size in a drive of its own type falls through to plain "/U"; size type 3 in a type 4 drive
  // gets the sector and track switches as well.
  if (sizeType == 3 && driveType >= 4) return "/N:9/T:80/U";
  if (sizeType == 1 && driveType == 2) return "/4/U";
  if (sizeType == 4 && driveType == 5) return "/F:1.44/U";
  return "/U";
}

}  // namespace

std::vector<FormatSize> FormatSizes(const FloppyPair& types) {
  std::vector<FormatSize> sizes;
  for (const SizeRule& rule : kSizes) {
    FormatSize size{FloppyTypeName(rule.type), rule.setting};
    for (const auto& [letter, type] : {std::pair{'A', types.a}, std::pair{'B', types.b}}) {
      if (type < rule.lowest || type > rule.highest) continue;
      // The drive is always one that can take the size, never one by its place in a list.
      if (size.target == 0) size.target = letter;
      // Overwritten when B qualifies too, unlike target. With A of type 4 and B of type 3, the
      // 720K entry has target A, drive B and the command "FORMAT B:/U".
      size.drive = letter;
      size.command = std::string("FORMAT ") + letter + ":" + DefaultSwitches(rule.type, type);
    }
    // A size that neither drive can take is left out. Type 0 lies below every range, so two absent
    // drives give an empty list.
    if (size.drive != 0) sizes.push_back(size);
  }
  return sizes;
}

std::string SavedFormatCommand(std::string saved, char target) {
  // Only the first "%D" is replaced: "FORMAT %D/U" for A becomes "FORMAT A:/U". A text without it
  // comes back unchanged.
  const size_t at = saved.find("%D");
  if (at != std::string::npos) saved.replace(at, 2, std::string(1, target) + ":");
  return saved;
}

std::string SelectFloppy() {
  const FloppyPair types = FloppyDriveTypes();
  if (types.b <= 0) return "A:";
  const std::vector<std::string> items{"[ Select floppy drive ]", "A: " + FloppyTypeName(types.a),
                                       "B: " + FloppyTypeName(types.b)};
  int current = 1;
  std::string key;
  const int choice = PickList(items, 2, current, key);
  return choice > 0 ? items[static_cast<size_t>(choice)].substr(0, 2) : "";
}

void FormatDisk() {
  const std::vector<FormatSize> sizes = FormatSizes(FloppyDriveTypes());
  if (sizes.empty()) {
    MessageBox("No diskette drive to format", 2);
    GetKey(0);
    RestoreScreen(1);
    return;
  }
  std::vector<std::string> items{" Select disk to format "};
  for (const FormatSize& size : sizes) items.push_back(size.name);
  int current = 1;
  for (;;) {
    std::string key;
    const int choice = PickList(items, static_cast<int>(sizes.size()), current, key);
    if (choice <= 0) return;
    // Choices count from 1 because the title is item 0, while sizes count from 0.
    const FormatSize& size = sizes[static_cast<size_t>(choice - 1)];
    const std::string saved = ConfigGet(size.setting, "General");
    std::string command = saved.empty() ? size.command : SavedFormatCommand(saved, size.target);
    command = InputBox("Confirm format command (F10:Save)", command, 70, key, "", "");
    // F10 stores the text as edited and goes back to the size list without running it.
    if (key == "F10") {
      ConfigSet("General", size.setting, command);
      continue;
    }
    if (key == "ESC" || command.empty()) return;
    // The last question is asked when the setting's number is 0; then any answer but Y, in either
    // case, ends the command.
    if (ConfigNumber(ConfigGet("Confirm Mode", "Copy Options")) == 0) {
      MessageBox("Last chance, proceed with format? (Y/N)", 2);
      const std::string answer = UpperCase(GetKey(0).typed);
      RestoreScreen(1);
      if (answer != "Y") return;
    }
    RunCommands({command});
    return;
  }
}
