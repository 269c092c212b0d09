// The scripted terminal for dialog tests: keys from a script, and the screen as it was
// before each key (the frames of NX_SCREEN), read back by row and column.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/colours.h"
#include "common/device_services.h"
#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/mouse.h"
#include "common/text_screen.h"
#include "tests/support/drive_c.h"

namespace nxtest {

// One screen as the script saw it before a step: rows of cells (UTF-8 each) and the
// attribute of every cell.
struct Frame {
  std::string label;
  std::vector<std::vector<std::string>> cells;
  std::vector<std::vector<int>> attributes;

  // Row and columns 1-based, inclusive.
  std::string Text(int row, int from, int to) const {
    std::string out;
    if (row < 1 || row > static_cast<int>(cells.size())) return out;
    for (int c = from; c <= to && c <= static_cast<int>(cells[row - 1].size()); ++c) out += cells[row - 1][c - 1];
    return out;
  }
  int Attribute(int row, int column) const { return attributes.at(row - 1).at(column - 1); }
  bool Holds(const std::string& text) const {
    for (size_t r = 0; r < cells.size(); ++r)
      if (Text(static_cast<int>(r) + 1, 1, 80).find(text) != std::string::npos) return true;
    return false;
  }
};

inline std::vector<std::string> Utf8Cells(const std::string& line) {
  std::vector<std::string> cells;
  for (size_t i = 0; i < line.size();) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    cells.push_back(line.substr(i, n));
    i += n;
  }
  return cells;
}

// The frames of a screen file (NX_SCREEN), in order, with their attributes when
// NX_SCREEN_ATTRS wrote them.
inline std::vector<Frame> FramesOf(const std::string& screens) {
  std::vector<Frame> frames;
  std::istringstream in(screens);
  std::string line;
  bool inAttributes = false;
  while (std::getline(in, line)) {
    if (line.rfind("=== ", 0) == 0) {
      frames.push_back(Frame{line.substr(4), {}, {}});
      inAttributes = false;
    } else if (frames.empty()) {
      continue;
    } else if (line == "--- attributes") {
      inAttributes = true;
    } else if (inAttributes) {
      std::vector<int> row;
      for (size_t i = 0; i + 1 < line.size(); i += 2) row.push_back(std::stoi(line.substr(i, 2), nullptr, 16));
      frames.back().attributes.push_back(row);
    } else {
      frames.back().cells.push_back(Utf8Cells(line));
    }
  }
  return frames;
}

// A scripted terminal over a temporary drive C:, which is also the home directory.
class ScriptedScreen {
 public:
  ScriptedScreen() {
    MapDriveC(tree);
    // A configuration file to keep the clipboard in.
    tree.write("NX4.CFG", "[General]\r\n");
  }
  ~ScriptedScreen() {
    StopDevices();
    unsetenv("NX_KEYS");
    unsetenv("NX_DRIVES");
  }

  void Start(const std::string& keys) {
    StopDevices();
    std::ofstream(tree.path("keys")) << keys;
    std::remove(tree.path("state").c_str());
    std::remove(tree.path("screen").c_str());
    setenv("NX_KEYS", tree.path("keys").c_str(), 1);
    setenv("NX_SCREEN", tree.path("screen").c_str(), 1);
    setenv("NX_SCREEN_ATTRS", "1", 1);
    setenv("NX_KEYS_STATE", tree.path("state").c_str(), 1);
    setenv("NX_CLOCK", "2026-12-22 10:00:00", 1);
    ASSERT_TRUE(StartDevices());
    GetKeyHooks() = KeyboardHooks{};
    Keyboard() = KeyboardState{};
    Keyboard().enhancedKeyboard = 1;
    MouseReset();
    MouseButtons() = 2;
    SetScreenRows(25);
    SetDefaultColours();
    SetTextColours(7, 0);
    ClearScreen();
  }

  // The frames written so far, in order; frames[i] is the screen before step i + 1.
  std::vector<Frame> Frames() const;
  Frame FirstFrame() const {
    auto f = Frames();
    return f.empty() ? Frame{} : f.front();
  }

  std::string ReadFile(const std::string& name) const { return tree.read(name); }
  void WriteFile(const std::string& name, const std::string& text) const { tree.write(name, text); }

  TempTree tree;
};

inline std::vector<Frame> ScriptedScreen::Frames() const { return FramesOf(tree.read("screen")); }

// The screen now, by row and columns (1-based), as code page 437 bytes.
inline std::string ScreenText(int row, int from, int to) {
  std::string s;
  for (int c = from; c <= to; ++c) s += static_cast<char>(ScreenCharAt(row, c));
  return s;
}

}  // namespace nxtest
