// The help viewer's decisions: the start topic, the colours, the list's keys and
// place on the screen, following links and going back through the history.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/colours.h"
#include "help/help_viewer.h"

namespace {

HelpTopic TopicOf(const std::string& lines) { return ReadHelpTopic("[T]\r\n" + lines, "T"); }

TEST(HelpViewer, StartTopicFromTheCommandLine) {
  struct Case {
    std::string line, topic;
  } cases[] = {
      {"", "CONTENTS"},
      {"   ", "CONTENTS"},
      {" SYSTEM INFORMATION ", "SYSTEM INFORMATION"},
      {"MENU NOMOUSE", "MENU"},
      {"NOMOUSE", "CONTENTS"},
  };
  for (const Case& c : cases) EXPECT_EQ(StartTopic(c.line), c.topic) << c.line;
}

TEST(HelpViewer, ColoursDefaultsAndTheColoursSection) {
  int fg = -1, bg = -1;
  const ColourTable defaults = HelpColours("");
  EXPECT_EQ(defaults.entries.size(), 16u);
  ASSERT_TRUE(FindColour(defaults, "PICKLIST CURSOR", fg, bg));
  EXPECT_EQ(std::pair(fg, bg), std::pair(15, 0));
  const ColourTable set = HelpColours("[General]\r\nNORMAL=9,9\r\n[Colours]\r\nNORMAL=14\r\nCURSOR=0,2\r\n");
  FindColour(set, "NORMAL", fg, bg);
  EXPECT_EQ(std::pair(fg, bg), std::pair(14, 1));  // one number: the background is 1
  FindColour(set, "CURSOR", fg, bg);
  EXPECT_EQ(std::pair(fg, bg), std::pair(0, 2));
}

TEST(HelpViewer, TheListsPlaceOnTheScreen) {
  struct Case {
    int lines;
    size_t longest;
    int visible, width, top;
  } cases[] = {
      {1, 3, 1, 10, 12}, {15, 40, 15, 41, 5}, {40, 70, 15, 71, 5}, {40, 90, 15, 71, 5}, {4, 20, 4, 21, 10},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines(static_cast<size_t>(c.lines), "x");
    lines[0] = std::string(c.longest, 'y');
    const TopicListLayout l = LayOutTopicList(lines);
    EXPECT_EQ(l.visible, c.visible);
    EXPECT_EQ(l.width, c.width);
    EXPECT_EQ(l.left - 1, 39 - c.width / 2);  // the frame's column
    EXPECT_EQ(l.top, c.top) << c.lines;
    EXPECT_LE(l.left + l.width, 80);
  }
}

TEST(HelpViewer, LetterKeysGoToTheNextLinkOfThatLetter) {
  const HelpTopic t = TopicOf("Text\r\n#Copy,COPY\r\n#Delete,DEL\r\n#copy again,COPY2\r\n#Move,MOVE\r\n");
  TopicListState s = StartTopicList(t, 0);
  EXPECT_EQ(s.cursor, 2);  // the first link
  struct Step {
    const char* key;
    int cursor;
  } steps[] = {{"C", 4}, {"C", 2}, {"M", 5}, {"Z", 5}, {"UP", 4}, {"HOME", 1}, {"END", 5}, {"DOWN", 5}};
  for (const Step& step : steps) {
    EXPECT_EQ(TopicListKey(s, t.lines, step.key, 0, 0, 0), -1);
    EXPECT_EQ(s.cursor, step.cursor) << step.key;
  }
  EXPECT_EQ(TopicListKey(s, t.lines, "ENTER", 0, 0, 0), 5);
  EXPECT_EQ(TopicListKey(s, t.lines, "ESC", 0, 0, 0), 0);
}

TEST(HelpViewer, ATopicWithoutLinksScrolls) {
  std::string lines;
  for (int i = 1; i <= 40; ++i) lines += "line " + std::to_string(i) + "\r\n";
  const HelpTopic t = TopicOf(lines);
  TopicListState s = StartTopicList(t, 0);
  EXPECT_FALSE(s.bar);
  struct Step {
    const char* key;
    int first;
  } steps[] = {{"DOWN", 2}, {"PGDN", 17}, {"PGDN", 26}, {"DOWN", 26}, {"HOME", 1}, {"UP", 1}, {"END", 26}};
  for (const Step& step : steps) {
    TopicListKey(s, t.lines, step.key, 0, 0, 0);
    EXPECT_EQ(s.windowStart, step.first) << step.key;
  }
}

TEST(HelpViewer, MouseClicksOnTheList) {
  const HelpTopic t = TopicOf("#One,A\r\n#Two,B\r\n#Three,C\r\n");
  TopicListState s = StartTopicList(t, 0);
  const TopicListLayout& l = s.layout;
  const int column = l.left;  // 1-based; clicks come 0-based
  EXPECT_EQ(TopicListKey(s, t.lines, "NULL", column - 1, l.top + 1 - 1, 1), -1);
  EXPECT_EQ(s.cursor, 2);
  EXPECT_EQ(TopicListKey(s, t.lines, "NULL", column - 1, l.top + 1 - 1, 1), 2);     // the second click
  EXPECT_EQ(TopicListKey(s, t.lines, "NULL", column - 1, l.top + 1 - 1, 2), 0);     // right button
  EXPECT_EQ(TopicListKey(s, t.lines, "NULL", 0, 0, 1), 0);                          // outside the box
}

TEST(HelpViewer, FollowingTenLinksAndGoingBack) {
  const HelpTopic t = TopicOf("text\r\n#next,NEXT\r\n");
  std::vector<HelpLevel> history;
  std::string current = "CONTENTS";
  for (int i = 0; i < kHelpHistoryLevels; ++i) {
    const HelpStep step = NextHelpStep("CONTENTS", current, t, 2, history);
    EXPECT_EQ(step.topic, "NEXT");
    current = step.topic + std::to_string(i);
  }
  EXPECT_EQ(history.size(), 10u);
  // The eleventh link is not followed: the same topic again, from its start.
  HelpStep step = NextHelpStep("CONTENTS", current, t, 2, history);
  EXPECT_EQ(step.topic, current);
  EXPECT_EQ(step.cursor, 0);
  EXPECT_FALSE(step.end);
  // A line without a target shows the topic again.
  EXPECT_EQ(NextHelpStep("CONTENTS", current, t, 1, history).topic, current);
  // ESC goes back level by level, to the line selected there, and ends at the start.
  for (int i = kHelpHistoryLevels - 1; i >= 0; --i) {
    step = NextHelpStep("CONTENTS", current, t, 0, history);
    ASSERT_FALSE(step.end);
    EXPECT_EQ(step.cursor, 2);
    current = step.topic;
  }
  EXPECT_EQ(current, "CONTENTS");
  EXPECT_TRUE(NextHelpStep("CONTENTS", current, t, 0, history).end);
  EXPECT_TRUE(NextHelpStep("MENU", "menu", t, 0, history).end);  // the start topic, in any case
}

}  // namespace
