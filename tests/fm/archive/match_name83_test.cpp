#include "fm/archive/match_name83.h"

#include <gtest/gtest.h>

namespace {

TEST(MatchName83, FollowsTheDosWildcardRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.*", "LONGNAME.TXT", true},
      {"*.*", "README", true},
      {"*.TXT", "longname.txt", true},
      {"*.TXT", "README", false},
      {"FILE?.TXT", "FILE.TXT", false},  // "?" needs a character
      {"FILE?.TXT", "FILE1.TXT", true},
      {"FILE?.TXT", "FILE12.TXT", false},
      {"????????.???", "A.B", false},
      {"A*.*", "ABCDEFGH.XYZ", true},
      {"A*", "ABC.TXT", false},  // no extension in the pattern: only names without one
      {"A*", "ABC", true},
      {"*", "ABC", true},
      {"*.", "ABC", true},
      {"*.", "ABC.D", false},
      {"README", "readme", true},
      {"LONGNAMEX.TXT", "LONGNAME.TXT", true},  // both cut to 8 base positions
      {"*.TXT", "LONGNAME.TXTX", true},          // and 3 extension positions
      {"*.*", ".profile", true},
      {"A*.*", ".profile", false},  // a leading "." reads as a base of "*"
      {"*.TXT", ".TXT", true},
      {"?.TXT", ".TXT", false},  // the other seven base positions are "*", not empty
      {"A.B*", "A.BCD", true},
      {"", "", true},
      {"", "A", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchName83(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
  }
}

}  // namespace
