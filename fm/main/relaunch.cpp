#include "fm/main/relaunch.h"

#include <cstdlib>
#include <vector>

#include "common/dos_services.h"
#include "common/names.h"
#include "fm/main/expand_command.h"
#include "fm/main/leave.h"

namespace {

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
  std::string word(blank != std::string_view::npos ? command.substr(0, blank)
                                                   : command.substr(0, command.find('.')));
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

int WriteRelaunchBatch(std::string_view commands) {
  const std::string home = HomeDir();
  std::string text = "@ECHO OFF\r\n:LOOP\r\n";
  if (commands.empty()) {
    text += home + "\\NX4MAIN RUN %1 %2\r\n";
  } else {
    text += home + "\\NX4MAIN SET %1 %2\r\n";
    for (const std::string& command : SplitCommands(commands)) {
      text += (command.empty() ? command : BatchCallPrefix(command)) + "\r\n";
    }
    text += "GOTO LOOP\r\n";
  }
  return WriteWholeFile(home + "\\NX.BAT", text);
}

void RunOutside(std::string_view command, std::string_view entryName, std::string_view otherDir) {
  std::string expanded = ExpandCommand(command, entryName, otherDir);
  size_t first = expanded.find_first_not_of(' ');
  if (first == std::string::npos) return;
  BeforeRelaunch(expanded);
  WriteRelaunchBatch(expanded);
  LeaveProgram();
}
