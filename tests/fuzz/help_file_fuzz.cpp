// Reading any help file (edited by hand, cut short, of another program): no crash, no
// topic longer than the viewer keeps, a target for every line, and the viewer's list
// and history stay in their bounds whatever keys follow. The first line of the input
// names the topic asked for; the keys are taken from the last bytes.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "help/help_file.h"
#include "help/help_viewer.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

constexpr const char* kKeys[] = {"UP", "DOWN", "PGUP", "PGDN", "HOME", "END", "ENTER", "ESC", "A", "C", "Z", "NULL"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string topicName(text.substr(0, text.find_first_of("\r\n")));
  const HelpTopic topic = ReadHelpTopic(text, topicName);
  Check(topic.lines.size() <= static_cast<size_t>(kHelpTopicLines));
  Check(topic.lines.size() == topic.targets.size());
  Check(topic.firstLink >= 0 && topic.firstLink <= static_cast<int>(topic.lines.size()));
  // The whole file read topic by topic agrees with one topic read alone (a few topics,
  // so that a file of many headers stays quick).
  const std::vector<HelpSection> sections = HelpSections(text);
  for (size_t i = 0; i < sections.size() && i < 4; ++i) {
    const HelpTopic again = ReadHelpTopic(text, sections[i].name);
    Check(again.lines.size() == std::min<size_t>(sections[i].lines.size(), kHelpTopicLines));
    Check(again.tooLarge == (sections[i].lines.size() > static_cast<size_t>(kHelpTopicLines)));
  }
  if (topic.lines.empty()) return 0;
  TopicListState state = StartTopicList(topic, 0);
  std::vector<HelpLevel> history;
  const size_t tail = size > 16 ? size - 16 : 0;
  for (size_t i = tail; i < size; ++i) {
    const uint8_t b = data[i];
    const int button = b & 0x80 ? 1 + (b & 1) : 0;
    const int result = TopicListKey(state, topic.lines, kKeys[b % std::size(kKeys)], b % 80, (b >> 2) % 25, button);
    Check(state.cursor >= 1 && state.cursor <= state.layout.count);
    Check(state.windowStart >= 1 && state.windowStart <= state.layout.count);
    Check(result >= -1 && result <= state.layout.count);
    if (result >= 0) {
      const HelpStep step = NextHelpStep(topicName, "X" + std::to_string(i), topic, result, history);
      Check(history.size() <= static_cast<size_t>(kHelpHistoryLevels));
      Check(step.cursor >= 0);
    }
  }
  return 0;
}
