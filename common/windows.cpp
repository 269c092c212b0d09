/*
 * Draws framed boxes onto a video page and keeps copies of the screen, so that what a box covered
 * can be put back. DrawWindow works out a series of growing rectangles and hands them to DrawRect,
 * which paints frame, label, interior and shadow. The one-line boxes go through TextBox, which
 * saves slot 1 before it draws; the caller restores that slot, and must do so before another save
 * replaces it. Slots are video pages when EgaOrBetter is true and screen image files otherwise.
 */
#include "common/windows.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/colours.h"
#include "common/device_services.h"
#include "common/dos_services.h"
#include "common/names.h"
#include "common/screen_image.h"
#include "common/text_screen.h"

namespace {

// Frame characters by style 1-5 (code page 437).
constexpr char kTopLeft[] = "\xDA\xC9\xD6\xD5\xDC";
constexpr char kTopRight[] = "\xBF\xBB\xB7\xB8\xDC";
constexpr char kLeftSide[] = "\xB3\xBA\xBA\xB3\xDD";
constexpr char kRightSide[] = "\xB3\xBA\xBA\xB3\xDE";
constexpr char kBottomLeft[] = "\xC0\xC8\xD3\xD4\xDF";
constexpr char kBottomRight[] = "\xD9\xBC\xBD\xBE\xDF";

struct Rect {
  int top, left, bottom, right;
  bool operator==(const Rect&) const = default;
};

// The frame lies one cell outside r: interior columns 10 to 20 give strings of 13 characters that
// start at column 9. A negative width counts as 0, which leaves the two corners.
void DrawRect(const Rect& r, int style, uint8_t attribute, int shadow, int labelColour, int background,
              std::string_view label, int page, bool fast) {
  int w = std::max(0, r.right - r.left + 1);
  bool frame = style >= 1 && style <= 5;
  std::string top, middle, bottom;
  if (frame) {
    int i = style - 1;
    char across = (style % 2 == 1) ? '\xC4' : '\xCD';
    char topAcross = style == 5 ? '\xDC' : across;
    char bottomAcross = style == 5 ? '\xDF' : across;
    top = std::string(1, kTopLeft[i]) + std::string(static_cast<size_t>(w), topAcross) + kTopRight[i];
    middle = std::string(1, kLeftSide[i]) + std::string(static_cast<size_t>(w), ' ') + kRightSide[i];
    bottom = std::string(1, kBottomLeft[i]) + std::string(static_cast<size_t>(w), bottomAcross) + kBottomRight[i];
  } else {
    top = middle = bottom = std::string(static_cast<size_t>(w + 2), ' ');
  }
  if (!label.empty() && top.size() > 3) {
    // Two corners and two brackets take four cells. A 12-character top cuts the label to 8, and
    // with its brackets it fills the 10 cells between the corners, so replace never lengthens the
    // row. The size test above keeps the unsigned subtraction from wrapping.
    std::string cut(label.substr(0, top.size() - 4));
    std::string framed = "[" + cut + "]";
    top.replace(1, framed.size(), framed);
    WriteText(top, r.top - 1, r.left - 1, attribute, page, fast);
    // The second write recolours the label alone; column left + 1 lies just past the bracket.
    WriteText(cut, r.top - 1, r.left + 1, MakeAttribute(labelColour, background), page, fast);
  } else {
    WriteText(top, r.top - 1, r.left - 1, attribute, page, fast);
  }
  for (int row = r.top; row <= r.bottom; ++row) WriteText(middle, row, r.left - 1, attribute, page, fast);
  WriteText(bottom, r.bottom + 1, r.left - 1, attribute, page, fast);

  // A shadow is the frame's outline moved two columns sideways and one row down. Rows 5 to 7,
  // columns 10 to 20 with shadow -3 shade columns 22 to 23 of rows 5 to 8, then columns 11 to 23
  // of row 9.
  if (shadow == -1 || shadow == -2) {
    uint8_t a = shadow == -1 ? 0 : 8;
    FillAttributes(r.top, r.left - 3, r.bottom + 1, r.left - 2, a, page, fast);
    FillAttributes(r.bottom + 2, r.left - 3, r.bottom + 2, r.right - 1, a, page, fast);
  } else if (shadow <= -3) {
    FillAttributes(r.top, r.right + 2, r.bottom + 1, r.right + 3, 8, page, fast);
    FillAttributes(r.bottom + 2, r.left + 1, r.bottom + 2, r.right + 3, 8, page, fast);
  } else if (shadow > 0) {
    auto a = static_cast<uint8_t>(shadow & 0xFF);
    for (int row = r.top; row <= r.bottom + 1; ++row) WriteText("\xB0\xB0", row, r.left - 3, a, page, fast);
    int n = r.right - r.left + 3;
    if (n > 0) WriteText(std::string(static_cast<size_t>(n), '\xB0'), r.bottom + 2, r.left - 3, a, page, fast);
  }
}

}  // namespace

