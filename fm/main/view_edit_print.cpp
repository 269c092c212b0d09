/*
 * Turns a key name such as "E", "ALT+P" or "CTRL+E" into command lines and hands them to
 * RunCommands. ViewEditPrint rewrites its copy of the key step by step, so that the cursor file,
 * the tagged files and an archive member each end in one of the two run branches at its bottom.
 * The template comes from "General", may be changed in a prompt on the way, and is filled with the
 * file names by Launch. Questions and messages have to come before Launch, which does not return
 * once a command runs.
 */
#include "fm/main/view_edit_print.h"

#include <optional>

#include "common/config.h"
#include "common/line_edit.h"
#include "common/names.h"
#include "common/pick_list.h"
#include "common/text_helpers.h"
#include "common/windows.h"
#include "fm/archive/archive_commands.h"
#include "fm/config/sound_events.h"
#include "fm/main/commands.h"
#include "fm/main/expand_command.h"
#include "fm/main/loop_helpers.h"
#include "fm/main/relaunch.h"
#include "fm/screen/command_help.h"

namespace {

// At most this many files go to the editor at once.
constexpr int kMostFilesAtOnce = 9;

// The name a template gets for an entry: "NAME.EXT" as the pane stores it (lower case),
// with its own directory in a global list.
std::string TemplateNameOf(const FileEntry& entry) {
  const std::string name = Unpad83(entry.name);
  // Entries of a global list may lie in different directories, so the bare name would not do. The
  // two are joined without a separator: the stored directory has to end in a backslash.
  if (CurrentPane().source == kGlobalSource) return TrimRight(entry.directory) + name;
  return name;
}

// The tagged files of the current pane, the first nine at most (with a message when
// there are more).
std::vector<std::string> TaggedFiles() {
  std::vector<std::string> files;
  const Pane& pane = CurrentPane();
  for (int at = 1; at <= pane.count; ++at) {
    const std::optional<FileEntry> entry = EntryAt(gPanes.current, at);
    // Tagged directories are passed over, so the result can be empty although entries are tagged.
    if (!entry || !(entry->attributes & kEntryTagged) || IsDirectoryEntry(*entry)) continue;
    // Tested before the file is added: nine files pass without a message, and the tenth brings it
    // up. The first nine are still returned and edited.
    if (static_cast<int>(files.size()) == kMostFilesAtOnce) {
      MessageBox("Cannot edit more than 9 files at once!", 2);
      WaitKey();
      RestoreScreen(1);
      break;
    }
    files.push_back(TemplateNameOf(*entry));
  }
  return files;
}

}  // namespace

LaunchKind LaunchKindOf(std::string_view key) {
  // Only the last letter counts: "ALT+E" and "CTRL+ALT+E" both give Editor. "FROMARC+V", an empty
  // key and every other letter give Viewer.
  const char last = key.empty() ? 'V' : key.back();
  return last == 'E' ? LaunchKind::Editor : last == 'P' ? LaunchKind::Printer : LaunchKind::Viewer;
}

std::string_view LaunchSetting(LaunchKind kind) {
  return kind == LaunchKind::Editor ? "editor" : kind == LaunchKind::Printer ? "printer" : "viewer";
}

void Launch(LaunchKind kind, std::string_view templateText, const std::vector<std::string>& files,
            const std::vector<std::string>& afterwards, const std::vector<std::string>& beforehand) {
  std::vector<std::string> commands = ExpandCommands(templateText, files, OtherPane().directory);
  // Leaving here drops `beforehand` too, so a cancelled answer extracts nothing from an archive.
  if (commands.empty()) return;  // an answer was cancelled
  // The added commands join only after the expansion, so a "%" in them is not read as a template
  // parameter here.
  commands.insert(commands.begin(), beforehand.begin(), beforehand.end());
  commands.insert(commands.end(), afterwards.begin(), afterwards.end());
  RunCommands(commands, kind == LaunchKind::Printer ? AfterRun::AsConfigured : AfterRun::NoPause);
}

