// The rules of the configuration file, on its text.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "common/command_line.h"
#include "common/config.h"
#include "common/config_text.h"

namespace {

// Every line gets a CR LF, the last one too, so an empty string in the list stands for an empty
// line. Texts with other endings, or with an open last line, are written out by hand in the tests.
std::string Crlf(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* l : lines) out += std::string(l) + "\r\n";
  return out;
}

// A lookup goes through all occurrences of a section, not just the first: "Later" stands under a
// second "[general]" and is still found. Lines ahead of the first header answer for whatever
// section is asked, even one the file does not have, such as "Anything".
TEST(ConfigGet, MatchingRules) {
  const std::string file = Crlf({
      "Top=before any header",
      "[General]",
      "editor=vi %F",
      "Pause After Execution=1",
      "viewer =less",
      "Twice=first",
      "Twice=second",
      "Eq=a=b",
      "[ Spaced]",
      "Hidden=1",
      "[Other]",
      "editor=nano",
      "[general]",
      "Later=found in a second occurrence",
  });
  struct Case {
    const char* key;
    const char* section;
    const char* expected;
  } cases[] = {
      {"editor", "General", "vi %F"},
      {"EDITOR", "general", "vi %F"},         // keys and sections ignore case
      {"editor", "Other", "nano"},
      {"Top", "Anything", "before any header"},  // lines before the first header
      {"Top", "General", "before any header"},
      {"viewer", "General", ""},   // the key "viewer " ends in a blank
      {"viewer ", "General", "less"},
      {"Twice", "General", "first"},  // the first match wins
      {"Eq", "General", "a=b"},       // a second "=" belongs to the value
      {"Hidden", "Spaced", ""},       // "[ Spaced]" is not the header of "Spaced"
      {"Later", "General", "found in a second occurrence"},
      {"Missing", "General", ""},
      {"editor", "Nowhere", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConfigGetIn(file, c.key, c.section), c.expected) << c.key << " in " << c.section;
  }
}

// A line end closes a line and does not open another, so "a\r\nb\r\n" has two lines and no empty
// third. CR LF counts as one end, while a CR without LF ends a line as well.
TEST(ConfigLines, EndingsAndLastLine) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},  // edited on Linux, no final line end
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\rb\r\n", {"a", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ConfigLines(c.text), c.lines) << c.text;
}

// Every empty line is dropped and one is written before every header, the first too.
TEST(ConfigSet, RewritesAsTheFileManagerDoes) {
  // A new key goes in before the header that follows its section. Where no header follows, the
  // section is opened once more at the end of the file and an empty line is written after the key.
  // That is why "[Other]" and "[General]" stand twice in some of the expected texts.
  struct Case {
    const char* what;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
  } cases[] = {
      {"replaces the first line of the key in place and drops the later ones",
       Crlf({"[General]", "A=1", "Key=old", "B=2", "KEY=older", "[Copy Options]", "Key=other"}),
       "General", "Key", "new",
       Crlf({"", "[General]", "A=1", "Key=new", "B=2", "", "[Copy Options]", "Key=other"})},
      {"a key of another section stays",
       Crlf({"[General]", "A=1", "", "[Other]", "Key=x"}), "Other", "A", "2",
       Crlf({"", "[General]", "A=1", "", "[Other]", "Key=x", "", "[Other]", "A=2", ""})},
      {"an empty value for a missing key changes only the empty lines",
       Crlf({"", "", "free text", "[General]", "", "A=1", "", "", "[Menu]", "B=2", ""}),
       "General", "Missing", "",
       Crlf({"free text", "", "[General]", "A=1", "", "[Menu]", "B=2"})},
      {"an empty value removes every line of the key",
       Crlf({"[General]", "Key=1", "A=1", "Key=2"}), "General", "Key", "",
       Crlf({"", "[General]", "A=1"})},
      {"a new key goes at the end of its section",
       Crlf({"[General]", "A=1", "[Menu]", "B=2"}), "General", "New", "x",
       Crlf({"", "[General]", "A=1", "New=x", "", "[Menu]", "B=2"})},
      {"a new key in the last section appends that section again",
       Crlf({"[General]", "A=1"}), "General", "New", "x",
       Crlf({"", "[General]", "A=1", "", "[General]", "New=x", ""})},
      {"a missing section is appended", Crlf({"[General]", "A=1"}), "Sounds", "Sounds Enabled", "1",
       Crlf({"", "[General]", "A=1", "", "[Sounds]", "Sounds Enabled=1", ""})},
      {"the key keeps the caller's letter case", Crlf({"[General]", "EDITOR=vi", "[X]"}), "general",
       "Editor", "nano", Crlf({"", "[General]", "Editor=nano", "", "[X]"})},
      {"an empty file gets the section", "", "General", "A", "1",
       Crlf({"", "[General]", "A=1", ""})},
  };
  for (const Case& c : cases) {
    auto after = ConfigSetIn(c.before, c.section, c.key, c.value);
    // A refused change gives no text, so the result must be checked before it is dereferenced.
    ASSERT_TRUE(after) << c.what;
    EXPECT_EQ(*after, c.after) << c.what;
  }
}

