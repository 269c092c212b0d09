// A large archive for the benchmarks, built in memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Low byte first: 0x031E becomes 1E 03. The braces build the string from two characters, so zero
// bytes are kept.
inline std::string Le16(uint32_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; }
inline std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// A complete stored ZIP of empty members in two directories, as unzip accepts it.
inline std::string BigZip(int members) {
  std::string local, central;
  for (int i = 0; i < members; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "dir%d/member%05d.txt", i % 2, i);
    std::string n(name);
    // The 24 bytes both headers share. CRC and sizes are zero because the members are empty.
    std::string common = Le16(0) + Le16(0) + Le16(0x7B8F) + Le16(0x279F) + Le32(0) + Le32(0) +
                         Le32(0) + Le16(static_cast<uint32_t>(n.size())) + Le16(0);
    // Taken before the append: with 30 header bytes and a 20-character name, the second member
    // starts at 50.
    uint32_t offset = static_cast<uint32_t>(local.size());
    local += "PK\x03\x04" + Le16(10) + common + n;
    central += "PK\x01\x02" + Le16(0x031E) + Le16(10) + common + Le16(0) + Le16(0) + Le16(0) +
               Le32(0) + Le32(offset) + n;
  }
  // The counts have 16 bits, so `members` must not exceed 65,535.
  std::string end = "PK\x05\x06" + Le16(0) + Le16(0) + Le16(static_cast<uint32_t>(members)) +
                    Le16(static_cast<uint32_t>(members)) + Le32(static_cast<uint32_t>(central.size())) +
                    Le32(static_cast<uint32_t>(local.size())) + Le16(0);
  return local + central + end;
}
