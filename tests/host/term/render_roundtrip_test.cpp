// Every code page 437 character in every attribute, drawn by the renderer into an
// independent terminal emulator (pyte) and read back from its screen: the same
// characters and the same colours. The frames follow one another, so the renderer's
// changed-cells path is checked as well as the first full drawing.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/term/cp437.h"
#include "host/term/render.h"
#include "host/term/term.h"

namespace {

constexpr int kRows = 50;
const char* kPython = "/usr/bin/python3";
constexpr uint32_t kCga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                               0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                               0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
const char* kAnsiNames[8] = {"black", "blue", "green", "cyan", "red", "magenta", "brown", "white"};

// Frame f holds cells 4000 f .. 4000 f + 3999 of the 65,536 (character, attribute)
// pairs, shifted by a row per frame so that consecutive frames differ in every cell.
std::vector<uint8_t> Frame(int f) {
  std::vector<uint8_t> cells(kRows * 80 * 2);
  for (int i = 0; i < kRows * 80; ++i) {
    int n = (f * kRows * 80 + i) % 65536;
    cells[i * 2] = static_cast<uint8_t>(n & 0xFF);
    cells[i * 2 + 1] = static_cast<uint8_t>(n >> 8);
  }
  return cells;
}

std::string Hex(uint32_t rgb) {
  char s[8];
  std::snprintf(s, sizeof s, "%06x", rgb);
  return s;
}

std::string Run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  pclose(p);
  return out;
}

