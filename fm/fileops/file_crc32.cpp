#include "fm/fileops/file_crc32.h"

#include <array>
#include <string>

#include "common/dos_services.h"

namespace {

// The reflected polynomial of the standard CRC-32.
constexpr uint32_t kPolynomial = 0xEDB88320;
// Bytes read per block: large blocks keep a 1 GiB file to a few thousand reads.
constexpr size_t kBlock = 1 << 18;
// DOS sharing code "deny write".
constexpr int kDenyWrite = 2;

// tables[0] is the classic byte table; tables[k] advances a byte k further, so that
// eight bytes are folded in at once with the same result as eight single steps.
using Tables = std::array<std::array<uint32_t, 256>, 8>;

constexpr Tables MakeTables() {
  Tables t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? kPolynomial ^ (c >> 1) : c >> 1;
    t[0][n] = c;
  }
  for (uint32_t n = 0; n < 256; ++n) {
    for (size_t k = 1; k < 8; ++k) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
  }
  return t;
}

constexpr Tables kTables = MakeTables();

}  // namespace

uint32_t Crc32Update(uint32_t crc, std::string_view data) {
  uint32_t c = ~crc;
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  size_t n = data.size();
  while (n >= 8) {
    uint32_t low = c ^ (static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                        static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
    c = kTables[7][low & 0xFF] ^ kTables[6][(low >> 8) & 0xFF] ^ kTables[5][(low >> 16) & 0xFF] ^
        kTables[4][low >> 24] ^ kTables[3][p[4]] ^ kTables[2][p[5]] ^ kTables[1][p[6]] ^
        kTables[0][p[7]];
    p += 8;
    n -= 8;
  }
  while (n-- > 0) c = (c >> 8) ^ kTables[0][(c ^ *p++) & 0xFF];
  return ~c;
}

FileCrc FileCrc32(std::string_view path) {
  FileCrc result;
  OpenResult opened = OpenFile(path, 0, kDenyWrite);
  if (opened.handle == 0) {
    result.error = opened.error;
    return result;
  }
  std::string buffer(kBlock, '\0');
  for (;;) {
    int shortRead = 0;
    int32_t got = ReadBlock(opened.handle, buffer, shortRead);
    if (shortRead > 0) {
      result.error = shortRead;
      break;
    }
    if (got < 0) got = 0;
    result.crc = Crc32Update(result.crc, std::string_view(buffer).substr(0, static_cast<size_t>(got)));
    if (shortRead != 0 || got == 0) break;
  }
  CloseFile(opened.handle);
  return result;
}