// Appending a second "[General]" works only because lookups read every occurrence of a section: A
// is found under the first header and New under the second.
TEST(ConfigSet, NewKeyInLastSectionIsFoundAgain) {
  auto after = ConfigSetIn(Crlf({"[General]", "A=1"}), "General", "New", "x");
  ASSERT_TRUE(after);
  EXPECT_EQ(ConfigGetIn(*after, "New", "General"), "x");
  EXPECT_EQ(ConfigGetIn(*after, "A", "General"), "1");
}

// Each refused text would be read back as something else. The key "A=B" with value "1" would give
// the line "A=B=1", which splits at its first "=" into the key A and the value "B=1"; the key "[A"
// would start its line like a header; a line break would make two lines out of one. A tab is
// refused too, as a control character.
TEST(ConfigSet, RefusesWhatWouldNotReadBack) {
  const std::string file = Crlf({"[General]", "A=1"});
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"General", "A", "one\r\n[Evil]"}, {"General", "A", "x\ny"}, {"General", "A", "tab\there"},
      {"General", "A\r", "1"},           {"Gen\neral", "A", "1"},  {"General", "A=B", "1"},
      {"General", "[A", "1"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(ConfigSetIn(file, c.section, c.key, c.value)) << c.key << "=" << c.value;
  }
  // Code page 437 letters are text, not control characters.
  EXPECT_TRUE(ConfigSetIn(file, "General", "A", "\x81\x9a\xe1"));
}

