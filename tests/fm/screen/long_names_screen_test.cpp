// Long names in the terminal's own characters: nx runs the file manager on a directory
// of names code page 437 cannot hold (Japanese, an emoji, a combining accent) beside
// ones it can, and the scripted screen shows them as they are, each in its cells (a
// wide character in two), in the long-name view and in the title of a copy prompt.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/host/shell/nx_run.h"

namespace {

namespace fs = std::filesystem;
using nxtest::Read;
using nxtest::Write;

const std::string kBar = "\xe2\x94\x82";  // the column line, in UTF-8

struct LongNames : nxtest::Tree {
  LongNames() {
    nxtest::CopyInstallation(home);
    std::string config = Read(home / "NX4.CFG");
    size_t at = config.find("Information=0");
    EXPECT_NE(at, std::string::npos);
    config.replace(at, 13, "Information=5");
    Write(home / "NX4.CFG", config, false);
  }
  // nx in `dir` with the keys; the screens shown.
  std::string Drive(const fs::path& dir, const std::string& keys) {
    std::string screens;
    nxtest::Result r = nxtest::RunScripted(*this, keys, screens, {{"NX_DRIVES", "C=" + root.string()}}, dir);
    EXPECT_EQ(r.code, 0) << r.err;
    return screens;
  }
};

// A row of the long-name view: the name and blanks to 38 cells between the lines.
std::string Row(const std::string& name, int cells) { return kBar + name + std::string(38 - cells, ' ') + kBar; }

TEST(LongNamesOnScreen, LongNameViewShowsTheNamesThemselves) {
  LongNames t;
  const fs::path dir = t.work / "names";
  struct Name {
    std::string name;  // UTF-8, as on disk
    int cells;         // what it takes on the terminal
  };
  const Name names[] = {
      {"caf\xc3\xa9.txt", 8},                                  // in code page 437
      {"\xe6\x97\xa5\xe6\x9c\xac.txt", 8},                     // two wide characters
      {"\xf0\x9f\x98\x80 smile.txt", 12},                      // a wide emoji
      {"e\xcc\x81" "clair.txt", 10},                           // e and a combining acute
      {"en\xe2\x80\x93" "dash.txt", 11},                       // narrow, not in code page 437
  };
  // 21 wide characters: wider than the column.
  std::string wide;
  for (int i = 0; i < 21; ++i) wide += "\xe6\x97\xa5";
  fs::create_directories(dir);
  for (const Name& n : names) Write(dir / n.name, "x", false);
  Write(dir / (wide + ".txt"), "x", false);
  const std::string screens = t.Drive(dir, "snap view\nALT+Q\n");
  for (const Name& n : names) {
    EXPECT_NE(screens.find(Row(n.name, n.cells)), std::string::npos) << n.name << "\n" << screens;
  }
  // A name wider than the column is cut at a whole character: 19 wide characters fill
  // its 38 cells.
  const std::string cut = wide.substr(0, 19 * 3);
  EXPECT_NE(screens.find(kBar + cut + kBar), std::string::npos) << screens;
  // Nothing shows as "?" any more.
  EXPECT_EQ(screens.find("?.txt"), std::string::npos);
  // The files the program wrote stay in code page 437 (the pane files hold 8.3 names).
  for (const auto& e : fs::recursive_directory_iterator(t.home))
    if (e.is_regular_file() && e.path().extension() == ".TXT")
      EXPECT_EQ(Read(e.path()).find("\xe6\x97\xa5"), std::string::npos) << e.path();
}

TEST(LongNamesOnScreen, CopyPromptNamesTheFileItself) {
  LongNames t;
  const fs::path dir = t.work / "one";
  const std::string name = "\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80 notes.txt";
  fs::create_directories(dir);
  Write(dir / name, "x", false);
  const std::string screens = t.Drive(dir, "DOWN\nC\nsnap prompt\nESC\nALT+Q\n");
  EXPECT_NE(screens.find("Copy " + name + " to"), std::string::npos) << screens;
  // The prompt's box is as wide as its cells: its frame still closes on the same row.
  size_t at = screens.find("Copy " + name + " to");
  ASSERT_NE(at, std::string::npos);
  size_t lineStart = screens.rfind('\n', at) + 1;
  std::string line = screens.substr(lineStart, screens.find('\n', at) - lineStart);
  EXPECT_NE(line.find("\xe2\x95\x91"), line.rfind("\xe2\x95\x91")) << line;  // both side frames
}

}  // namespace
