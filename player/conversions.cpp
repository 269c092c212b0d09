/*
 * Rewrites sample bytes in place, with 128 as the silent middle of unsigned sound.
 */
#include "player/conversions.h"

void ConvertTo8Bit(std::span<uint8_t> block) {
  for (size_t i = 0; i + 1 < block.size(); i += 2) block[i] = block[i + 1];
}

void ConvertToUnsigned(std::span<uint8_t> block) {
  for (uint8_t& b : block) b = static_cast<uint8_t>(b + 128);
}

void HalveMagnitude(std::span<uint8_t> block) {
  // 200 becomes 164, while 127 stays 127 because -1 shifted right is still -1.
  for (uint8_t& b : block) b = static_cast<uint8_t>(((b - 128) >> 1) + 128);
}

void DoubleMagnitude(std::span<uint8_t> block) {
  for (uint8_t& b : block) b = static_cast<uint8_t>(2 * (b - 128) + 128);
}
