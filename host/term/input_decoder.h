// Turns the bytes a terminal sends into key presses, mouse reports and the answers to
// our own questions. Understands legacy xterm and VT sequences, modifier-encoded CSI
// sequences, xterm's modifyOtherKeys, the progressive keyboard protocol (which also
// reports SHIFT, CTRL and ALT being pressed and released) and SGR mouse reports.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/term/pc_keys.h"

namespace term {

struct InputEvent {
  enum class Kind : uint8_t { Key, Mouse, Modifiers, Reply };
  Kind kind = Kind::Key;
  // Key: the physical key, its modifiers, and the character it typed where that is
  // not the US character of the key (-1: take the key's own).
  PcKey key;
  uint8_t modifiers = 0;
  int ascii = -1;
  // Mouse: 0-based cell, button 0 left, 1 middle, 2 right, 3 none (a move).
  int column = 0, row = 0, button = 3;
  bool press = false;
  // Modifiers: the six shift flags now held. Reply: the terminal's answer.
  uint8_t held = 0;
  std::string reply;
};

struct InputDecoder {
  std::string pending;  // bytes of an event not yet complete
  uint8_t held = 0;     // shift flags as reported by the progressive protocol
  bool keyboardProtocol = false;  // the terminal answered the protocol query
};

// Decodes `bytes` (after what is pending) into complete events; an incomplete
// sequence at the end stays pending.
void DecodeInput(InputDecoder& decoder, std::string_view bytes, std::vector<InputEvent>& out);
// The terminal sent nothing more for a while: what is pending is taken as it stands
// (a lone ESC is the ESC key; an unfinished sequence is dropped).
void ResolvePending(InputDecoder& decoder, std::vector<InputEvent>& out);

// The BIOS keystroke of a key event (nullopt for chords the BIOS does not deliver).
std::optional<KeyEvent> ToKeyEvent(const InputEvent& event, uint8_t held);

}  // namespace term