void DrawWindow(int top, int left, int bottom, int right, int style, int foreground, int background,
                int explodeDelay, int shadow, int labelColour, std::string_view label, int page,
                bool fastWrite) {
  uint8_t attribute = MakeAttribute(foreground, background);
  const Rect final{top, left, bottom, right};
  int width = right - left + 1, height = bottom - top + 1;
  if (explodeDelay == 0 || width < 1 || height < 1) {
    DrawRect(final, style, attribute, shadow, labelColour, background, label, page, fastWrite);
    return;
  }
  // With an even size the edges start crossed: rows 10 to 13 give top 12 and bottom 11. The first
  // step opens them to 11 and 12 before anything is drawn.
  Rect cur{top + height / 2, left + width / 2, bottom - height / 2, right - width / 2};
  int rowStep = 1, colStep = 1;
  // The longer side moves faster, by the rounded ratio of the sides, so both finish at about the
  // same time. A box 60 wide and 3 high gets colStep (1 + 60) / 3 = 20 and is full size after two
  // steps.
  if (width < height) {
    rowStep = (width / 2 + height) / width;
  } else {
    colStep = (height / 2 + width) / height;
  }
  rowStep = std::max(rowStep, 1);
  colStep = std::max(colStep, 1);
  // Steps of at least 1, clamped to the final edges, make cur reach final. The test comes after
  // the drawing, so the last pass paints the full box.
  do {
    cur.top = std::max(cur.top - rowStep, top);
    cur.bottom = std::min(cur.bottom + rowStep, bottom);
    cur.left = std::max(cur.left - colStep, left);
    cur.right = std::min(cur.right + colStep, right);
    DrawRect(cur, style, attribute, shadow, labelColour, background, label, page, fastWrite);
    RetraceDelay(explodeDelay + 1);
  } while (!(cur == final));
}

// Takes left before top, while DrawWindow takes top before left; a mix-up would still compile.
void Box(int left, int top, int right, int bottom, int foreground, int background, int explodeDelay) {
  DrawWindow(top, left, bottom, right, 2, foreground, background, explodeDelay, -3, 0, "", 0, true);
}

namespace {

std::string SlotFile(int slot) { return "TEMP.00" + std::to_string(slot); }

std::string HomeFile(std::string_view name) { return HomeDir() + "\\" + std::string(name); }

}  // namespace

void SaveScreen(int slot) {
  if (EgaOrBetter()) {
    // Page 0 is the screen itself, so it cannot serve as a slot.
    if (slot >= 1) CopyVideoPage(0, slot);
  } else {
    SaveScreenFile(SlotFile(slot));
  }
}

void RestoreScreen(int slot) {
  if (EgaOrBetter()) {
    if (slot >= 1) CopyVideoPage(slot, 0);
  } else {
    LoadScreenFile(SlotFile(slot), 0);
  }
}

// A 50-row screen is kept whole: the header's length says 8000, and its last 25 rows
// follow the first 25 (a reader of 25-row images takes the first 4000 bytes).
int SaveScreenFile(std::string_view fileName) {
  ScreenImage image;
  const auto cells = ReadVideoMemory(0, ScreenRows() * 160);
  std::copy_n(cells.begin(), image.cells.size(), image.cells.begin());
  image.length = static_cast<uint16_t>(cells.size());
  const std::string rest(cells.begin() + static_cast<long>(image.cells.size()), cells.end());
  return WriteWholeFile(HomeFile(fileName), WriteScreenImage(image) + rest);
}

int LoadScreenFile(std::string_view fileName, int deleteFlag) {
  std::string bytes;
  int error = ReadWholeFile(HomeFile(fileName), bytes);
  if (error != 0) return error;
  auto image = ReadScreenImage(bytes);
  if (!image) return 11;  // invalid format: the screen stays
  std::vector<uint8_t> cells(image->cells.begin(), image->cells.end());
  // Takes the smallest of what the header claims, what the file holds after its 7 header bytes and
  // what the screen has room for. An 8000-byte image gives 4000 on a 25-row screen, and nothing is
  // appended.
  const size_t whole = std::min({size_t{image->length}, bytes.size() - 7, static_cast<size_t>(ScreenRows()) * 160});
  if (whole > cells.size())
    cells.insert(cells.end(), bytes.begin() + 7 + static_cast<long>(cells.size()), bytes.begin() + 7 + static_cast<long>(whole));
  WriteVideoMemory(0, cells);
  // Deleted after drawing, so an error returned here does not mean the screen was left unchanged.
  if (deleteFlag == 1) return DeleteFile(HomeFile(fileName));
  return 0;
}

namespace {

void TextBox(std::string_view text, int position, int explodeDelay) {
  std::string cut(text.substr(0, 78));
  int n = static_cast<int>(cut.size()) + 2;
  int centre = position == 0 ? 20 : position == 1 ? 60 : 40;
  // The interior is the text plus two blanks on either side. For 20 characters at centre 40, n is
  // 22 and left is 29; the box spans columns 29 to 52 and the text 31 to 50.
  int left = centre - n / 2;
  SaveScreen(1);
  int fg = 0, bg = 7;
  GetColour("EDIT BORDER", fg, bg);
  Box(left, 10, left + n + 1, 12, fg, bg, explodeDelay);
  SetColour("EDIT BORDER");
  PrintAt(11, left + 2, cut);
}

}  // namespace

void MessageBox(std::string_view text, int position) { TextBox(text, position, 25); }

void ProgressBox(std::string_view text, int position) { TextBox(text, position, 0); }
