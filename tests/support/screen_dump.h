// Reads the screens a program wrote under the scripted terminal (the file NX_SCREEN):
// one frame per step, each with its label ("3 ALT+Q", "exit", "end of script"), its
// rows as UTF-8 text and, with NX_SCREEN_ATTRS=1, its rows of attribute bytes in hex.
#pragma once

#include <fstream>
#include <string>
#include <vector>

struct ScreenFrame {
  std::string label;
  std::vector<std::string> rows;        // UTF-8, 80 characters each
  std::vector<std::string> attributes;  // 160 hex digits each, when written
  // The attribute byte of a 1-based cell; -1 when attributes were not written.
  int AttributeAt(int row, int column) const {
    if (row < 1 || row > static_cast<int>(attributes.size())) return -1;
    return std::stoi(attributes[static_cast<size_t>(row - 1)].substr(static_cast<size_t>(column - 1) * 2, 2), nullptr, 16);
  }
  bool Contains(const std::string& text) const {
    for (const auto& r : rows)
      if (r.find(text) != std::string::npos) return true;
    return false;
  }
};

inline std::vector<ScreenFrame> ReadScreenDump(const std::string& path) {
  std::vector<ScreenFrame> frames;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  bool inAttributes = false;
  while (std::getline(in, line)) {
    if (line.rfind("=== ", 0) == 0) {
      frames.push_back(ScreenFrame{line.substr(4), {}, {}});
      inAttributes = false;
    } else if (line == "--- attributes") {
      inAttributes = true;
    } else if (!frames.empty()) {
      (inAttributes ? frames.back().attributes : frames.back().rows).push_back(line);
    }
  }
  return frames;
}

// The last frame whose label starts with `label`; an empty frame when there is none.
inline ScreenFrame FrameLabelled(const std::vector<ScreenFrame>& frames, const std::string& label) {
  for (auto it = frames.rbegin(); it != frames.rend(); ++it)
    if (it->label.rfind(label, 0) == 0) return *it;
  return ScreenFrame{};
}
