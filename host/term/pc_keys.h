// The PC keyboard as the BIOS reports it: each physical key with the SHIFT, CTRL and
// ALT state gives a scan code and a character code (the enhanced keyboard services'
// codes), or nothing at all for chords the BIOS does not deliver. The programs name
// keys from these codes, so every input path (terminal, key script) goes through here.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace term {

// The six flags of the BIOS shift state.
enum : uint8_t {
  kLeftShift = 1,
  kRightShift = 2,
  kLeftCtrl = 4,
  kRightCtrl = 8,
  kLeftAlt = 16,
  kRightAlt = 32,
};
// Modifiers of one key press.
enum : uint8_t { kShift = 1, kCtrl = 2, kAlt = 4 };

// Where a key sits: the main block (and the keypad's grey star, minus and plus), the
// enhanced keyboard's separate grey keys (cursor block, keypad Enter and "/"), the
// keypad with Num Lock on (digits) or off (cursor functions).
enum class KeyBlock : uint8_t { Main, Grey, KeypadNumbers, KeypadCursor };

struct PcKey {
  uint8_t scan = 0;  // the key's plain scan code (F11 0x57, F12 0x58)
  KeyBlock block = KeyBlock::Main;
  bool operator==(const PcKey&) const = default;
};

// A keystroke as the keyboard services deliver it, with the shift state of its moment.
// A character of a paste comes as a keystroke too, marked, so that only the places
// that take text (the line editor, the speed search) take it and nothing runs it as a
// command.
struct KeyEvent {
  uint8_t ascii = 0;
  uint8_t scan = 0;
  uint8_t shifts = 0;
  bool pasted = false;
  bool operator==(const KeyEvent&) const = default;
};

// Scan code given to characters that have no key on the US layout (an accented letter
// typed on another layout): a code with no key name, so the character still arrives.
constexpr uint8_t kOtherCharScan = 114;

// The enhanced-services codes of a key under the given modifiers; nullopt where the
// BIOS delivers nothing (CTRL with most digits, ALT with keypad digits, ...).
struct BiosCodes {
  uint8_t scan = 0, ascii = 0;
};
std::optional<BiosCodes> BiosCodesOf(PcKey key, uint8_t modifiers);

// The key that types a printable ASCII character on a US keyboard, and whether SHIFT
// is part of it ('A' is SHIFT with the A key, '%' SHIFT with 5).
struct KeyOfChar {
  PcKey key;
  bool shifted = false;
};
std::optional<KeyOfChar> KeyForChar(char c);

// The physical key of a base key name ("F5", "A", "PGDN", "DIVIDE", "KP7" for keypad 7
// with Num Lock, "KPENTER" for the grey Enter key).
std::optional<PcKey> KeyForName(std::string_view baseName);

// Shift flags for a key's modifiers, keeping the sides the terminal reported held.
uint8_t ShiftFlagsFor(uint8_t modifiers, uint8_t held);

// The same keystroke as the standard (non-enhanced) keyboard services give it;
// nullopt for keys that those services drop (F11, F12, most grey-key chords).
std::optional<KeyEvent> AsStandardKey(KeyEvent event);

}  // namespace term
