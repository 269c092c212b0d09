// Small text tests and trims that every part of the system needs on its fixed-width
// fields and DOS names.
#pragma once

#include <string>
#include <string_view>

// `text` without the blanks at its end (fields are padded with blanks).
inline std::string TrimRight(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

// `text` without the blanks at either end.
inline std::string TrimBlanks(std::string_view text) {
  const size_t from = text.find_first_not_of(' ');
  return from == std::string_view::npos ? std::string() : TrimRight(text.substr(from));
}

// True when a DOS name or pattern holds a wildcard ("*" or "?").
inline bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }
