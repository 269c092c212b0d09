// SHA-256 (FIPS 180-4) and the salted form of the page passwords.
#include "fm/menu/page_password.h"

#include <random>

#include "common/names.h"

namespace {

// Turns a page password into the field kept in the menu file and tests answers against such a
// field. NewPagePasswordField draws the salt; PagePasswordField hashes salt and password
// repeatedly through Sha256, and Encode writes the front of the digest in this 64-character
// alphabet, six bits a character. PagePasswordMatches takes the salt out of the stored field and
// repeats the same steps with the answer, so the order of the alphabet must stay as it is for
// stored fields to match.
constexpr std::string_view kAlphabet = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// The count is not kept in the field, so with another value the fields already stored would no
// longer match.
constexpr int kRounds = 4096;
// One character for the "h", 4 of salt and 15 of hash make 20, which fills the hot-key field
// exactly.
constexpr size_t kFieldLength = 20, kSaltLength = 4;

constexpr std::array<uint32_t, 64> kK = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must be 1 to 31, as a shift by 32 is undefined.
constexpr uint32_t Rotate(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void Compress(std::array<uint32_t, 8>& h, const uint8_t* block) {
  std::array<uint32_t, 64> w{};
  for (int i = 0; i < 16; ++i) {
    // The cast comes before the shift, since a byte of 0x80 or more would otherwise be shifted
    // into the sign bit of an int.
    w[i] = static_cast<uint32_t>(block[4 * i]) << 24 | static_cast<uint32_t>(block[4 * i + 1]) << 16 |
           static_cast<uint32_t>(block[4 * i + 2]) << 8 | block[4 * i + 3];
  }
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = Rotate(w[i - 15], 7) ^ Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = Rotate(w[i - 2], 17) ^ Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
  for (int i = 0; i < 64; ++i) {
    const uint32_t t1 = k + (Rotate(e, 6) ^ Rotate(e, 11) ^ Rotate(e, 25)) + ((e & f) ^ (~e & g)) + kK[i] + w[i];
    const uint32_t t2 = (Rotate(a, 2) ^ Rotate(a, 13) ^ Rotate(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    k = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  const uint32_t add[8] = {a, b, c, d, e, f, g, k};
  for (int i = 0; i < 8; ++i) h[i] += add[i];
}

// 90 bits of the digest as 15 characters of the alphabet.
std::string Encode(const std::array<uint8_t, 32>& digest) {
  std::string out;
  for (size_t i = 0; i < 15; ++i) {
    const size_t bit = i * 6;
    // Six bits may straddle two bytes, so a pair is taken. For i = 1, bit is 6 and the shift 4,
    // which picks the low two bits of byte 0 and the high four of byte 1.
    const unsigned pair = static_cast<unsigned>(digest[bit / 8]) << 8 | digest[bit / 8 + 1];
    out += kAlphabet[(pair >> (10 - bit % 8)) & 63];
  }
  return out;
}

bool IsHashedField(std::string_view field) {
  return field.size() == kFieldLength && field[0] == 'h' &&
         field.find_first_not_of(kAlphabet, 1) == std::string_view::npos;
}

}  // namespace

std::array<uint8_t, 32> Sha256(std::string_view bytes) {
  std::array<uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                               0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::string data(bytes);
  const uint64_t bits = static_cast<uint64_t>(bytes.size()) * 8;
  // The padding leaves 8 bytes for the length at the end of a block: 3 bytes of input become 3 + 1
  // + 52 + 8 = 64, while 56 bytes need a second block.
  data += '\x80';
  while (data.size() % 64 != 56) data += '\0';
  for (int i = 7; i >= 0; --i) data += static_cast<char>((bits >> (8 * i)) & 0xFF);
  for (size_t at = 0; at < data.size(); at += 64) Compress(h, reinterpret_cast<const uint8_t*>(data.data() + at));
  std::array<uint8_t, 32> digest{};
  for (int i = 0; i < 32; ++i) digest[i] = static_cast<uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
  return digest;
}

std::string PagePasswordField(std::string_view password, std::string_view salt) {
  if (password.empty()) return "";
  const std::string secret = std::string(salt) + UpperCase(password);
  std::array<uint8_t, 32> digest = Sha256(secret);
  for (int round = 1; round < kRounds; ++round) {
    // The secret goes in again in every round. The hash before the loop counts as one, which makes
    // 4096 in all.
    digest = Sha256(std::string(reinterpret_cast<const char*>(digest.data()), digest.size()) + secret);
  }
  return "h" + std::string(salt) + Encode(digest);
}

std::string NewPagePasswordField(std::string_view password) {
  std::random_device random;
  std::string salt;
  // 64 divides the generator's range evenly, so the remainder favours no character.
  for (size_t i = 0; i < kSaltLength; ++i) salt += kAlphabet[random() % kAlphabet.size()];
  return PagePasswordField(password, salt);
}

bool PagePasswordMatches(std::string_view field, std::string_view answer) {
  // An empty answer turns into the empty field and so never matches a hashed one.
  if (IsHashedField(field)) return PagePasswordField(answer, field.substr(1, kSaltLength)) == field;
  return UpperCase(field) == UpperCase(answer);
}
