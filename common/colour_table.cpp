/*
 * Turns configuration text into colour pairs and looks pairs up by name. ApplyColourSection splits
 * the text into lines and hands what follows the first equals sign to ColourValue, which has
 * ColourNumber read the components. Results overwrite entries already in the caller's table and
 * none is added, so the table must be filled first, as DefaultColourTable does. No state is kept
 * between calls.
 */
#include "common/colours.h"

#include <cmath>
#include <cstdlib>

#include "common/names.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Lines as DOS text files end them: CR LF, and a lone LF or CR as well.
template <typename Fn>
void ForEachLine(std::string_view text, Fn&& fn) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    fn(text.substr(start, end - start));
    // CR LF counts as one line end; without this step the LF would yield an extra empty line.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
}

}  // namespace

ColourTable DefaultColourTable() {
  return ColourTable{{
      {"NORMAL", 3, 1},
      {"HIDDEN", 14, 1},
      {"CURSOR", 0, 7},
      {"HEADER", 0, 3},
      {"FOOTER", 0, 3},
      {"TAGGED", 15, 4},
      {"EXEFILE", 7, 1},
      {"ASSOCIATED", 7, 1},
      {"MENU BACKGROUND", 3, 1},
      {"MENU CURSOR", 0, 7},
      {"EDIT BACKGROUND", 0, 3},
      {"EDIT CURSOR", 15, 4},
      {"EDIT BORDER", 0, 7},
      {"PICKLIST BACKGROUND", 0, 7},
      {"PICKLIST CURSOR", 15, 4},
      {"COMMAND HELP", 3, 1},
      {"DIRECTORY", 3, 1},
  }};
}

int16_t ColourNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) number += text[i++], ++digits;
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && IsDigit(text[i])) number += text[i++], ++digits;
  }
  // A lone sign or point counts as no digits, so "-" and "." also give 0.
  if (digits == 0) return 0;
  // An exponent continues the number only when digits follow it.
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    size_t j = i + 1;
    // The letter is always written as "e" because strtod does not take a D exponent: "1D1" becomes
    // "1e1" and gives 10.
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) exponent += text[j++];
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) exponent += text[j++];
      number += exponent;
    }
  }
  double value = std::strtod(number.c_str(), nullptr);
  if (!(value > -32768.5)) return -32768;  // also catches a NaN
  // 32767.5 would round to 32768, which int16_t cannot hold, so the limit is tested before the
  // conversion.
  if (value >= 32767.5) return 32767;
  return static_cast<int16_t>(std::nearbyint(value));  // halves go to the even neighbour
}

NamedColour ColourValue(std::string_view value, int16_t fallbackBackground) {
  NamedColour pair;
  size_t comma = value.find(',');
  if (comma == std::string_view::npos) {
    pair.foreground = ColourNumber(value);
    pair.background = fallbackBackground;
  } else {
    pair.foreground = ColourNumber(value.substr(0, comma));
    // "7," gives background 0, not the fallback, and a second comma ends the number: "7,1,5" gives
    // 7 on 1.
    pair.background = ColourNumber(value.substr(comma + 1));
  }
  return pair;
}

void ApplyColourSection(ColourTable& table, std::string_view fileText, std::string_view section,
                        std::optional<int16_t> singleBackground) {
  const std::string header = "[" + UpperCase(section) + "]";
  bool inSection = false;
  ForEachLine(fileText, [&](std::string_view line) {
    // Any line starting with "[" closes the section before the header test, so a section that
    // appears twice is applied both times, later values winning.
    if (!line.empty() && line[0] == '[') inSection = false;
    if (UpperCase(line) == header) inSection = true;
    if (!inSection) return;
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    std::string name = UpperCase(line.substr(0, equals));
    // Taken anew for each line, so order matters: with no singleBackground, "NORMAL=7,4" followed
    // by "TAGGED=15" gives TAGGED 15 on 4.
    int16_t fallback = singleBackground ? *singleBackground
                       : table.entries.empty() ? int16_t{0}
                                               : table.entries.front().background;
    NamedColour pair = ColourValue(line.substr(equals + 1), fallback);
    for (NamedColour& entry : table.entries) {
      // The name is not trimmed, so "NORMAL =7" matches nothing.
      if (entry.name == name) {
        entry.foreground = pair.foreground;
        entry.background = pair.background;
        break;
      }
    }
  });
}

bool FindColour(const ColourTable& table, std::string_view name, int& foreground, int& background) {
  for (const NamedColour& entry : table.entries) {
    if (entry.name == name) {
      foreground = entry.foreground;
      background = entry.background;
      return true;
    }
  }
  return false;
}

