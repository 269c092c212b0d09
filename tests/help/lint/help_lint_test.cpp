// The shipped help file, checked as a whole: its form (every topic the file manager
// opens is there, every link leads to a topic, topics and lines fit the viewer, the
// file ends with #END), and that it is complete: every key of the main loop's dispatch
// table and every configuration key the program reads is named in some topic. A key
// or setting added without a line in the help file fails here, naming what is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/colours.h"
#include "common/names.h"
#include "fm/main/dispatch.h"
#include "help/help_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMostLines = 199;
constexpr size_t kMostColumns = 70;
const fs::path kHelpFile = fs::path(NX_SOURCE_DIR) / "home" / "NX4HELP.HLP";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::string& HelpText() {
  static const std::string text = ReadFile(kHelpFile);
  return text;
}

// The words of a line: split at blanks and punctuation, the marks of links and the
// full stop or colon after a word taken off, so that "ALT+Q:" and "<C" read as keys.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  auto flush = [&] {
    while (word.size() > 1 && (word.front() == '#' || word.front() == '<')) word.erase(0, 1);
    while (word.size() > 1 && (word.back() == '.' || word.back() == ':' || word.back() == '>')) word.pop_back();
    if (!word.empty()) words.push_back(word);
    word.clear();
  };
  for (char c : line) {
    if (c == ' ' || c == ',' || c == ';' || c == '(' || c == ')' || c == '"' || c == '/') {
      flush();
    } else {
      word += c;
    }
  }
  flush();
  return words;
}

// Every word of every topic.
std::set<std::string> AllWords() {
  std::set<std::string> words;
  for (const HelpSection& section : HelpSections(HelpText())) {
    for (const std::string& line : section.lines) {
      for (std::string& w : Words(line)) words.insert(std::move(w));
    }
  }
  return words;
}

// The text of every topic in upper case, one string.
std::string AllTextUpper() {
  std::string all;
  for (const HelpSection& section : HelpSections(HelpText())) {
    for (const std::string& line : section.lines) all += UpperCase(line) + "\n";
  }
  return all;
}

// A setting the program reads, and where it was found.
struct Setting {
  std::string section, key, where;
};

// The sections that hold data rather than settings: their keys are the user's own.
bool DataSection(const std::string& section) {
  static const std::set<std::string> kData = {"ASSOCIATIONS", "SECURE PATHS", "COLOURS", "HISTORY", "FILESPECS",
                                              "PATHS"};
  return kData.contains(UpperCase(section));
}

// The settings read or written with a key written out in the sources (ConfigGet ("key",
// "section"), ConfigSet ("section", "key", ...)), and the key lines of the shipped
// configuration file (which names the keys that the program reads through a variable:
// the copy options, the sound events).
std::vector<Setting> SettingsOfTheProgram() {
  std::vector<Setting> settings;
  const std::regex get(R"re(ConfigGet\(\s*"([^"]+)"\s*,\s*"([^"]+)"\s*\))re");
  const std::regex set(R"re(ConfigSet\(\s*"([^"]+)"\s*,\s*"([^"]+)")re");
  for (const char* folder : {"fm", "common", "help"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(NX_SOURCE_DIR) / folder)) {
      if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
      const std::string text = ReadFile(entry.path());
      const std::string where = fs::relative(entry.path(), NX_SOURCE_DIR).string();
      for (std::sregex_iterator m(text.begin(), text.end(), get), end; m != end; ++m) {
        settings.push_back({(*m)[2], (*m)[1], where});
      }
      for (std::sregex_iterator m(text.begin(), text.end(), set), end; m != end; ++m) {
        settings.push_back({(*m)[1], (*m)[2], where});
      }
    }
  }
  std::istringstream config(ReadFile(fs::path(NX_SOURCE_DIR) / "home" / "NX4.CFG"));
  std::string line, section;
  while (std::getline(config, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      section = line.substr(1, line.find(']') - 1);
    } else if (const size_t eq = line.find('='); eq != std::string::npos && eq > 0) {
      settings.push_back({section, line.substr(0, eq), "home/NX4.CFG"});
    }
  }
  std::erase_if(settings, [](const Setting& s) { return DataSection(s.section); });
  return settings;
}

// Whether the upper-cased text names `key` as a whole: not as a piece of a longer word.
bool Names(const std::string& text, const std::string& key) {
  const std::string wanted = UpperCase(key);
  auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  for (size_t at = text.find(wanted); at != std::string::npos; at = text.find(wanted, at + 1)) {
    const bool before = at == 0 || !isWordChar(text[at - 1]);
    const size_t after = at + wanted.size();
    if (before && (after == text.size() || !isWordChar(text[after]))) return true;
  }
  return false;
}

TEST(HelpFileLint, TheFileIsThere) {
  ASSERT_FALSE(HelpText().empty()) << kHelpFile << " is missing or empty";
}

