// The command interpreter's reading of a line on any text: "%" substitution, pipes and
// redirections, words, the parts of a FOR. A word put in quotes by QuoteArgument must
// come back as exactly that one word, and never as a pipe or a redirection.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/shell/line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> params{"X.BAT", "one", "%two%"};
  auto env = [](std::string_view name) -> std::optional<std::string> {
    if (name == "PATH") return std::string("C:\\BIN;%PATH%");
    return std::nullopt;
  };
  std::string expanded = shell::ExpandPercents(text, params, env);
  if (auto segments = shell::SplitPipeline(expanded)) {
    for (const auto& s : *segments) (void)shell::SplitArguments(s.text);
  }
  (void)shell::SplitBatchParameters(text);
  (void)shell::SplitCommand(text, {"CD", "ECHO", "DIR"});
  shell::ForLine forLine;
  if (shell::ParseForLine(text, forLine)) {
    if (forLine.variable.size() != 2 || forLine.variable[0] != '%' || forLine.command.empty()) std::abort();
    for (const auto& element : forLine.set) {
      if (element.empty() || element.find_first_of(" \t,;=") != std::string::npos) std::abort();
    }
  }

  std::string word(text.substr(0, text.find('\n')));
  std::string quoted = shell::QuoteArgument(word);
  auto back = shell::SplitArguments(quoted);
  if (back.size() != 1 || back[0] != word) std::abort();
  auto segments = shell::SplitPipeline("PROGRAM " + quoted);
  if (!segments || segments->size() != 1 || !(*segments)[0].redirects.empty()) std::abort();
  return 0;
}
