/*
 * Turns one command template into a batch file with lines for each tagged entry of a pane.
 * BatchForTagged asks for the template and the file name and keeps both in the loop state as the
 * next defaults. MakeBatch builds the whole text in memory before it writes, so a cancelled answer
 * or a refused line leaves no half-made batch behind. A successful direct run leaves the program
 * inside RunCommands.
 */
#include "fm/main/make_batch.h"

#include <optional>
#include <vector>

#include "common/dos_services.h"
#include "common/line_edit.h"
#include "common/names.h"
#include "common/text_helpers.h"
#include "common/windows.h"
#include "fm/fileops/error_box.h"
#include "fm/main/commands.h"
#include "fm/main/expand_command.h"
#include "fm/main/loop_helpers.h"
#include "fm/main/relaunch.h"
#include "fm/screen/command_help.h"

void MakeBatch(int pane, std::string_view command, std::string batchName) {
  if (batchName.empty()) batchName = kDirectBatchName;
  // "JOB" becomes "JOB.BAT", while "JOB.TXT" stays as typed.
  if (LastComponent(batchName).find('.') == std::string::npos) batchName += ".BAT";
  const Pane& p = gPanes.pane[pane];
  const std::string other = gPanes.pane[1 - pane].directory;
  std::string text;
  for (int at = 1; at <= p.count; ++at) {
    const std::optional<FileEntry> entry = EntryAt(pane, at);
    if (!entry || !(entry->attributes & kEntryTagged)) continue;
    std::string file = Unpad83(entry->name);
    // Entries of a global list carry their own directory. It is joined without a separator, so it
    // has to end in one.
    if (p.source == kGlobalSource) file = TrimRight(entry->directory) + file;
    const std::vector<std::string> lines = ExpandCommands(command, {file}, other);
    if (lines.empty()) return;  // an answer was cancelled: no batch file, nothing runs
    for (const std::string& line : lines) {
      if (!CanWriteIntoBatch(line)) {
        ErrorBox("MAIN", "MakeBatch", "A command for " + file + " holds a line break; " + batchName + " is not written",
                 13, "");
        return;
      }
      text += line + "\r\n";
    }
  }
  if (const int error = WriteWholeFile(batchName, text)) {
    ErrorBox("MAIN", "MakeBatch", "Cannot create batch file " + batchName + ", nothing is run", error, "");
    return;
  }
  // "NXBATCH" typed without its extension also matches here, since ".BAT" was added above.
  if (batchName == kDirectBatchName) RunCommands({std::string(kDirectBatchName)});
}

void BatchForTagged(LoopState& loop, const std::string&) {
  Pane& pane = CurrentPane();
  if (pane.taggedCount <= 0) {
    ShowPaneMessage("The batch command works on tagged files: none are tagged", gPanes.current);
    return;
  }
  SaveScreen(4);
  const std::optional<FileEntry> entry = EntryUnderCursor();
  ShowParameterHelp(entry && !IsDirectoryEntry(*entry) ? UpperName(*entry) : "", pane.directory,
                    OtherPane().directory);
  std::string key;
  const std::string command =
      InputBox("Enter batch command for tagged files", loop.batchCommand, 200, key, loop.batchCommand, "");
  if (!command.empty()) {
    // Kept before the name is asked for, so leaving the second box does not lose the command.
    loop.batchCommand = command;
    const std::string name = InputBox("Enter batch filename ( Press ENTER to run directly )", loop.batchFileName,
                                      200, key, loop.batchFileName, "");
    // An empty name is a valid answer, so the key decides, not the text.
    if (key == "ENTER") {
      loop.batchFileName = name;
      RestoreScreen(4);
      MakeBatch(gPanes.current, command, name);
      // Reached only when nothing was run; the next cycle then reads the directory afresh.
      pane.reread = true;
    }
  }
  RestoreScreen(4);
  RedrawBoth(loop);
}
