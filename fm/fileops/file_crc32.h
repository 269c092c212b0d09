// The CRC-32 of a whole file, as ZIP and Ethernet compute it, for the file information
// box.
#pragma once

#include <cstdint>
#include <string_view>

// Continues a CRC-32 over `data`; start with 0 and the result is the CRC of all the
// data given so far.
uint32_t Crc32Update(uint32_t crc, std::string_view data);

struct FileCrc {
  uint32_t crc = 0;
  int error = 0;  // 0, or the DOS error of the open or of a read
};
// Reads the file in large blocks, sharing it for reading only.
FileCrc FileCrc32(std::string_view path);
