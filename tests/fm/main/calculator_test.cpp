// The calculator's arithmetic driven by key names, as the keyboard gives them.
#include "fm/main/calculator.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "tests/fm/main/installation.h"

namespace {

// Runs keys separated by blanks ("1 2 PLUS 3 0 ENTER"); a key of one character is
// also its typed character.
CalculatorState Keys(const std::string& keys, CalculatorState s = {}) {
  std::istringstream in(keys);
  for (std::string key; in >> key;) {
    CalculatorApply(s, CalculatorKey(s, key), key.size() == 1 ? key[0] : '\0');
  }
  return s;
}

TEST(Calculator, ExamplesShowTheirResults) {
  struct Case {
    const char* keys;
    const char* entry;
  } cases[] = {
      {"1 2 PLUS 3 0 ENTER", " 42"},
      {"1 2 PLUS", " 0"},  // the display shows 0 while the second number is typed
      {"2 MINUS 5 PLUS 1 ENTER", "-2"},
      {"1 0 DIVIDE 0 ENTER", " 0"},  // the previous result stays
      {"6 MULTIPLY 7 ENTER 1 0 DIVIDE 0 ENTER", " 42"},
      {"2 ALT+P 1 0 ENTER", " 1024"},
      {"1 DIVIDE 4 ENTER", " .25"},
      {"0 MINUS 1 DIVIDE 4 ENTER", "-.25"},
      {"2 ALT+S", " 1.414214"},
      {"9 ALT+I", " 9"},
      {"2 0 0 PLUS 1 0 SHIFT+5 ENTER", " 220"},  // 200 + 10 %
      {"2 0 0 MINUS 1 0 SHIFT+5 ENTER", " 180"},
      {"2 0 0 MULTIPLY 1 0 SHIFT+5 ENTER", " 20"},
      {"2 5 5 TAB", "FF"},
      {"2 5 5 TAB TAB", "11111111"},
      {"2 5 5 TAB TAB TAB", "\xFF"},
      {"2 5 6 TAB TAB TAB", ""},  // nothing in ASC above 255
      {"2 5 5 SHIFT+TAB", "\xFF"},
      {"TAB F F TAB TAB TAB", " 255"},
      {"TAB 1 G 2", "12"},  // G is no hexadecimal digit
      {"TAB 1 2 3 4 5 6 7 8 9 A B C D E F 0 1", "123456789ABCDEF0"},  // 16 at most
      {"6 PLUS 1 ENTER ESC", "0"},
      {"1 2 ESC", ""},  // no current value yet: everything cleared
      {"1 2 PLUS ESC", ""},  // a current value of 0: everything cleared
  };
  for (const Case& c : cases) {
    const CalculatorState s = Keys(c.keys);
    EXPECT_EQ(s.entry, c.entry) << c.keys;
    EXPECT_FALSE(s.closed) << c.keys;
  }
}

TEST(Calculator, FailuresShowErrorAndCarryNoValue) {
  const char* cases[] = {
      "9 9 9 9 9 9 9 9 ALT+P 9 9 ENTER",                       // overflow of a power
      "0 MINUS 8 ALT+P 2 ALT+S ENTER",                         // (-8)^1.414214 has no real value
      "0 MINUS 4 ENTER ALT+S",                                 // root of a negative number
      "9 9 9 9 9 9 9 9 9 9 9 TAB",                             // over 32 bits in HEX
  };
  for (const char* keys : cases) {
    CalculatorState s = Keys(keys);
    EXPECT_EQ(s.entry, "Error") << keys;
    EXPECT_EQ(s.value, 0) << keys;
    // The next digit starts afresh.
    s = Keys("7", s);
    EXPECT_EQ(s.entry, "7") << keys;
  }
}

TEST(Calculator, MemoryAndItsSign) {
  CalculatorState s = Keys("5 ALT+M PLUS");
  EXPECT_EQ(s.memory, 5);
  EXPECT_EQ(CalculatorDisplay(s)[0], 'M');
  s = Keys("ESC 3 ALT+M R", s);
  EXPECT_EQ(s.entry, " 5");
  s = Keys("ALT+M MINUS 9 ALT+M MINUS", s);
  EXPECT_EQ(s.memory, -9);
  EXPECT_EQ(CalculatorDisplay(s)[0], ' ');  // only above 0
  s = Keys("ALT+M C", s);
  EXPECT_EQ(s.memory, 0);
}

TEST(Calculator, TheDisplayAndTheValueOfACharacterAgree) {
  // "AB" typed in ASC shows B, and B (66) is the value taken on.
  CalculatorState s = Keys("TAB TAB TAB A B");
  EXPECT_EQ(CalculatorDisplay(s), std::string(" ") + std::string(16, ' ') + "B  ");
  s = Keys("SHIFT+TAB", s);
  EXPECT_EQ(s.entry, "1000010");
}

TEST(Calculator, KeysMoveWrapAndClose) {
  CalculatorState s = Keys("UP UP UP UP");
  EXPECT_EQ(s.row, 11);  // 5 up to 2, then round to 11
  s = Keys("DOWN", s);
  EXPECT_EQ(s.row, 2);
  s = Keys("LEFT LEFT LEFT LEFT LEFT LEFT", s);
  EXPECT_EQ(s.column, 56);  // 31 to 6 in five steps, then round
  s = Keys("RIGHT", s);
  EXPECT_EQ(s.column, 2);
  EXPECT_FALSE(Keys("1 ESC").closed);  // ESC first clears the entry
  EXPECT_TRUE(Keys("1 ESC ESC").closed);
  EXPECT_TRUE(Keys("1 2 ALT+Q").closed);
}

TEST(Calculator, ValuesInEachBase) {
  EXPECT_EQ(CalculatorValue("FF", "HEX"), 255);
  EXPECT_EQ(CalculatorValue("101", "BIN"), 5);
  EXPECT_EQ(CalculatorValue(" 12.5", "DEC"), 12.5f);
  EXPECT_EQ(CalculatorValue("", "ASC"), 0);
  EXPECT_EQ(CalculatorText(-1, "HEX"), "FFFFFFFF");
  EXPECT_EQ(CalculatorText(5e9f, "HEX"), "Error");
  EXPECT_EQ(CalculatorText(-1, "BIN"), "");
  EXPECT_EQ(CalculatorText(0, "DEC"), " 0");
  EXPECT_EQ(CalculatorText(1e7f, "DEC"), " 1E+07");
}

}  // namespace

