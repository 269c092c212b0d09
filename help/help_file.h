// The help file NX4HELP.HLP: plain code page 437 text, one record a line. A line that
// begins with "[" starts a topic, "#END" ends the file, a line that begins with "#" in a
// topic is a link ("#" text "," target), every other line of a topic is shown as it
// stands. Lines before the first topic are ignored; a topic named twice is the lines of
// both, in file order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lines the viewer keeps of one topic.
inline constexpr int kHelpTopicLines = 200;

// The file's lines up to "#END": lines end at CR LF, LF or CR, and the text ends at
// CTRL+Z (the end of a DOS text file), whichever comes first.
std::vector<std::string> HelpFileLines(std::string_view fileText);

// The topic a header line names: the line with its surrounding blanks removed, without
// its first and last character ("[CONTENTS]" names CONTENTS); "[" and "[]" name the
// empty topic.
std::string HeaderName(std::string_view line);

// Topic names compare without regard to case.
bool SameTopic(std::string_view a, std::string_view b);

// One topic as the viewer shows it.
struct HelpTopic {
  std::vector<std::string> lines;    // display lines: text, or "<" text ">" for a link
  std::vector<std::string> targets;  // the topic a line opens; empty for a text line
  int firstLink = 0;                 // the first "#" line (1-based), 0 when none
  bool tooLarge = false;             // the topic has lines beyond the ones kept
};

// The lines of `topic` (at most kHelpTopicLines; tooLarge when more follow).
HelpTopic ReadHelpTopic(std::string_view fileText, std::string_view topic);

// Every topic of the file with its lines as written, topics named twice joined, in the
// order of their first header (for checking a help file as a whole).
struct HelpSection {
  std::string name;
  std::vector<std::string> lines;
};
std::vector<HelpSection> HelpSections(std::string_view fileText);

// A "#" line: what it shows and the topic it opens (empty: no target).
struct HelpLink {
  std::string shown;
  std::string target;
};
HelpLink ParseLinkLine(std::string_view line);
