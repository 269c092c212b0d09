// The line editor and the input box on the screen.
#include "common/line_edit.h"

#include <algorithm>
#include <cmath>

#include "common/colours.h"
#include "common/config.h"
#include "common/device_services.h"
#include "common/keyboard.h"
#include "common/text_helpers.h"
#include "common/text_screen.h"
#include "common/windows.h"

namespace {

// The screen cell of the field's first visible position. LineEdit takes it from the cursor once,
// before anything is drawn, because drawing moves the cursor.
struct FieldPlace {
  int row = 1, column = 1;
};

// The field's visible positions in the background colours, then the selection.
void DrawField(const LineEditState& s, FieldPlace at) {
  const int last = s.windowStart + s.visibleWidth;
  SetColour("EDIT BACKGROUND");
  PrintAt(at.row, at.column, ShownPositions(s, s.windowStart, last));
  if (s.selectionStart > 0 && s.selectionStart < s.selectionEnd) {
    // The selection is clipped to the window, so a part scrolled out of view is not drawn over the
    // cells beside the field. With windowStart 5 and visibleWidth 20, a selection 2..40 gives from
    // 5 and to min(40, 24, 25) = 24.
    int from = std::max(s.selectionStart, s.windowStart);
    int to = std::min({s.selectionEnd, from + s.visibleWidth - 1, last});
    if (from <= to) {
      SetColour("EDIT CURSOR");
      PrintAt(at.row, at.column + from - s.windowStart, ShownPositions(s, from, to));
    }
  }
}

// Needs ScrollLineEdit to have run first: the column is counted from windowStart, so a cursor
// outside the window would land outside the field. The cursor cell is drawn after the selection so
// that it stays visible on top, and Locate comes last because the key line is printed on another
// row.
void DrawEditor(const LineEditState& s, FieldPlace at) {
  DrawField(s, at);
  SetColour("EDIT BACKGROUND");
  PrintAt(1, 1, LineEditKeyLine(s));
  SetColour("EDIT CURSOR");
  const int column = at.column + s.cursor - s.windowStart;
  PrintAt(at.row, column, ShownPositions(s, s.cursor, s.cursor));
  Locate(at.row, column);
}

}  // namespace

LineEditServices ConfigLineEditServices() {
  LineEditServices services;
  services.readClipboard = [] { return ConfigGet("ClipBoard", "General"); };
  services.writeClipboard = [](const std::string& text) { ConfigSet("General", "Clipboard", text); };
  services.masterPassword = [] { return ConfigGet("Master Password", "General"); };
  return services;
}

std::string LineEdit(std::string& text, int maxLength, int visibleWidth, int cursor,
                     std::string& keyName, bool keepLeadingBlanks) {
  const FieldPlace at{CursorRow(), CursorColumn()};
  LineEditState state = StartLineEdit(text, maxLength, visibleWidth, cursor, keepLeadingBlanks);
  const LineEditServices services = ConfigLineEditServices();
  LineEditOutcome outcome = LineEditOutcome::kContinue;
  while (outcome == LineEditOutcome::kContinue) {
    // A key may leave the cursor at 0 or past maxLength; this brings it back before it is used as
    // a column.
    ScrollLineEdit(state);
    DrawEditor(state, at);
    // A paste types its characters into a field, but never answers a one-character
    // question.
    const KeyPress press = maxLength > 1 ? GetTextKey(0) : GetKey(0);
    keyName = press.name;
    // A pasted character is text whatever key would type it; the rest of the paste is
    // typed with it, before the field is drawn again.
    outcome = LineEditKey(state, press.pasted ? "" : keyName, press.typed[0], services);
    if (press.pasted) {
      // The rest of the paste goes through LineEditKey with an empty key name, so no command can
      // match. A control character in it, such as a carriage return, ends editing, and the
      // characters taken after it are dropped.
      for (char c : TakePastedText(static_cast<size_t>(maxLength)))
        if (outcome == LineEditOutcome::kContinue) outcome = LineEditKey(state, "", c, services);
    }
    // Copied after every key, which is why the caller's text holds the edits even when ESC makes
    // the return value empty.
    text = state.text;
  }
  ScrollLineEdit(state);
  // Draws the field without its cursor cell, so that a finished field no longer looks active.
  DrawField(state, at);
  return outcome == LineEditOutcome::kCancelled ? std::string() : state.text;
}

std::string InputBox(std::string_view prompt, std::string_view defaultText, int maxLength,
                     std::string& keyName, std::string_view cancelText,
                     std::string_view bottomText, bool keepLeadingBlanks) {
  return InputBox(PlainShown(prompt), defaultText, maxLength, keyName, cancelText, bottomText, keepLeadingBlanks);
}

std::string InputBox(const ShownText& shownPrompt, std::string_view defaultText, int maxLength,
                     std::string& keyName, std::string_view cancelText,
                     std::string_view bottomText, bool keepLeadingBlanks) {
  const std::string_view prompt = shownPrompt.bytes;
  SaveScreen(1);
  const bool password = maxLength == -1;
  if (password) maxLength = 20;
  const int widest = std::max({static_cast<int>(prompt.size()), static_cast<int>(bottomText.size()),
                               maxLength});
  // A widest text of 40 gives w = 42 and l = 19, so the box spans columns 19 to 62. The upper
  // limit of 70 keeps it within 5 to 76.
  const int w = std::clamp(widest + 2, 10, 70);
  const int l = 40 - w / 2;
  // A negative component in the scheme keeps the colour that is current.
  const uint8_t current = TextAttribute();
  // Splits the attribute byte: the blink bit becomes 16 in the foreground. For example 0x9E gives
  // fg 14 + 16 = 30 and bg 1.
  int fg = (current & 15) | ((current & 128) ? 16 : 0), bg = (current >> 4) & 7;
  int schemeFg = -1, schemeBg = -1;
  GetColour("EDIT BORDER", schemeFg, schemeBg);
  if (schemeFg >= 0) fg = schemeFg;
  if (schemeBg >= 0) bg = schemeBg;
  Box(l, 12, l + w + 1, 15, fg, bg, 25);
  SetColour("EDIT BORDER");
  // Centred on column 41, halves going to the even neighbour.
  auto centred = [](std::string_view t) {
    // With the default rounding, 5 characters give 38.5 and start at 38, and 7 give 37.5 and also
    // start at 38.
    return static_cast<int>(std::nearbyint(41.0 - static_cast<double>(t.size()) / 2.0));
  };
  PrintShownAt(12, centred(prompt), shownPrompt);
  PrintAt(15, centred(bottomText), bottomText);
  Locate(14, l + 2);
  std::string text(defaultText);
  // A width of w - 3 shows w - 2 positions, from l + 2 to l + w - 1, which leaves two columns free
  // on each side of the box. Longer texts scroll within it.
  std::string answer = LineEdit(text, maxLength, password ? -1 : w - 3, 0, keyName, keepLeadingBlanks);
  if (keyName == "ESC") answer = std::string(cancelText);
  RestoreScreen(1);
  return TrimRight(answer);
}
