// Fuzzes the exact long form of host names: any host name (bytes other than "/" and
// NUL) goes to a code page 437 text of printable characters without the ones DOS
// reserves in paths, and that text gives the very bytes back; any typed text reads as
// a host name or is refused, and a name it reads as has an exact form of its own. The
// cells a host name is shown in hold one byte and one glyph each, glyphs only on the
// glyph byte, and a wide character's second cell only right after its first.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/dosfs/dosfs.h"
#include "host/dosfs/internal.h"
#include "host/term/term.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  using dosfs::detail::ExactLongName;
  using dosfs::detail::HostNameOfLong;
  // The bytes as a host name.
  if (bytes.find_first_of(std::string_view("/\0", 2)) == std::string::npos && bytes != "." && bytes != "..") {
    const std::string exact = ExactLongName(bytes);
    for (char c : exact) {
      auto b = static_cast<uint8_t>(c);
      Check(b >= 0x20 && b != 0x7F && std::string_view("\"*/:?\\|").find(c) == std::string_view::npos);
    }
    auto back = HostNameOfLong(exact, true);
    Check(back && *back == bytes);
    Check(dosfs::HostTextOfLong(exact) == bytes);
    const term::TextCells cells = term::CellsOfUtf8(bytes);
    Check(cells.bytes.size() == cells.glyphs.size() && cells.bytes.size() <= bytes.size());
    for (size_t i = 0; i < cells.glyphs.size(); ++i) {
      const std::string& g = cells.glyphs[i];
      Check(g.empty() || static_cast<uint8_t>(cells.bytes[i]) == term::kGlyphByte);
      Check(static_cast<uint8_t>(cells.bytes[i]) != term::kGlyphByte || !g.empty());
      if (g == term::kWideRest) Check(i > 0 && !cells.glyphs[i - 1].empty() && cells.glyphs[i - 1] != term::kWideRest);
    }
  }
  // The bytes as a long name typed in code page 437.
  auto lenient = HostNameOfLong(bytes, false);
  auto strict = HostNameOfLong(bytes, true);
  Check(!strict || (lenient && *strict == *lenient));
  if (strict) {
    Check(strict->find_first_of(std::string_view("/\0", 2)) == std::string::npos && *strict != "." && *strict != "..");
    Check(HostNameOfLong(ExactLongName(*strict), true) == strict);
  }
  return 0;
}
