// The pop-up calculator of ALT+K.
#include "fm/main/calculator.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/colours.h"
#include "common/keyboard.h"
#include "common/text_screen.h"
#include "common/windows.h"
#include "fm/main/commands.h"

namespace {

// TAB steps through the bases in this order, and both BaseIndex and the TAB arithmetic count on
// there being four of them.
constexpr const char* kBases[] = {"DEC", "HEX", "BIN", "ASC"};
constexpr size_t kEntryLimit = 16;
// Zero is left out on purpose: a digit's value is its place here plus one, and whatever is not
// found, "0" included, counts as 0.
constexpr std::string_view kHexDigits = "123456789ABCDEF";
constexpr std::string_view kError = "Error";

// An unknown name falls back to DEC.
int BaseIndex(std::string_view base) {
  for (int i = 0; i < 4; ++i) {
    if (base == kBases[i]) return i;
  }
  return 0;
}

// A result single precision can hold; NaN (a negative base with a fractional power)
// and overflow are none.
bool Representable(double value) { return std::isfinite(value) && std::fabs(value) <= FLT_MAX; }

// Memory and base survive a failure. With operatorLast set, the next digit clears "Error" from the
// entry instead of being appended to it.
void Fail(CalculatorState& s) {
  s.value = s.result = s.accumulator = 0;
  s.hasResult = false;
  s.pending.clear();
  s.entry = std::string(kError);
  s.operatorLast = true;
}

// The value becomes the current value and the last result, shown in the base.
void Show(CalculatorState& s, double value) {
  // The range is tested on the double, before the cast to float. CalculatorText can still refuse a
  // value that passes, such as one too large for HEX, hence the second test below.
  if (!Representable(value)) return Fail(s);
  s.value = static_cast<float>(value);
  s.entry = CalculatorText(s.value, s.base);
  if (s.entry == kError) Fail(s);
}

// Works strictly from left to right: a key carries out the operator that was pending and then
// becomes the pending one itself. In 2 + 3 * 4 =, the "*" computes 2 + 3 = 5, the digit 4 makes
// that 5 the left operand, and "=" gives 20.
void Operation(CalculatorState& s, const std::string& key) {
  const double value = CalculatorValue(s.entry, s.base);
  double result = s.result;
  const double a = s.accumulator;
  if (s.pending == "+") result = a + value;
  if (s.pending == "-") result = a - value;
  if (s.pending == "*") result = a * value;
  // Division by zero is no failure here: the previous result stays.
  if (s.pending == "/" && value != 0) result = a / value;
  if (s.pending == "^") result = std::pow(a, value);
  if (!Representable(result)) return Fail(s);
  if (s.pending != "" && s.pending != "=") s.hasResult = true;
  s.result = static_cast<float>(result);
  s.pending = key;
  s.accumulator = static_cast<float>(value);
  // Show comes after the pending key and the accumulator are stored, so that a failure inside it
  // clears them too.
  Show(s, s.result);
  s.operatorLast = true;
}

// Takes the entry as a percentage of the left operand: 200 + 10 % gives 220, 200 - 10 % gives 180
// and 200 * 10 % gives 20. The entry itself is left alone; since "=" is now pending, the next "="
// finds the result ready and shows it.
void Percent(CalculatorState& s) {
  const double value = CalculatorValue(s.entry, s.base);
  const double p = value * s.accumulator / 100;
  double result = 0;
  if (s.pending == "+") result = s.accumulator + p;
  if (s.pending == "-") result = s.accumulator - p;
  if (s.pending == "*") result = p;
  if (!Representable(result)) return Fail(s);
  s.pending = "=";
  s.accumulator = static_cast<float>(value);
  s.value = s.result = static_cast<float>(result);
  s.hasResult = true;
}

// In ASC the typed character counts, in the other bases the key's name. Characters that are no
// digit of the base, and those beyond the entry limit, are dropped silently.
void Digit(CalculatorState& s, std::string_view key, char typed) {
  if (s.operatorLast) {
    s.entry.clear();
    // Only now does the last result become the left operand. Until then the accumulator holds the
    // operand that Operation read last.
    if (s.hasResult) s.accumulator = s.result;
    s.operatorLast = false;
  }
  if (s.entry.size() >= kEntryLimit) return;
  if (s.base == "ASC") {
    if (typed != 0) s.entry += typed;
    return;
  }
  if (key.size() != 1) return;
  const std::string_view digits = s.base == "HEX" ? "0123456789ABCDEF" : s.base == "BIN" ? "01" : "0123456789";
  if (digits.find(key[0]) != std::string_view::npos) s.entry += key[0];
}

// Takes exactly one key after ALT+M. The flag is cleared first, so a key without a meaning here
// merely cancels the request.
void MemoryKey(CalculatorState& s, std::string_view key) {
  s.memoryKey = false;
  if (key == "PLUS" || key == "+") s.memory += CalculatorValue(s.entry, s.base);
  if (key == "MINUS" || key == "-") s.memory -= CalculatorValue(s.entry, s.base);
  if (key == "R") {
    Show(s, s.memory);
    // A digit typed next replaces the recalled number instead of extending it.
    s.operatorLast = true;
  }
  if (key == "C") s.memory = 0;
}

}  // namespace

