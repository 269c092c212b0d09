#include "fm/fileops/file_crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "common/dos_services.h"
#include "tests/support/temp_tree.h"

namespace {

uint32_t ZlibCrc(std::string_view data) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes at most 4 GiB - 1 per call; the tests stay far below.
  return static_cast<uint32_t>(
      crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// Bytes without pattern, made quickly enough for 100 MiB.
std::string RandomBytes(size_t n, uint32_t seed) {
  std::string data(n, '\0');
  uint64_t x = 0x9E3779B97F4A7C15ull ^ seed;
  for (size_t i = 0; i < n; i += 8) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    for (size_t k = 0; k < 8 && i + k < n; ++k) data[i + k] = static_cast<char>(x >> (8 * k));
  }
  return data;
}

TEST(Crc32, KnownValues) {
  EXPECT_EQ(Crc32Update(0, ""), 0u);
  EXPECT_EQ(Crc32Update(0, "123456789"), 0xCBF43926u);
  EXPECT_EQ(static_cast<int32_t>(Crc32Update(0, "123456789")), -873187034);
  EXPECT_EQ(Crc32Update(0, std::string(1, '\0')), 0xD202EF8Du);
}

TEST(Crc32, AgreesWithZlibAtEveryLengthAndAlignment) {
  // Short pieces take the byte tables, long ones the folding where the processor has
  // it; the tails of both meet at every length.
  std::string data = RandomBytes(400, 3);
  for (size_t offset = 0; offset < 16; ++offset) {
    for (size_t length = 0; offset + length <= data.size(); ++length) {
      std::string_view part = std::string_view(data).substr(offset, length);
      ASSERT_EQ(Crc32Update(0, part), ZlibCrc(part)) << offset << " " << length;
    }
  }
  // A long text in pieces of 63 bytes never reaches the folding.
  std::string longer = RandomBytes(100003, 4);
  uint32_t crc = 0;
  for (size_t at = 0; at < longer.size(); at += 63) crc = Crc32Update(crc, std::string_view(longer).substr(at, 63));
  EXPECT_EQ(crc, ZlibCrc(longer));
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

class Crc32Files : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("NX_DRIVES", ("C=" + t.root()).c_str(), 1);
    unsetenv("NX_SESSION");
    StartServices();
  }
  void TearDown() override { unsetenv("NX_DRIVES"); }
  nxtest::TempTree t;
};

TEST_F(Crc32Files, AgreeWithZlibAcrossBlockEdges) {
  for (size_t length : {size_t{0}, size_t{1}, size_t{16383}, size_t{16384}, size_t{16385},
                        size_t{(1 << 18) + 1}, size_t{100} << 20}) {
    std::string data = RandomBytes(length, static_cast<uint32_t>(length));
    t.write("DATA.BIN", data);
    FileCrc got = FileCrc32("C:\\DATA.BIN");
    EXPECT_EQ(got.error, 0) << length;
    EXPECT_EQ(got.crc, ZlibCrc(data)) << length;
  }
}

TEST_F(Crc32Files, ReportTheErrorOfTheOpen) {
  t.mkdir("SUB");
  EXPECT_EQ(FileCrc32("C:\\MISSING.BIN").error, 2);
  EXPECT_EQ(FileCrc32("C:\\NODIR\\X.BIN").error, 3);
  EXPECT_NE(FileCrc32("C:\\SUB").error, 0);
}

}  // namespace
