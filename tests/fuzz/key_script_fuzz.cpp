// Any text as a key script: it parses or is refused with a line number, never crashes,
// and every step it accepts is one a program can take.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/term/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<term::ScriptStep> steps;
  int bad = 0;
  std::string reason;
  bool ok = term::ParseKeyScript(text, steps, bad, reason);
  if (!ok && (bad <= 0 || reason.empty())) std::abort();
  for (const auto& s : steps) {
    if (s.kind == term::ScriptStep::Kind::Key && s.key.scan == 0) std::abort();
    if ((s.kind == term::ScriptStep::Kind::Click || s.kind == term::ScriptStep::Kind::Move) &&
        (s.column < 0 || s.column > 79 || s.row < 0 || s.row > 49))
      std::abort();
  }
  return 0;
}