// The configuration program's write: only the changed lines change; blank lines, line
// endings, comments and the other keys keep every byte.
TEST(ConfigSetEach, ChangesOnlyItsOwnLines) {
  // One text holds the awkward situations together: a section that occurs twice, a key that occurs
  // in both and twice in the first, two spellings of that key, LF among CR LF line ends, and a
  // last line without any end.
  const std::string file =
      "; comment\r\n"
      "Top=1\r\n"
      "[Copy Options]\n"
      "confirm mode=1\n"
      "Other=keep\r\n"
      "Confirm Mode=0\r\n"
      "\r\n"
      "[General]\r\n"
      "Keep Log=0\r\n"
      "\r\n"
      "[Copy Options]\r\n"
      "Confirm Mode=2\r\n"
      "[Last]\r\n"
      "Final=x";
  struct Case {
    const char* what;
    std::vector<ConfigChange> changes;
    // A null pointer stands for the unchanged file.
    const char* expected;
  } cases[] = {
      {"a value where it stands, in the file's spelling; later lines of the key go",
       {{"Copy Options", "Confirm Mode", "2"}},
       "; comment\r\nTop=1\r\n[Copy Options]\nconfirm mode=2\nOther=keep\r\n\r\n[General]\r\nKeep Log=0\r\n\r\n"
       "[Copy Options]\r\n[Last]\r\nFinal=x"},
      {"an empty value removes every line of the key",
       {{"copy options", "CONFIRM MODE", ""}},
       "; comment\r\nTop=1\r\n[Copy Options]\nOther=keep\r\n\r\n[General]\r\nKeep Log=0\r\n\r\n"
       "[Copy Options]\r\n[Last]\r\nFinal=x"},
      {"a new key behind the section's last line, before its blank lines",
       {{"General", "Pause After Copy", "1"}},
       "; comment\r\nTop=1\r\n[Copy Options]\nconfirm mode=1\nOther=keep\r\nConfirm Mode=0\r\n\r\n"
       "[General]\r\nKeep Log=0\r\nPause After Copy=1\r\n\r\n[Copy Options]\r\nConfirm Mode=2\r\n[Last]\r\nFinal=x"},
      {"a new key in the last section ends the line before it",
       {{"Last", "More", "y"}},
       "; comment\r\nTop=1\r\n[Copy Options]\nconfirm mode=1\nOther=keep\r\nConfirm Mode=0\r\n\r\n"
       "[General]\r\nKeep Log=0\r\n\r\n[Copy Options]\r\nConfirm Mode=2\r\n[Last]\r\nFinal=x\r\nMore=y\r\n"},
      {"a new section at the end, after an empty line",
       {{"COLOURS", "CURSOR", "0,2"}, {"COLOURS", "TAGGED", "14,4"}},
       "; comment\r\nTop=1\r\n[Copy Options]\nconfirm mode=1\nOther=keep\r\nConfirm Mode=0\r\n\r\n"
       "[General]\r\nKeep Log=0\r\n\r\n[Copy Options]\r\nConfirm Mode=2\r\n[Last]\r\nFinal=x\r\n\r\n[COLOURS]\r\n"
       "CURSOR=0,2\r\nTAGGED=14,4\r\n"},
      {"a line before the first header is the one every section reads",
       {{"General", "Top", "2"}},
       "; comment\r\nTop=2\r\n[Copy Options]\nconfirm mode=1\nOther=keep\r\nConfirm Mode=0\r\n\r\n"
       "[General]\r\nKeep Log=0\r\n\r\n[Copy Options]\r\nConfirm Mode=2\r\n[Last]\r\nFinal=x"},
      {"no change, no byte changed", {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto out = ConfigSetEachIn(file, c.changes);
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, c.expected ? c.expected : file);
    // Reading back works for removals too, since a key that is gone reads as an empty value. It
    // would miss a line left over in a later occurrence of the section, which the comparison of
    // the whole text catches.
    for (const ConfigChange& change : c.changes) {
      EXPECT_EQ(ConfigGetIn(*out, change.key, change.section), change.value);
    }
  }
  // New lines end as the file's first line does; an empty file's with CR LF.
  EXPECT_EQ(ConfigSetEachIn("[General]\nKeep Log=0\n", {{"General", "Keep Log", "1"}, {"New", "Key", "v"}}),
            "[General]\nKeep Log=1\n\n[New]\nKey=v\n");
  // Nothing stands before the new section, so it gets no empty line in front. ConfigSetIn differs
  // here: its text for an empty file begins and ends with an empty line.
  EXPECT_EQ(ConfigSetEachIn("", {{"General", "Keep Log", "1"}}), "[General]\r\nKeep Log=1\r\n");
}

// The changes are taken together or not at all. The acceptable one comes first in the list, so a
// version that applied changes until it met a bad one would not give nullopt here.
TEST(ConfigSetEach, RefusesAllWhenOneWouldNotReadBack) {
  const std::string file = "[General]\r\nKeep Log=0\r\n";
  const ConfigChange good{"General", "Keep Log", "1"};
  for (const ConfigChange& bad : std::vector<ConfigChange>{{"General", "", "1"},
                                                           {"General", "A=B", "1"},
                                                           {"General", "[X]", "1"},
                                                           {"General", "Key", "line\r\nbreak"},
                                                           {"Gen\neral", "Key", "1"}}) {
    SCOPED_TRACE(bad.key + "=" + bad.value);
    EXPECT_EQ(ConfigSetEachIn(file, {good, bad}), std::nullopt);
  }
}

// The returned count is what tells how many items were read. The list grows when the items need
// more room but does not shrink when they need less, so a caller has to go by the count and not by
// the size.
TEST(ConfigReadSection, ItemsAndLimits) {
  std::vector<const char*> lines{"[History]"};
  std::vector<std::string> names;
  for (int i = 1; i <= 30; ++i) names.push_back("command " + std::to_string(i));
  for (auto& n : names) lines.push_back(n.c_str());
  lines.push_back("");
  lines.push_back("[Paths]");
  lines.push_back("C:\\");
  std::string file;
  for (auto l : lines) file += std::string(l) + "\r\n";
  // The first line belongs to no section, and unlike in a key lookup it is not taken as an item.
  // History therefore has 30 commands and "last one", 31 in all; the empty line after the commands
  // is not counted either.
  file = "before=the first header\r\n" + file + "[History]\r\nlast one\r\n";

  // Starts with fewer places than the limit, so the read has to enlarge the list from 3 to 25.
  std::vector<std::string> list(3, "untouched");
  EXPECT_EQ(ConfigReadSectionIn(file, "History", list, 25), 25);
  ASSERT_EQ(list.size(), 25u);
  EXPECT_EQ(list[0], "command 1");
  EXPECT_EQ(list[24], "command 25");

  std::vector<std::string> all;
  EXPECT_EQ(ConfigReadSectionIn(file, "history", all, 100), 31);  // both occurrences
  EXPECT_EQ(all.back(), "last one");

  // Starts with more places than there are items: one path is read, and the two old entries behind
  // it stay.
  std::vector<std::string> kept{"a", "b", "c"};
  EXPECT_EQ(ConfigReadSectionIn(file, "Paths", kept, 10), 1);
  EXPECT_EQ(kept, (std::vector<std::string>{"C:\\", "b", "c"}));  // beyond the count: untouched
  EXPECT_EQ(ConfigReadSectionIn(file, "Missing", kept, 10), 0);
}

// The number of items written is the smaller of count and the list's size: three items with count
// 2 write two, and two items with count 5 write two. Empty lines outside the section are kept,
// unlike in ConfigSetIn, which drops them.
TEST(ConfigWriteSection, ReplacesTheFirstFilledOccurrence) {
  struct Case {
    const char* what;
    std::string before;
    std::vector<std::string> items;
    int count;
    std::string after;
  } cases[] = {
      {"count 0 empties the section and keeps its header",
       Crlf({"[Paths]", "C:\\A", "C:\\B", "", "[General]", "A=1"}), {}, 0,
       Crlf({"[Paths]", "[General]", "A=1"})},
      {"items replace the lines, empty lines outside stay",
       Crlf({"x", "", "[Paths]", "old", "", "[General]", "", "A=1"}), {"C:\\", "D:\\", "E:\\"}, 2,
       Crlf({"x", "", "[Paths]", "C:\\", "D:\\", "[General]", "", "A=1"})},
      {"a header followed by a header gets a new occurrence at the end",
       Crlf({"[Paths]", "[General]", "A=1"}), {"C:\\"}, 1,
       Crlf({"[Paths]", "[General]", "A=1", "", "[Paths]", "C:\\", ""})},
      {"a missing section is appended", Crlf({"[General]"}), {"one", "two"}, 5,
       Crlf({"[General]", "", "[History]", "one", "two", ""})},
  };
  for (const Case& c : cases) {
    // The section is chosen by the number of items: the one case with two items is meant for
    // History, the others for Paths. A new case with two items would be written to History as
    // well.
    const char* section = c.items.size() == 2 ? "History" : "Paths";
    auto after = ConfigWriteSectionIn(c.before, section, c.items, c.count);
    ASSERT_TRUE(after) << c.what;
    EXPECT_EQ(*after, c.after) << c.what;
  }
}

// An item is a whole line without a key, so one that starts with "[" would be read back as a
// header and end the list there.
TEST(ConfigWriteSection, RefusesItemsThatWouldBreakTheFile) {
  const std::string file = Crlf({"[History]", "a"});
  for (std::string bad : {"two\r\nlines", "cr\ronly", "[General]"}) {
    EXPECT_FALSE(ConfigWriteSectionIn(file, "History", {"fine", bad}, 2)) << bad;
  }
  // Only the first `count` items are written, so only they are checked.
  EXPECT_TRUE(ConfigWriteSectionIn(file, "History", {"fine", "[bad"}, 1));
}

// YES secures the directory alone, so C:\WORK is secured and C:\WORK\SUB is not; YES/S takes in
// the tree below it, and NO exempts a directory from that. An unknown word such as MAYBE secures
// nothing. Comparison goes by whole components, which keeps C:\DATABASE out of C:\DATA.
TEST(IsSecured, WholeComponentsOfCanonicalPaths) {
  const std::string file = Crlf({
      "[Secure Paths]",
      "C:\\DATA=YES/S",
      "C:\\DATA\\OLD=NO",
      "c:\\work\\=yes",
      "D:\\=YES/S",
      "C:\\TEMP=MAYBE",
  });
  struct Case {
    const char* path;
    bool secured;
  } cases[] = {
      {"C:\\DATA", true},        {"c:\\data\\", true},       {"C:\\DATA\\NEW\\X", true},
      {"C:\\DATA\\OLD", false},  {"C:\\DATA\\OLD\\", false}, {"C:\\DATABASE", false},
      {"C:\\WORK", true},        {"C:\\WORK\\SUB", false},   {"C:\\WORKS", false},
      {"C:\\DATA\\.\\X", true},  {"C:\\OTHER\\..\\DATA", true}, {"D:\\ANY\\WHERE", true},
      {"D:\\", true},            {"C:\\TEMP", false},        {"C:\\", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSecuredIn(file, c.path), c.secured) << c.path;
}

// The NO stands before the first header and still counts for the section, as such lines do in key
// lookups. It also beats the YES that follows for the same path. OLDER merely begins with the same
// letters, so the YES/S on C:\DATA holds for it.
TEST(IsSecured, NoWinsWhereverItStands) {
  const std::string file = Crlf({"C:\\DATA\\OLD=NO", "[Secure Paths]", "C:\\DATA\\OLD=YES", "C:\\DATA=YES/S"});
  EXPECT_FALSE(IsSecuredIn(file, "C:\\DATA\\OLD"));
  EXPECT_TRUE(IsSecuredIn(file, "C:\\DATA\\OLDER"));
}

// The real directories behind the paths of a small drive map: D: is C:\DATA under
// another letter, C:\LNK a link to C:\DATA\OLD, C:\DATA\TRAP a link to C:\DATA.
IdentityChain FakeIdentities(std::string_view path) {
  static const std::map<std::string, std::vector<uint64_t>> dirs = {
      {"C:\\", {1}},          {"C:\\DATA", {2, 1}},       {"D:\\", {2, 1}},
      {"C:\\DATA\\OLD", {3, 2, 1}}, {"D:\\OLD", {3, 2, 1}}, {"C:\\LNK", {3, 2, 1}},
      {"C:\\DATA\\TRAP", {2, 1}},   {"C:\\WORK", {4, 1}},     {"C:\\WORK\\IN", {5, 4, 1}},
  };
  IdentityChain chain;
  std::string key = CanonicalSecuredPath(path);
  // Cuts off one component at a time until a directory in the map is left, counting those cut.
  // D:\NEW\DEEP becomes D:\NEW and then D:\, with missing at 2. The minimum length of 3 keeps the
  // backslash of the root. Paths must lie on C: or D:, because only a root found in the map is
  // sure to end the loop.
  for (; !dirs.count(key); ++chain.missing) key = key.substr(0, std::max<size_t>(key.rfind('\\'), 3));
  for (uint64_t inode : dirs.at(key)) chain.identities.push_back({7, inode});
  // Judged by the directory the loop ended at, so a path that does not exist below a link counts
  // as reached through the link too.
  chain.throughLink = key == "C:\\LNK" || key == "C:\\DATA\\TRAP";
  return chain;
}

TEST(IsSecured, TheRealDirectoryDecides) {
  // D:\OLD\SUB is there so that D:\OLD, itself exempt by the rule for C:\DATA\OLD, still has
  // something secured below it.
  const std::string file = Crlf({"[Secure Paths]", "C:\\DATA=YES/S", "C:\\DATA\\OLD=NO", "C:\\DATA\\TRAP=NO",
                                 "D:\\OLD\\SUB=YES"});
  struct Case {
    const char* path;
    bool secured, holds;
  } cases[] = {
      {"D:\\", true, true},          {"D:\\NEW\\DEEP", true, true},  // the same tree, made or not
      {"D:\\OLD", false, true},  // exempt, with a secured directory below
      // An exemption does not hold through a link: a link put in the place of the
      // exempted directory, or one leading to it, does not lift the protection.
      {"C:\\DATA\\TRAP", true, true}, {"C:\\LNK", true, true},
      {"C:\\WORK", false, false},    {"C:\\", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSecuredIn(file, c.path, FakeIdentities), c.secured) << c.path;
    EXPECT_EQ(HoldsSecuredIn(file, c.path, FakeIdentities), c.holds) << c.path;
  }
  // As texts alone, D: is another drive.
  EXPECT_FALSE(IsSecuredIn(file, "D:\\"));
  // Without the identities the paths are compared as texts, and C:\DATA still lies below C:\.
  EXPECT_TRUE(HoldsSecuredIn(file, "C:\\"));
  EXPECT_FALSE(HoldsSecuredIn(file, "C:\\WORK"));
}

// A ".." takes away the component before it. At the root there is none to take and the ".." is
// dropped, but in a relative path it stays: in A\..\..\B the first one cancels A and the second is
// left over. Only a root keeps its trailing backslash, and "C:" does not gain one.
TEST(CanonicalSecuredPath, Forms) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"c:\\data\\", "C:\\DATA"}, {"C:\\", "C:\\"},       {"C:", "C:"},
      {"C:/a//b/", "C:\\A\\B"},   {"C:\\..\\A", "C:\\A"}, {"A\\..\\..\\B", "..\\B"},
  };
  for (const Case& c : cases) EXPECT_EQ(CanonicalSecuredPath(c.in), c.out) << c.in;
}

