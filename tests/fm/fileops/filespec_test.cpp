/*
 * Table-driven checks of the helpers that take file specifications apart and build new names from
 * them. Positions count from 1, which leaves 0 (LastIndexOf) or -1 (CharAt) free to mean that
 * there is none. ReverseText and RemoveChars change the string they are given.
 */
#include "fm/fileops/filespec.h"

#include <gtest/gtest.h>

// Base and extension are matched apart. For "A?C.*" on XYZ.TXT, A and C stand as written, "?"
// takes the Y at its own position and "*" takes the rest of the extension: AYC.TXT.
TEST(ForceMatch, TargetNameOfWildcardCopy) {
  struct Case {
    const char* pattern;
    const char* name;
    const char* expected;
  } cases[] = {
      {"*.BAK", "REPORT.TXT", "REPORT.BAK"},
      {"A?C.*", "XYZ.TXT", "AYC.TXT"},
      {"*.*", "README", "README."},  // a name without extension keeps a final dot
      {"*.*", "A.B", "A.B"},
      {"NEW.*", "OLD.TXT", "NEW.TXT"},
      {"*.T?T", "X.DOC", "X.TOT"},
      {"PLAIN.TXT", "OTHER.DOC", "PLAIN.TXT"},
      {"??.*", "LONGNAME.C", "LO.C"},
      {"A*.X", "BCDEFGHIJ.Y", "ACDEFGHI.X"},  // the name's base counts 8 characters
      {"*X.TXT", "ABC.DOC", "ABC.TXT"},       // what follows a "*" is dropped
      {"????????.???", "A.B", "A.B"},          // "?" over a blank yields nothing
      {"*.*", "NAME.TOOLONG", "NAME.TOO"},
      {"*", "A.TXT", "A."},                   // no dot: the pattern has no extension
  };
  for (const Case& c : cases)
    EXPECT_EQ(ForceMatch(c.pattern, c.name), c.expected) << c.pattern << " " << c.name;
}

// Overlapping matches count, so AA is found at 2 in AAA. An empty part gives 0, just like a part
// that does not occur.
TEST(LastIndexOf, LastOccurrenceOrZero) {
  struct Case {
    const char* text;
    const char* part;
    int expected;
  } cases[] = {
      {"C:\\A\\B", "\\", 5}, {"ABC", "\\", 0},  {"", "\\", 0},   {"ABAB", "AB", 3},
      {"AAA", "AA", 2},      {"AB", "ABC", 0},   {"ABC", "", 0}, {"X", "X", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LastIndexOf(c.text, c.part), c.expected) << c.text << " " << c.part;
}

// The backslash before the name belongs to neither part, except that a root directory keeps it:
// "\\FILE" gives "\\" and FILE.
TEST(SplitFileSpec, DriveDirectoryAndName) {
  struct Case {
    const char* fileSpec;
    char drive;
    bool hasDrive;
    const char* directory;
    const char* name;
  } cases[] = {
      {"C:\\DIR\\FILE.TXT", 'C', true, "\\DIR", "FILE.TXT"},
      {"\\FILE", 0, false, "\\", "FILE"},
      {"FILE.TXT", 0, false, "", "FILE.TXT"},
      {"D:NAME", 'D', true, "", "NAME"},
      {"C:\\", 'C', true, "\\", ""},
      {"A\\B\\C.D", 0, false, "A\\B", "C.D"},
      {"C:\\DIR\\", 'C', true, "\\DIR", ""},
      {"", 0, false, "", ""},
  };
  for (const Case& c : cases) {
    FileSpecParts p = SplitFileSpec(c.fileSpec);
    EXPECT_EQ(p.drive, c.drive) << c.fileSpec;
    EXPECT_EQ(p.hasDrive, c.hasDrive) << c.fileSpec;
    EXPECT_EQ(p.directory, c.directory) << c.fileSpec;
    EXPECT_EQ(p.directoryLength, static_cast<int>(p.directory.size())) << c.fileSpec;
    EXPECT_EQ(p.name, c.name) << c.fileSpec;
    EXPECT_EQ(p.nameLength, static_cast<int>(p.name.size())) << c.fileSpec;
  }
}

TEST(TextHelpers, ReverseRemoveCharAt) {
  std::string t = "ABC\x82";
  ReverseText(t);
  // The literal is in two pieces because C, B and A are hex digits and would otherwise be read as
  // part of the escape.
  EXPECT_EQ(t, "\x82" "CBA");
  std::string r = "A-B_C-D";
  // The result is the length left: 7 characters less 3 removed.
  EXPECT_EQ(RemoveChars(r, "-_"), 4);
  EXPECT_EQ(r, "ABCD");
  EXPECT_EQ(CharAt("A\xFF", 1), 65);
  // The byte must be read as unsigned, or \xFF would come back as -1 and look like a position
  // outside the text.
  EXPECT_EQ(CharAt("A\xFF", 2), 255);
  EXPECT_EQ(CharAt("A\xFF", 3), -1);
  EXPECT_EQ(CharAt("A\xFF", 0), -1);
}
