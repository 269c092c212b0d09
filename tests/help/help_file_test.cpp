// Reading topics from the help file: headers, links, the ends of lines and of the
// text, the 200-line limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/help_file.h"

namespace {

std::string Lines(int n, const std::string& prefix = "line ") {
  std::string text;
  for (int i = 1; i <= n; ++i) text += prefix + std::to_string(i) + "\r\n";
  return text;
}

TEST(HelpFile, LinksAndTextLinesAsShown) {
  // A link line splits at its first comma only: "#Two, commas,A,B" shows "Two" and keeps
  // "commas,A,B" as its target, without the leading blank.
  const std::string file =
      "ignored before any topic\r\n[CONTENTS]\r\n   Some text   \r\n#Copying files,COPY\r\n#Notes\r\n"
      "#Two, commas,A,B\r\n[COPY]\r\nCopy text\r\n";
  // Asked for in lower case, since topic names match in any case.
  const HelpTopic t = ReadHelpTopic(file, "contents");
  EXPECT_EQ(t.lines, (std::vector<std::string>{"Some text", "<Copying files>", "Notes", "<Two>"}));
  // Targets run parallel to the lines, with an empty string where a line leads nowhere.
  EXPECT_EQ(t.targets, (std::vector<std::string>{"", "COPY", "", "commas,A,B"}));
  // Counted from 1, so 2 is "<Copying files>".
  EXPECT_EQ(t.firstLink, 2);
  EXPECT_FALSE(t.tooLarge);
  EXPECT_TRUE(ReadHelpTopic(file, "NOTHING").lines.empty());
}

TEST(HelpFile, HeaderNames) {
  struct Case {
    std::string line, name;
  } cases[] = {
      {"[CONTENTS]", "CONTENTS"},
      {"  [MENU]  ", "MENU"},
      {"[ CONTENTS ]", " CONTENTS "},  // blanks inside the brackets belong to the name
      {"[", ""},                       // a lone bracket names the empty topic, no cut below 0
      {"[]", ""},
      {"[X", ""},
      {"[SYSTEM INFORMATION]", "SYSTEM INFORMATION"},
  };
  // Without a closing bracket the last character is still cut, which is why "[X" gives an empty
  // name.
  for (const Case& c : cases) EXPECT_EQ(HeaderName(c.line), c.name) << c.line;
  // The empty name and the blank-padded one are topics of their own.
  const std::string file = "[]\r\nempty\r\n[ CONTENTS ]\r\npadded\r\n[CONTENTS]\r\nplain\r\n[\r\nagain\r\n";
  // "[]" and "[" both name the empty topic, so their lines are joined.
  EXPECT_EQ(ReadHelpTopic(file, "").lines, (std::vector<std::string>{"empty", "again"}));
  EXPECT_EQ(ReadHelpTopic(file, "CONTENTS").lines, (std::vector<std::string>{"plain"}));
  EXPECT_EQ(ReadHelpTopic(file, " CONTENTS ").lines, (std::vector<std::string>{"padded"}));
}

TEST(HelpFile, LinesEndAtCrLfLfOrCrAndTheTextAtCtrlZOrEnd) {
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"CR LF", "[A]\r\none\r\n\r\ntwo\r\n"},
      {"LF", "[A]\none\n\ntwo\n"},
      {"CR", "[A]\rone\r\rtwo\r"},
      {"mixed, no end", "[A]\r\none\n\rtwo"},
      {"CTRL+Z", "[A]\r\none\r\n\r\ntwo\r\n\x1A[A]\r\nafter\r\n"},
      {"#END", "[A]\r\none\r\n\r\ntwo\r\n#END\r\n[A]\r\nafter\r\n"},
  };
  // LF followed by CR counts as two line ends, hence the blank line in the mixed case. Repeated
  // topics are joined, so "after" would show up if reading went on past CTRL+Z or #END.
  for (const Case& c : cases) {
    EXPECT_EQ(ReadHelpTopic(c.file, "A").lines, (std::vector<std::string>{"one", "", "two"})) << c.what;
  }
  // "#END" ends the text only as the whole line.
  EXPECT_EQ(ReadHelpTopic("[A]\r\n#END \r\nmore\r\n", "A").lines, (std::vector<std::string>{"END", "more"}));
}

TEST(HelpFile, ATopicOf200LinesIsWholeAndALongerOneIsCut) {
  const HelpTopic full = ReadHelpTopic("[T]\r\n" + Lines(200), "T");
  EXPECT_EQ(full.lines.size(), 200u);
  EXPECT_FALSE(full.tooLarge);
  // One line over the limit: the first 200 stay and the flag is set.
  const HelpTopic cut = ReadHelpTopic("[T]\r\n" + Lines(201), "T");
  EXPECT_EQ(cut.lines.size(), 200u);
  EXPECT_EQ(cut.lines.back(), "line 200");
  EXPECT_TRUE(cut.tooLarge);
}

TEST(HelpFile, ATopicNamedTwiceIsBothPartsInFileOrder) {
  const std::string file = "[A]\r\none\r\n[B]\r\nb\r\n[a]\r\ntwo\r\n#link,B\r\n";
  const HelpTopic t = ReadHelpTopic(file, "A");
  EXPECT_EQ(t.lines, (std::vector<std::string>{"one", "two", "<link>"}));
  // The position counts through the joined parts.
  EXPECT_EQ(t.firstLink, 3);
  // Sections are joined too, under the first spelling of the name, but their link lines stay raw.
  const std::vector<HelpSection> sections = HelpSections(file);
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0].name, "A");
  EXPECT_EQ(sections[0].lines, (std::vector<std::string>{"one", "two", "#link,B"}));
}

}  // namespace
