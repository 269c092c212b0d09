/*
 * Shows help topics on a text screen and lets the user follow links between them. RunHelpViewer
 * loops: it reads the topic from the help file, ShowTopic returns what the user chose, and
 * NextHelpStep turns that into the next topic, a step back through the history, or the end. While
 * a topic is open, TopicListKey changes a TopicListState, and ClampWindow keeps its cursor and
 * window consistent before DrawList paints it. Colours and mouse must be set up before the first
 * drawing, as the drawing and the messages use them.
 */
#include "help/help_viewer.h"

#include <algorithm>
#include <cmath>

#include "common/command_line.h"
#include "common/device_services.h"
#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/mouse.h"
#include "common/names.h"
#include "common/text_helpers.h"
#include "common/text_screen.h"
#include "common/windows.h"

namespace {

constexpr int kVisibleLines = 15;
constexpr char kUpArrow = 24;
constexpr char kDownArrow = 25;
// The corners of the double frame: top left, top right, bottom left, bottom right.
constexpr char kCorners[] = "\xC9\xBB\xC8\xBC";
constexpr std::string_view kHelpFileName = "NX4HELP.HLP";

// A message box that stays for a second or until a key, which it takes: the key was
// meant for the message, not for the topic shown after it.
void BriefMessage(std::string_view text) {
  MessageBox(text, 2);
  const double start = MonotonicSeconds();
  while (MonotonicSeconds() - start < 1.0) {
    const PolledInput in = PollInput(MouseButtons() > 0);
    // Any key or button press ends the wait early, and the keys still buffered are dropped below.
    if (in.scan > 0 || in.character != 0 || in.leftPresses > 0 || in.rightPresses > 0) break;
    WaitForInput(20);
  }
  DiscardKeyboardBuffer();
  RestoreScreen(1);
}

void DrawFrame() {
  SetTextColours(7, 0);
  ClearScreen();
  int fg = 3, bg = 1;
  GetColour("NORMAL", fg, bg);
  // NORMAL with its two colours exchanged, so the title bar stands out in reverse; the text and
  // its blanks fill all 80 columns.
  WriteText(std::string(33, ' ') + "NX4 Help System" + std::string(32, ' '), 1, 1, MakeAttribute(bg, fg), 0,
            true);
  // The pattern also covers row 24, so the key hint has to be written after it.
  for (int row = 2; row <= 24; ++row) WriteText(std::string(80, '\xB0'), row, 1, MakeAttribute(fg, bg), 0, true);
  WriteText("      Press ENTER to select a help topic. Press ESCape to go back or exit.      ", 24, 1,
            MakeAttribute(0, 3), 0, true);
}

// The frame column just right of the text, which ends at left + width - 1.
int RightFrame(const TopicListLayout& l) { return l.left + l.width; }

// Keeps cursor and window in range and in step. With a bar the cursor leads and the window
// follows; without one the window's first line leads and the cursor is set equal to it. For 40
// lines with 15 visible the window starts at 26 at the latest.
void ClampWindow(TopicListState& s) {
  const TopicListLayout& l = s.layout;
  // With no lines the clamp below would get an upper limit of 0 under its lower limit of 1, which
  // std::clamp does not allow.
  if (l.count == 0) return;
  s.cursor = std::clamp(s.cursor, 1, l.count);
  if (!s.bar) s.windowStart = s.cursor;
  s.windowStart = std::clamp(s.windowStart, 1, std::max(1, l.count - l.visible + 1));
  if (s.bar) {
    if (s.cursor < s.windowStart) s.windowStart = s.cursor;
    if (s.cursor > s.windowStart + l.visible - 1) s.windowStart = s.cursor - l.visible + 1;
  } else {
    s.cursor = s.windowStart;
  }
}

void DrawList(const TopicListState& s, const std::vector<std::string>& lines, const std::string& title) {
  const TopicListLayout& l = s.layout;
  int fg = 0, bg = 7;
  GetColour("PICKLIST BACKGROUND", fg, bg);
  Box(l.left, l.top, l.left + l.width - 1, l.top + l.visible - 1, fg, bg, 0);
  const int titleColumn = std::max(1, 40 - static_cast<int>(title.size()) / 2);
  WriteText(title.substr(0, 80), l.top - 2, titleColumn, MakeAttribute(0, 7), 0, true);
  for (int i = 0; i < l.visible; ++i) {
    const int n = s.windowStart + i;
    std::string text = n <= l.count ? " " + lines[static_cast<size_t>(n - 1)] : "";
    // Pads short lines to the full width, which wipes the text of the line shown there before, and
    // cuts long ones at the frame.
    text.resize(static_cast<size_t>(l.width), ' ');
    SetColour(s.bar && n == s.cursor ? "PICKLIST CURSOR" : "PICKLIST BACKGROUND");
    PrintAt(l.top + i, l.left, text);
  }
  SetColour("PICKLIST BACKGROUND");
  const int last = s.windowStart + l.visible - 1;
  for (int bottom = 0; bottom <= 1; ++bottom) {
    const int row = bottom ? l.top + l.visible : l.top - 1;
    // The corners double as scroll marks: both top corners turn into up arrows when lines lie
    // above the window, both bottom ones into down arrows when lines lie below it.
    const bool arrow = bottom ? last < l.count : s.windowStart > 1;
    SetColour(arrow ? "PICKLIST CURSOR" : "PICKLIST BACKGROUND");
    for (int right = 0; right <= 1; ++right) {
      const char mark = arrow ? (bottom ? kDownArrow : kUpArrow) : kCorners[2 * bottom + right];
      PrintAt(row, right ? RightFrame(l) : l.left - 1, std::string(1, mark));
    }
  }
}

// F1 and F2 open the contents and the index from any topic, the history cleared.
constexpr int kToContents = -2;
// Both values lie below -1, which means that the list stays open, so neither can be taken for
// that, for ESC (0) or for a line number.
constexpr int kToIndex = -3;

// Shows a topic until a line is selected (its number), ESC (0), F1 or F2.
int ShowTopic(const HelpTopic& topic, const std::string& title, int cursor) {
  TopicListState state = StartTopicList(topic, cursor);
  // An empty topic acts like ESC, so the caller goes back a level or ends. This comes before
  // SaveScreen, so there is nothing to restore.
  if (state.layout.count == 0) return 0;
  SaveScreen(1);
  int result = -1;
  while (result == -1) {
    ClampWindow(state);
    DrawList(state, topic.lines, title);
    const KeyPress press = GetKey(0);
    if (press.name == "F1" || press.name == "F2") {
      result = press.name == "F1" ? kToContents : kToIndex;
      break;
    }
    result = TopicListKey(state, topic.lines, press.name, press.mouseColumn, press.mouseRow, press.mouseButton);
  }
  RestoreScreen(1);
  return result;
}

void StartMouse() {
  if (CommandWordPresent("NOMOUSE")) {
    MouseButtons() = 0;
    SetTextColours(7, 0);
    PrintLine("NX4:Mouse Disabled.");
    return;
  }
  // A negative result counts as no buttons, and 0 is how the rest of the viewer knows that there
  // is no mouse.
  MouseButtons() = std::max(0, MouseReset());
  if (MouseButtons() > 0) SetMousePosition(480, 96);
}

}  // namespace

