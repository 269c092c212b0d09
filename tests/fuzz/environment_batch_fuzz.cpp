// Hostile environment strings, and a hostile answer typed for one entry of the
// environment editor: every line of the "SET" batch file it writes, read and run by
// the command interpreter as it runs a batch file, must set exactly the one variable to
// exactly the entry's text (never a pipe, a redirection, a variable expanded or a line
// of its own), entries the user did not change are never written, and an answer that
// no batch line can hold is refused and changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fm/config/environment_editor.h"
#include "host/shell/commands.h"
#include "host/shell/interpreter.h"
#include "host/shell/line.h"

namespace {

[[noreturn]] void Fault() { std::abort(); }

// Runs the batch text through the interpreter's reading of each line; the session's
// environment afterwards.
shell::Session RunSetLines(const std::string& batch, const shell::Session& before) {
  shell::Session session = before;
  session.echo = false;
  shell::BatchFrame frame;
  frame.params = {"NX4TMP"};
  size_t position = 0;
  for (std::string line; shell::NextBatchLine(batch, position, line);) {
    // Before anything runs: one SET command, nothing expanded, no pipe or redirection.
    bool expandedVariable = false;
    const std::string expanded =
        shell::ExpandPercents(line, frame.params, [&](std::string_view) -> std::optional<std::string> {
          expandedVariable = true;
          return std::string("VALUE");
        });
    if (expandedVariable) Fault();
    const auto segments = shell::SplitPipeline(expanded);
    if (!segments || segments->size() != 1 || !(*segments)[0].redirects.empty()) Fault();
    if (shell::SplitCommand((*segments)[0].text, shell::InternalNames()).word != "SET") Fault();
    shell::RunLine(session, line, &frame);
  }
  return session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Byte 0 picks the entry to edit; the rest is environment strings, one a line, and
  // the last line the answer.
  std::vector<std::string> lines{""};
  for (size_t i = 1; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n') {
      lines.emplace_back();
    } else if (c != '\0') {
      lines.back() += c;
    }
  }
  const std::string answer = lines.back();
  lines.pop_back();
  std::vector<std::string> environment;
  shell::Session before;
  for (const std::string& s : lines) {
    const size_t eq = s.find('=');
    if (eq == std::string::npos || eq == 0 || s.find_first_of(" \t") < eq) continue;
    // One string per name, as an environment holds them.
    const std::string upper = shell::UpperAscii(s.substr(0, eq));
    bool seen = false;
    for (const auto& [name, value] : before.environment) seen = seen || shell::UpperAscii(name) == upper;
    if (seen || eq + 1 == s.size()) continue;
    environment.push_back(s);
    before.environment.emplace_back(s.substr(0, eq), s.substr(eq + 1));
  }
  std::vector<EnvironmentEntry> entries = EnvironmentList(environment);
  EnvironmentEntry& entry = entries[data[0] % entries.size()];
  const EnvironmentEntry old = entry;
  std::string problem;
  const EnvironmentAnswer outcome = ApplyEnvironmentAnswer(entry, answer, problem);
  if (outcome != EnvironmentAnswer::kChanged && (entry.text != old.text)) Fault();
  if (outcome == EnvironmentAnswer::kRefused && problem.empty()) Fault();

  const std::optional<std::string> batch = EnvironmentBatchText(entries, problem);
  if (!batch) {
    // Only an unchanged PATH piece that no batch line can hold stops the save.
    if (entry.kind != EnvironmentEntry::Kind::kPathPiece || problem.empty()) Fault();
    return 0;
  }
  if (outcome != EnvironmentAnswer::kChanged && !batch->empty()) Fault();
  const shell::Session after = RunSetLines(*batch, before);

  // What the interpreter holds now is what the list says, every variable and piece.
  std::string path;
  bool first = true;
  for (const EnvironmentEntry& e : entries) {
    if (e.kind == EnvironmentEntry::Kind::kPathPiece) {
      path += (first ? "" : ";") + e.text;
      first = false;
    } else if (e.kind == EnvironmentEntry::Kind::kVariable) {
      const size_t eq = e.text.find('=');
      if (shell::GetEnv(after, e.text.substr(0, eq)) != e.text.substr(eq + 1)) Fault();
    }
  }
  if (!first && shell::GetEnv(after, "PATH") != path) Fault();
  return 0;
}
