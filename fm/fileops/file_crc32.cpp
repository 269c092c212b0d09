#include "fm/fileops/file_crc32.h"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <string>

#include "common/dos_services.h"

namespace {

// The reflected polynomial of the standard CRC-32.
constexpr uint32_t kPolynomial = 0xEDB88320;
// Bytes read per block: large blocks keep a 1 GiB file to a few thousand reads.
constexpr size_t kBlock = 1 << 18;

// tables[0] is the classic byte table; tables[k] advances a byte k further, so that
// sixteen bytes are folded in at once with the same result as sixteen single steps.
constexpr size_t kSlices = 16;
using Tables = std::array<std::array<uint32_t, 256>, kSlices>;

constexpr Tables MakeTables() {
  Tables t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? kPolynomial ^ (c >> 1) : c >> 1;
    t[0][n] = c;
  }
  for (uint32_t n = 0; n < 256; ++n) {
    for (size_t k = 1; k < kSlices; ++k) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
  }
  return t;
}

constexpr Tables kTables = MakeTables();

// The register after `data`, sixteen bytes at a time through the tables.
uint32_t UpdateByTables(uint32_t c, const unsigned char* p, size_t n) {
  auto word = [](const unsigned char* q) {
    return static_cast<uint32_t>(q[0]) | static_cast<uint32_t>(q[1]) << 8 |
           static_cast<uint32_t>(q[2]) << 16 | static_cast<uint32_t>(q[3]) << 24;
  };
  const auto& t = kTables;
  while (n >= kSlices) {
    uint32_t a = c ^ word(p), b = word(p + 4), d = word(p + 8), e = word(p + 12);
    c = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24] ^
        t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24] ^
        t[7][d & 0xFF] ^ t[6][(d >> 8) & 0xFF] ^ t[5][(d >> 16) & 0xFF] ^ t[4][d >> 24] ^
        t[3][e & 0xFF] ^ t[2][(e >> 8) & 0xFF] ^ t[1][(e >> 16) & 0xFF] ^ t[0][e >> 24];
    p += kSlices;
    n -= kSlices;
  }
  while (n-- > 0) c = (c >> 8) ^ t[0][(c ^ *p++) & 0xFF];
  return c;
}

#if defined(__x86_64__)
// On processors with carry-less multiplication the register is folded 64 bytes at a
// time (the same CRC, several times faster): four 128-bit lanes are multiplied forward
// by x^(512+-32) mod P and added to the next input, then folded into one lane and
// reduced to 32 bits (Barrett). Constants are powers of x modulo the polynomial.
#define NX_FOLDING __attribute__((target("pclmul,sse4.1")))

NX_FOLDING __m128i Load(const unsigned char* q) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
}

// v times k, low and high halves apart, plus the next input.
NX_FOLDING __m128i Fold(__m128i v, __m128i k, __m128i next) {
  __m128i low = _mm_clmulepi64_si128(v, k, 0x00);
  __m128i high = _mm_clmulepi64_si128(v, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

NX_FOLDING uint32_t UpdateByFolding(uint32_t c, const unsigned char* p, size_t n) {
  const __m128i k1k2 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
  const __m128i k3k4 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
  const __m128i k5 = _mm_set_epi64x(0, 0x163cd6124);
  const __m128i poly = _mm_set_epi64x(0x1F7011641, 0x1DB710641);
  const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);
  __m128i x[4];
  for (int i = 0; i < 4; ++i) x[i] = Load(p + 16 * i);
  x[0] = _mm_xor_si128(x[0], _mm_cvtsi32_si128(static_cast<int>(c)));
  p += 64;
  n -= 64;
  while (n >= 64) {
    for (int i = 0; i < 4; ++i) x[i] = Fold(x[i], k1k2, Load(p + 16 * i));
    p += 64;
    n -= 64;
  }
  __m128i v = Fold(x[0], k3k4, x[1]);
  v = Fold(v, k3k4, x[2]);
  v = Fold(v, k3k4, x[3]);
  while (n >= 16) {
    v = Fold(v, k3k4, Load(p));
    p += 16;
    n -= 16;
  }
  // 128 to 64 bits, then to 32 with 32 zero bits appended, then Barrett reduction.
  __m128i t = _mm_clmulepi64_si128(k3k4, v, 0x01);
  v = _mm_xor_si128(_mm_srli_si128(v, 8), t);
  t = _mm_srli_si128(v, 4);
  v = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(v, mask32), k5, 0x00), t);
  t = v;
  v = _mm_clmulepi64_si128(_mm_and_si128(v, mask32), poly, 0x10);
  v = _mm_clmulepi64_si128(_mm_and_si128(v, mask32), poly, 0x00);
  v = _mm_xor_si128(v, t);
  c = static_cast<uint32_t>(_mm_extract_epi32(v, 1));
  return UpdateByTables(c, p, n);
}

bool CanFold() {
  static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return can;
}
#undef NX_FOLDING
#endif

}  // namespace

uint32_t Crc32Update(uint32_t crc, std::string_view data) {
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
#if defined(__x86_64__)
  if (data.size() >= 64 && CanFold()) return ~UpdateByFolding(~crc, p, data.size());
#endif
  return ~UpdateByTables(~crc, p, data.size());
}

FileCrc FileCrc32(std::string_view path) {
  FileCrc result;
  OpenResult opened = OpenFile(path, kAccessRead, kDenyWrite);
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
