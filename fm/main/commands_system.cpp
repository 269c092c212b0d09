// System: backing up the configuration, a drive's volume label, securing a directory,
// quitting, and what every command not built yet says.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/config.h"
#include "common/dos_services.h"
#include "common/line_edit.h"
#include "common/names.h"
#include "common/pick_list.h"
#include "common/windows.h"
#include "fm/fileops/error_box.h"
#include "fm/main/commands.h"
#include "fm/main/dispatch.h"
#include "fm/main/loop_helpers.h"
#include "fm/screen/pane_display.h"
#include "fm/sysinfo/volume_label.h"
#include "fm/sysinfo/write_label.h"

void BackUpConfiguration(LoopState& loop, const std::string&) {
  MessageBox("Backing up configuration files...", 2);
  const std::string home = HomeDir();
  // Failures are collected so that both copies are tried and the message box is taken down before
  // an error box appears.
  std::vector<std::pair<std::string, int>> failures;
  for (const auto& [from, to] : {std::pair{"\\NX4.CFG", "\\NX4.CF$"}, std::pair{"\\NX4.MNU", "\\NX4.MN$"}}) {
    if (const int error = CopyFileRaw(home + from, home + to)) failures.emplace_back(home + from, error);
  }
  RestoreScreen(1);
  // A backup that did not happen is said so: the user relies on it before a change.
  for (const auto& [file, error] : failures) ErrorBox("MAIN", "Main", "Error backing up " + file, error, "");
  // A pane showing the home directory is read again, as the copies may have added files to it.
  for (Pane& pane : gPanes.pane) {
    if (pane.directory == home) pane.reread = true;
  }
  RedrawBoth(loop);
}

void EditVolumeLabel(LoopState& loop, const std::string&) {
  const std::string drive = DriveOf(CurrentPane().directory).substr(0, 1);
  std::string key;
  const std::string label = InputBox("Enter volume label for drive " + drive + ":", LabelText(drive + ":"), 11,
                                     key, "", "");
  // ESC alone skips the writing; an emptied answer is still passed to WriteLabel.
  if (key != "ESC") {
    if (const int error = WriteLabel(drive, label)) {
      ErrorBox("MAIN", "Main", "Error setting volume label for drive " + drive + ":", error, "");
    }
  }
  // The drive line is made again in each case, also after ESC or an error.
  MakeDriveLine(gPanes.current, drive + ":");
  RedrawBoth(loop);
}

void SecureDirectory(LoopState& loop, const std::string&) {
  const std::string directory = CurrentPane().directory;
  std::string value = ConfigGet(directory, "Secure Paths");
  const std::vector<std::string> items{"", "Do not secure this directory",
                                       "Secure this directory but not it's sub-directories",
                                       "Secure this directory and all it's sub-directories"};
  // The list opens on the row of the stored setting; a value other than "YES" and "YES/S", such as
  // "NO" or nothing, opens on row 1.
  int current = value == "YES" ? 2 : value == "YES/S" ? 3 : 1;
  std::string key;
  const int choice = PickList(items, 3, current, key);
  // A directory under a secured parent needs an explicit "NO" to be exempt: for C:\DATA\OPEN the
  // parent asked about is C:\DATA. Without a secured parent the value is emptied. If the list is
  // left without a choice, none of the branches applies and the old value is written back.
  if (choice == 1) {
    const size_t slash = directory.rfind('\\');
    value = slash != std::string::npos && IsSecured(directory.substr(0, slash)) ? "NO" : "";
  } else if (choice == 2) {
    value = "YES";
  } else if (choice == 3) {
    value = "YES/S";
  }
  // Mind the order of arguments: ConfigSet takes the section first and then the key, ConfigGet the
  // key first and then the section.
  ConfigSet("Secure Paths", directory, value);
  RedrawBoth(loop);
}

void Quit(LoopState& loop, const std::string&) { loop.quit = true; }

// The text is built from the title in the key's dispatch row; a key without a row gets "This
// command is not available yet".
std::string NotAvailableText(std::string_view key) {
  const DispatchRow* row = RowOfKey(key);
  return std::string(row ? row->title : "This command") + " is not available yet";
}

void CommandNotAvailable(LoopState&, const std::string& key) {
  // As long as the text needs to be read; a key pressed meanwhile is the next command.
  ShowPaneMessage(NotAvailableText(key), gPanes.current);
}
