/*
 * Checks the in-place byte conversions the player applies to a sound before playing it. Values
 * listed by hand pin the edges, and a sweep over all 256 bytes compares each 8-bit conversion with
 * a formula. The last test chains the 16-bit conversion with the unsigned one, the order a 16-bit
 * sound takes.
 */
#include "player/conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<uint8_t> AllBytes() {
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  return all;
}

// Rescaling works about the middle, 128: halving 1 gives floor(-127 / 2) + 128 = 64. Doubling
// wraps instead of clipping, so 192 gives 2 * 64 + 128 = 256, stored as 0.
TEST(Conversions, ListedValues) {
  struct Case {
    void (*convert)(std::span<uint8_t>);
    uint8_t in, out;
  } cases[] = {
      {HalveMagnitude, 0, 64},      {HalveMagnitude, 1, 64},      {HalveMagnitude, 127, 127},
      {HalveMagnitude, 128, 128},   {HalveMagnitude, 255, 191},   {DoubleMagnitude, 0, 128},
      {DoubleMagnitude, 32, 192},   {DoubleMagnitude, 64, 0},     {DoubleMagnitude, 191, 254},
      {DoubleMagnitude, 192, 0},    {DoubleMagnitude, 255, 126},  {ConvertToUnsigned, 0, 128},
      {ConvertToUnsigned, 127, 255}, {ConvertToUnsigned, 128, 0}, {ConvertToUnsigned, 255, 127},
  };
  for (const Case& c : cases) {
    uint8_t b = c.in;
    c.convert(std::span<uint8_t>(&b, 1));
    EXPECT_EQ(b, c.out) << int(c.in);
  }
}

TEST(Conversions, EveryByteAgainstItsArithmetic) {
  std::vector<uint8_t> halve = AllBytes(), twice = AllBytes(), unsign = AllBytes();
  HalveMagnitude(halve);
  DoubleMagnitude(twice);
  ConvertToUnsigned(unsign);
  for (int b = 0; b < 256; ++b) {
    // As signed values about the middle: halved toward minus infinity, doubled modulo 256.
    EXPECT_EQ(halve[b], static_cast<int>(std::floor((b - 128) / 2.0)) + 128) << b;
    // A negative remainder stays negative in C++, hence the added 256: byte 0 gives -128, then
    // 128.
    EXPECT_EQ(twice[b], ((2 * (b - 128) + 128) % 256 + 256) % 256) << b;
    // Two's complement to offset binary: the sign bit flips.
    EXPECT_EQ(unsign[b], b ^ 0x80) << b;
  }
}

TEST(Conversions, SixteenBitSamplesBecomeTheirHighBytesTwice) {
  // Little-endian signed 16-bit: 0x1234, -2 (0xFFFE), 0x7FFF, then an odd byte.
  std::vector<uint8_t> block = {0x34, 0x12, 0xFE, 0xFF, 0xFF, 0x7F, 0x55};
  // The block keeps its length, and the odd last byte is left alone.
  ConvertTo8Bit(block);
  EXPECT_EQ(block, (std::vector<uint8_t>{0x12, 0x12, 0xFF, 0xFF, 0x7F, 0x7F, 0x55}));
  // And then to unsigned: 0x12 + 128, -1 + 128, 127 + 128.
  ConvertToUnsigned(block);
  EXPECT_EQ(block, (std::vector<uint8_t>{0x92, 0x92, 0x7F, 0x7F, 0xFF, 0xFF, 0xD5}));
}

}  // namespace
