// Turns the bytes a terminal sends into key presses, mouse reports and the answers to
// our own questions. Understands legacy xterm and VT sequences, modifier-encoded CSI
// sequences, xterm's modifyOtherKeys, the progressive keyboard protocol (which also
// reports SHIFT, CTRL and ALT being pressed and released), SGR mouse reports with the
// wheel, and bracketed paste.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/term/pc_keys.h"

namespace term {

struct InputEvent {
  enum class Kind : uint8_t { Key, Mouse, Modifiers, Reply, Paste };
  Kind kind = Kind::Key;
  // Key: the physical key, its modifiers, and the character it typed where that is
  // not the US character of the key (-1: take the key's own).
  PcKey key;
  uint8_t modifiers = 0;
  int ascii = -1;
  // Mouse: 0-based cell, button 0 left, 1 middle, 2 right, 3 none (a move or the
  // wheel); wheel notches, below 0 away from the user (up), above 0 towards (down).
  int column = 0, row = 0, button = 3;
  bool press = false;
  int wheel = 0;
  // Modifiers: the six shift flags now held. Reply: the terminal's answer. Paste: the
  // text pasted, as typed characters (see PastedText).
  uint8_t held = 0;
  std::string reply;
  std::string text;
};

struct InputDecoder {
  std::string pending;  // bytes of an event not yet complete
  uint8_t held = 0;     // shift flags as reported by the progressive protocol
  bool keyboardProtocol = false;  // the terminal answered the protocol query
  // Inside a bracketed paste: its bytes so far (at most kPasteLimit are kept).
  bool inPaste = false;
  std::string paste;
};

// The most bytes of one paste that are kept; the rest of it is dropped.
constexpr size_t kPasteLimit = 16384;

// Decodes `bytes` (after what is pending) into complete events; an incomplete
// sequence at the end stays pending.
void DecodeInput(InputDecoder& decoder, std::string_view bytes, std::vector<InputEvent>& out);
// The terminal sent nothing more for a while: what is pending is taken as it stands
// (a lone ESC is the ESC key; an unfinished sequence is dropped; a paste whose end
// never came ends with what arrived).
void ResolvePending(InputDecoder& decoder, std::vector<InputEvent>& out);

// The characters a paste types, from the terminal's UTF-8: control characters (line
// breaks and tabs too) are removed, so a paste never presses a key; a character of
// code page 437 is its byte, one the PC lacks is written "<" + the hexadecimal digits
// of its UTF-8 bytes + ">", the form in which the long-name functions read any host
// name back (so a pasted name is kept whole).
std::string PastedText(std::string_view utf8);

// The BIOS keystroke of a key event (nullopt for chords the BIOS does not deliver).
std::optional<KeyEvent> ToKeyEvent(const InputEvent& event, uint8_t held);
// The keystroke of one character of a paste (a character of PastedText): the codes of
// the key that types it, no shift state, marked as pasted.
KeyEvent PastedKey(uint8_t character);

}  // namespace term
