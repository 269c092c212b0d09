/*
 * Checks the line editor without a screen or keyboard: a test builds a LineEditState with
 * StartLineEdit, feeds it keys and reads back text, cursor, window and outcome. Keys turns a
 * script into pairs of key name and character, and Edit plays them through LineEditKey, with
 * callbacks into a FakeConfig. The test can then see what the editor wrote to the clipboard.
 * Positions count from 1, and the text stays padded with blanks to the field's maximum, so
 * comparisons go through Trim.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "common/line_edit.h"

namespace {

struct Key {
  std::string name;
  // 0 when the key types nothing, as for HOME or F5; the editor then has only the name to go by.
  char typed;
};

// Keys written as names separated by blanks; 'x' types the character x (its key name
// is the upper-case letter), SPACE types a blank, a one-character name types itself.
std::vector<Key> Keys(const std::string& script) {
  std::vector<Key> keys;
  std::istringstream in(script);
  std::string word;
  while (in >> word) {
    // Exactly one character may stand between the quotes. A quoted blank would be split into two
    // words by >>, hence the word SPACE.
    if (word.size() == 3 && word[0] == '\'' && word[2] == '\'') {
      char c = word[1];
      // The name gets the capital while the character keeps its case: 'z' becomes the name Z (122
      // - 32 = 90) with the character z.
      char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
      keys.push_back({std::string(1, upper), c});
    } else if (word == "SPACE") {
      keys.push_back({"SPACE", ' '});
    } else if (word.size() == 1) {
      // Takes a single byte as it stands, which is how a code page 437 letter such as 0x82 gets
      // into a script.
      keys.push_back({word, word[0]});
    } else {
      keys.push_back({word, 0});
    }
  }
  return keys;
}

// A configuration file stand-in: the clipboard and the master password.
struct FakeConfig {
  std::string clipboard;
  std::string master;
  // Counts the calls, so that even writing back the same text is noticed.
  int writes = 0;
  // The callbacks keep this object's address, so it must outlive the returned services and must
  // not be moved meanwhile.
  LineEditServices Services() {
    return {[this] { return clipboard; },
            [this](const std::string& t) {
              clipboard = t;
              ++writes;
            },
            [this] { return master; }};
  }
};

// Returns the outcome of the last key handled, or kContinue for an empty script. The state and the
// config are changed in place, so a test can call it again to carry on where it stopped.
LineEditOutcome Edit(LineEditState& s, const std::string& script, FakeConfig& config) {
  LineEditServices services = config.Services();
  LineEditOutcome last = LineEditOutcome::kContinue;
  for (const Key& k : Keys(script)) {
    // The window is brought up to date before each key and once more after the last, so a test
    // that reads windowStart and windowEnd sees them match the final cursor.
    ScrollLineEdit(s);
    last = LineEditKey(s, k.name, k.typed, services);
    // Keys after the ending one are dropped: in "'x' ENTER 'y'" the y never reaches the text.
    if (last != LineEditOutcome::kContinue) break;
  }
  ScrollLineEdit(s);
  return last;
}

std::string Trim(std::string t) {
  // For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so everything
  // is erased.
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

}  // namespace

// A start cursor of 0 asks for the place one blank behind the text: COPY has 4 characters, so 4 +
// 2 = 6. If that lies beyond the field, as 8 + 2 = 10 does in a field of 8, or if the text is
// empty, the cursor starts at 1; so does a given cursor of 9 in a field of 6. A width of -1 means
// a password field and -2 overwrite mode, both as wide as the maximum, and a width of 120 is cut
// to 74.
TEST(LineEdit, StartState) {
  struct Case {
    std::string text;
    int max, width, cursor;
    const char* expectedText;
    int expectedCursor, expectedWidth;
    bool insert, password;
    bool keepLeadingBlanks = false;
  } cases[] = {
      {"COPY", 20, 30, 0, "COPY", 6, 30, true, false},
      {"", 20, 30, 0, "", 1, 30, true, false},
      {"ABCDEFGH", 8, 10, 0, "ABCDEFGH", 1, 10, true, false},  // beyond the field: to 1
      {"  LEAD", 10, 10, 0, "LEAD", 6, 10, true, false},        // leading blanks go
      {"  LEAD", 10, 10, 0, "  LEAD", 8, 10, true, false, true},  // unless they belong to a value
      {std::string("AB\0\0", 4), 10, 5, 0, "AB", 4, 5, true, false},
      {"TOO LONG TEXT", 5, 5, 2, "TOO L", 2, 5, true, false},
      {"X", 8, -2, 0, "X", 3, 8, false, false},
      {"SECRET", 20, -1, 0, "SECRET", 8, 20, true, true},
      {"W", 200, 120, 0, "W", 3, 74, true, false},
      {"C", 6, 4, 9, "C", 1, 4, true, false},
  };
  for (const Case& c : cases) {
    LineEditState s = StartLineEdit(c.text, c.max, c.width, c.cursor, c.keepLeadingBlanks);
    EXPECT_EQ(Trim(s.text), c.expectedText) << c.text;
    // Short texts are filled up and long ones cut, so the size equals the maximum from the start.
    EXPECT_EQ(static_cast<int>(s.text.size()), c.max) << c.text;
    EXPECT_EQ(s.cursor, c.expectedCursor) << c.text;
    EXPECT_EQ(s.visibleWidth, c.expectedWidth) << c.text;
    EXPECT_EQ(s.insertMode, c.insert) << c.text;
    EXPECT_EQ(s.passwordMode, c.password) << c.text;
    // Set until a key has been handled; in overwrite mode it lets the first typed character
    // replace the whole default.
    EXPECT_TRUE(s.firstKey);
  }
}

// Each row plays one script on a fresh field. The default text is replaced only if the very first
// key types: with width -2, 'Z' leaves just Z, but RIGHT 'z' gives AzCDEFGH. Inserted text pushes
// the rest right and what passes the maximum is lost: pasting 12345 at position 2 of XY in a field
// of 4 gives X12345Y, cut to X123, and the cursor stays at 2.
TEST(LineEdit, Keys) {
  struct Case {
    const char* what;
    const char* text;
    int max, width, cursor;
    const char* keys;
    const char* clipboardBefore;
    const char* expectedText;
    int expectedCursor;
    const char* expectedClipboard;
    LineEditOutcome outcome;
  } cases[] = {
      {"insert after the text", "COPY", 20, 30, 0, "'X'", "", "COPY X", 7, "",
       LineEditOutcome::kContinue},
      {"a full field ignores typing", "ABCDEFGH", 8, 10, 0, "'z' 'y'", "", "ABCDEFGH", 1, "",
       LineEditOutcome::kContinue},
      {"overwrite mode replaces the default on the first key", "ABCDEFGH", 8, -2, 0, "'Z'", "",
       "Z", 2, "", LineEditOutcome::kContinue},
      {"overwrite after another key keeps the text", "ABCDEFGH", 8, -2, 0, "RIGHT 'z'", "",
       "AzCDEFGH", 3, "", LineEditOutcome::kContinue},
      {"INS toggles into overwrite", "ABC", 8, 8, 1, "INS 'x'", "", "xBC", 2, "",
       LineEditOutcome::kContinue},
      {"copy a selection, paste in front", "ABCDEF", 8, 10, 3,
       "SHIFT+RIGHT SHIFT+RIGHT CTRL+INS HOME SHIFT+INS", "", "CDEABCDE", 1, "CDE",
       LineEditOutcome::kContinue},
      {"cut a selection", "ABCDEF", 10, 10, 3, "SHIFT+RIGHT SHIFT+RIGHT SHIFT+DEL", "", "ABF",
       5, "CDE", LineEditOutcome::kContinue},
      {"DEL deletes a selection without copying", "ABCDEF", 10, 10, 3,
       "SHIFT+RIGHT SHIFT+RIGHT DEL", "keep", "ABF", 5, "keep", LineEditOutcome::kContinue},
      {"another key clears the selection", "ABCDEF", 10, 10, 3, "SHIFT+RIGHT LEFT CTRL+INS",
       "keep", "ABCDEF", 3, "keep", LineEditOutcome::kContinue},
      {"SHIFT+LEFT selects to the left", "ABCDEF", 10, 10, 4, "SHIFT+LEFT SHIFT+LEFT CTRL+INS",
       "", "ABCDEF", 2, "BCD", LineEditOutcome::kContinue},
      {"SHIFT+HOME selects from the start", "ABCDEF", 10, 10, 3, "SHIFT+HOME CTRL+INS", "",
       "ABCDEF", 1, "ABC", LineEditOutcome::kContinue},
      {"SHIFT+END selects to the end", "ABCDEF", 10, 10, 3, "SHIFT+END CTRL+INS", "", "ABCDEF",
       7, "CDEF", LineEditOutcome::kContinue},
      {"copy without a selection does nothing", "ABC", 10, 10, 2, "CTRL+INS SHIFT+DEL", "old",
       "ABC", 2, "old", LineEditOutcome::kContinue},
      {"ALT+C copies the whole text", "HELLO WORLD", 20, 20, 1, "ALT+C", "", "HELLO WORLD", 1,
       "HELLO WORLD", LineEditOutcome::kContinue},
      {"ALT+P replaces the text", "OLD", 5, 10, 1, "ALT+P", "CLIPBOARD", "CLIPB", 1,
       "CLIPBOARD", LineEditOutcome::kContinue},
      {"CTRL+Y clears", "SOMETHING", 20, 20, 5, "CTRL+Y", "", "", 1, "",
       LineEditOutcome::kContinue},
      {"BACKSPACE removes before the cursor", "ABCD", 10, 10, 3, "BACKSPACE", "", "ACD", 2, "",
       LineEditOutcome::kContinue},
      {"BACKSPACE at the start does nothing", "ABCD", 10, 10, 1, "BACKSPACE", "", "ABCD", 1,
       "", LineEditOutcome::kContinue},
      {"DEL removes under the cursor", "ABCD", 10, 10, 2, "DEL", "", "ACD", 2, "",
       LineEditOutcome::kContinue},
      {"CTRL+RIGHT goes to the next blank", "ONE TWO THREE", 20, 20, 1,
       "CTRL+RIGHT CTRL+RIGHT", "", "ONE TWO THREE", 8, "", LineEditOutcome::kContinue},
      {"CTRL+RIGHT at the last word goes behind it", "ONE TWO", 20, 20, 5, "CTRL+RIGHT", "",
       "ONE TWO", 8, "", LineEditOutcome::kContinue},
      {"CTRL+LEFT goes back to a blank", "ONE TWO", 20, 20, 7, "CTRL+LEFT", "", "ONE TWO", 4,
       "", LineEditOutcome::kContinue},
      {"CTRL+LEFT in the first word stops at 1", "ONE TWO", 20, 20, 3, "CTRL+LEFT", "",
       "ONE TWO", 1, "", LineEditOutcome::kContinue},
      {"END goes behind the text", "ABC", 10, 10, 1, "END", "", "ABC", 4, "",
       LineEditOutcome::kContinue},
      {"END of a full field stays in it", "ABCDE", 5, 10, 1, "END", "", "ABCDE", 5, "",
       LineEditOutcome::kContinue},
      {"LEFT stops at 1, RIGHT at the end", "AB", 3, 5, 1, "LEFT LEFT RIGHT RIGHT RIGHT RIGHT",
       "", "AB", 3, "", LineEditOutcome::kContinue},
      {"ENTER ends", "ABC", 10, 10, 1, "'x' ENTER 'y'", "", "xABC", 2, "",
       LineEditOutcome::kDone},
      {"F-keys, TAB and ALT letters end", "ABC", 10, 10, 1, "F5 'q'", "", "ABC", 1, "",
       LineEditOutcome::kDone},
      {"ESC cancels and the text stays edited", "ABC", 10, 10, 1, "'x' ESC", "", "xABC", 2,
       "", LineEditOutcome::kCancelled},
      {"a one-character field ends after one character", "A", 1, 1, 0, "'b'", "", "b", 1, "",
       LineEditOutcome::kDone},
      {"blanks and code page 437 letters are typed", "", 10, 10, 0, "'a' SPACE \x82", "",
       "a \x82", 4, "", LineEditOutcome::kContinue},
      {"paste is cut back to the field", "XY", 4, 10, 2, "SHIFT+INS", "12345", "X123", 2,
       "12345", LineEditOutcome::kContinue},
  };
  for (const Case& c : cases) {
    FakeConfig config;
    config.clipboard = c.clipboardBefore;
    LineEditState s = StartLineEdit(c.text, c.max, c.width, c.cursor);
    LineEditOutcome outcome = Edit(s, c.keys, config);
    EXPECT_EQ(Trim(s.text), c.expectedText) << c.what;
    // Typing, deleting and pasting must all leave the padded size unchanged.
    EXPECT_EQ(static_cast<int>(s.text.size()), c.max) << c.what;
    EXPECT_EQ(s.cursor, c.expectedCursor) << c.what;
    EXPECT_EQ(config.clipboard, c.expectedClipboard) << c.what;
    EXPECT_EQ(outcome, c.outcome) << c.what;
  }
}

// LineEditKey is called directly here because a script word such as UP would carry the character
// 0, not 0xE0.
TEST(LineEdit, GreyCursorKeysEndEditingWithoutTypingTheirCharacter) {
  // The enhanced keyboard's grey keys come with the character 0xE0; alpha typed as a
  // character (its own key name) is typed.
  for (const char* key : {"UP", "DOWN", "PGUP", "PGDN", "CTRL+PGDN", "SHIFT+UP"}) {
    FakeConfig config;
    LineEditState s = StartLineEdit("*.TXT", 20, 20, 0);
    EXPECT_EQ(LineEditKey(s, key, '\xE0', config.Services()), LineEditOutcome::kDone) << key;
    // The text must be untouched although a character came with the key.
    EXPECT_EQ(Trim(s.text), "*.TXT") << key;
  }
  FakeConfig config;
  LineEditState s = StartLineEdit("", 20, 20, 0);
  // The same character under the name NULL is typed, so it is the name that decides.
  EXPECT_EQ(LineEditKey(s, "NULL", '\xE0', config.Services()), LineEditOutcome::kContinue);
  EXPECT_EQ(Trim(s.text), "\xE0");
}

// Both ends of the selection are included: two steps right from position 3 give 3 to 5, the three
// characters CDE.
TEST(LineEdit, SelectionRange) {
  LineEditState s = StartLineEdit("ABCDEF", 10, 10, 3);
  FakeConfig config;
  Edit(s, "SHIFT+RIGHT SHIFT+RIGHT", config);
  EXPECT_EQ(s.selectionStart, 3);
  EXPECT_EQ(s.selectionEnd, 5);
}

// Names are compared exactly and in capitals. Plain DEL counts because it deletes a selection,
// while LEFT does not, as it clears one.
TEST(LineEdit, IsSelectionKey) {
  for (const char* k : {"SHIFT+LEFT", "SHIFT+RIGHT", "SHIFT+CTRL+LEFT", "SHIFT+CTRL+RIGHT",
                        "SHIFT+DEL", "SHIFT+INS", "CTRL+INS", "CTRL+DEL", "DEL", "SHIFT+HOME",
                        "SHIFT+END"})
    EXPECT_TRUE(IsSelectionKey(k)) << k;
  for (const char* k : {"LEFT", "HOME", "END", "INS", "A", "SHIFT+A", "CTRL+LEFT", "", "shift+del"})
    EXPECT_FALSE(IsSelectionKey(k)) << k;
}

// The master password reaches only a field that hides it, and only when one is set.
TEST(LineEdit, MasterPasswordChord) {
  struct Case {
    int width;
    const char* master;
    const char* expected;
  } cases[] = {
      {-1, "OPEN SESAME", "OPEN SESAME"},
      {-1, "", "typed"},
      {20, "OPEN SESAME", "typed"},
      {-2, "OPEN SESAME", "typed"},
  };
  for (const Case& c : cases) {
    FakeConfig config;
    config.master = c.master;
    LineEditState s = StartLineEdit("typed", 20, c.width, 0);
    Edit(s, "CTRL+ALT+ENTER", config);
    EXPECT_EQ(Trim(s.text), c.expected) << c.width << " " << c.master;
  }
}

TEST(LineEdit, PasswordFieldShowsStarsAndKeepsItsText) {
  FakeConfig config;
  config.clipboard = "before";
  LineEditState s = StartLineEdit("", 20, -1, 0);
  Edit(s, "'s' 'e' 'c' 'r' 'e' 't'", config);
  EXPECT_EQ(Trim(s.text), "secret");
  // Both positions are included, so 1 to 8 gives six stars and two blanks.
  EXPECT_EQ(ShownPositions(s, 1, 8), "******  ");
  // Nothing typed into a password field is written into the configuration file.
  Edit(s, "ALT+C HOME SHIFT+END CTRL+INS SHIFT+DEL", config);
  // HOME SHIFT+END selects the whole text; CTRL+INS must not copy it, and SHIFT+DEL still removes
  // it without copying.
  EXPECT_EQ(config.clipboard, "before");
  EXPECT_EQ(config.writes, 0);
  EXPECT_EQ(Trim(s.text), "");
}

// The window holds visibleWidth + 1 positions, here 10. Twelve letters put the cursor at 13, so
// the window becomes 4 to 13, and position 13 is the blank behind the l. HOME brings it back to 1
// to 10.
TEST(LineEdit, WindowFollowsTheCursor) {
  LineEditState s = StartLineEdit("", 40, 9, 1);
  FakeConfig config;
  EXPECT_EQ(s.windowStart, 1);
  Edit(s, "'a' 'b' 'c' 'd' 'e' 'f' 'g' 'h' 'i' 'j' 'k' 'l'", config);
  EXPECT_EQ(s.cursor, 13);
  EXPECT_EQ(s.windowEnd, 13);
  EXPECT_EQ(s.windowStart, 4);
  EXPECT_EQ(ShownPositions(s, s.windowStart, s.windowStart + s.visibleWidth), "defghijkl ");
  Edit(s, "HOME", config);
  EXPECT_EQ(s.windowStart, 1);
  EXPECT_EQ(s.windowEnd, 10);
  Edit(s, "END", config);
  EXPECT_EQ(s.windowStart, 4);
}

TEST(LineEdit, KeyLineIsEightyColumns) {
  LineEditState s = StartLineEdit("COPY", 20, 30, 0);
  std::string line = LineEditKeyLine(s);
  EXPECT_EQ(line.size(), 80u);
  // The last ten columns hold the cursor position, 6 for COPY, and the insert mode.
  EXPECT_EQ(line.substr(70), "   6  INS ");
  s.insertMode = false;
  EXPECT_EQ(LineEditKeyLine(s).substr(75), " OVR ");
}
