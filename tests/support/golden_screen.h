// Whole screens compared with golden dumps kept in tests/fixtures/screens/. The figures
// of the machine's own disk (sizes, free space) and the clock's time differ from run to
// run, so their digits are masked with "#" on both sides of the comparison.
//
// NX_UPDATE_GOLDEN=1 writes the dumps instead of comparing (look at each one before
// committing it: a dump is only as right as the screen it was taken from).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace nxtest {

// The rows of the frame with this label ("3 snap sort menu" or just "snap sort menu")
// in a screen file the scripted terminal wrote, and with `attributes` its attribute
// rows after the line "--- attributes" (NX_SCREEN_ATTRS=1); empty when there is none.
inline std::string FrameRows(const std::string& screens, const std::string& label, bool attributes = false) {
  std::istringstream in(screens);
  std::string line, rows;
  bool taking = false;
  while (std::getline(in, line)) {
    if (line.rfind("=== ", 0) == 0) {
      if (taking) break;
      const std::string shown = line.substr(4);
      const size_t blank = shown.find(' ');
      taking = shown == label || (blank != std::string::npos && shown.substr(blank + 1) == label);
      continue;
    }
    if (line.rfind("--- attributes", 0) == 0 && !attributes) {
      if (taking) break;
      continue;
    }
    if (taking) rows += line + "\n";
  }
  return rows;
}

// Disk sizes and free space ("271 GB", "77GB", "5.50M", "on disk  81,067,675,648")
// and the clock's time become "#", with the blanks in front of a figure, so that a
// figure of another width masks the same.
inline std::string MaskMachineFigures(const std::string& rows) {
  static const std::regex kFigures(
      R"( *\d[\d,]*(\.\d+)? ?(MB|GB|TB|PB)| *\d+\.\d+[MK]\b|(on disk) +[\d,]+|\d\d:\d\d:\d\d)");
  std::string out;
  std::istringstream in(rows);
  std::string line;
  while (std::getline(in, line)) {
    std::string masked = line;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), kFigures); it != std::sregex_iterator(); ++it) {
      const size_t from = static_cast<size_t>(it->position(0)) + (it->length(3) > 0 ? it->length(3) : 0);
      const size_t to = static_cast<size_t>(it->position(0) + it->length(0));
      for (size_t i = from; i < to; ++i)
        if ((masked[i] >= '0' && masked[i] <= '9') || masked[i] == ',' || masked[i] == '.' || masked[i] == ' ')
          masked[i] = '#';
    }
    out += masked + "\n";
  }
  return out;
}

// Compares the rows (masked) with tests/fixtures/screens/<name>.txt; `expectedRows`
// counts the lines of the dump.
inline void ExpectGoldenScreen(const std::string& rows, const std::string& name, int expectedRows) {
  const std::string masked = MaskMachineFigures(rows);
  EXPECT_EQ(static_cast<int>(std::count(masked.begin(), masked.end(), '\n')), expectedRows) << name;
  const std::filesystem::path path = std::filesystem::path(NX_SOURCE_DIR) / "tests/fixtures/screens" / (name + ".txt");
  const char* update = std::getenv("NX_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << masked;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "no golden dump " << path << " (NX_UPDATE_GOLDEN=1 makes it)";
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(masked, golden.str()) << "screen differs from " << path << " (NX_UPDATE_GOLDEN=1 rewrites it)";
}

}  // namespace nxtest
