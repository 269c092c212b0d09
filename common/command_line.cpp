#include "common/command_line.h"

namespace {
// The program's command line: set once at start, read by every part.
std::string& Stored() {
  static std::string text;
  return text;
}
}  // namespace

void SetCommandLine(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  Stored() = upper;
}

const std::string& CommandLine() { return Stored(); }

bool CommandWordPresent(std::string_view word) {
  std::string upper(word);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return Stored().find(upper) != std::string::npos;
}
