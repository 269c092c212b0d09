// The line editor's key handling, apart from the screen so that it can be driven by a
// list of keys.
#include <algorithm>
#include <array>
#include <cstdio>

#include "common/line_edit.h"
#include "common/text_helpers.h"

namespace {

// Trailing blanks count as padding, so blanks typed at the end of a text are not part of its
// length.
int TrimmedLength(std::string_view text) {
  return static_cast<int>(TrimRight(text).size());
}

// Must follow every change of length: other code indexes the text by positions up to maxLength
// without checking its size. What no longer fits is cut from the end.
void Normalise(LineEditState& s) { s.text.resize(static_cast<size_t>(s.maxLength), ' '); }

bool HasSelection(const LineEditState& s) {
  return s.selectionStart > 0 && s.selectionStart < s.selectionEnd;
}

// Positions from..to (1-based, inclusive) of the text; parts beyond it are dropped.
std::string Positions(std::string_view text, int from, int to) {
  from = std::max(from, 1);
  to = std::min(to, static_cast<int>(text.size()));
  if (from > to) return {};
  return std::string(text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1)));
}

// Expects HasSelection to be true. Deleting 2..3 from "ABCDE" leaves "ADE" and padding; the cursor
// stays at its position number.
void DeleteSelection(LineEditState& s) {
  s.text = Positions(s.text, 1, s.selectionStart - 1) +
           Positions(s.text, s.selectionEnd + 1, static_cast<int>(s.text.size()));
  s.selectionStart = s.selectionEnd = 0;
  Normalise(s);
}

void RemoveAt(LineEditState& s, int position) {
  if (position < 1 || position > static_cast<int>(s.text.size())) return;
  s.text.erase(static_cast<size_t>(position - 1), 1);
  Normalise(s);
}

void InsertAt(LineEditState& s, int position, std::string_view what) {
  // The upper limit is one past the last position, where an insertion is still valid for the
  // string but is cut off again by Normalise.
  size_t at = static_cast<size_t>(std::clamp(position, 1, s.maxLength + 1) - 1);
  s.text.insert(at, what);
  Normalise(s);
}

// Characters a field accepts: the printable ones of code page 437 (controls below 32
// and DEL end editing as other keys do).
bool Typeable(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u >= 32 && u != 127;
}

// The enhanced keyboard gives the grey cursor keys the character 0xE0 (which is also
// code page 437's alpha): with a cursor key's name it is no character to type, and the
// key ends editing as UP and DOWN must (a caller's list opens on UP).
bool GreyCursorKey(std::string_view keyName, char c) {
  if (static_cast<unsigned char>(c) != 0xE0) return false;
  // Only the part after the last plus is compared, so "SHIFT+CTRL+LEFT" is tested as "LEFT". A
  // name that ends in a plus is the plus key itself and is kept whole.
  const size_t plus = keyName.rfind('+');
  const std::string_view base = plus == std::string_view::npos || plus + 1 == keyName.size()
                                    ? keyName
                                    : keyName.substr(plus + 1);
  static constexpr std::array<std::string_view, 10> kCursorKeys = {
      "UP", "DOWN", "LEFT", "RIGHT", "HOME", "END", "PGUP", "PGDN", "INS", "DEL"};
  return std::find(kCursorKeys.begin(), kCursorKeys.end(), base) != kCursorKeys.end();
}

void Type(LineEditState& s, char c) {
  // A one-character field is an answer key: the typed character is the answer, even
  // over a default in insert mode.
  if (s.maxLength == 1) {
    s.text.assign(1, c);
    ++s.cursor;
    return;
  }
  if (s.insertMode) {
    // Room is left only while the last position is blank, so the insertion pushes out a blank and
    // never a character. In a full field the key is ignored.
    if (TrimmedLength(s.text) < s.maxLength) {
      InsertAt(s, s.cursor, std::string_view(&c, 1));
      ++s.cursor;
    }
    return;
  }
  // In overwrite mode a character typed as the very first key replaces the whole default. Any
  // other key before it clears firstKey, and the default is then overwritten one position at a
  // time.
  if (s.firstKey) s.text.assign(static_cast<size_t>(s.maxLength), ' ');
  if (s.cursor >= 1 && s.cursor <= s.maxLength) s.text[static_cast<size_t>(s.cursor - 1)] = c;
  ++s.cursor;
}

