#include "common/command_line.h"

#include "common/names.h"

namespace {
// The program's command line: set once at start, read by every part.
std::string& Stored() {
  static std::string text;
  return text;
}
}  // namespace

void SetCommandLine(std::string_view text) { Stored() = UpperCase(text); }

const std::string& CommandLine() { return Stored(); }

bool CommandWordPresent(std::string_view word) { return Stored().find(UpperCase(word)) != std::string::npos; }
