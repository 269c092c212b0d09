/*
 * MakeForm83 spreads pattern and name over the same 12 fixed positions, upper-casing letters on
 * the way, and MatchName83 compares the two forms position by position. Unfilled positions are NUL
 * on both sides, so "AB" and "ABC" already differ at the third one.
 */
#include "fm/archive/match_name83.h"

#include <array>

namespace {

// The 12-position form: 8 base positions, ".", 3 extension positions; NUL marks an
// empty position.
using Form83 = std::array<char, 12>;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

void FillField(Form83& form, size_t at, size_t width, std::string_view text) {
  // Text past the field's width is dropped, so "index.html" and "index.htm" give the same form.
  for (size_t i = 0; i < width && i < text.size(); ++i) {
    if (text[i] == '*') {
      for (size_t k = i; k < width; ++k) form[at + k] = '*';
      return;
    }
    form[at + i] = Upper(text[i]);
  }
}

Form83 MakeForm83(std::string_view text) {
  Form83 form{};
  form[8] = '.';
  size_t dot = text.find('.');
  std::string_view base = text.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  // Used as a pattern, ".TXT" becomes "********.TXT" here.
  if (dot == 0) {
    FillField(form, 0, 8, "*");
  } else {
    FillField(form, 0, 8, base);
  }
  FillField(form, 9, 3, extension);
  return form;
}

}  // namespace

bool MatchName83(std::string_view pattern, std::string_view name) {
  Form83 p = MakeForm83(pattern);
  Form83 n = MakeForm83(name);
  for (size_t i = 0; i < p.size(); ++i) {
    if (p[i] == '*') continue;
    if (p[i] == '?') {
      if (n[i] == '\0') return false;
      continue;
    }
    if (p[i] != n[i]) return false;
  }
  return true;
}
