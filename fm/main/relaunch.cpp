#include "fm/main/relaunch.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "common/config.h"
#include "common/dos_services.h"
#include "common/names.h"
#include "fm/config/sound_events.h"
#include "fm/fileops/error_box.h"
#include "fm/main/expand_command.h"
#include "fm/main/leave.h"

namespace {

// DOS's "Invalid data": a command that no line of a batch file can hold.
constexpr int kErrInvalidData = 13;

// A template's words before its first parameter, upper case ("NXVIEW" of "NXVIEW %F").
std::string FixedWords(std::string_view text) {
  std::string words(text.substr(0, text.find('%')));
  while (!words.empty() && words.back() == ' ') words.pop_back();
  const size_t start = words.find_first_not_of(' ');
  return start == std::string::npos ? "" : UpperCase(words.substr(start));
}

// The configured viewer or editor among the commands, however it was started (an
// association, a command typed, a menu item): a command that begins with the words of
// its template has shown all there is when it ends.
bool RunsViewerOrEditor(const std::vector<std::string>& commands) {
  std::vector<std::string> starts;
  for (const char* key : {"viewer", "editor"}) {
    const std::string words = FixedWords(ConfigGet(key, "General"));
    if (!words.empty()) starts.push_back(words);
  }
  return std::any_of(commands.begin(), commands.end(), [&starts](const std::string& command) {
    const std::string upper = FixedWords(command + "%");
    return std::any_of(starts.begin(), starts.end(), [&upper](const std::string& start) {
      return upper == start || upper.starts_with(start + " ");
    });
  });
}

}  // namespace

std::string BatchCallPrefix(std::string_view command) {
  size_t blank = command.find(' ');
  // The command word as the interpreter reads it: quotes removed, "%%" a plain "%".
  std::string word;
  // Without a blank the word ends at the extension's "." of the last path component:
  // a "." in a directory name ("C:\NX4.DIR\NX4TMP.BAT") is part of the word.
  std::string_view written = command.substr(0, blank);
  if (blank == std::string_view::npos) {
    const size_t nameStart = command.find_last_of("\\/:") + 1;  // 0 when there is none
    written = command.substr(0, command.find('.', nameStart));
  }
  for (size_t i = 0; i < written.size(); ++i) {
    if (written[i] == '"') continue;
    word += written[i];
    if (written[i] == '%' && i + 1 < written.size() && written[i + 1] == '%') ++i;
  }
  const std::string call = "CALL " + std::string(command);
  const char* pathValue = std::getenv("PATH");
  std::string path = pathValue ? pathValue : "";
  while (!path.empty()) {
    std::string dir = SplitToken(path, ";");
    if (dir.empty()) continue;
    if (dir.back() != '\\') dir += '\\';
    if (FileExists(dir + word + ".BAT")) return call;
  }
  if (!word.empty() && FileExists(word + ".BAT")) return call;
  size_t bat = UpperCase(command).find(".BAT");
  if (bat != std::string::npos && blank != std::string_view::npos && bat < blank) return call;
  return std::string(command);
}

std::optional<std::string> RelaunchBatchLinesText(std::string_view home, const std::vector<std::string>& commands,
                                                  std::string (*prefix)(std::string_view)) {
  if (commands.empty()) {
    std::string idle(kIdleBatchForm);
    return idle.replace(idle.find("%H"), 2, home);
  }
  std::string text = "@ECHO OFF\r\n:LOOP\r\n";
  for (const std::string& command : commands) {
    if (!CanWriteIntoBatch(command)) return std::nullopt;
  }
  text += std::string(home) + "\\NX4MAIN SET %1 %2\r\n";
  for (const std::string& command : commands) {
    text += (command.empty() ? command : prefix(command)) + "\r\n";
  }
  return text + "GOTO LOOP\r\n";
}

std::optional<std::string> RelaunchBatchText(std::string_view home, std::string_view commands,
                                             std::string (*prefix)(std::string_view)) {
  return RelaunchBatchLinesText(home, commands.empty() ? std::vector<std::string>{} : SplitCommands(commands),
                                prefix);
}

namespace {

// Writes the batch file, or leaves it where it holds exactly the text already (the idle
// form at every start and exit): emptied and written anew, the file would go out to the
// disk at its close. It is opened for writing all the same, so that a file that cannot be
// written (read-only, held by another program) fails as the write would; one that shows
// attributes other than archive is written, which clears them as before.
int WriteBatchFile(const std::string& path, const std::string& text) {
  const OpenResult file = OpenFile(path, kAccessReadWrite, kShareCompat);
  if (file.handle) {
    std::string held(text.size() + 1, '\0');
    int shortRead = 0;
    held.resize(static_cast<size_t>(std::max(0, ReadBlock(file.handle, held, shortRead))));
    const bool same = shortRead == -1 && held == text && GetAttributes(path) == kAttrArchive;
    const int closeError = CloseFile(file.handle);
    if (same) return closeError;
  }
  return WriteWholeFile(path, text);
}

}  // namespace

int WriteRelaunchBatchLines(const std::vector<std::string>& commands) {
  const std::string home = HomeDir();
  std::optional<std::string> text = RelaunchBatchLinesText(home, commands, BatchCallPrefix);
  if (!text) return kErrInvalidData;
  return WriteBatchFile(home + "\\NX.BAT", *text);
}

int WriteRelaunchBatch(std::string_view commands) {
  return WriteRelaunchBatchLines(commands.empty() ? std::vector<std::string>{} : SplitCommands(commands));
}

void RunCommands(const std::vector<std::string>& commands, AfterRun after) {
  std::string joined;
  for (const std::string& command : commands) joined += (joined.empty() ? "" : ";") + command;
  if (joined.find_first_not_of("; ") == std::string::npos) return;
  if (const int error = WriteRelaunchBatchLines(commands)) {
    // Without the batch file the command cannot run, nor the program come back.
    ErrorBox("MAIN", "RunOutside",
             CanWriteIntoBatch(joined) ? "Cannot write " + HomeDir() + "\\NX.BAT, the command is not run"
                                       : "The command holds a line break or CTRL+Z and is not run",
             error, "");
    return;
  }
  const std::string mark = HomeDir() + "\\" + std::string(kNoPauseFile);
  if (after == AfterRun::NoPause || RunsViewerOrEditor(commands)) {
    WriteWholeFile(mark, "");
  } else {
    DeleteFile(mark);
  }
  BeforeRelaunch(joined);
  LeaveProgram();
}

void RunOutside(std::string_view command, std::string_view entryName, std::string_view otherDir, AfterRun after) {
  const std::vector<std::string> names =
      entryName.empty() ? std::vector<std::string>{} : std::vector{std::string(entryName)};
  RunCommands(ExpandCommands(command, names, otherDir), after);
}

bool TakeNoPauseMark() {
  const std::string mark = HomeDir() + "\\" + std::string(kNoPauseFile);
  if (!FileExists(mark)) return false;
  DeleteFile(mark);
  return true;
}

void Shutdown() {
  WriteRelaunchBatch("");
  const std::string home = HomeDir();
  for (std::string_view name : kTemporaryFiles) DeleteFile(home + "\\" + std::string(name));
  // A configuration write cut short by a crash leaves its temporary copy.
  ConfigRemoveTemporary();
  PlaySound(kSoundOnExit);
  LeaveProgram();
}
