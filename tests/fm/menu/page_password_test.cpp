// Page passwords: SHA-256 checked against Debian's sha256sum, and the salted field.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "fm/menu/page_password.h"
#include "tests/support/shell.h"

namespace {

std::string Hex(const std::array<uint8_t, 32>& digest) {
  static const char* kDigits = "0123456789abcdef";
  std::string out;
  for (uint8_t b : digest) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::string Sha256Sum(const std::string& bytes) {
  const std::string file = testing::TempDir() + "/sha-input-" + std::to_string(bytes.size());
  FILE* f = std::fopen(file.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  const std::string line = nxtest::Shell("sha256sum " + file);
  std::remove(file.c_str());
  return line.substr(0, 64);
}

TEST(PagePassword, Sha256AsSha256sumHasIt) {
  // Lengths around the padding's block edges, and bytes of every value.
  for (size_t length : {0, 1, 3, 55, 56, 57, 63, 64, 65, 119, 120, 1000}) {
    std::string bytes;
    for (size_t i = 0; i < length; ++i) bytes += static_cast<char>((i * 37 + 11) & 0xFF);
    EXPECT_EQ(Hex(Sha256(bytes)), Sha256Sum(bytes)) << length;
  }
}

TEST(PagePassword, SaltedFieldNeverTheClearText) {
  const std::string field = PagePasswordField("Secret", "ab12");
  ASSERT_EQ(field.size(), 20u);  // the hot-key field of the page's record
  EXPECT_EQ(field.substr(0, 5), "hab12");
  EXPECT_EQ(field.find("SECRET"), std::string::npos);
  EXPECT_EQ(PagePasswordField("secret", "ab12"), field);  // letter case does not count
  EXPECT_NE(PagePasswordField("Secret", "ab13"), field);
  EXPECT_EQ(PagePasswordField("", "ab12"), "");
  struct Case {
    std::string field, answer;
    bool opens;
  } cases[] = {
      {field, "SECRET", true},
      {field, "secret", true},
      {field, "SECRE", false},
      {field, "", false},
      {"SECRET", "secret", true},  // an older file's password in the clear
      {"SECRET", "SECRETS", false},
      {"", "", true},
      {"", "X", false},
      {NewPagePasswordField("Ann"), "ann", true},
      {NewPagePasswordField("Ann"), "Bob", false},
  };
  for (const Case& c : cases) EXPECT_EQ(PagePasswordMatches(c.field, c.answer), c.opens) << c.field << " " << c.answer;
  // A fresh salt each time: the same password gives different fields.
  EXPECT_NE(NewPagePasswordField("Ann"), NewPagePasswordField("Ann"));
}

}  // namespace