// In the real program: ALT+K over the panes, the example of the sum, and the screen
// as it was after ALT+Q.
namespace {

std::string Frame(const std::string& screens, const std::string& label) {
  const size_t from = screens.find(" snap " + label + "\n");
  if (from == std::string::npos) return "";
  const size_t body = screens.find('\n', from) + 1;
  const size_t end = screens.find("\n=== ", body);
  return screens.substr(body, end == std::string::npos ? std::string::npos : end - body);
}

TEST(CalculatorInTheProgram, SumsAndPutsTheScreenBack) {
  nxtest::Installation t;
  nxtest::Outcome r = t.Drive(
      "snap before\nALT+K\nsnap open\n\"12\"\nPLUS\n\"30\"\nENTER\nsnap sum\nTAB\nsnap hex\n"
      "\"5\"\nRIGHT\nDOWN\nsnap moved\nALT+M\nPLUS\nALT+Q\nsnap after\nALT+Q\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(nxtest::Holds(Frame(r.screens, "open"), "DEC hex bin asc")) << r.screens.substr(0, 3000);
  EXPECT_TRUE(nxtest::Holds(Frame(r.screens, "open"), " TAB:Mode   ALT+Q:Quit ")) << r.screens.substr(0, 3000);
  EXPECT_TRUE(nxtest::Holds(Frame(r.screens, "sum"), "                42 =")) << Frame(r.screens, "sum");
  EXPECT_TRUE(nxtest::Holds(Frame(r.screens, "hex"), "dec HEX bin asc")) << Frame(r.screens, "hex");
  EXPECT_TRUE(nxtest::Holds(Frame(r.screens, "hex"), "                2A =")) << Frame(r.screens, "hex");
  // Every line but the last, where the clock is drawn only once the loop waits; the
  // free-space figures are left out, since other programs fill the disk meanwhile.
  auto panes = [&](const std::string& label) {
    const std::string frame = Frame(r.screens, label);
    static const std::regex freeSpace("[0-9]+[KMGTP]B");
    return std::regex_replace(frame.substr(0, frame.rfind('\n')), freeSpace, "#");
  };
  EXPECT_FALSE(panes("before").empty());
  EXPECT_EQ(panes("after"), panes("before"));
}

}  // namespace