void ViewEditPrint(LoopState& loop, const std::string& pressed) {
  std::string key = pressed;
  const LaunchKind kind = LaunchKindOf(key);
  PlaySound(kind == LaunchKind::Editor ? kSoundOnEdit : kind == LaunchKind::Printer ? kSoundOnPrint : kSoundOnView);
  const std::optional<FileEntry> entry = EntryUnderCursor();
  // An empty `file` stands for "no file under the cursor", whether the pane is empty or the cursor
  // is on a directory.
  std::string file = entry && !IsDirectoryEntry(*entry) ? Unpad83(entry->name) : "";
  const Pane& pane = CurrentPane();
  const bool multiple = ConfigNumber(ConfigGet("Multiple editing", "General")) == 1;
  // With multiple editing off, CTRL+E acts as plain E on the cursor file. This has to precede the
  // next test, which lets CTRL keys through without a file.
  if (key == "CTRL+E" && !multiple) key = "E";
  if (!key.starts_with("CTRL+") && file.empty()) {
    if (pane.taggedCount > 0 && multiple) {
      key = "CTRL+E";
    } else {
      ShowPaneMessage(std::string(kind == LaunchKind::Editor    ? "Only a file can be edited"
                                  : kind == LaunchKind::Printer ? "Only a file can be printed"
                                                                : "Only a file can be viewed"),
                      gPanes.current);
      return;
    }
  }
  // Asked only with a file under the cursor; without one the key has already become "CTRL+E".
  // Choice 1 leaves the key as "E", and items[0] is a filler because the choices count from 1.
  if (key == "E" && multiple && pane.taggedCount > 0) {
    const std::vector<std::string> items{"", "Edit " + file,
                                         "Edit " + std::to_string(pane.taggedCount) + " tagged files"};
    int current = 1;
    std::string pickKey;
    const int choice = PickList(items, 2, current, pickKey);
    RedrawBoth(loop);
    if (choice == 0) return;
    if (choice == 2) key = "CTRL+E";
  }
  const std::string setting(LaunchSetting(kind));
  std::string templateText = ConfigGet(setting, "General");
  // Only the ALT forms have five characters ("ALT+E"), so they always open the prompt; other keys
  // do so while no template is set. An ALT key then matches neither run branch below and ends with
  // the redraw.
  if (templateText.empty() || key.size() == 5) {
    std::string inputKey;
    ShowParameterHelp(file, pane.directory, OtherPane().directory);
    const std::string answer = InputBox("Enter " + setting + " command", templateText, 250, inputKey, "", "");
    RedrawBoth(loop);
    // ESC keeps the old template, while an empty answer given with another key is stored. If the
    // write fails, the new text still serves this run.
    if (inputKey != "ESC") {
      templateText = answer;
      if (ConfigSet("General", setting, answer) != 0) ShowPaneMessage("Error writing to config file!", gPanes.current);
    }
  }
  // Changed to "E" only now: done earlier, it would have brought up the question about tagged
  // files.
  if (key == "CTRL+ALT+E") {
    key = "E";
    file.clear();
  }
  if (key.size() == 1 || key == "FROMARC+V") {
    // A non-empty `file` means that `entry` holds a value, so it can be dereferenced. The prompts
    // above showed the bare name.
    if (!file.empty() && pane.source == kGlobalSource) file = TemplateNameOf(*entry);
    if (templateText.empty()) {
      ShowPaneMessage("No " + setting + " command is set (ALT+" + pressed.substr(pressed.size() - 1) + ")",
                      gPanes.current);
      return;
    }
    if (key == "FROMARC+V") {
      // The member is extracted into a directory of its own first, shown, and removed
      // with that directory afterwards, also when the viewer fails.
      const ArchiveRun run = ExtractMembers(key, gPanes.current);
      RedrawBoth(loop);
      if (run.lines.empty()) return;
      // The directory goes once it is no longer the current one.
      std::vector<std::string> afterwards{"DEL " + CommandLiteral(run.viewFile, false)};
      afterwards.insert(afterwards.end(), run.back.begin(), run.back.end());
      afterwards.push_back("RD " + CommandLiteral(run.viewDirectory, false));
      Launch(kind, templateText, {run.viewFile}, afterwards, run.lines);
      return;
    }
    Launch(kind, templateText, file.empty() ? std::vector<std::string>{} : std::vector{file});
  } else if (key == "CTRL+E") {
    const std::vector<std::string> files = TaggedFiles();
    if (files.empty()) {
      ShowPaneMessage("No tagged files to edit", gPanes.current);
      return;
    }
    if (templateText.empty()) return;
    Launch(kind, templateText, files);
  }
  RedrawBoth(loop);
}
