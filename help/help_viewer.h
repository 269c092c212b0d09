// NX4HELP, the help viewer: a full screen of its own, one topic of the help file at a
// time as a framed list whose link lines open other topics, and a history of the
// topics left so that ESC goes back through them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/colours.h"
#include "help/help_file.h"

// The topic the viewer starts with: the command line without its surrounding blanks
// and without the word NOMOUSE; CONTENTS when nothing is left.
std::string StartTopic(std::string_view commandLine);

// The viewer's own sixteen colours at their defaults, then the "Colours" section of
// `configText` (a single number sets the foreground, the background then 1).
ColourTable HelpColours(std::string_view configText);

// Where the list of a topic stands on the screen.
struct TopicListLayout {
  int count = 0;
  int visible = 0;  // lines shown at a time (at most 15)
  int width = 10;   // the widest line + 1, 10 to 71
  int left = 1;     // the first column inside the frame
  int top = 1;      // the row of the first line shown
};
TopicListLayout LayOutTopicList(const std::vector<std::string>& lines);

// A key (or click) given to the list of a topic, and what it did.
struct TopicListState {
  TopicListLayout layout;
  bool bar = true;      // false for a topic without a link: the keys scroll
  int cursor = 1;       // the line under the bar (the first line shown without a bar)
  int windowStart = 1;  // the first line shown
  int lastClicked = 0;  // the line of the previous click, for a second click
};
TopicListState StartTopicList(const HelpTopic& topic, int cursor);
// Applies a key: -1 goes on, 0 nothing selected (ESC), above 0 the line selected.
// Mouse cells are 0-based; button 0 is a key.
int TopicListKey(TopicListState& state, const std::vector<std::string>& lines, std::string_view key,
                 int mouseColumn, int mouseRow, int mouseButton);

// The history of the topics left: the topic and the line selected in it.
struct HelpLevel {
  std::string topic;
  int line = 0;
};
inline constexpr int kHelpHistoryLevels = 10;

// What the viewer does after a topic's list ended: the topic shown next and the line
// the cursor goes to (0 for the topic's own start), or `end` when the viewer ends.
struct HelpStep {
  std::string topic;
  int cursor = 0;
  bool end = false;
};
HelpStep NextHelpStep(const std::string& startTopic, const std::string& current, const HelpTopic& topic,
                      int selected, std::vector<HelpLevel>& history);

// Runs the viewer with its command line; returns when the user leaves it.
void RunHelpViewer(std::string_view commandLine);
