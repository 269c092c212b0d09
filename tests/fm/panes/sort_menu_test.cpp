// The sort menu through the scripted terminal.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/colours.h"
#include "common/device_services.h"
#include "common/text_screen.h"
#include "fm/panes/sorting.h"

namespace fs = std::filesystem;

namespace {

// Starts the scripted terminal on the keys given.
void Keys(const fs::path& dir, const std::string& script) {
  StopDevices();
  std::ofstream(dir / "keys") << script;
  fs::remove(dir / "state");
  setenv("NX_KEYS", (dir / "keys").c_str(), 1);
  setenv("NX_SCREEN", (dir / "screen").c_str(), 1);
  setenv("NX_KEYS_STATE", (dir / "state").c_str(), 1);
  ASSERT_TRUE(StartDevices());
  LoadColours();
}

TEST(SortMenu, ChoosesAMethodOrKeepsTheCurrentOne) {
  fs::path dir = fs::path(testing::TempDir()) / ("nxsortmenu-" + std::to_string(getpid()));
  fs::create_directories(dir);
  struct Case {
    const char* keys;
    const char* current;
    const char* chosen;
  };
  const Case cases[] = {
      {"ENTER\n", "DATE", "NAME"},            // the first word is selected at the start
      {"DOWN\nDOWN\nENTER\n", "NAME", "SIZE"},
      {"END\nENTER\n", "NAME", "UNSORTED"},
      {"\"p\"\n", "NAME", "PROGRAM"},         // a letter picks the word it begins
      {"ESC\n", "TAGS", "TAGS"},
  };
  for (const auto& c : cases) {
    Keys(dir, c.keys);
    EXPECT_EQ(SortMenu(c.current), c.chosen) << c.keys;
  }
  // The menu shows its title and the seven words.
  Keys(dir, "snap menu\nESC\n");
  SortMenu("NAME");
  std::ifstream in(dir / "screen");
  std::string screen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* word : {"SORT BY", "Name", "Extension", "Size", "Date", "Tags", "Program", "Unsorted"})
    EXPECT_NE(screen.find(word), std::string::npos) << word;
  StopDevices();
  fs::remove_all(dir);
}

}  // namespace
