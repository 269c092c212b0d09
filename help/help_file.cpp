/*
 * Turns the text of a help file into topics. HelpFileLines cuts the text into lines, and both
 * readers work on its result: ReadHelpTopic prepares one topic for display, with a link target
 * beside each line, while HelpSections gathers all topics unprocessed. In both, a header line
 * switches the topic that the following lines belong to. No state is kept between calls.
 */
#include "help/help_file.h"

#include <map>

#include "common/names.h"
#include "common/text_helpers.h"

namespace {

constexpr char kEndOfText = 0x1A;  // CTRL+Z

bool IsHeader(std::string_view line) { return !line.empty() && line.front() == '['; }

}  // namespace

std::vector<std::string> HelpFileLines(std::string_view fileText) {
  const size_t stop = fileText.find(kEndOfText);
  if (stop != std::string_view::npos) fileText = fileText.substr(0, stop);
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < fileText.size()) {
    size_t end = fileText.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = fileText.size();
    std::string line(fileText.substr(at, end - at));
    // Must match exactly; "#end" or a trailing blank makes it an ordinary line.
    if (line == "#END") break;
    lines.push_back(std::move(line));
    at = end;
    // Steps over one line end, taking CR LF as one, so empty lines are kept and a final line end
    // adds none.
    if (at < fileText.size() && fileText[at++] == '\r' && at < fileText.size() && fileText[at] == '\n') ++at;
  }
  return lines;
}

std::string HeaderName(std::string_view line) {
  const std::string trimmed = TrimBlanks(line);
  if (trimmed.size() < 2) return "";
  return trimmed.substr(1, trimmed.size() - 2);
}

bool SameTopic(std::string_view a, std::string_view b) { return UpperCase(a) == UpperCase(b); }

HelpLink ParseLinkLine(std::string_view line) {
  // The line must not be empty. "#Copying files,COPY" shows "<Copying files>" and opens COPY;
  // without a comma the text is shown without brackets and opens nothing.
  const std::string_view body = line.substr(1);
  const size_t comma = body.find(',');
  if (comma == std::string_view::npos) return {TrimBlanks(body), ""};
  return {"<" + std::string(body.substr(0, comma)) + ">", TrimBlanks(body.substr(comma + 1))};
}

HelpTopic ReadHelpTopic(std::string_view fileText, std::string_view topic) {
  HelpTopic result;
  bool inside = false;
  for (const std::string& line : HelpFileLines(fileText)) {
    if (IsHeader(line)) {
      inside = SameTopic(HeaderName(line), topic);
      continue;
    }
    if (!inside) continue;
    // Tested before adding, so exactly kHelpTopicLines lines still fit and only a further one sets
    // `tooLarge`.
    if (static_cast<int>(result.lines.size()) == kHelpTopicLines) {
      result.tooLarge = true;
      break;
    }
    if (!line.empty() && line.front() == '#') {
      HelpLink link = ParseLinkLine(line);
      if (result.firstLink == 0) result.firstLink = static_cast<int>(result.lines.size()) + 1;
      result.lines.push_back(std::move(link.shown));
      result.targets.push_back(std::move(link.target));
    } else {
      result.lines.push_back(TrimBlanks(line));
      // `targets` gets an entry for text lines too, so that one index serves both lists.
      result.targets.emplace_back();
    }
  }
  return result;
}

std::vector<HelpSection> HelpSections(std::string_view fileText) {
  std::vector<HelpSection> sections;
  std::map<std::string, size_t> byName;  // upper-cased name to its place
  HelpSection* current = nullptr;
  for (const std::string& line : HelpFileLines(fileText)) {
    if (IsHeader(line)) {
      const std::string name = HeaderName(line);
      const auto [at, added] = byName.emplace(UpperCase(name), sections.size());
      if (added) sections.push_back(HelpSection{name, {}});
      // Taken anew at each header, because push_back may move the sections.
      current = &sections[at->second];
    } else if (current) {
      current->lines.push_back(line);
    }
  }
  return sections;
}
