// The first menu the home directory ships: a menu file by the layout, its hot-key list
// made from it, and the helper its archive item runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fm/menu/menu_file.h"
#include "tests/support/shell.h"

namespace {

std::string ReadSource(const std::string& name) {
  std::ifstream in(std::string(NX_SOURCE_DIR) + "/home/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ShippedMenu, ByTheLayoutWithItsHotKeyList) {
  const std::string menu = ReadSource("NX4.MNU");
  ASSERT_EQ(menu.size(), 82940u);
  std::vector<MenuRecord> records;
  for (int n = 1; n <= kMenuRecords; ++n) {
    records.push_back(RecordOf(menu, n));
    // Text only, padded with blanks: what the program writes back reads the same.
    EXPECT_EQ(FormatMenuRecord(records.back()), menu.substr((n - 1) * 290, 290)) << n;
  }
  EXPECT_EQ(records[0].title, "Everyday");
  for (int n = 2; n <= 10; ++n) EXPECT_EQ(records[n - 1].title, "PAGE " + std::to_string(n));
  int items = 0;
  for (int n = 11; n <= kMenuRecords; ++n) {
    const MenuRecord& r = records[n - 1];
    if (r.title.empty()) {
      EXPECT_EQ(r, MenuRecord{}) << n;
      continue;
    }
    ++items;
    EXPECT_GE(n, ItemRecord(1, 1)) << n;
    EXPECT_FALSE(r.command.empty()) << r.title;
    EXPECT_TRUE(r.hotKey.empty() || IsHotKeyName(r.hotKey)) << r.title;
  }
  EXPECT_GE(items, 5);
  EXPECT_EQ(ReadSource("NX4HOT.KEY"), HotKeyListText(records));
}

// NXTAGGED: the tagged names of the current pane (from the window settings) as batch
// lines, the padding of the tag file's name fields gone.
TEST(ShippedMenu, TaggedNamesAsBatchLines) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "nxtagged";
  std::filesystem::create_directories(dir);
  auto write = [&](const char* name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; };
  write("L.TAG", "readme  .txt\r\nmakefile.   \r\n");
  write("R.TAG", "right   .doc\r\n");
  struct Case {
    const char* ini;
    const char* lines;
  } cases[] = {
      {"NX4.INI V3.74\r\n\r\nWindow= 0\r\n", "tar -rvf A.TAR readme.txt\r\ntar -rvf A.TAR makefile\r\n"},
      {"NX4.INI V3.74\r\n\r\nWindow= 1\r\n", "tar -rvf A.TAR right.doc\r\n"},
  };
  for (const Case& c : cases) {
    write("NX4.INI", c.ini);
    const std::string command = std::string(NX_SOURCE_DIR) + "/home/NXTAGGED " + (dir / "NX4.INI").string() + " " +
                                (dir / "L.TAG").string() + " " + (dir / "R.TAG").string() + " tar -rvf A.TAR";
    EXPECT_EQ(nxtest::Shell(command), c.lines) << c.ini;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
