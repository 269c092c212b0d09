#include "common/text_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

struct Field {
  int width = 0;     // characters of the picture the field takes
  int decimals = 0;  // digit positions after the "."
  bool commas = false;
};

// A field starts at a "#", or at a "." followed by a "#".
bool FieldStartsAt(std::string_view picture, size_t i) {
  if (picture[i] == '#') return true;
  return picture[i] == '.' && i + 1 < picture.size() && picture[i + 1] == '#';
}

Field ReadField(std::string_view picture, size_t i) {
  Field field;
  size_t j = i;
  while (j < picture.size() &&
         (picture[j] == '#' ||
          (picture[j] == ',' && j + 1 < picture.size() && picture[j + 1] == '#'))) {
    if (picture[j] == ',') field.commas = true;
    ++j;
  }
  if (j + 1 < picture.size() && picture[j] == '.' && picture[j + 1] == '#') {
    ++j;
    while (j < picture.size() && picture[j] == '#') {
      ++field.decimals;
      ++j;
    }
  }
  field.width = static_cast<int>(j - i);
  return field;
}

std::string GroupThousands(std::string digits) {
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int k = 0; k < n; ++k) {
    if (k > 0 && (n - k) % 3 == 0) out += ',';
    out += digits[static_cast<size_t>(k)];
  }
  return out;
}

// The number as the field writes it, before alignment.
std::string FieldText(double number, const Field& field) {
  // Places beyond the ninth are written as zeros: a double holds no more digits, and
  // the whole units must stay within 64 bits.
  int places = std::min(field.decimals, 9);
  double scale = std::pow(10.0, places);
  bool negative = number < 0;
  // Whole units of the last place, rounded half away from zero; figures on screen
  // never come near the range of a 64-bit integer.
  double scaled = std::floor(std::fabs(number) * scale + 0.5);
  if (!(scaled < 9.2e18)) scaled = 9.2e18;
  auto units = static_cast<uint64_t>(scaled);
  auto place = static_cast<uint64_t>(scale);
  std::string whole = std::to_string(units / place);
  std::string text = field.commas ? GroupThousands(whole) : whole;
  if (field.decimals > 0) {
    std::string fraction = std::to_string(units % place);
    fraction.insert(0, static_cast<size_t>(places) - fraction.size(), '0');
    fraction.resize(static_cast<size_t>(field.decimals), '0');
    text += "." + fraction;
  }
  if (negative && units != 0) text.insert(0, "-");
  return text;
}

// The number in thousands (or millions, ...) with its unit letter, as few steps as
// make it fit `width`; the last step is used even when nothing fits.
std::string ScaledText(double number, const Field& field) {
  static const char kUnits[] = "KMGTPE";
  double value = std::fabs(number);
  std::string text;
  for (char unit : std::string_view(kUnits)) {
    value /= 1000.0;
    Field whole{field.width, 0, field.commas};
    text = FieldText(std::floor(value), whole) + unit;
    if (number < 0) text.insert(0, "-");
    if (static_cast<int>(text.size()) <= field.width) break;
  }
  return text;
}

std::string Format(std::string_view picture, std::initializer_list<double> numbers,
                   bool within) {
  std::string out;
  auto next = numbers.begin();
  size_t i = 0;
  while (i < picture.size()) {
    if (!FieldStartsAt(picture, i)) {
      out += picture[i++];
      continue;
    }
    if (next == numbers.end()) break;
    Field field = ReadField(picture, i);
    std::string text = FieldText(*next++, field);
    if (static_cast<int>(text.size()) > field.width) {
      if (!within) {
        text.insert(0, "%");
      } else {
        text = ScaledText(*(next - 1), field);
      }
    }
    if (static_cast<int>(text.size()) < field.width)
      text.insert(0, static_cast<size_t>(field.width) - text.size(), ' ');
    out += text;
    i += static_cast<size_t>(field.width);
  }
  return out;
}

}  // namespace

std::string FormatUsing(std::string_view picture, std::initializer_list<double> numbers) {
  return Format(picture, numbers, false);
}

std::string FormatUsing(std::string_view picture, double number) {
  return Format(picture, {number}, false);
}

std::string FormatWithin(std::string_view picture, std::initializer_list<double> numbers) {
  return Format(picture, numbers, true);
}

std::string FormatWithin(std::string_view picture, double number) {
  return Format(picture, {number}, true);
}

std::string FitText(std::string_view text, int width) {
  if (width < 0) width = 0;
  auto w = static_cast<size_t>(width);
  if (text.size() > w && w >= 5) {
    std::string shortened(text.substr(0, 3));
    shortened += "..";
    shortened += text.substr(text.size() - (w - 5));
    return shortened;
  }
  return PadTo(text, width);
}

std::string PadTo(std::string_view text, int width) {
  if (width < 0) width = 0;
  std::string out(text.substr(0, std::min(text.size(), static_cast<size_t>(width))));
  out.resize(static_cast<size_t>(width), ' ');
  return out;
}