TEST(HelpFileLint, TheTopicsTheProgramsOpenAreThere) {
  const std::vector<HelpSection> sections = HelpSections(HelpText());
  for (const char* topic : {"CONTENTS", "INDEX", "SYSTEM INFORMATION", "MENU"}) {
    bool found = false;
    for (const HelpSection& s : sections) found = found || SameTopic(s.name, topic);
    EXPECT_TRUE(found) << "the help file has no topic [" << topic << "]";
  }
}

TEST(HelpFileLint, EveryLinkLeadsToATopic) {
  const std::vector<HelpSection> sections = HelpSections(HelpText());
  std::set<std::string> names;
  for (const HelpSection& s : sections) names.insert(UpperCase(s.name));
  for (const HelpSection& s : sections) {
    for (const std::string& line : s.lines) {
      if (line.empty() || line.front() != '#') continue;
      const HelpLink link = ParseLinkLine(line);
      if (line.find(',') == std::string::npos) continue;
      EXPECT_FALSE(link.target.empty()) << "[" << s.name << "] " << line << ": a link without a target";
      EXPECT_TRUE(names.contains(UpperCase(link.target)))
          << "[" << s.name << "] " << line << ": no topic [" << link.target << "]";
    }
  }
}

TEST(HelpFileLint, TopicsAndLinesFitTheViewer) {
  for (const HelpSection& s : HelpSections(HelpText())) {
    EXPECT_LE(static_cast<int>(s.lines.size()), kMostLines)
        << "[" << s.name << "] has " << s.lines.size() << " lines; split it into topics of at most " << kMostLines;
    EXPECT_FALSE(ReadHelpTopic(HelpText(), s.name).tooLarge) << s.name;
    for (const std::string& line : s.lines) {
      EXPECT_LE(line.size(), kMostColumns) << "[" << s.name << "] a line of " << line.size() << " characters: " << line;
      // The viewer shows text lines without their leading blanks.
      EXPECT_TRUE(line.empty() || line.front() != ' ') << "[" << s.name << "] an indented line loses its indent: " << line;
      if (!line.empty() && line.front() == '#') {
        EXPECT_LE(ParseLinkLine(line).shown.size(), kMostColumns) << "[" << s.name << "] " << line;
      }
    }
  }
}

TEST(HelpFileLint, TheFileEndsWithEndAndHoldsNoControlCharacters) {
  const std::string& text = HelpText();
  std::vector<std::string> raw;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    raw.push_back(line);
  }
  ASSERT_FALSE(raw.empty());
  EXPECT_EQ(raw.back(), "#END") << "the help file's last line is not #END";
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool lineEnd = c == '\r' || c == '\n';
    EXPECT_TRUE(lineEnd || c >= 0x20) << "a control character " << int(c) << " at byte " << i;
  }
}

TEST(HelpFileLint, EveryKeyOfTheDispatchTableIsNamed) {
  const std::set<std::string> words = AllWords();
  for (const DispatchRow& row : DispatchTable()) {
    for (const std::string& key : row.keys) {
      EXPECT_TRUE(words.contains(key)) << "the key " << key << " (\"" << row.title
                                       << "\") is named in no topic of home/NX4HELP.HLP: add a line for it"
                                          " to the topic of its family (see [INDEX])";
    }
  }
}

TEST(HelpFileLint, EverySettingTheProgramReadsIsNamed) {
  const std::string text = AllTextUpper();
  std::set<std::string> reported;
  const std::vector<Setting> settings = SettingsOfTheProgram();
  EXPECT_GT(settings.size(), 20u) << "the settings could not be collected from the sources";
  for (const Setting& s : settings) {
    if (!reported.insert(UpperCase(s.section + "/" + s.key)).second) continue;
    EXPECT_TRUE(Names(text, s.key)) << "the setting \"" << s.key << "\" of [" << s.section << "] (" << s.where
                                    << ") is named in no topic of home/NX4HELP.HLP: add what it does and its"
                                       " default to the topic of its section (see [CONFIGURATION])";
  }
}

TEST(HelpFileLint, EveryColourNameIsNamed) {
  const std::string text = AllTextUpper();
  for (const NamedColour& colour : DefaultColourTable().entries) {
    EXPECT_TRUE(Names(text, colour.name)) << "the colour " << colour.name
                                          << " is named in no topic of home/NX4HELP.HLP: add it to [COLOURS]";
  }
}

// The lint itself: a word is a key only as a whole, and a setting only as a whole name.
TEST(HelpFileLint, WordsAndNamesAreTakenWhole) {
  EXPECT_EQ(Words("#ALT+A / CTRL+A   show (ALT++), \"F1:\" <Copy>."),
            (std::vector<std::string>{"ALT+A", "CTRL+A", "show", "ALT++", "F1", "Copy"}));
  EXPECT_TRUE(Names("\"EGA LINES\" 1", "EGA Lines"));
  EXPECT_FALSE(Names("SOUND ON STARTUPS", "Sound on Startup"));
  EXPECT_FALSE(Names("XFORMAT720", "Format720"));
}

}  // namespace
