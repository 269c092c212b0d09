#include "fm/main/relaunch.h"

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

// The commands of a ";" list; a ";" between double quotes (a long file name) is part
// of its command.
std::vector<std::string> SplitCommands(std::string_view commands) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (char c : commands) {
    if (c == '"') quoted = !quoted;
    if (c == ';' && !quoted) {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  if (out.size() > 1 && out.back().empty()) out.pop_back();  // "A;" is one command
  return out;
}

}  // namespace

std::string BatchCallPrefix(std::string_view command) {
  size_t blank = command.find(' ');
  // The command word as the interpreter reads it: quotes removed, "%%" a plain "%".
  std::string word;
  std::string_view written = blank != std::string_view::npos ? command.substr(0, blank) : command.substr(0, command.find('.'));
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

std::optional<std::string> RelaunchBatchText(std::string_view home, std::string_view commands,
                                             std::string (*prefix)(std::string_view)) {
  std::string text = "@ECHO OFF\r\n:LOOP\r\n";
  if (commands.empty()) return text + std::string(home) + "\\NX4MAIN RUN %1 %2\r\n";
  if (!CanWriteIntoBatch(commands)) return std::nullopt;
  text += std::string(home) + "\\NX4MAIN SET %1 %2\r\n";
  for (const std::string& command : SplitCommands(commands)) {
    text += (command.empty() ? command : prefix(command)) + "\r\n";
  }
  return text + "GOTO LOOP\r\n";
}

int WriteRelaunchBatch(std::string_view commands) {
  const std::string home = HomeDir();
  std::optional<std::string> text = RelaunchBatchText(home, commands, BatchCallPrefix);
  if (!text) return kErrInvalidData;
  return WriteWholeFile(home + "\\NX.BAT", *text);
}

void RunOutside(std::string_view command, std::string_view entryName, std::string_view otherDir) {
  std::string expanded = ExpandCommand(command, entryName, otherDir);
  size_t first = expanded.find_first_not_of(' ');
  if (first == std::string::npos) return;
  if (const int error = WriteRelaunchBatch(expanded)) {
    // Without the batch file the command cannot run, nor the program come back.
    ErrorBox("MAIN", "RunOutside",
             CanWriteIntoBatch(expanded) ? "Cannot write " + HomeDir() + "\\NX.BAT, the command is not run"
                                         : "The command holds a line break or CTRL+Z and is not run",
             error, "");
    return;
  }
  BeforeRelaunch(expanded);
  LeaveProgram();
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