std::string StartTopic(std::string_view commandLine) {
  std::string text(commandLine);
  const std::string upper = UpperCase(text);
  // Looked up in the upper-case copy but erased from the original, so "nomouse Copy" leaves "Copy"
  // in its own case. Without the removal the switch would become part of the topic name.
  const size_t at = upper.find("NOMOUSE");
  if (at != std::string::npos) text.erase(at, 7);
  text = TrimBlanks(text);
  return text.empty() ? "CONTENTS" : text;
}

ColourTable HelpColours(std::string_view configText) {
  static const char* const kNames[] = {
      "NORMAL",         "HIDDEN",          "CURSOR",      "HEADER",          "FOOTER",          "TAGGED",
      "EXEFILE",        "ASSOCIATED",      "MENU BACKGROUND", "MENU CURSOR", "EDIT BACKGROUND", "EDIT CURSOR",
      "EDIT BORDER",    "PICKLIST BACKGROUND", "PICKLIST CURSOR", "COMMAND HELP"};
  static const int16_t kPairs[][2] = {{3, 1},  {14, 1}, {0, 7}, {0, 3}, {0, 3}, {15, 4}, {11, 1}, {7, 1},
                                      {3, 1},  {0, 7},  {0, 3}, {15, 4}, {0, 7}, {0, 7}, {15, 0}, {3, 1}};
  ColourTable table;
  // Name i takes colour pair i, so the two arrays must be kept in the same order and of the same
  // length. These defaults go in first, then the configuration's section is applied to them.
  for (size_t i = 0; i < std::size(kNames); ++i) table.entries.push_back({kNames[i], kPairs[i][0], kPairs[i][1]});
  ApplyColourSection(table, configText, "Colours", 1);
  return table;
}