std::string CalculatorKey(const CalculatorState& state, std::string_view key) {
  struct Alias {
    std::string_view from, to;
  };
  static constexpr Alias kAliases[] = {
      {"ALT+P", "^"},    {"ENTER", "="},   {"PLUS", "+"},    {"MINUS", "-"},   {"MULTIPLY", "*"},
      {"DIVIDE", "/"},   {"SHIFT+5", "%"}, {"SHIFT+=", "+"}, {"SHIFT+8", "*"}, {"SHIFT+6", "^"},
  };
  // The key after ALT+M stays as it is, because MemoryKey knows plus and minus by both of their
  // names.
  if (state.memoryKey) return std::string(key);
  for (const Alias& a : kAliases) {
    if (key == a.from) return std::string(a.to);
  }
  if (key == "ESC" && state.entry.empty()) return "ALT+Q";
  return std::string(key);
}

// Inverse of CalculatorText for what the entry can hold; an empty entry reads as 0 in every base.
// In HEX, "FF" gives 15 * 16 + 15 = 255.
float CalculatorValue(std::string_view text, std::string_view base) {
  if (text == kError) return 0;
  double value = 0;
  if (base == "HEX") {
    for (char c : text) {
      const size_t at = kHexDigits.find(c);
      value = value * 16 + (at == std::string_view::npos ? 0 : static_cast<double>(at + 1));
    }
  } else if (base == "BIN") {
    for (char c : text) value = value * 2 + (c >= '0' && c <= '9' ? c - '0' : 0);
  } else if (base == "ASC") {
    // The character the display shows: the last one typed.
    value = text.empty() ? 0 : static_cast<unsigned char>(text.back());
  } else {
    // strtod needs a terminated string, which a string_view does not promise. It skips the leading
    // blank that CalculatorText puts before a decimal number.
    const std::string copy(text);
    value = std::strtod(copy.c_str(), nullptr);
  }
  return Representable(value) ? static_cast<float>(value) : 0;
}

std::string CalculatorText(float value, std::string_view base) {
  if (!Representable(value)) return std::string(kError);
  // Used by the three bases other than DEC, which show whole numbers only.
  const double rounded = std::nearbyint(static_cast<double>(value));
  if (base == "HEX") {
    if (rounded < -2147483648.0 || rounded > 4294967295.0) return std::string(kError);
    char buffer[16];
    // Negative numbers appear in two's complement, -1 as FFFFFFFF. The step through int64_t
    // matters: converting a negative double straight to an unsigned type is undefined.
    std::snprintf(buffer, sizeof buffer, "%X",
                  static_cast<unsigned>(static_cast<uint32_t>(static_cast<int64_t>(rounded))));
    return buffer;
  }
  if (base == "BIN") {
    // Sixteen binary digits at most, as many as an entry may have. Outside that range the text is
    // empty, which Show does not treat as a failure.
    if (rounded < 0 || rounded > 65535) return "";
    auto n = static_cast<unsigned>(rounded);
    std::string bits;
    // The test stands at the end so that 0 still yields one digit; 6 yields "110".
    do {
      bits.insert(bits.begin(), static_cast<char>('0' + (n & 1)));
      n >>= 1;
    } while (n != 0);
    return bits;
  }
  if (base == "ASC") {
    if (rounded <= 0 || rounded >= 256) return "";
    return std::string(1, static_cast<char>(static_cast<unsigned char>(rounded)));
  }
  // Decimal as BASIC prints a single-precision number: seven digits at most, a blank
  // where the minus would stand, no zero before the point.
  char buffer[32];
  // Examples: 0.5 becomes " .5", -0.5 becomes "-.5", and 1234567890 becomes " 1.234568E+09".
  std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
  std::string text = buffer;
  if (text.starts_with("0.")) text.erase(0, 1);
  if (text.starts_with("-0.")) text.erase(1, 1);
  return value < 0 ? text : " " + text;
}

std::string CalculatorDisplay(const CalculatorState& s) {
  std::string shown = s.entry;
  if (s.base == "ASC" && !shown.empty() && shown != kError) shown = shown.substr(shown.size() - 1);
  // The cut also keeps the subtraction below from wrapping round, as sizes are unsigned.
  if (shown.size() > 17) shown = shown.substr(shown.size() - 17);
  std::string line = s.memory > 0 ? "M" : " ";
  line += std::string(17 - shown.size(), ' ') + shown + " ";
  line += s.pending.empty() ? " " : s.pending.substr(0, 1);
  return line;
}

// A key pressed after ALT+M goes to MemoryKey before anything else, so even an arrow or ALT+Q is
// used up there. Keys that no branch claims end in Digit.
void CalculatorApply(CalculatorState& s, std::string_view key, char typed) {
  if (s.memoryKey) return MemoryKey(s, key);
  if (key == "UP" || key == "DOWN") {
    s.row += key == "UP" ? -1 : 1;
    // The picture and its footer take 14 rows, so from row 11 they reach row 24. Leaving the range
    // on one side brings the picture back at the other.
    if (s.row < 2) s.row = 11;
    if (s.row > 11) s.row = 2;
  } else if (key == "LEFT" || key == "RIGHT") {
    s.column += key == "LEFT" ? -5 : 5;
    if (s.column < 2) s.column = 56;
    if (s.column > 56) s.column = 2;
  } else if (key == "ALT+S" || key == "ALT+I") {
    const double value = CalculatorValue(s.entry, "DEC");
    if (key == "ALT+S" && value < 0) return Fail(s);
    // The pending operator is untouched, so 9 + 16 ALT+S = gives 9 + 4 = 13. floor rounds
    // downwards for negative numbers too: -2.5 becomes -3.
    Show(s, key == "ALT+S" ? std::sqrt(value) : std::floor(value));
    if (s.entry != kError) s.result = s.value;
    s.operatorLast = true;
  } else if (key == "ALT+Q") {
    s.closed = true;
  } else if (key == "ESC") {
    // Clears in stages. s.value is the last value shown, not the digits being typed: if it is not
    // 0, the first ESC only sets the entry to 0, and the next resets the calculation and empties
    // the entry. CalculatorKey turns one more ESC into ALT+Q.
    const bool wasZero = s.value == 0;
    s.entry = "0";
    if (wasZero) {
      s.result = s.accumulator = 0;
      s.hasResult = false;
      s.pending.clear();
      s.entry.clear();
    }
    s.value = 0;
    s.operatorLast = false;
  } else if (key == "TAB" || key == "SHIFT+TAB") {
    // The value travels through its text, so a fraction is lost on leaving DEC: 2.5 becomes 2 in
    // HEX and stays 2 afterwards. Adding 3 modulo 4 steps one base back without going negative.
    const float value = CalculatorValue(s.entry, s.base);
    s.base = kBases[(BaseIndex(s.base) + (key == "TAB" ? 1 : 3)) % 4];
    s.entry = CalculatorText(value, s.base);
    s.operatorLast = true;
  } else if (key == "ALT+M") {
    s.memoryKey = true;
  } else if (key == "=" || key == "+" || key == "-" || key == "*" || key == "/" || key == "^") {
    Operation(s, std::string(key));
  } else if (key == "%") {
    Percent(s);
  } else {
    Digit(s, key, typed);
  }
}

namespace {

void Draw(const CalculatorState& s) {
  const int r = s.row, c = s.column;
  Box(c + 1, r + 1, c + 21, r + 12, 0, 7, 0);
  std::string top = "\xDA dec hex bin asc \xC4\xC4\xC4\xC4\xBF";
  // The active base is marked by capitals: its lower-case name is looked up together with the
  // blanks around it, and the three letters after the first blank are replaced.
  const size_t at = top.find(" " + [&] {
    std::string lower = s.base;
    for (char& ch : lower) ch = static_cast<char>(ch - 'A' + 'a');
    return lower;
  }() + " ");
  if (at != std::string::npos) top.replace(at + 1, 3, s.base);
  const std::string blank = "\xB3" + std::string(21, ' ') + "\xB3";
  const std::string rule(21, '\xC4');
  const std::string lines[13] = {
      top,
      blank,
      "\xC3" + rule + "\xB4",
      "\xB3 M+ M- MC MR    % Esc\xB3",
      blank,
      "\xB3 7  8  9  A  D  / Sqr\xB3",
      blank,
      "\xB3 4  5  6  B  E  * Pwr\xB3",
      blank,
      "\xB3 1  2  3  C  F  - Int\xB3",
      blank,
      "\xB3 0  .        =  +    \xB3",
      "\xC0" + rule + "\xD9",
  };
  SetColour("CURSOR");
  for (int i = 0; i < 13; ++i) PrintAt(r + i, c, lines[i]);
  // Must follow the loop, which prints a blank line in this row; the cut keeps the right border
  // intact.
  PrintAt(r + 1, c + 1, CalculatorDisplay(s).substr(0, 21));
  SetColour("FOOTER");
  PrintAt(r + 13, c, " TAB:Mode   ALT+Q:Quit ");
  SetColour("NORMAL");
}

}  // namespace

// Each key goes from GetKey through CalculatorKey to CalculatorApply, and the picture is then
// drawn afresh from the state. The state is local, so the memory too is gone when the calculator
// closes.
void Calculator() {
  // A slot of its own: slot 2 keeps the screen of the user's commands for B.
  SaveScreen(3);
  CalculatorState s;
  Draw(s);
  while (!s.closed) {
    const KeyPress press = GetKey(0);
    const std::string key = CalculatorKey(s, press.name);
    const int row = s.row, column = s.column;
    // Key names that stand for no single character pass '\0', which Digit ignores in ASC.
    CalculatorApply(s, key, press.typed.size() == 1 ? press.typed[0] : '\0');
    if (s.closed) break;
    // After a move the saved screen wipes the picture from its old place. The slot is therefore
    // restored repeatedly and must not be saved again while the calculator is open.
    if (s.row != row || s.column != column) RestoreScreen(3);
    Draw(s);
  }
  RestoreScreen(3);
}

void CalculatorCommand(LoopState&, const std::string&) { Calculator(); }