// Leading blanks and one sign may come before the digits, and reading stops at the first other
// character. Hence "1.5" gives 1 without rounding, and "- 3" gives 0 because the sign does not
// touch a digit. Too large a number stays at LONG_MAX instead of wrapping round.
TEST(ConfigNumber, LeadingDecimal) {
  struct Case {
    const char* value;
    long number;
  } cases[] = {
      {"1", 1},    {"  42 seconds", 42}, {"-3", -3}, {"+7", 7}, {"", 0}, {"x1", 0},
      {"1.5", 1},  {"- 3", 0},           {"99999999999999999999999", LONG_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(ConfigNumber(c.value), c.number) << c.value;
}

// The text is kept between calls and upper-cased when it is set. A word is looked for as a plain
// part of that text, without regard to word boundaries, so a path on the command line can switch
// on a word by accident.
TEST(CommandLine, WordsAnywhereInTheUpperCasedText) {
  SetCommandLine("run nomouse c:\\setup");
  EXPECT_EQ(CommandLine(), "RUN NOMOUSE C:\\SETUP");
  EXPECT_TRUE(CommandWordPresent("RUN"));
  EXPECT_TRUE(CommandWordPresent("NOMOUSE"));
  EXPECT_TRUE(CommandWordPresent("SET"));  // inside C:\SETUP
  EXPECT_TRUE(CommandWordPresent("nomouse"));
  EXPECT_FALSE(CommandWordPresent("NOSOUND"));
  // Also leaves an empty command line behind, so that no word from this test reaches a later one
  // in the same process.
  SetCommandLine("");
  EXPECT_FALSE(CommandWordPresent("RUN"));
}

}  // namespace
