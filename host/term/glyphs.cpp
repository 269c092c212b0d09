// Host text on the PC screen: the characters code page 437 lacks, kept beside video
// memory and shown as the terminal shows them. The programs keep working with one byte
// per cell, so a long name still fits its column; only the terminal (and the screen
// dump of the scripted face) sees the characters themselves.
#include <locale.h>
#include <wchar.h>

#include <algorithm>

#include "host/term/cp437.h"
#include "host/term/term.h"
#include "host/term/term_state.h"

namespace term {
namespace {

// Columns a character takes on the terminal, as the C library's UTF-8 tables tell it
// (the terminal goes by the same tables): 2 for the wide East Asian characters and
// most emoji, 0 for combining marks, -1 for characters that cannot be shown.
int ColumnsOf(char32_t c) {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (!utf8) return 1;
  locale_t before = uselocale(utf8);
  int n = wcwidth(static_cast<wchar_t>(c));
  uselocale(before);
  return n;
}

// The columns the first character of a glyph takes.
int GlyphColumns(std::string_view glyph) {
  char32_t c = 0;
  if (DecodeUtf8(glyph, c) <= 0) return 1;
  return ColumnsOf(c) == 2 ? 2 : 1;
}

}  // namespace

TextCells CellsOfUtf8(std::string_view utf8) {
  TextCells out;
  auto add = [&out](uint8_t byte, std::string glyph) {
    out.bytes += static_cast<char>(byte);
    out.glyphs.push_back(std::move(glyph));
  };
  while (!utf8.empty()) {
    char32_t c = 0;
    int n = DecodeUtf8(utf8, c);
    const size_t taken = n > 0 ? static_cast<size_t>(n) : utf8.size();
    const std::string_view bytes = utf8.substr(0, taken);
    utf8.remove_prefix(taken);
    std::string again;
    AppendUtf8(again, c);
    if (n <= 0 || again != bytes || c == 0xFFFD) {  // no UTF-8
      add('?', "");
      continue;
    }
    auto byte = UnicodeToCp437(c);
    if (byte && *byte >= 0x20 && *byte != kGlyphByte) {
      add(*byte, "");
      continue;
    }
    const int columns = ColumnsOf(c);
    if (columns == 0) {
      // A combining mark joins the character before it, which then is shown as a glyph.
      if (out.bytes.empty()) continue;
      const bool wide = out.glyphs.back() == kWideRest;
      std::string& before = out.glyphs[out.glyphs.size() - (wide ? 2 : 1)];
      if (before.empty()) {
        AppendUtf8(before, Cp437ToUnicode(static_cast<uint8_t>(out.bytes.back())));
        out.bytes.back() = static_cast<char>(kGlyphByte);
      }
      before += bytes;
      continue;
    }
    if (columns < 0) {
      add('?', "");
      continue;
    }
    add(kGlyphByte, std::string(bytes));
    if (columns == 2) add(kGlyphByte, std::string(kWideRest));
  }
  return out;
}

void SetGlyphs(int page, int offset, const std::vector<std::string>& glyphs) {
  if (page < 0 || page >= kPageCount || offset < 0) return;
  std::vector<std::string>& plane = detail::S().glyphs[static_cast<size_t>(page)];
  if (plane.empty() && std::any_of(glyphs.begin(), glyphs.end(), [](const std::string& g) { return !g.empty(); }))
    plane.resize(kPageBytes / 2);
  for (size_t i = 0; i < glyphs.size() && static_cast<size_t>(offset) + i < plane.size(); ++i)
    plane[static_cast<size_t>(offset) + i] = glyphs[i];
  if (page == 0) Touch();
}

void CopyGlyphs(int from, int to) {
  if (from < 0 || from >= kPageCount || to < 0 || to >= kPageCount || from == to) return;
  detail::S().glyphs[static_cast<size_t>(to)] = detail::S().glyphs[static_cast<size_t>(from)];
}

std::vector<std::string> ShownGlyphs() {
  const auto& page = detail::S().pages[0];
  const std::vector<std::string>& plane = detail::S().glyphs[0];
  const size_t cells = static_cast<size_t>(detail::S().rows) * 80;
  std::vector<std::string> shown(cells);
  if (plane.empty()) return shown;
  auto held = [&](size_t i) { return !plane[i].empty() && page[i * 2] == kGlyphByte; };
  for (size_t i = 0; i < cells; ++i) {
    if (!held(i) || plane[i] == kWideRest) continue;
    if (GlyphColumns(plane[i]) == 2) {
      // Whole or not at all: the second cell still its own, on the same row.
      if (i % 80 == 79 || !held(i + 1) || plane[i + 1] != kWideRest) continue;
      shown[i] = plane[i];
      shown[i + 1] = std::string(kWideRest);
      ++i;
    } else {
      shown[i] = plane[i];
    }
  }
  return shown;
}

}  // namespace term
