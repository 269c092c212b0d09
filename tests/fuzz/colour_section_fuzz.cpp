// The colour section comes from a file the user edits by hand: no text may crash the
// loader or leave the table with other names or another size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/colours.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ColourTable table = DefaultColourTable();
  const ColourTable defaults = table;
  ApplyColourSection(table, text, "COLOURS");
  if (table.entries.size() != defaults.entries.size()) std::abort();
  for (size_t i = 0; i < table.entries.size(); ++i)
    if (table.entries[i].name != defaults.entries[i].name) std::abort();
  ColourNumber(text);
  return 0;
}
