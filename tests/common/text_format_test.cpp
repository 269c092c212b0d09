/*
 * Checks how numbers are set into column pictures made of # marks, and how long texts are fitted
 * to a width. The first two tests let a number that is too large outgrow its field, the third
 * demands that it keep the field's width, and the last covers shortening and padding. UsingCase
 * carries the table rows for both formatters.
 */
#include "common/text_format.h"

#include <gtest/gtest.h>

namespace {

struct UsingCase {
  const char* picture;
  double number;
  const char* expected;
};

// A number that needs more columns than its field gets a % in front and lengthens the text. The
// width is judged after rounding: 99.996 becomes 100.00 at two decimals, three digits before the
// point where ##.## has two.
TEST(FormatUsing, FieldsOfThePanes) {
  const UsingCase cases[] = {
      {"##,###,###", 99999999, "99,999,999"},
      {"##,###,###", 9, "         9"},
      {"##,###,###", 0, "         0"},
      {"##,###,###", 1234567, " 1,234,567"},
      {"###,### MB", 123, "    123 MB"},
      {"###.#K", 512, "512.0K"},
      {"##.##M", 5.5, " 5.50M"},
      {"##.##M", 1.004, " 1.00M"},
      {"##.##M", 99.996, "%100.00M"},
      {"####MB", 2100, "2100MB"},
      {"#,### MB", 540, "  540 MB"},
      {"#,### MB", 1234.6, "1,235 MB"},
      {"#.### MB", 9.999999, "%10.000 MB"},  // rounded up past the field
      {"#.### MB", 1.2, "1.200 MB"},
      {"####", 12345, "%12345"},
      {"##,###,###", 123456789, "%123,456,789"},
      {"###.#K", 0.04, "  0.0K"},
      {"####", -12, " -12"},
      {"#.############", 1.5, "1.500000000000"},
      {"##", 1e300, "%9200000000000000000"},  // beyond 64 bits: held there
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatUsing(c.picture, c.number), c.expected) << c.picture << " " << c.number;
}

TEST(FormatUsing, SeveralFieldsInOnePicture) {
  EXPECT_EQ(FormatUsing("####/#### ###,###,###/###,###,### ", {2, 15, 1024, 1234567}),
            "   2/  15       1,024/  1,234,567 ");
  EXPECT_EQ(FormatUsing("\xB3 #### total files     ###,###,###,### \xB3", {7, 1e11}),
            "\xB3    7 total files     100,000,000,000 \xB3");
  // A field without its number ends the text.
  EXPECT_EQ(FormatUsing("## and ##", {5}), " 5 and ");
}

// Units step up by thousands until the number fits, and the rest is cut, not rounded: 32767 gives
// 32K, where rounding would give 33K.
TEST(FormatWithin, TooLargeNumbersKeepTheirColumns) {
  const UsingCase cases[] = {
      {"####", 32767, " 32K"},
      {"####", 9999, "9999"},
      {"###,###,###", 5e9, " 5,000,000K"},
      {"###,###,###", 2147483647, " 2,147,483K"},
      {"###,###,###,###", 3e15, " 3,000,000,000M"},
      {"####", 4e12, "  4T"},
      {"####", -32767, "-32K"},
  };
  for (const auto& c : cases) {
    std::string got = FormatWithin(c.picture, c.number);
    EXPECT_EQ(got, c.expected) << c.picture << " " << c.number;
    EXPECT_EQ(got.size(), std::string(c.picture).size());
  }
  EXPECT_EQ(FormatWithin("####/#### ###,###,###/###,###,### ", {32767, 32767, 0, 5e9}),
            " 32K/ 32K           0/ 5,000,000K ");
}

TEST(FitText, ShortensInTheMiddleAndPads) {
  EXPECT_EQ(FitText("C:\\*.*", 10), "C:\\*.*    ");
  std::string path = "C:\\VERY\\LONG\\PATH\\THAT\\GOES\\ON\\AND\\ON\\*.*";  // 41 characters
  std::string fitted = FitText(path, 38);
  EXPECT_EQ(fitted.size(), 38u);
  // The first three characters, two dots and the last 33 make up the 38.
  EXPECT_EQ(fitted.substr(0, 5), "C:\\..");
  EXPECT_EQ(fitted.substr(5), path.substr(path.size() - 33));
  EXPECT_EQ(FitText(std::string(38, 'x'), 38), std::string(38, 'x'));
  EXPECT_EQ(PadTo("abcdef", 3), "abc");
  EXPECT_EQ(PadTo("ab", 4), "ab  ");
}

}  // namespace
