// A hostile long name inserted into command templates and written into NX.BAT: the
// command interpreter, reading the batch file as it does, must run exactly the one
// command of the template with the name intact as its words (or, for a name no batch
// file can hold, the short name that stands for the same file): never a second
// command, a redirection, a label, a variable expanded, or a line of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fm/main/expand_command.h"
#include "fm/main/relaunch.h"
#include "host/shell/commands.h"
#include "host/shell/line.h"

namespace {

constexpr std::string_view kMark = "\x01";  // stands for the name while the template is split

std::string AsIs(std::string_view command) { return std::string(command); }

// The words the interpreter should see: the template's own words, each "%W" in them
// the name (as the template's quotes group it) and the other parameters their values.
std::vector<std::vector<std::string>> Expected(std::string_view templateText, const TemplateValues& v,
                                               const std::string& name) {
  std::string text(templateText);
  const std::pair<std::string_view, std::string> values[] = {{"%W", std::string(kMark)}, {"%w", std::string(kMark)}, {"%F", v.file},
                                                             {"%P", v.path}, {"%O", v.other}};
  for (const auto& [parameter, value] : values) {
    for (size_t at; (at = text.find(parameter)) != std::string::npos;) text.replace(at, 2, value);
  }
  std::vector<std::vector<std::string>> commands;
  size_t start = 0;
  bool quoted = false;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] == '"') quoted = !quoted;
    if (i == text.size() || (text[i] == ';' && !quoted)) {
      std::vector<std::string> words = shell::SplitArguments(text.substr(start, i - start));
      for (std::string& w : words) {
        for (size_t at; (at = w.find(kMark)) != std::string::npos;) w.replace(at, kMark.size(), name);
      }
      commands.push_back(words);
      start = i + 1;
    }
  }
  return commands;
}

// The commands of NX.BAT as the interpreter reads and splits them; nullopt when a line
// would do anything but start one program with its words.
std::optional<std::vector<std::vector<std::string>>> AsRun(const std::string& batch) {
  std::vector<std::string> lines;
  size_t position = 0;
  for (std::string line; shell::NextBatchLine(batch, position, line);) lines.push_back(line);
  if (lines.size() < 5 || lines[0] != "@ECHO OFF" || lines[1] != ":LOOP" || lines.back() != "GOTO LOOP") return std::nullopt;
  std::vector<std::vector<std::string>> commands;
  const std::vector<std::string> params{"NX"};
  for (size_t i = 3; i + 1 < lines.size(); ++i) {
    std::string text = shell::TrimLeft(lines[i]);
    if (text.empty() || text[0] == ':' || text[0] == '@') return std::nullopt;
    bool expandedVariable = false;
    std::string expanded = shell::ExpandPercents(text, params, [&](std::string_view) -> std::optional<std::string> {
      expandedVariable = true;
      return std::string("VALUE");
    });
    if (expandedVariable) return std::nullopt;
    auto segments = shell::SplitPipeline(expanded);
    if (!segments || segments->size() != 1 || !(*segments)[0].redirects.empty()) return std::nullopt;
    shell::CommandParts parts = shell::SplitCommand((*segments)[0].text, shell::InternalNames());
    std::vector<std::string> words{parts.word};
    for (std::string& w : shell::SplitArguments(parts.tail)) words.push_back(std::move(w));
    commands.push_back(words);
  }
  return commands;
}

void Check(std::string_view templateText, const TemplateValues& v, const std::string& intact) {
  const std::string expanded = ExpandWithValues(templateText, v);
  const std::optional<std::string> batch = RelaunchBatchText("C:\\NX4", expanded, AsIs);
  if (!batch) std::abort();  // the name went in as something a batch file can hold
  if (AsRun(*batch) != Expected(templateText, v, intact)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static constexpr const char* kTemplates[] = {
      "PROG %W",           "PROG \"%W\"",         "PROG %P%W",       "PROG x%Wy",         "PROG \"%W\"%W",
      "PROG %W\"%W\"",     "PROG %W%W",           "PROG \"a b\"%W",  "PROG %W \"%W\" %F", "PROG %W;PROG %W",
      "PROG \"%W;\" %W",   "PROG %O%W \"%P%W\"",  "PROG \"x\"\"%W\"", "PROG %w",           "PROG \"\"%W\"\"",
  };
  const char* templateText = kTemplates[data[0] % std::size(kTemplates)];
  // A host name holds any byte but NUL and "/"; the mark is kept out of it.
  std::string name;
  for (size_t i = 1; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c != '\0' && c != '/' && c != kMark[0]) name += c;
  }
  if (name.empty()) return 0;
  TemplateValues v;
  v.file = "NAME~1.TXT";
  v.base = "NAME~1";
  v.ext = "TXT";
  v.drive = "C:";
  v.path = "\\DIR\\";
  v.other = "D:\\";
  v.fullPath = "C:\\DIR\\NAME~1.TXT";
  v.home = "C:\\NX4\\";
  v.longName = name;
  Check(templateText, v, CanWriteIntoBatch(name) ? name : v.file);

  // ENTER on a program: its name is the command, never read as a template. (A name
  // that begins with an internal command's name and a "." is that command, as on DOS.)
  const std::string upper = shell::UpperAscii(name);
  for (std::string_view internal : shell::InternalNames()) {
    if (upper.size() > internal.size() && upper.compare(0, internal.size(), internal) == 0 &&
        std::string_view("./\\:").find(upper[internal.size()]) != std::string_view::npos) {
      return 0;
    }
  }
  if (CanWriteIntoBatch(name) && name.find_first_not_of(" \t") != std::string::npos) {
    const std::string command = CommandLiteral(name, false) + " ARG";
    const std::string expanded = ExpandWithValues(command, v);
    const std::optional<std::string> batch = RelaunchBatchText("C:\\NX4", expanded, AsIs);
    if (!batch) std::abort();
    auto run = AsRun(*batch);
    if (!run || run->size() != 1 || (*run)[0] != std::vector<std::string>{name, "ARG"}) std::abort();
  }
  return 0;
}