TopicListLayout LayOutTopicList(const std::vector<std::string>& lines) {
  TopicListLayout l;
  l.count = static_cast<int>(lines.size());
  l.visible = std::min(l.count, kVisibleLines);
  size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  // One column more than the longest line, for the blank DrawList puts before each line. The upper
  // limit of 71 leaves room for the frame: the text then runs from column 5 to 75.
  l.width = std::clamp(static_cast<int>(longest) + 1, 10, 71);
  l.left = 39 - l.width / 2 + 1;
  // Centres the list around row 12. lround takes halves upward here: 15 visible lines give 4.5, so
  // the top is row 5 and the last line is on row 19.
  l.top = static_cast<int>(std::lround(12.0 - l.visible / 2.0));
  return l;
}

TopicListState StartTopicList(const HelpTopic& topic, int cursor) {
  TopicListState s;
  s.layout = LayOutTopicList(topic.lines);
  s.bar = topic.firstLink > 0;
  if (cursor <= 0) cursor = topic.firstLink > 0 && topic.firstLink <= kVisibleLines ? topic.firstLink : 1;
  s.cursor = cursor;
  s.windowStart = s.bar ? 1 : cursor;
  ClampWindow(s);
  return s;
}

// Applies one key or click to the list. Returns the selected line's number, 0 to leave, or -1 when
// the list stays open. Clicks are first turned into key names where one fits, so both take the
// same path below.
int TopicListKey(TopicListState& s, const std::vector<std::string>& lines, std::string_view key, int mouseColumn,
                 int mouseRow, int mouseButton) {
  const TopicListLayout& l = s.layout;
  std::string name(key);
  if (mouseButton > 0) {
    // Mouse positions count from 0, the layout from 1.
    const int row = mouseRow + 1, column = mouseColumn + 1;
    const bool inColumns = column >= l.left - 1 && column <= RightFrame(l);
    // Stands unless the click hits the list or its frame with button 1, so a click elsewhere or
    // with another button leaves the topic.
    name = "ESC";
    if (mouseButton == 1 && inColumns) {
      if (row == l.top - 1) {
        name = "PGUP";
      } else if (row == l.top + l.visible) {
        name = "PGDN";
      } else if (row >= l.top && row < l.top + l.visible) {
        const int line = s.windowStart + row - l.top;
        if (line > l.count) return -1;
        if (!s.bar) return -1;
        // The first click on a line moves the bar there, and a second click on the same line
        // selects it.
        if (line == s.cursor && s.lastClicked == line) return line;
        s.cursor = line;
        s.lastClicked = line;
        return -1;
      }
    }
  }
  const int page = std::max(1, l.visible);
  if (name == "UP") {
    s.cursor -= 1;
  } else if (name == "DOWN") {
    s.cursor += 1;
  } else if (name == "PGUP") {
    s.cursor -= page;
    if (!s.bar) s.windowStart -= page;
  } else if (name == "PGDN") {
    s.cursor += page;
    if (!s.bar) s.windowStart += page;
  } else if (name == "HOME") {
    s.cursor = 1;
  } else if (name == "END") {
    s.cursor = s.bar ? l.count : std::max(1, l.count - l.visible + 1);
  } else if (name == "ENTER") {
    return s.cursor;
  } else if (name == "ESC") {
    return 0;
  } else if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z' && s.bar) {
    for (int step = 1; step <= l.count; ++step) {
      // Starts at the line after the cursor and wraps, so pressing a letter again goes to the next
      // link with that initial. With 5 lines and the cursor on 3 the order is 4, 5, 1, 2, 3.
      const int n = (s.cursor - 1 + step) % l.count + 1;
      const std::string& line = lines[static_cast<size_t>(n - 1)];
      if (line.size() >= 2 && line[0] == '<' && UpperCase(line.substr(1, 1)) == name) {
        s.cursor = n;
        break;
      }
    }
  }
  if (!s.bar) s.windowStart = s.cursor;
  ClampWindow(s);
  return -1;
}

