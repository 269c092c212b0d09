#include "host/term/render.h"

#include "host/term/cp437.h"
#include "host/term/term.h"

namespace term {
namespace {

// PC colour index -> ANSI colour number (the PC puts blue at 1, ANSI at 4).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr uint32_t kCga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                               0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                               0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

void AppendColour(std::string& out, int index, bool background, bool trueColour) {
  if (trueColour) {
    uint32_t rgb = kCga[index];
    out += background ? "48;2;" : "38;2;";
    AppendNumber(out, static_cast<int>(rgb >> 16));
    out += ';';
    AppendNumber(out, static_cast<int>((rgb >> 8) & 0xFF));
    out += ';';
    AppendNumber(out, static_cast<int>(rgb & 0xFF));
  } else {
    int base = (index < 8 ? 30 : 90) + (background ? 10 : 0);
    AppendNumber(out, base + kAnsi[index & 7]);
  }
}

void MoveTo(std::string& out, int row, int column) {
  out += "\x1b[";
  AppendNumber(out, row + 1);
  if (column > 0) {
    out += ';';
    AppendNumber(out, column + 1);
  }
  out += 'H';
}

void SelectColours(RenderState& state, std::string& out, int attribute) {
  if (state.attribute == attribute) return;
  int oldFg = state.attribute < 0 ? -1 : state.attribute & 15;
  int oldBg = state.attribute < 0 ? -1 : state.attribute >> 4;
  out += "\x1b[";
  bool first = true;
  if (oldFg != (attribute & 15)) {
    AppendColour(out, attribute & 15, false, state.trueColour);
    first = false;
  }
  if (oldBg != (attribute >> 4)) {
    if (!first) out += ';';
    AppendColour(out, attribute >> 4, true, state.trueColour);
  }
  out += 'm';
  state.attribute = attribute;
}

void PutCell(std::string& out, uint8_t character) { AppendUtf8(out, Cp437ToUnicode(character)); }

}  // namespace

void AppendColours(std::string& out, int attribute, bool trueColour) {
  out += "\x1b[";
  AppendColour(out, attribute & 15, false, trueColour);
  out += ';';
  AppendColour(out, (attribute >> 4) & 15, true, trueColour);
  out += 'm';
}

void Render(RenderState& state, const uint8_t* cells, int rows, const TextCursor& cursor,
            std::string& out, const std::vector<std::string>* glyphs) {
  const size_t size = static_cast<size_t>(rows) * kColumns * 2;
  // Unknown terminal contents (first draw, after a child program or a resize): clear
  // and send every cell, since a terminal may clear to its own default colours.
  bool all = false;
  if (!state.valid || state.rows != rows || state.shown.size() != size) {
    out += "\x1b[0m\x1b[2J";
    state.attribute = -1;
    state.row = state.column = -1;
    state.rows = rows;
    state.shown.assign(size, 0);
    state.shownGlyphs.assign(size / 2, std::string());
    state.valid = true;
    all = true;
  }
  static const std::string kNoGlyph;
  auto glyphAt = [glyphs](size_t i) -> const std::string& {
    return glyphs && i < glyphs->size() ? (*glyphs)[i] : kNoGlyph;
  };
  // A blank in black shows the same whatever its foreground.
  auto same = [](uint8_t ch1, uint8_t at1, uint8_t ch2, uint8_t at2) {
    if (ch1 != ch2 && !((ch1 == 0 || ch1 == ' ') && (ch2 == 0 || ch2 == ' '))) return false;
    if (at1 == at2) return true;
    bool blank = ch1 == 0 || ch1 == ' ' || ch1 == 0xFF;
    return blank && (at1 >> 4) == (at2 >> 4);
  };
  for (int r = 0; r < rows; ++r) {
    const uint8_t* line = cells + static_cast<size_t>(r) * kColumns * 2;
    uint8_t* shownLine = state.shown.data() + static_cast<size_t>(r) * kColumns * 2;
    const size_t base = static_cast<size_t>(r) * kColumns;
    // A wide character's two cells change together (the glyphs hold wide characters
    // whole), so the terminal never has half of one written over.
    bool send[kColumns];
    for (int c = 0; c < kColumns; ++c) {
      send[c] = all || glyphAt(base + c) != state.shownGlyphs[base + c] ||
                !same(line[c * 2], line[c * 2 + 1], shownLine[c * 2], shownLine[c * 2 + 1]);
    }
    for (int c = 0; c < kColumns; ++c) {
      if (!send[c]) continue;
      uint8_t ch = line[c * 2], at = line[c * 2 + 1];
      const std::string& glyph = glyphAt(base + c);
      if (glyph == kWideRest) {
        // Written with the character before it, which the cursor has passed.
        shownLine[c * 2] = ch;
        shownLine[c * 2 + 1] = at;
        state.shownGlyphs[base + c] = glyph;
        continue;
      }
      if (state.row != r || state.column != c) {
        // Over a short gap on the same row it is cheaper to send the cells again than
        // to move; only where they need no change of colours.
        int gap = c - state.column;
        bool fill = state.row == r && state.column >= 0 && gap > 0 && gap <= 4;
        for (int g = state.column; fill && g < c; ++g)
          fill = line[g * 2 + 1] == state.attribute && line[g * 2] >= 0x20 && line[g * 2] < 0x7F &&
                 glyphAt(base + g).empty();
        if (fill) {
          for (int g = state.column; g < c; ++g) out += static_cast<char>(line[g * 2]);
        } else {
          MoveTo(out, r, c);
        }
      }
      SelectColours(state, out, at);
      const bool wide = !glyph.empty() && c + 1 < kColumns && glyphAt(base + c + 1) == kWideRest;
      if (glyph.empty()) PutCell(out, ch);
      else out += glyph;
      shownLine[c * 2] = ch;
      shownLine[c * 2 + 1] = at;
      state.shownGlyphs[base + c] = glyph;
      state.row = r;
      // Autowrap is off, so the cursor stays on the last column after it is written.
      const int next = c + (wide ? 2 : 1);
      state.column = next < kColumns ? next : -1;
    }
  }
  if (cursor.visible) {
    if (state.row != cursor.row || state.column != cursor.column) {
      MoveTo(out, cursor.row, cursor.column);
      state.row = cursor.row;
      state.column = cursor.column;
    }
    if (!state.cursorShown) out += "\x1b[?25h";
    state.cursorShown = true;
  } else if (state.cursorShown) {
    out += "\x1b[?25l";
    state.cursorShown = false;
  }
}

void RenderNaive(const uint8_t* cells, int rows, bool trueColour, std::string& out) {
  out += "\x1b[0m\x1b[2J";
  for (int r = 0; r < rows; ++r) {
    MoveTo(out, r, 0);
    for (int c = 0; c < kColumns; ++c) {
      const uint8_t* cell = cells + (static_cast<size_t>(r) * kColumns + c) * 2;
      AppendColours(out, cell[1], trueColour);
      PutCell(out, cell[0]);
    }
  }
}

}  // namespace term