// Called after the cursor has moved. From cursor 5, one step left gives 4..5 and the next 3..5:
// the end stays and the start follows the cursor.
void SelectLeft(LineEditState& s) {
  s.selectionStart = s.cursor;
  if (s.selectionEnd == 0) s.selectionEnd = s.cursor + 1;
}

// The mirror of SelectLeft, also called after the move: from cursor 3, one step right selects
// 3..4.
void SelectRight(LineEditState& s) {
  s.selectionEnd = s.cursor;
  if (s.selectionStart == 0) s.selectionStart = s.cursor - 1;
}

}  // namespace

LineEditState StartLineEdit(std::string_view text, int maxLength, int visibleWidth, int cursor,
                            bool keepLeadingBlanks) {
  LineEditState s;
  s.maxLength = std::max(maxLength, 1);
  std::string t(text);
  while (!t.empty() && t.back() == '\0') t.pop_back();
  // For a text of blanks alone the search finds nothing, and the min turns that into the full
  // length, so everything is erased.
  if (!keepLeadingBlanks) t.erase(0, std::min(t.find_first_not_of(' '), t.size()));
  s.text = t;
  Normalise(s);
  if (cursor == 0) {
    int length = TrimmedLength(t);
    // "ABC" puts the cursor at 5, leaving position 4 blank. If that reaches maxLength, as in a
    // field of 5, the next check sends the cursor to 1 instead.
    cursor = length == 0 ? 1 : length + 2;
  }
  if (cursor >= s.maxLength) cursor = 1;
  s.cursor = cursor;
  // Both modes must be read from visibleWidth before the special values are replaced by a real
  // width.
  s.insertMode = visibleWidth != -2;
  s.passwordMode = visibleWidth == -1;
  if (visibleWidth == -1 || visibleWidth == -2) visibleWidth = s.maxLength;
  s.visibleWidth = std::clamp(visibleWidth, 0, 74);
  s.windowStart = 1;
  s.windowEnd = s.visibleWidth;
  return s;
}

// Moves the window only as far as the cursor requires. With visibleWidth 10 the window starts as
// 1..10; cursor 11 makes it 1..11, and cursor 12 makes it 2..12.
void ScrollLineEdit(LineEditState& s) {
  s.cursor = std::clamp(s.cursor, 1, s.maxLength);
  if (s.cursor > s.windowEnd) {
    s.windowEnd = s.cursor;
    s.windowStart = s.cursor - s.visibleWidth;
  } else if (s.cursor < s.windowStart) {
    s.windowStart = s.cursor;
    s.windowEnd = s.cursor + s.visibleWidth;
  }
  s.windowStart = std::max(s.windowStart, 1);
}

bool IsSelectionKey(std::string_view k) {
  static constexpr std::array<std::string_view, 11> keys = {
      "SHIFT+LEFT", "SHIFT+RIGHT", "SHIFT+CTRL+LEFT", "SHIFT+CTRL+RIGHT",
      "SHIFT+DEL",  "SHIFT+INS",   "CTRL+INS",        "CTRL+DEL",
      "DEL",        "SHIFT+HOME",  "SHIFT+END"};
  return std::find(keys.begin(), keys.end(), k) != keys.end();
}

