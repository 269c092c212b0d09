/*
 * Checks the description DescribeFile gives from a name's extension and, where that does not
 * settle it, from the first bytes of the file. The contents are reached only through a
 * ReadFileStart callback, which takes a byte count and returns the start of the file or nullopt,
 * so the tests need no disk. FakeFile plays the file and counts its openings, which lets the tests
 * limit how often a description may read.
 */
#include "fm/identify/identify_file.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A file that holds `contents`, or none when `exists` is false; counts its openings.
struct FakeFile {
  std::string contents;
  bool exists = true;
  int opened = 0;
  // Openings after this many fail (a file that goes away between the tests).
  int opensAllowed = 1000;
};

// The callback keeps a reference to the file, so the FakeFile must outlive it. The count it raises
// is then visible to the test afterwards.
ReadFileStart Reader(FakeFile& file) {
  return [&file](size_t count) -> std::optional<std::string> {
    // A refused opening is not counted, so opened tells only the successful ones.
    if (!file.exists || file.opened >= file.opensAllowed) return std::nullopt;
    ++file.opened;
    return file.contents.substr(0, count);
  };
}

// The extension runs from the first dot, in either case, and must match whole: TX and TXTX get no
// description. An unknown extension gives an empty text.
TEST(IdentifyFile, DescribesByExtension) {
  struct Case {
    std::string name;
    const char* description;
  };
  const Case cases[] = {
      {"README", ""},
      {"NOTES.TXT", "text file"},
      {"notes.txt", "text file"},
      {"A.B.TXT", ""},  // the extension is B.TXT
      {"SETUP.INI", "configuration, initialization or setup file"},
      {"X.CFG", "configuration, initialization or setup file"},
      {"X.$$$", "temporary or backup file"},
      {"X.@@@", "backup ID file"},
      {"MAIN.C", "C source code"},
      {"MAIN.O", "object code (non-standard form)"},
      {"X.ZOO", "compressed library of files (ZOO)"},
      {"X.GRB", "snapshot or 'grab file' (MS Windows)"},
      {"DEMO.DBD", "demonstration data"},  // names no maker
      {std::string("X.TXT\0", 6), "text file"},
      {"X.", ""},
      {".TXT", "text file"},
      {"X.TX", ""},
      {"X.TXTX", ""},
  };
  for (const Case& c : cases) {
    FakeFile file{"anything"};
    EXPECT_EQ(DescribeFile(c.name, Reader(file)), c.description) << c.name;
    EXPECT_EQ(file.opened, 0) << c.name;  // a fixed description reads nothing
  }
}

// A file that cannot be opened gets an empty description, while a BAS or EXE file too short to
// judge still gets the general one. The FD rows pass their length because a plain literal would
// end at its first zero byte; in them the third byte (A0, B0, B8 or 10) makes the difference.
TEST(IdentifyFile, LooksIntoArchivesBasicAndPrograms) {
  struct Case {
    const char* name;
    std::string contents;
    bool exists;
    const char* description;
  };
  const Case cases[] = {
      {"A.ARC", "\x1A\x08rest", true, "compressed library of files"},
      {"A.PAK", "PK", true, ""},
      {"A.PAK", "", true, ""},
      {"A.ARC", "\x1A", false, ""},
      {"A.BAS", "\xFF\x01\x02\x03", true, "BASIC source code (interpreted, tokenized)"},
      {"A.BAS", "\xFE\x01\x02\x03", true, "BASIC source code (interpreted, 'protected')"},
      {"A.BAS", std::string("\xFD\x00\xA0\x00", 4), true, "picture (BASIC, EGA/VGA)"},
      {"A.BAS", std::string("\xFD\x00\xB0\x00", 4), true, "picture (BASIC, MDA/Herc)"},
      {"A.BAS", std::string("\xFD\x00\xB8\x00", 4), true, "picture (BASIC, CGA/Herc)"},
      {"A.BAS", std::string("\xFD\x00\x10\x00", 4), true, "binary memory image (BASIC)"},
      {"A.BAS", "\xFC\x01\x02\x03", true, "BASIC source code (QuickBASIC 4.x, tokenized)"},
      {"A.BAS", "10 PRINT", true, "BASIC source code (text format)"},
      {"A.BAS", "~~~~", true, "BASIC source code (text format)"},
      {"A.BAS", "\x7F\x00\x00\x00", true, "BASIC source code"},
      {"A.BAS", "10", true, "BASIC source code"},
      {"A.BAS", "10 PRINT", false, ""},
      {"A.COM", "\xE9\x10\x00 fifteen bytes or more", true, "executable code, COM-format"},
      {"A.COM", "short", true, "executable code, COM-format"},
      {"A.COM", "MZ and fifteen bytes", true, "executable code, EXE-format"},
      {"A.EXE", "MZ", true, "executable code, EXE-format"},
      {"A.EXE", "M", true, "executable code"},
      {"A.EXE", "\xE9\x10\x00 fifteen bytes or more", true, "executable code, COM-format"},
      {"A.EXE", "XY", true, "executable code, COM-format"},
      {"A.EXE", "MZ", false, ""},
  };
  for (const Case& c : cases) {
    FakeFile file{c.contents, c.exists};
    EXPECT_EQ(DescribeFile(c.name, Reader(file)), c.description) << c.name << " " << c.contents;
    // One opening for the test the extension asks for, and one more if that test hands over to the
    // other executable format.
    EXPECT_LE(file.opened, 2) << c.name;
  }
}

TEST(IdentifyFile, SwitchesBetweenComAndExeAtMostOnce) {
  // A file that reads "MZ" for the COM test and something else for the EXE test would
  // send a naive test back and forth for ever.
  int reads = 0;
  ReadFileStart flipping = [&reads](size_t count) -> std::optional<std::string> {
    ++reads;
    // The COM test is told by its request for 15 bytes; a request of another size gets XY.
    return std::string(count == 15 ? "MZ and fifteen bytes" : "XY").substr(0, count);
  };
  // The COM test sees MZ and hands over to the EXE test, which sees XY. Handing back is no longer
  // allowed, so the general description remains.
  EXPECT_EQ(DescribeFile("A.COM", flipping), "executable code");
  EXPECT_EQ(reads, 2);
  reads = 0;
  // Here the EXE test sees XY and hands over to the COM test. That one sees MZ but may not return,
  // so its own description stands.
  EXPECT_EQ(DescribeFile("A.EXE", flipping), "executable code, COM-format");
  EXPECT_EQ(reads, 2);

  // An EXE whose second opening fails keeps the first description.
  FakeFile file{"XY not an EXE", true, 0, 1};
  // The single opening allowed goes to the EXE test; the COM test then gets nullopt.
  EXPECT_EQ(DescribeFile("A.EXE", Reader(file)), "executable code");
}

}  // namespace
