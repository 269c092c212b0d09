// ALT+O: the files of the pane handed to an outside disk-catalogue program, named by
// "CAT Command" in [Archive]. Only its command lines and the list file "\NX4.TMP" are
// made here; the program runs through the relaunch loop like any other command.
#include <string>
#include <vector>

#include "common/config.h"
#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/line_edit.h"
#include "common/names.h"
#include "common/pick_list.h"
#include "common/text_helpers.h"
#include "common/windows.h"
#include "fm/fileops/file_commands.h"
#include "fm/main/commands.h"
#include "fm/main/expand_command.h"
#include "fm/main/loop_helpers.h"
#include "fm/main/relaunch.h"

namespace {

void ShowAndWait(std::string_view message) {
  MessageBox(message, 2);
  GetKey(-1);
  RestoreScreen(1);
}

// The item chosen from a list titled `title` of the first texts of `items`; 0 after ESC.
template <size_t N>
int Choose(std::string_view title, const std::pair<const char*, const char*> (&items)[N], int current) {
  std::vector<std::string> list = {std::string(title)};
  for (const auto& item : items) list.emplace_back(item.first);
  std::string key;
  return PickList(list, static_cast<int>(N), current, key, {.centred = true});
}

// The name offered for a new archive: the pane directory's last name, or the drive
// letter of a root.
std::string ArchiveNameOf(const std::string& directory) {
  const size_t slash = directory.rfind('\\');
  if (slash != std::string::npos && slash + 1 < directory.size()) return directory.substr(slash + 1);
  return directory.substr(0, 1);
}

}  // namespace

void CatalogueCommand(LoopState&, const std::string&) {
  const std::string command = TrimRight(ConfigGet("CAT Command", "Archive"));
  if (command.empty()) return ShowAndWait("CATalogue command not setup, check configuration ( ALT+C )");
  static constexpr std::pair<const char*, const char*> kOptions[] = {
      {"List files in catalogue", ""}, {"Copy files to catalogue", ""}, {"Compress files to catalogue", ""}};
  const int option = Choose("Catalogue Options", kOptions, 1);
  if (option == 0) return;
  std::string key;
  if (option == 1) {
    static constexpr std::pair<const char*, const char*> kKinds[] = {
        {"Search for filename", " L "},    {"Search for disk label", " L #"}, {"Search for file size", " L +"},
        {"Search for free space", " L -"}, {"Search notes", " L ="}};
    const int kind = Choose("Search for", kKinds, 1);
    if (kind == 0) return;
    const std::string typed = InputBox("Enter search parameter", "", 80, key, "", "");
    if (key == "ESC") return;
    static constexpr std::pair<const char*, const char*> kSorts[] = {
        {"Name", " /S=N"}, {"Extension", " /S=E"},  {"Size", " /S=S"},    {"Date", " /S=D"},
        {"Label", " /S=L"}, {"Free Space", " /S=F"}, {"Unsorted", " /S=U"}};
    const int sort = Choose("Sort by", kSorts, 7);
    if (sort == 0) return;
    // The typed text is text of the command line: never a template, never two commands.
    return RunCommands({command + kKinds[kind - 1].second + CommandLiteral(typed, false) + kSorts[sort - 1].second});
  }
  const int pane = gPanes.current;
  std::string archive;
  if (option == 3) {
    archive = InputBox("Enter filename for new archive?", ArchiveNameOf(CurrentPane().directory), 80, key, "", "");
    if (key == "ESC" || archive.empty()) return;
  }
  // As a key of one letter: the entry under the cursor, unless the tagged ones are chosen.
  const std::vector<int> positions = ChosenPositions("O", pane, option == 2 ? "Copy " : "Compress ");
  std::string list;
  for (int position : positions) {
    const std::optional<FileEntry> entry = EntryAt(pane, position);
    if (!entry || UpperName(*entry) == "<UP-DIR>") continue;
    list += EntryDirectory(pane, *entry) + UpperName(*entry) + (IsDirectoryEntry(*entry) ? "\\*.*" : "") + "\r\n";
  }
  if (list.empty()) return ShowAndWait("No files selected!");
  const std::string listFile = HomeDir() + "\\NX4.TMP";
  if (const int error = WriteWholeFile(listFile, list); error != 0) {
    return ShowAndWait(listFile + " cannot be written");
  }
  if (option == 2) return RunCommands({command + " C @" + CommandLiteral(listFile, false)});
  RunCommands({command + " A " + CommandLiteral(archive, false) + " @" + CommandLiteral(listFile, false)});
}
