// The shared name and path helpers.
#include "common/names.h"

#include <gtest/gtest.h>

namespace {

// The padded form has 8 characters of name, a dot and 3 of extension, 12 in all; longer parts are
// cut. Without a dot in the name the dot's column stays blank.
TEST(Names, PadAndUnpad) {
  struct Case {
    const char* name;
    const char* padded;
  } cases[] = {
      {"README", "README      "},     {"readme", "readme      "},   {"NX4.CFG", "NX4     .CFG"},
      {"A.B", "A       .B  "},        {"LONGNAME.TXT", "LONGNAME.TXT"}, {"TOOLONGNAME.TEXT", "TOOLONGN.TEX"},
      {"NOEXT.", "NOEXT   .   "},     {"", "            "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PadName83(c.name), c.padded) << c.name;
    EXPECT_EQ(PadName83(c.name).size(), 12u);
  }
  struct Back {
    const char* padded;
    const char* name;
  } backs[] = {
      {"readme      ", "readme"}, {"NX4     .CFG", "NX4.CFG"}, {"NOEXT   .   ", "NOEXT"},
      {"A       .B  ", "A.B"},    {"<up-dir>    ", "<up-dir>"}, {"", ""},
  };
  // A dot with nothing behind it is dropped, so NOEXT. does not survive the round trip.
  for (const auto& b : backs) EXPECT_EQ(Unpad83(b.padded), b.name) << b.padded;
}

TEST(Names, Parts) {
  struct Case {
    const char* name;
    const char* ext;
    const char* base;
  } cases[] = {{"FILE.TXT", "TXT", "FILE"}, {"FILE", "   ", "FILE"}, {"A.B.C", "B.C", "A"}, {".", "", ""}};
  // The first dot divides the name, so A.B.C has the extension B.C. No dot gives three blanks, but
  // a bare dot gives an empty extension.
  for (const auto& c : cases) {
    EXPECT_EQ(ExtOf(c.name), c.ext) << c.name;
    EXPECT_EQ(BaseName(c.name), c.base) << c.name;
  }
  struct Path {
    const char* path;
    const char* dir;
    const char* last;
  } paths[] = {
      {"C:\\A\\B", "C:\\A", "B"}, {"C:\\A", "C:", "A"},      {"C:\\A\\B\\", "C:\\A\\B", "B"},
      {"C:\\", "C:", "C:"},       {"C:\\A \\B", "C:\\A", "B"}, {"NAME", "", "NAME"},
  };
  // A closing backslash is ignored, blanks at the end of the directory go, and a root yields C:
  // for both parts.
  for (const auto& p : paths) {
    EXPECT_EQ(DirPart(p.path), p.dir) << p.path;
    EXPECT_EQ(LastComponent(p.path), p.last) << p.path;
  }
}

TEST(Names, SplitTokenTakesOnePieceAtATime) {
  std::string list = "*.TXT;*.DOC;;LAST";
  // The loop ends because each call removes the piece and its separator from the list.
  std::vector<std::string> pieces;
  while (!list.empty()) pieces.push_back(SplitToken(list, ";"));
  EXPECT_EQ(pieces, (std::vector<std::string>{"*.TXT", "*.DOC", "", "LAST"}));
  std::string text = "A B,C";
  // Either character separates: the cut comes at the blank alone.
  EXPECT_EQ(SplitToken(text, ", "), "A");
  EXPECT_EQ(text, "B,C");
  std::string none = "WHOLE";
  EXPECT_EQ(SplitToken(none, ";"), "WHOLE");
  EXPECT_EQ(none, "");
}

}  // namespace
