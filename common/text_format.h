// Numbers and long texts made to fit the fixed columns of the screen.
//
// A numeric picture is a text such as "###,###,###" or "##.##M": each "#" is a digit
// position, a "," in front of the decimal point asks for thousands separators (the field
// stays as wide as the picture), a "." places the decimal point, and every other
// character is copied. A picture may hold several fields, filled by the numbers in turn.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The numbers formatted by the picture, each right-aligned in its field and rounded to
// the places the field gives. A number too wide for its field is written in full with a
// "%" in front, as the figures on every other screen are. Fields left without a number
// end the text.
std::string FormatUsing(std::string_view picture, std::initializer_list<double> numbers);
std::string FormatUsing(std::string_view picture, double number);

// The same, except that a number too wide for its field never widens it: it is shown in
// thousands, millions, ... with the letter K, M, G or T after it, as many thousands as
// make it fit. The pane footers and totals use this so that they stay inside the pane
// whatever a directory or a disk holds.
std::string FormatWithin(std::string_view picture, std::initializer_list<double> numbers);
std::string FormatWithin(std::string_view picture, double number);

// The text fitted to exactly `width` characters: a longer text keeps its first three
// characters, then "..", then its last width - 5; a shorter one is padded with blanks.
std::string FitText(std::string_view text, int width);

// The text padded with blanks or cut to exactly `width` characters.
std::string PadTo(std::string_view text, int width);
