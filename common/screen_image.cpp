/*
 * Turns a text screen into the bytes of an image file and back. The reader lays down blanks first
 * and then copies over them, so a short file still gives a full screen.
 */
#include "common/screen_image.h"

namespace {

void Put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

uint16_t Get16(std::string_view b, size_t at) {
  // The casts to unsigned keep a byte of 0x80 or more from being sign-extended into the other
  // half.
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

}  // namespace

std::string WriteScreenImage(const ScreenImage& image) {
  std::string out;
  out.reserve(7 + image.cells.size());
  out += static_cast<char>(0xFD);
  Put16(out, image.segment);
  Put16(out, image.offset);
  Put16(out, image.length);
  out.append(reinterpret_cast<const char*>(image.cells.data()), image.cells.size());
  return out;
}

std::optional<ScreenImage> ReadScreenImage(std::string_view bytes) {
  if (bytes.size() < 7 || static_cast<uint8_t>(bytes[0]) != 0xFD) return std::nullopt;
  ScreenImage image;
  image.segment = Get16(bytes, 1);
  image.offset = Get16(bytes, 3);
  image.length = Get16(bytes, 5);
  for (size_t i = 0; i < image.cells.size(); i += 2) {
    image.cells[i] = ' ';
    image.cells[i + 1] = 0x07;
  }
  // The smallest of three limits wins: 107 bytes with length 4000 fill 50 cells.
  size_t n = bytes.size() - 7;
  if (n > image.length) n = image.length;
  if (n > image.cells.size()) n = image.cells.size();
  for (size_t i = 0; i < n; ++i) image.cells[i] = static_cast<uint8_t>(bytes[7 + i]);
  return image;
}
