/*
 * Works on a copy, changing just the bytes 'a' to 'z'.
 */
#include "common/names.h"

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}
