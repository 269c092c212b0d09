// The pop-up calculator of ALT+K: single-precision values in four bases (DEC, HEX, BIN
// and ASC, the character code), a memory, percent, power, square root and integer
// part. The arithmetic is a state that keys change, apart from the screen, so that it
// can be driven by key names alone; `Calculator` shows it and reads the keys.
#pragma once

#include <string>
#include <string_view>

struct CalculatorState {
  float value = 0;        // the current value
  float accumulator = 0;  // the previous operand
  float result = 0;       // the last result
  float memory = 0;
  bool hasResult = false;  // an operation has produced a result
  std::string entry;       // the digits typed, at most 16; "Error" after a failure
  std::string pending;     // "+", "-", "*", "/", "^", "=" or empty
  std::string base = "DEC";
  bool operatorLast = false;  // the last key was an operator: a digit starts afresh
  bool memoryKey = false;     // ALT+M was pressed: the next key says what to do
  int row = 5, column = 31;   // the picture's top-left corner
  bool closed = false;
};

// The key as the calculator takes it: "ENTER" is "=", "PLUS" "+", "SHIFT+5" "%" and so
// on; "ESC" is "ALT+Q" on an empty entry.
std::string CalculatorKey(const CalculatorState& state, std::string_view key);
// Applies one key (a name as GetKey gives it, already through CalculatorKey); `typed`
// is its character, the digit of the ASC base.
void CalculatorApply(CalculatorState& state, std::string_view key, char typed = '\0');

// The entry read as a value in the base. "Error" reads as 0.
float CalculatorValue(std::string_view text, std::string_view base);
// The value as text in the base; "Error" for a value that is no number, that overflows
// single precision, or that does not fit the 32 bits of a hexadecimal number.
std::string CalculatorText(float value, std::string_view base);
// The display line: "M" or a blank, the entry right-aligned in 17 characters (in ASC
// its last character only), a blank and the pending operator.
std::string CalculatorDisplay(const CalculatorState& state);

// Shows the calculator over the screen until ALT+Q (or ESC on an empty display) and
// puts the screen back as it was.
void Calculator();
