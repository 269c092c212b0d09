// Draws the PC text screen on a terminal with ECMA-48 sequences. The renderer keeps
// what the terminal shows and sends only the cells that differ, so a program that
// redraws its whole screen for every key costs the terminal almost nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace term {

constexpr int kColumns = 80;
constexpr int kMaxRows = 50;

// What the terminal shows, as far as the renderer knows. A default state knows
// nothing: the next render clears the terminal and draws every cell.
struct RenderState {
  bool valid = false;
  bool trueColour = false;  // exact CGA colours by 24-bit sequences, else the 16 ANSI ones
  int rows = 0;
  std::vector<uint8_t> shown;  // character and attribute per cell, as on the screen
  std::vector<std::string> shownGlyphs;  // per cell: the glyph shown there, "" for the byte
  int attribute = -1;          // colours now selected on the terminal; -1 unknown
  int row = -1, column = -1;   // terminal cursor, 0-based; -1 unknown
  bool cursorShown = false;
};

struct TextCursor {
  int row = 0, column = 0;  // 0-based
  bool visible = false;
};

// Appends to `out` what brings the terminal from `state` to `cells` (rows x 80 cells
// of character and attribute bytes) and the cursor, and updates `state`. `glyphs`, when
// given, holds per cell what shows instead of the byte, wide characters whole (as
// ShownGlyphs in term.h gives them).
void Render(RenderState& state, const uint8_t* cells, int rows, const TextCursor& cursor,
            std::string& out, const std::vector<std::string>* glyphs = nullptr);
// The whole screen drawn without any knowledge of the terminal: every cell with its
// colours. Only the benchmark uses it, as the measure the renderer is compared with.
void RenderNaive(const uint8_t* cells, int rows, bool trueColour, std::string& out);
// The colour sequence of an attribute byte (foreground low nibble, background high
// nibble; the blink bit shows as a bright background).
void AppendColours(std::string& out, int attribute, bool trueColour);

}  // namespace term