HelpStep NextHelpStep(const std::string& startTopic, const std::string& current, const HelpTopic& topic,
                      int selected, std::vector<HelpLevel>& history) {
  if (selected > 0) {
    const std::string& target = topic.targets[static_cast<size_t>(selected - 1)];
    // A line without a target, or a full history, shows the current topic again from its opening
    // position.
    if (!target.empty() && static_cast<int>(history.size()) < kHelpHistoryLevels) {
      history.push_back({current, selected});
      return {target, 0, false};
    }
    return {current, 0, false};
  }
  // ESC in the start topic ends the viewer even when the history still has levels, for instance
  // after a link has led back to it.
  if (current.empty() || SameTopic(current, startTopic) || history.empty()) return {"", 0, true};
  HelpLevel level = history.back();
  history.pop_back();
  // The stored line is the link that was followed, so the cursor returns to it.
  return {level.topic, level.line, false};
}

void RunHelpViewer(std::string_view commandLine) {
  const std::string start = StartTopic(commandLine);
  StartMouse();
  std::string configText;
  // A configuration that cannot be read is treated as empty text, and the viewer still starts.
  if (ReadWholeFile(HomeDir() + "\\NX4.CFG", configText) != 0) configText.clear();
  Colours() = HelpColours(configText);
  Keyboard().listHeight = 20;
  Keyboard().clockDateColumn = 2;
  DrawFrame();
  std::vector<HelpLevel> history;
  std::string current = start;
  int cursor = 0;
  for (;;) {
    std::string fileText;
    HelpTopic topic;
    // The file is read afresh for each topic shown. If that fails, `topic` stays empty and
    // ShowTopic returns 0, so after the message the viewer goes back a level or ends, just as for
    // a topic that is not found.
    if (ReadWholeFile(HomeDir() + "\\" + std::string(kHelpFileName), fileText) != 0) {
      BriefMessage("Help file " + std::string(kHelpFileName) + " not found in " + HomeDir());
    } else {
      topic = ReadHelpTopic(fileText, current);
      if (topic.tooLarge) BriefMessage("Help section too large!");
      if (topic.lines.empty() && !current.empty()) BriefMessage("Help not found - " + current);
    }
    const int selected = ShowTopic(topic, "[ " + current + " ]", cursor);
    if (selected == kToContents || selected == kToIndex) {
      history.clear();
      current = selected == kToContents ? "CONTENTS" : "INDEX";
      cursor = 0;
      continue;
    }
    const HelpStep step = NextHelpStep(start, current, topic, selected, history);
    if (step.end) break;
    current = step.topic;
    cursor = step.cursor;
  }
  SetTextColours(7, 0);
  ClearScreen();
}
