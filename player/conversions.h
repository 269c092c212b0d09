// The conversions that bring every sound to the 8-bit unsigned samples the output
// loops play, and the two rescalings of the options. Each changes one block in place.
#pragma once

#include <cstdint>
#include <span>

// Each little-endian 16-bit sample becomes its high byte, twice.
void ConvertTo8Bit(std::span<uint8_t> block);
void ConvertToUnsigned(std::span<uint8_t> block);
// Halves the distance from 128, rounding toward lower values.
void HalveMagnitude(std::span<uint8_t> block);
// Doubles the distance from 128; values beyond 64-191 wrap around.
void DoubleMagnitude(std::span<uint8_t> block);
