// Sound files assembled byte by byte for the tests, and the fixtures made by sox.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

inline std::string Le(uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
  return out;
}

inline std::string Be(uint32_t value, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
  return out;
}

// A RIFF chunk, padded to an even length.
inline std::string RiffChunk(const std::string& id, const std::string& body) {
  return id + Le(static_cast<uint32_t>(body.size()), 4) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

inline std::string IffChunk(const std::string& id, const std::string& body) {
  return id + Be(static_cast<uint32_t>(body.size()), 4) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

inline std::string WaveFmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  return Le(tag, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * align, 4) + Le(align, 2) + Le(bits, 2);
}

inline std::string Wave(const std::string& chunks) {
  return "RIFF" + Le(static_cast<uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

inline std::string Iff(const std::string& chunks) {
  return "FORM" + Be(static_cast<uint32_t>(4 + chunks.size()), 4) + "8SVX" + chunks;
}

// The 20 bytes of an 8SVX voice header.
inline std::string Vhdr(uint16_t rate, uint8_t compression) {
  return Be(0, 4) + Be(0, 4) + Be(0, 4) + Be(rate, 2) + std::string(1, 1) +
         std::string(1, static_cast<char>(compression)) + Be(0x10000, 4);
}

inline std::string VocHeader() {
  return std::string("Creative Voice File\x1A", 20) + Le(26, 2) + Le(0x010A, 2) + Le(0x1129, 2);
}

// A Tandy SND file: a 160-byte header with the signature at 44, the compression word
// at 66, the rate at 88 and the sample count at 132, then the samples.
inline std::string TandySnd(uint16_t rate, const std::string& samples, uint16_t compression = 0,
                            uint32_t count = UINT32_MAX) {
  std::string header(160, '\0');
  header.replace(44, 2, Le(0x801A, 2));
  header.replace(66, 2, Le(compression, 2));
  header.replace(88, 2, Le(rate, 2));
  header.replace(132, 4, Le(count == UINT32_MAX ? static_cast<uint32_t>(samples.size()) : count, 4));
  return header + samples;
}

inline std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(NX_SOURCE_DIR) + "/tests/fixtures/sound/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
