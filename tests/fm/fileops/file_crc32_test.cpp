#include "fm/fileops/file_crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

namespace {

uint32_t ZlibCrc(std::string_view data) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes at most 4 GiB - 1 per call; the tests stay far below.
  return static_cast<uint32_t>(
      crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

std::string RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::string data(n, '\0');
  for (char& c : data) c = static_cast<char>(random() & 0xFF);
  return data;
}

TEST(Crc32, KnownValues) {
  EXPECT_EQ(Crc32Update(0, ""), 0u);
  EXPECT_EQ(Crc32Update(0, "123456789"), 0xCBF43926u);
  EXPECT_EQ(static_cast<int32_t>(Crc32Update(0, "123456789")), -873187034);
  EXPECT_EQ(Crc32Update(0, std::string(1, '\0')), 0xD202EF8Du);
}

TEST(Crc32, AgreesWithZlibInAnyPieces) {
  std::string data = RandomBytes(100000, 7);
  for (size_t length : {0u, 1u, 7u, 8u, 9u, 63u, 16383u, 16384u, 16385u, 100000u}) {
    std::string_view part = std::string_view(data).substr(0, length);
    EXPECT_EQ(Crc32Update(0, part), ZlibCrc(part)) << length;
    // Split anywhere, the pieces give the same CRC as the whole.
    for (size_t split : {size_t{0}, length / 3, length}) {
      uint32_t crc = Crc32Update(Crc32Update(0, part.substr(0, split)), part.substr(split));
      EXPECT_EQ(crc, ZlibCrc(part)) << length << " split at " << split;
    }
  }
}

}  // namespace