LineEditOutcome LineEditKey(LineEditState& s, std::string_view k, char typed,
                            const LineEditServices& services) {
  // Done before the key is handled, so a plain move or a typed character drops the selection and
  // leaves its text in place.
  if (!IsSelectionKey(k)) s.selectionStart = s.selectionEnd = 0;
  // The branches below may move this past either end of the field; ScrollLineEdit clamps it before
  // the next key is read.
  int& p = s.cursor;
  LineEditOutcome outcome = LineEditOutcome::kContinue;

  if (k == "SHIFT+DEL" || k == "CTRL+INS") {
    if (HasSelection(s)) {
      // A password never leaves its field: cutting one only deletes.
      if (!s.passwordMode && services.writeClipboard)
        services.writeClipboard(Positions(s.text, s.selectionStart, s.selectionEnd));
      if (k == "SHIFT+DEL") DeleteSelection(s);
    }
  } else if (k == "ALT+C") {
    if (!s.passwordMode && services.writeClipboard)
      services.writeClipboard(s.text.substr(0, static_cast<size_t>(TrimmedLength(s.text))));
  } else if (k == "SHIFT+INS") {
    // The cursor stays in front of the inserted text, and whatever is pushed past maxLength is
    // lost.
    if (services.readClipboard) InsertAt(s, p, services.readClipboard());
  } else if (k == "ALT+P") {
    if (services.readClipboard) {
      s.text = services.readClipboard();
      Normalise(s);
    }
  } else if (k == "CTRL+Y") {
    s.text.assign(static_cast<size_t>(s.maxLength), ' ');
    p = 1;
  } else if (k == "LEFT") {
    --p;
  } else if (k == "SHIFT+LEFT") {
    --p;
    SelectLeft(s);
  } else if (k == "RIGHT") {
    ++p;
  } else if (k == "SHIFT+RIGHT") {
    ++p;
    SelectRight(s);
  } else if (k == "CTRL+RIGHT" || k == "SHIFT+CTRL+RIGHT") {
    std::string t = s.text.substr(0, static_cast<size_t>(TrimmedLength(s.text))) + " ";
    // The search starts one position after the cursor, so a cursor already on a blank moves on. In
    // "AB CD" it goes from 1 to 3, then to 6, the blank appended above.
    size_t blank = t.find(' ', static_cast<size_t>(std::max(p, 0)));
    if (blank != std::string::npos) p = static_cast<int>(blank) + 1;
    if (k == "SHIFT+CTRL+RIGHT") SelectRight(s);
  } else if (k == "CTRL+LEFT" || k == "SHIFT+CTRL+LEFT") {
    // Steps once before testing, to get off a blank the cursor is on. In "AB CD" it goes from 5 to
    // 3, then to 0, which is later clamped to 1.
    do {
      --p;
    } while (p > 0 && s.text[static_cast<size_t>(p - 1)] != ' ');
    if (k == "SHIFT+CTRL+LEFT") SelectLeft(s);
  } else if (k == "BACKSPACE") {
    if (p > 1) {
      RemoveAt(s, p - 1);
      --p;
    }
  } else if (k == "DEL") {
    if (HasSelection(s))
      DeleteSelection(s);
    else
      RemoveAt(s, p);
  } else if (k == "INS") {
    s.insertMode = !s.insertMode;
  } else if (k == "END" || k == "SHIFT+END") {
    int length = TrimmedLength(s.text);
    if (k == "SHIFT+END") {
      s.selectionEnd = length;
      if (s.selectionStart == 0) s.selectionStart = p;
    }
    p = length + 1;
    // Puts the window back at the start, so that a text that fits is shown from its first
    // character; a longer one is scrolled to its end before drawing.
    s.windowStart = 1;
    s.windowEnd = s.visibleWidth;
  } else if (k == "HOME" || k == "SHIFT+HOME") {
    if (k == "SHIFT+HOME") {
      s.selectionStart = 1;
      if (s.selectionEnd == 0) s.selectionEnd = p;
    }
    p = 1;
  } else if (k == "ESC") {
    outcome = LineEditOutcome::kCancelled;
  } else if (k == "CTRL+ALT+ENTER") {
    // Fills a password field with the master password, when one is set; a field that
    // shows its text never receives it.
    if (s.passwordMode && services.masterPassword) {
      std::string master = services.masterPassword();
      if (!master.empty()) {
        s.text = master;
        Normalise(s);
      }
    }
  } else if (Typeable(typed) && !GreyCursorKey(k, typed)) {
    Type(s, typed);
    if (s.maxLength == 1) outcome = LineEditOutcome::kDone;
  } else {
    // ENTER, UP, function keys and the like end up here; the text is left as it is for the caller.
    outcome = LineEditOutcome::kDone;
  }
  s.firstKey = false;
  return outcome;
}

// Returns one character for each position asked for, so printing the result also wipes what stood
// in those cells before.
std::string ShownPositions(const LineEditState& s, int from, int to) {
  std::string shown;
  int stars = TrimmedLength(s.text);
  for (int i = from; i <= to; ++i) {
    if (i < 1 || i > s.maxLength)
      shown += ' ';
    else if (s.passwordMode)
      shown += i <= stars ? '*' : ' ';
    else
      shown += s.text[static_cast<size_t>(i - 1)];
  }
  return shown;
}

std::string LineEditKeyLine(const LineEditState& s) {
  char position[16];
  std::snprintf(position, sizeof position, " %3d ", s.cursor);
  // Both mode labels have the same length, so switching the mode overwrites the old label fully.
  return std::string(" SHIFT+ARROW:Select  CTRL+INS:Copy  SHIFT+INS:Paste  SHIFT+DEL:Delete ") +
         position + (s.insertMode ? " INS " : " OVR ");
}