void RoundTrip(bool trueColour) {
  const int frames = (65536 + kRows * 80 - 1) / (kRows * 80);
  std::string path = testing::TempDir() + (trueColour ? "/frames24" : "/frames16");
  {
    std::ofstream out(path, std::ios::binary);
    term::RenderState state;
    state.trueColour = trueColour;
    for (int f = 0; f < frames; ++f) {
      std::string bytes;
      auto cells = Frame(f);
      term::Render(state, cells.data(), kRows, term::TextCursor{}, bytes);
      uint32_t n = static_cast<uint32_t>(bytes.size());
      char len[4] = {static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                     static_cast<char>(n >> 24)};
      out.write(len, 4);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
  }
  std::string shown = Run(std::string(kPython) + " " NX_SOURCE_DIR "/tests/host/term/pyte_screen.py " + path + " " +
                          std::to_string(kRows));
  std::istringstream lines(shown);
  std::string line;
  int f = -1, row = 0, checked = 0;
  std::vector<uint8_t> cells;
  while (std::getline(lines, line)) {
    if (line == "frame") {
      cells = Frame(++f);
      row = 0;
      continue;
    }
    std::istringstream cellsOfRow(line);
    std::string cell;
    for (int c = 0; c < 80 && cellsOfRow >> cell; ++c) {
      uint8_t ch = cells[(row * 80 + c) * 2], at = cells[(row * 80 + c) * 2 + 1];
      size_t a = cell.find(':'), b = cell.find(':', a + 1);
      unsigned cp = std::stoul(cell.substr(0, a), nullptr, 16);
      std::string fg = cell.substr(a + 1, b - a - 1), bg = cell.substr(b + 1);
      ASSERT_EQ(cp, static_cast<unsigned>(term::Cp437ToUnicode(ch)))
          << "frame " << f << " row " << row << " col " << c << " char " << int(ch);
      if (trueColour) {
        ASSERT_EQ(fg, Hex(kCga[at & 15])) << "attribute " << int(at);
        ASSERT_EQ(bg, Hex(kCga[at >> 4])) << "attribute " << int(at);  // blink: bright background
      } else {
        ASSERT_EQ(fg, kAnsiNames[at & 7]) << "attribute " << int(at);
        ASSERT_EQ(bg, kAnsiNames[(at >> 4) & 7]) << "attribute " << int(at);
      }
      ++checked;
    }
    ++row;
  }
  EXPECT_EQ(f + 1, frames);
  EXPECT_EQ(checked, frames * kRows * 80);
}

bool HavePyte() {
  return Run(std::string(kPython) + " -c 'import pyte; print(1)' 2>/dev/null") == "1\n";
}

TEST(RenderRoundTrip, EveryCharacterInEveryAttributeInCgaColours) {
  if (!HavePyte()) GTEST_SKIP() << "python3-pyte is not installed (tools/deps test installs it)";
  RoundTrip(true);
}

TEST(RenderRoundTrip, EveryCharacterInEveryAttributeInAnsiColours) {
  if (!HavePyte()) GTEST_SKIP() << "python3-pyte is not installed (tools/deps test installs it)";
  RoundTrip(false);
}

// Host text with glyphs (characters code page 437 lacks, wide ones over two cells)
// drawn into pyte frame after frame, as a pane redraws: a wide character replacing
// narrow ones, narrow ones over half of a wide one, a glyph moving along its row. The
// emulator's screen shows every glyph where it belongs and nothing left of earlier ones.
TEST(RenderRoundTrip, GlyphsAndWideCharacters) {
  if (!HavePyte()) GTEST_SKIP() << "python3-pyte is not installed (tools/deps test installs it)";
  constexpr int kGlyphRows = 25;
  const std::string wide = "\xe6\x97\xa5", dash = "\xe2\x80\x93", smile = "\xf0\x9f\x98\x80";
  struct Put {
    int row, column;
    std::string glyph;  // "" for the byte 'a' + column % 26
  };
  const std::vector<std::vector<Put>> frames = {
      {{0, 0, wide}, {0, 2, wide}, {0, 10, dash}, {1, 78, smile}},
      {{0, 1, wide}, {0, 10, ""}, {1, 78, ""}, {2, 5, smile}, {2, 7, dash}},
      {{0, 1, ""}, {0, 2, ""}, {0, 0, dash}, {2, 6, wide}},
      {},
  };
  std::string path = testing::TempDir() + "/glyph_frames";
  std::vector<std::vector<uint8_t>> expectedCells;
  std::vector<std::vector<std::string>> expectedGlyphs;
  {
    std::ofstream out(path, std::ios::binary);
    term::RenderState state;
    std::vector<uint8_t> cells(kGlyphRows * 160);
    for (int i = 0; i < kGlyphRows * 80; ++i) {
      cells[i * 2] = static_cast<uint8_t>('a' + (i % 80) % 26);
      cells[i * 2 + 1] = 0x07;
    }
    std::vector<std::string> glyphs(kGlyphRows * 80);
    for (const std::vector<Put>& frame : frames) {
      for (const Put& p : frame) {
        const int i = p.row * 80 + p.column;
        const bool isWide = p.glyph == wide || p.glyph == smile;
        // What the cells held before is plain again where this one covers it.
        for (int j = i; j <= i + (isWide ? 1 : 0); ++j) {
          if (glyphs[j] == term::kWideRest && j > 0) glyphs[j - 1].clear(), cells[(j - 1) * 2] = 'a';
          if (!glyphs[j].empty() && glyphs[j] != term::kWideRest && j + 1 < kGlyphRows * 80 &&
              glyphs[j + 1] == term::kWideRest)
            glyphs[j + 1].clear(), cells[(j + 1) * 2] = 'a';
          glyphs[j].clear();
          cells[j * 2] = static_cast<uint8_t>('a' + (j % 80) % 26);
        }
        if (p.glyph.empty()) continue;
        glyphs[i] = p.glyph;
        cells[i * 2] = term::kGlyphByte;
        if (isWide) {
          glyphs[i + 1] = std::string(term::kWideRest);
          cells[(i + 1) * 2] = term::kGlyphByte;
        }
      }
      std::string bytes;
      term::Render(state, cells.data(), kGlyphRows, term::TextCursor{}, bytes, &glyphs);
      uint32_t n = static_cast<uint32_t>(bytes.size());
      char len[4] = {static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                     static_cast<char>(n >> 24)};
      out.write(len, 4);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      expectedCells.push_back(cells);
      expectedGlyphs.push_back(glyphs);
    }
  }
  std::string shown = ::Run(std::string(kPython) + " " NX_SOURCE_DIR "/tests/host/term/pyte_screen.py " + path + " " +
                          std::to_string(kGlyphRows));
  std::istringstream lines(shown);
  std::string line;
  int f = -1, row = 0;
  while (std::getline(lines, line)) {
    if (line == "frame") {
      ++f;
      row = 0;
      continue;
    }
    std::istringstream cellsOfRow(line);
    std::string cell;
    for (int c = 0; c < 80 && cellsOfRow >> cell; ++c) {
      const int i = row * 80 + c;
      const std::string& g = expectedGlyphs[f][i];
      char32_t want = ' ';
      if (g.empty()) want = term::Cp437ToUnicode(expectedCells[f][i * 2]);
      else if (g != term::kWideRest) term::DecodeUtf8(g, want);
      unsigned cp = std::stoul(cell.substr(0, cell.find(':')), nullptr, 16);
      ASSERT_EQ(cp, static_cast<unsigned>(want)) << "frame " << f << " row " << row << " col " << c;
    }
    ++row;
  }
  EXPECT_EQ(f + 1, static_cast<int>(frames.size()));
}

// The 16-colour form: the bright half of the palette is the 90-97 and 100-107 range,
// which pyte folds into bold; the sequences themselves are checked here.
TEST(Render, ColourSequences) {
  std::string s;
  term::AppendColours(s, 0x1E, false);
  EXPECT_EQ(s, "\x1b[93;44m");
  s.clear();
  term::AppendColours(s, 0x9E, false);  // blinking: bright blue background
  EXPECT_EQ(s, "\x1b[93;104m");
  s.clear();
  term::AppendColours(s, 0x06, true);
  EXPECT_EQ(s, "\x1b[38;2;170;85;0;48;2;0;0;0m");
}

// Only what changed is sent: one changed cell costs a move, maybe colours, the cell.
TEST(Render, SendsOnlyChangedCells) {
  std::vector<uint8_t> cells(25 * 160);
  for (size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = 'x';
    cells[i + 1] = 0x1F;
  }
  term::RenderState state;
  std::string first, second, third;
  term::Render(state, cells.data(), 25, {}, first);
  term::Render(state, cells.data(), 25, {}, second);
  EXPECT_TRUE(second.empty());
  cells[(10 * 80 + 20) * 2] = 'y';
  term::Render(state, cells.data(), 25, {}, third);
  EXPECT_EQ(third, "\x1b[11;21Hy");
  state.valid = false;  // after a child program: everything again
  std::string again;
  term::Render(state, cells.data(), 25, {}, again);
  EXPECT_GT(again.size(), 2000u);
}

}  // namespace
