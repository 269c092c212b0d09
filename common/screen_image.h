// The screen image file: a whole 80 x 25 text screen in a file. A 7-byte header
// (the byte FD, the video segment, the offset 0 and the length 4000, 16 bits each,
// low byte first) and the 4000 bytes of the screen, character and attribute per cell.
// Start-up pictures, saved screens and the screen slots without EGA use it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct ScreenImage {
  uint16_t segment = 0xB800;  // B000 for a monochrome screen
  uint16_t offset = 0;
  uint16_t length = 4000;
  std::array<uint8_t, 4000> cells{};
};

std::string WriteScreenImage(const ScreenImage& image);
// Reads a file's bytes; nullopt when it is no screen image (too short, or no FD
// first). A file shorter than its length gives the cells it holds, blanks after.
std::optional<ScreenImage> ReadScreenImage(std::string_view bytes);
