// The DOS error texts.
#include "common/error_text.h"

#include <gtest/gtest.h>

namespace {

// The last two rows pass numbers outside 0 to 255 and expect them to wrap by 256: 258 gives the
// text of 2, and -251 that of 5.
TEST(ErrorText, StandardMessages) {
  struct Case {
    int number;
    const char* text;
  } cases[] = {
      {2, "File not found"},      {3, "Path not found"},   {4, "Too many open files"},
      {5, "Access denied"},       {15, "Invalid drive specification"},
      {18, "No more files"},      {19, "Write protect error"}, {21, "Not ready"},
      {29, "Write fault error"},  {30, "Read fault error"}, {31, "General failure"},
      {80, "File exists"},        {88, "Network data fault"}, {0, "No error"},
      {256 + 2, "File not found"}, {-256 + 5, "Access denied"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorText(c.number), c.text) << c.number;
}

TEST(ErrorText, NumbersWithoutEntryGetTheDefault) {
  // The default wording is read from 200 instead of spelled out, so it can change without touching
  // this test.
  const std::string fallback = ErrorText(200);
  EXPECT_FALSE(fallback.empty());
  for (int number : {14, 37, 40, 49, 73, 79, 81, 89, 254, 255})
    EXPECT_EQ(ErrorText(number), fallback) << number;
  // Every number from the table has a text of its own, with single blanks.
  int own = 0;
  for (int number = 0; number < 256; ++number) {
    std::string text = ErrorText(number);
    EXPECT_EQ(text.find("  "), std::string::npos) << number;
    // back() needs a non-empty string, so each number must yield some text.
    EXPECT_NE(text.back(), ' ') << number;
    own += text != fallback;
  }
  // The other 189 of the 256 numbers share the default; giving one of them its own text raises
  // this count.
  EXPECT_EQ(own, 67);
}

}  // namespace
