/*
 * Keeps the current colours and a 1-based print cursor in shared variables and draws on page 0,
 * where each cell is a character byte followed by an attribute byte. Printing moves the cursor
 * variables cell by cell and passes them to the terminal once at the end. Text with host names
 * carries glyphs beside its bytes; it is joined and padded with both in step, and PrintShownAt
 * writes the bytes first and the glyphs after.
 */
#include "common/text_screen.h"

#include <algorithm>
#include <cstring>

#include "common/device_services.h"
#include "host/dosfs/dosfs.h"
#include "host/term/term.h"

namespace {

int foreground = 7, background = 0;
int cursorRow = 1, cursorColumn = 1;

void Scroll() {
  auto page = term::Page(0);
  int rows = term::Rows();
  // A row is 80 cells of 2 bytes. Source and destination overlap, which memmove allows and memcpy
  // does not.
  std::memmove(page.data(), page.data() + 160, static_cast<size_t>(rows - 1) * 160);
  uint8_t a = TextAttribute();
  for (int c = 0; c < 80; ++c) {
    page[static_cast<size_t>((rows - 1) * 80 + c) * 2] = ' ';
    page[static_cast<size_t>((rows - 1) * 80 + c) * 2 + 1] = a;
  }
  term::Touch();
}

// On the last row the cursor stays and the text moves up instead. The terminal's cursor is left to
// the caller's SyncCursor.
void NewLine() {
  cursorColumn = 1;
  if (cursorRow < term::Rows()) {
    ++cursorRow;
  } else {
    Scroll();
  }
}

void SyncCursor() { term::SetCursor(cursorRow - 1, cursorColumn - 1); }

}  // namespace

int ScreenRows() { return term::Rows(); }

void SetScreenRows(int rows) {
  term::SetRows(rows);
  cursorRow = cursorColumn = 1;
  SyncCursor();
  term::Touch();
}

void SetTextColours(int fg, int bg) {
  // The value is masked, not clamped, so 32 becomes 0.
  if (fg >= 0) foreground = fg & 31;
  if (bg >= 0) background = bg & 15;
}

uint8_t TextAttribute() { return MakeAttribute(foreground, background); }

void Locate(int row, int column) {
  cursorRow = std::clamp(row, 1, term::Rows());
  cursorColumn = std::clamp(column, 1, 80);
  SyncCursor();
}

int CursorRow() { return cursorRow; }
int CursorColumn() { return cursorColumn; }

void PrintText(std::string_view text) {
  for (char ch : text) {
    if (ch == '\n') {
      NewLine();
      continue;
    }
    if (ch == '\r') {
      cursorColumn = 1;
      continue;
    }
    WriteText(std::string_view(&ch, 1), cursorRow, cursorColumn, TextAttribute(), 0, true);
    // The wrap comes as soon as column 80 is filled, so printing into the last cell of the bottom
    // row scrolls the screen. PrintAt leaves the cursor alone and is the way to fill that cell.
    if (cursorColumn < 80) {
      ++cursorColumn;
    } else {
      NewLine();
    }
  }
  SyncCursor();
}

void PrintLine(std::string_view text) {
  PrintText(text);
  NewLine();
  // PrintText synced before the line break, so the moved cursor must be passed on again.
  SyncCursor();
}

void PrintAt(int row, int column, std::string_view text) {
  WriteText(text, row, column, TextAttribute(), 0, true);
}

void ClearScreen() {
  auto page = term::Page(0);
  uint8_t a = TextAttribute();
  for (int i = 0; i < term::Rows() * 80; ++i) {
    page[static_cast<size_t>(i) * 2] = ' ';
    page[static_cast<size_t>(i) * 2 + 1] = a;
  }
  // A cleared screen keeps no glyph that a screen put back later could show.
  term::SetGlyphs(0, 0, std::vector<std::string>(static_cast<size_t>(term::Rows()) * 80));
  cursorRow = cursorColumn = 1;
  SyncCursor();
  term::Touch();
}

uint8_t ScreenCharAt(int row, int column) {
  // Keeps the index inside the page for positions off the screen.
  if (row < 1 || row > term::Rows() || column < 1 || column > 80) return ' ';
  return term::Page(0)[static_cast<size_t>((row - 1) * 80 + column - 1) * 2];
}

uint8_t ScreenAttributeAt(int row, int column) {
  if (row < 1 || row > term::Rows() || column < 1 || column > 80) return 0;
  return term::Page(0)[static_cast<size_t>((row - 1) * 80 + column - 1) * 2 + 1];
}

void ShowTextCursor(bool visible) {
  SyncCursor();
  term::ShowCursor(visible);
  term::Touch();
}

ShownText PlainShown(std::string_view text) { return ShownText{std::string(text), {}}; }

ShownText HostShown(std::string_view exactLong) {
  term::TextCells cells = term::CellsOfUtf8(dosfs::HostTextOfLong(exactLong));
  ShownText shown{std::move(cells.bytes), {}};
  // Glyphs are taken over only if at least one is set; otherwise the list stays empty, which the
  // functions below test as "no glyphs".
  for (const std::string& g : cells.glyphs) {
    if (g.empty()) continue;
    shown.glyphs = std::move(cells.glyphs);
    break;
  }
  return shown;
}

ShownText operator+(ShownText a, const ShownText& b) {
  // Must run before the bytes are joined, while their size is still that of the left part. Two
  // plain bytes plus three with glyphs give two empty entries and then three, so each glyph stays
  // on its own byte.
  if (!b.glyphs.empty() && a.glyphs.empty()) a.glyphs.resize(a.bytes.size());
  a.bytes += b.bytes;
  if (!a.glyphs.empty()) {
    if (b.glyphs.empty()) a.glyphs.resize(a.bytes.size());
    else a.glyphs.insert(a.glyphs.end(), b.glyphs.begin(), b.glyphs.end());
  }
  return a;
}

ShownText PadShown(ShownText text, int width) {
  const size_t w = static_cast<size_t>(std::max(width, 0));
  text.bytes.resize(w, ' ');
  if (text.glyphs.empty()) return text;
  text.glyphs.resize(w);
  // A wide character whose second cell was cut off.
  if (w > 0 && !text.glyphs[w - 1].empty() && text.glyphs[w - 1] != term::kWideRest) {
    term::TextCells whole = term::CellsOfUtf8(text.glyphs[w - 1]);
    // Only a glyph that needs two cells becomes a blank; a narrow one in the last cell stays.
    if (whole.bytes.size() == 2) {
      text.bytes[w - 1] = ' ';
      text.glyphs[w - 1].clear();
    }
  }
  return text;
}

void PrintShownAt(int row, int column, const ShownText& text) {
  PrintAt(row, column, text.bytes);
  if (text.glyphs.empty() || row < 1 || row > term::Rows() || column < 1 || column > 80) return;
  std::vector<std::string> glyphs = text.glyphs;
  // Cut at the right edge so that glyphs do not run on into the next row: from column 75 at most 6
  // remain.
  glyphs.resize(std::min(glyphs.size(), static_cast<size_t>(81 - column)));
  term::SetGlyphs(0, (row - 1) * 80 + column - 1, glyphs);
}
