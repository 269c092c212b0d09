// The key script of the scripted face: what a test types, one step a line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/term/pc_keys.h"

namespace term {

struct ScriptStep {
  enum class Kind { Key, Text, Paste, Wait, Hold, Click, Move, Wheel, Snap } kind = Kind::Key;
  std::string line;        // the step as written, for the dump's labels
  KeyEvent key;            // Key
  std::string text;        // Text: code page 437 bytes; Paste: the pasted characters; Snap: the label
  int milliseconds = 0;    // Wait
  uint8_t held = 0;        // Hold
  int column = 0, row = 0; // Click, Move, Wheel (0-based cell)
  int buttons = 0;         // Click: 1 left, 2 right, 3 both
  int wheel = 0;           // Wheel: -1 a notch up, 1 a notch down
};

// Parses a script. Returns false and the line number and reason of the first bad line.
bool ParseKeyScript(std::string_view text, std::vector<ScriptStep>& steps, int& badLine,
                    std::string& reason);
// The keystroke of a key name as a test writes it ("ALT+Q", "SHIFT+CTRL+C", "F5", "A").
bool KeyEventOfName(std::string_view name, KeyEvent& key);
// The keystroke that types a code page 437 character.
bool KeyEventOfChar(uint8_t c, KeyEvent& key);

}  // namespace term
