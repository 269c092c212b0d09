/*
 * Translates keys into the scan and character codes a PC BIOS delivers for them, from two constant
 * tables, one for the main block and one for the cursor keys. KeyForName or KeyForChar finds the
 * key, BiosCodesOf combines it with the modifiers, and ShiftFlagsFor supplies the matching shift
 * flags. The block is part of a key's identity because scans repeat: 0x1C is Enter in the main
 * block and keypad Enter in the grey one. AsStandardKey then reduces an event to what the older
 * keyboard calls can report. An empty result means that nothing is delivered.
 */
#include "host/term/pc_keys.h"

#include <array>
#include <string>

namespace term {
namespace {

// Negative, so it can't collide with a packed code, which lies between 0 and 0xFFFF.
constexpr int kNone = -1;

// One key of the main block: character plain and with SHIFT, the (scan << 8 | char)
// codes with CTRL and with ALT (kNone: not delivered).
struct MainKey {
  uint8_t scan;
  // 0 means no character. SHIFT+TAB relies on this: it delivers scan 0x0F with character 0.
  char plain, shifted;
  int ctrl, alt;
};

// `ascii` must fit in 8 bits or it would spill into the scan: Code(0x2E, 0x03) is 0x2E03.
constexpr int Code(int scan, int ascii) { return scan << 8 | ascii; }

// CTRL with a letter gives its place in the alphabet, so 'c' gives 0x03, and ALT gives character 0
// except with the space bar. F1 to F10 have no row, since BiosCodesOf computes their codes.
constexpr MainKey kMainKeys[] = {
    {0x01, 0x1B, 0x1B, Code(0x01, 0x1B), Code(0x01, 0)},
    {0x02, '1', '!', kNone, Code(0x78, 0)},
    {0x03, '2', '@', Code(0x03, 0), Code(0x79, 0)},
    {0x04, '3', '#', kNone, Code(0x7A, 0)},
    {0x05, '4', '$', kNone, Code(0x7B, 0)},
    {0x06, '5', '%', kNone, Code(0x7C, 0)},
    {0x07, '6', '^', Code(0x07, 0x1E), Code(0x7D, 0)},
    {0x08, '7', '&', kNone, Code(0x7E, 0)},
    {0x09, '8', '*', kNone, Code(0x7F, 0)},
    {0x0A, '9', '(', kNone, Code(0x80, 0)},
    {0x0B, '0', ')', kNone, Code(0x81, 0)},
    {0x0C, '-', '_', Code(0x0C, 0x1F), Code(0x82, 0)},
    {0x0D, '=', '+', kNone, Code(0x83, 0)},
    {0x0E, 0x08, 0x08, Code(0x0E, 0x7F), Code(0x0E, 0)},
    {0x0F, 0x09, 0, Code(0x94, 0), Code(0xA5, 0)},
    {0x10, 'q', 'Q', Code(0x10, 0x11), Code(0x10, 0)},
    {0x11, 'w', 'W', Code(0x11, 0x17), Code(0x11, 0)},
    {0x12, 'e', 'E', Code(0x12, 0x05), Code(0x12, 0)},
    {0x13, 'r', 'R', Code(0x13, 0x12), Code(0x13, 0)},
    {0x14, 't', 'T', Code(0x14, 0x14), Code(0x14, 0)},
    {0x15, 'y', 'Y', Code(0x15, 0x19), Code(0x15, 0)},
    {0x16, 'u', 'U', Code(0x16, 0x15), Code(0x16, 0)},
    {0x17, 'i', 'I', Code(0x17, 0x09), Code(0x17, 0)},
    {0x18, 'o', 'O', Code(0x18, 0x0F), Code(0x18, 0)},
    {0x19, 'p', 'P', Code(0x19, 0x10), Code(0x19, 0)},
    {0x1A, '[', '{', Code(0x1A, 0x1B), Code(0x1A, 0)},
    {0x1B, ']', '}', Code(0x1B, 0x1D), Code(0x1B, 0)},
    {0x1C, 0x0D, 0x0D, Code(0x1C, 0x0A), Code(0x1C, 0)},
    {0x1E, 'a', 'A', Code(0x1E, 0x01), Code(0x1E, 0)},
    {0x1F, 's', 'S', Code(0x1F, 0x13), Code(0x1F, 0)},
    {0x20, 'd', 'D', Code(0x20, 0x04), Code(0x20, 0)},
    {0x21, 'f', 'F', Code(0x21, 0x06), Code(0x21, 0)},
    {0x22, 'g', 'G', Code(0x22, 0x07), Code(0x22, 0)},
    {0x23, 'h', 'H', Code(0x23, 0x08), Code(0x23, 0)},
    {0x24, 'j', 'J', Code(0x24, 0x0A), Code(0x24, 0)},
    {0x25, 'k', 'K', Code(0x25, 0x0B), Code(0x25, 0)},
    {0x26, 'l', 'L', Code(0x26, 0x0C), Code(0x26, 0)},
    {0x27, ';', ':', kNone, Code(0x27, 0)},
    {0x28, '\'', '"', kNone, Code(0x28, 0)},
    {0x29, '`', '~', kNone, Code(0x29, 0)},
    {0x2B, '\\', '|', Code(0x2B, 0x1C), Code(0x2B, 0)},
    {0x2C, 'z', 'Z', Code(0x2C, 0x1A), Code(0x2C, 0)},
    {0x2D, 'x', 'X', Code(0x2D, 0x18), Code(0x2D, 0)},
    {0x2E, 'c', 'C', Code(0x2E, 0x03), Code(0x2E, 0)},
    {0x2F, 'v', 'V', Code(0x2F, 0x16), Code(0x2F, 0)},
    {0x30, 'b', 'B', Code(0x30, 0x02), Code(0x30, 0)},
    {0x31, 'n', 'N', Code(0x31, 0x0E), Code(0x31, 0)},
    {0x32, 'm', 'M', Code(0x32, 0x0D), Code(0x32, 0)},
    {0x33, ',', '<', kNone, Code(0x33, 0)},
    {0x34, '.', '>', kNone, Code(0x34, 0)},
    {0x35, '/', '?', kNone, Code(0x35, 0)},
    {0x37, '*', '*', Code(0x96, 0), Code(0x37, 0)},
    {0x39, ' ', ' ', Code(0x39, ' '), Code(0x39, ' ')},
    {0x4A, '-', '-', Code(0x8E, 0), Code(0x4A, 0)},
    {0x4E, '+', '+', Code(0x90, 0), Code(0x4E, 0)},
    {0x57, 0, 0, Code(0x89, 0), Code(0x8B, 0)},
    {0x58, 0, 0, Code(0x8A, 0), Code(0x8C, 0)},
};

const MainKey* FindMain(uint8_t scan) {
  for (const auto& k : kMainKeys)
    if (k.scan == scan) return &k;
  return nullptr;
}

// The cursor keys: plain scan, CTRL code, ALT code (of the grey keys).
struct CursorKey {
  // An `alt` of 0 means that ALT delivers nothing, as for the middle key 0x4C.
  uint8_t scan, ctrl, alt;
  char digit;  // on the keypad with Num Lock
};
// The gaps at 0x4A and 0x4E are the keypad minus and plus, which stand in kMainKeys.
constexpr std::array<CursorKey, 11> kCursorKeys = {{
    {0x47, 0x77, 0x97, '7'},
    {0x48, 0x8D, 0x98, '8'},
    {0x49, 0x84, 0x99, '9'},
    {0x4B, 0x73, 0x9B, '4'},
    {0x4C, 0x8F, 0, '5'},
    {0x4D, 0x74, 0x9D, '6'},
    {0x4F, 0x75, 0x9F, '1'},
    {0x50, 0x91, 0xA0, '2'},
    {0x51, 0x76, 0xA1, '3'},
    {0x52, 0x92, 0xA2, '0'},
    {0x53, 0x93, 0xA3, '.'},
}};

const CursorKey* FindCursor(uint8_t scan) {
  for (const auto& k : kCursorKeys)
    if (k.scan == scan) return &k;
  return nullptr;
}

// Takes apart what Code packed: 0x2E03 becomes scan 0x2E and character 0x03.
std::optional<BiosCodes> FromCode(int code) {
  if (code == kNone) return std::nullopt;
  return BiosCodes{static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF)};
}

// A `plainAscii` of 0xE0 marks a grey key. Grey Home gives 0x47 with 0xE0, CTRL+Home 0x77 with
// 0xE0 and ALT+Home 0x97 with 0; SHIFT changes nothing.
std::optional<BiosCodes> CursorCodes(const CursorKey& k, uint8_t modifiers, uint8_t plainAscii) {
  if (modifiers & kAlt) {
    if (plainAscii != 0xE0 || k.alt == 0) return std::nullopt;  // ALT+keypad composes a code
    return BiosCodes{k.alt, 0};
  }
  if (modifiers & kCtrl) return BiosCodes{k.ctrl, plainAscii};
  return BiosCodes{k.scan, plainAscii};
}

}  // namespace

// When several modifiers are down, ALT wins over CTRL and CTRL over SHIFT, so SHIFT+CTRL+C has the
// codes of CTRL+C. The order of the tests in each branch keeps this rule.
std::optional<BiosCodes> BiosCodesOf(PcKey key, uint8_t modifiers) {
  switch (key.block) {
    case KeyBlock::Grey: {
      // Keypad Enter and "/" are handled before the table lookup because kCursorKeys has no row
      // for them. The scan 0xE0 tells their plain and CTRL+Enter codes from those of the main
      // keys.
      if (key.scan == 0x1C) {  // keypad Enter
        if (modifiers & kAlt) return BiosCodes{0xA6, 0};
        return BiosCodes{0xE0, static_cast<uint8_t>(modifiers & kCtrl ? 0x0A : 0x0D)};
      }
      if (key.scan == 0x35) {  // keypad "/"
        if (modifiers & kAlt) return BiosCodes{0xA4, 0};
        if (modifiers & kCtrl) return BiosCodes{0x95, 0};
        return BiosCodes{0xE0, '/'};
      }
      const CursorKey* k = FindCursor(key.scan);
      // The middle key exists only on the keypad, though its row is in the shared table.
      if (!k || key.scan == 0x4C) return std::nullopt;
      return CursorCodes(*k, modifiers, 0xE0);
    }
    case KeyBlock::KeypadCursor:
    case KeyBlock::KeypadNumbers: {
      const CursorKey* k = FindCursor(key.scan);
      if (!k) return std::nullopt;
      // ALT with the keypad enters a character by its number, so the single keys deliver nothing.
      if (modifiers & kAlt) return std::nullopt;
      bool digits = key.block == KeyBlock::KeypadNumbers;
      // Keypad 7 in the KeypadCursor block gives 0x47 with 0, and with SHIFT 0x47 with '7'; in
      // KeypadNumbers it is the other way round.
      if (modifiers & kShift) digits = !digits;  // SHIFT inverts Num Lock
      if (modifiers & kCtrl) return BiosCodes{k->ctrl, 0};
      if (digits) return BiosCodes{k->scan, static_cast<uint8_t>(k->digit)};
      return BiosCodes{k->scan, 0};
    }
    case KeyBlock::Main:
      break;
  }
  if (key.scan >= 0x3B && key.scan <= 0x44) {  // F1-F10
    // The offset in the row of ten. F5 is 0x3F, so i is 4: SHIFT gives 0x58, CTRL 0x62 and ALT
    // 0x6C.
    uint8_t i = key.scan - 0x3B;
    if (modifiers & kAlt) return BiosCodes{static_cast<uint8_t>(0x68 + i), 0};
    if (modifiers & kCtrl) return BiosCodes{static_cast<uint8_t>(0x5E + i), 0};
    if (modifiers & kShift) return BiosCodes{static_cast<uint8_t>(0x54 + i), 0};
    return BiosCodes{key.scan, 0};
  }
  // These two don't follow on from F10, and even their plain codes differ from the scan: F12 alone
  // gives 0x86.
  if (key.scan == 0x57 || key.scan == 0x58) {  // F11, F12
    uint8_t i = key.scan - 0x57;
    if (modifiers & kAlt) return BiosCodes{static_cast<uint8_t>(0x8B + i), 0};
    if (modifiers & kCtrl) return BiosCodes{static_cast<uint8_t>(0x89 + i), 0};
    if (modifiers & kShift) return BiosCodes{static_cast<uint8_t>(0x87 + i), 0};
    return BiosCodes{static_cast<uint8_t>(0x85 + i), 0};
  }
  // Such a character belongs to no key in the table; KeyEventOfChar builds its event without
  // coming here.
  if (key.scan == kOtherCharScan) return std::nullopt;
  const MainKey* k = FindMain(key.scan);
  if (!k) return std::nullopt;
  if (modifiers & kAlt) return FromCode(k->alt);
  if (modifiers & kCtrl) return FromCode(k->ctrl);
  return BiosCodes{k->scan, static_cast<uint8_t>(modifiers & kShift ? k->shifted : k->plain)};
}

// Finds the main-block key that types `c` and whether it needs SHIFT. Escape, Backspace, Tab and
// Enter are refused although the table has them, so text can't press those keys.
std::optional<KeyOfChar> KeyForChar(char c) {
  if (c == 0x1B || c == 0x08 || c == 0x09 || c == 0x0D) return std::nullopt;
  for (const auto& k : kMainKeys) {
    // '*' is therefore SHIFT+8 and '+' is SHIFT+'=', never the keypad key.
    if (k.scan == 0x37 || k.scan == 0x4A || k.scan == 0x4E) continue;  // keypad keys
    // A `c` of 0 must not match, since 0 marks a missing character in the table. The plain
    // character is tested first, so a space comes back unshifted.
    if (c != 0 && k.plain == c) return KeyOfChar{PcKey{k.scan, KeyBlock::Main}, false};
    if (c != 0 && k.shifted == c) return KeyOfChar{PcKey{k.scan, KeyBlock::Main}, true};
  }
  return std::nullopt;
}

// Tries the fixed names, then F1 to F10, then the keypad, then single characters. Modifiers must
// already be cut off; the multi-letter names match in upper case only.
std::optional<PcKey> KeyForName(std::string_view name) {
  struct Named {
    std::string_view name;
    PcKey key;
  };
  static const Named kNames[] = {
      {"ESC", {0x01}},        {"BACKSPACE", {0x0E}},  {"TAB", {0x0F}},
      {"ENTER", {0x1C}},      {"SPACE", {0x39}},      {"MULTIPLY", {0x37}},
      {"MINUS", {0x4A}},      {"PLUS", {0x4E}},       {"F11", {0x57}},
      {"F12", {0x58}},        {"MIDDLE", {0x4C, KeyBlock::KeypadCursor}},
      {"HOME", {0x47, KeyBlock::Grey}}, {"UP", {0x48, KeyBlock::Grey}},
      {"PGUP", {0x49, KeyBlock::Grey}}, {"LEFT", {0x4B, KeyBlock::Grey}},
      {"RIGHT", {0x4D, KeyBlock::Grey}}, {"END", {0x4F, KeyBlock::Grey}},
      {"DOWN", {0x50, KeyBlock::Grey}}, {"PGDN", {0x51, KeyBlock::Grey}},
      {"INS", {0x52, KeyBlock::Grey}},  {"DEL", {0x53, KeyBlock::Grey}},
      {"DIVIDE", {0x35, KeyBlock::Grey}}, {"KPENTER", {0x1C, KeyBlock::Grey}},
  };
  for (const auto& n : kNames)
    if (n.name == name) return n.key;
  // The minimum of two characters lets a plain "F" fall through to the letter key. F11 and F12
  // were found in the list above.
  if (name.size() >= 2 && name[0] == 'F' && name.size() <= 3) {
    int n = 0;
    for (char ch : name.substr(1)) {
      if (ch < '0' || ch > '9') return std::nullopt;
      n = n * 10 + (ch - '0');
    }
    // F1 is 0x3B and F10 is 0x44, the range BiosCodesOf tests for.
    if (n >= 1 && n <= 10) return PcKey{static_cast<uint8_t>(0x3A + n)};
    return std::nullopt;
  }
  // "KP7" is scan 0x47 in the KeypadNumbers block, so it types '7' without SHIFT; "KP." is the
  // decimal point.
  if (name.size() == 3 && name.substr(0, 2) == "KP") {
    for (const auto& k : kCursorKeys)
      if (k.digit == name[2]) return PcKey{k.scan, KeyBlock::KeypadNumbers};
    return std::nullopt;
  }
  if (name.size() == 1) {
    char c = name[0];
    // A letter names the key and not the character: "A" alone types 'a', and "SHIFT+A" types 'A'.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    auto k = KeyForChar(c);
    // A character that needs SHIFT is no key name: "!" has to be written "SHIFT+1".
    if (k && !k->shifted) return k->key;
  }
  return std::nullopt;
}

// `modifiers` decides which kinds of flag are set, and `held` only which side. kShift with the
// right SHIFT held gives kRightShift, with both held gives both, and with neither gives
// kLeftShift. A held key that is missing from `modifiers` adds nothing.
uint8_t ShiftFlagsFor(uint8_t modifiers, uint8_t held) {
  uint8_t flags = 0;
  auto side = [&](uint8_t mod, uint8_t both, uint8_t left) {
    if (modifiers & mod) flags |= (held & both) ? (held & both) : left;
  };
  side(kShift, kLeftShift | kRightShift, kLeftShift);
  side(kCtrl, kLeftCtrl | kRightCtrl, kLeftCtrl);
  side(kAlt, kLeftAlt | kRightAlt, kLeftAlt);
  return flags;
}

std::optional<KeyEvent> AsStandardKey(KeyEvent event) {
  // Must come before the limit below, which would drop these keys. Keypad Enter, alone or with
  // CTRL, gets the main Enter scan 0x1C, and the keypad "/" gets 0x35.
  if (event.scan == 0xE0) {
    event.scan = (event.ascii == 0x0D || event.ascii == 0x0A) ? 0x1C : 0x35;
    return event;
  }
  // Higher codes belong to keys and chords the standard calls don't report: F11 at 0x85 is
  // dropped, while CTRL+PgUp at 0x84 still passes.
  if (event.scan > 0x84) return std::nullopt;
  // Grey Home, 0x47 with 0xE0, becomes 0x47 with 0 like its keypad twin. With scan 0 the 0xE0 is a
  // character in its own right and stays.
  if (event.ascii == 0xE0 && event.scan != 0) event.ascii = 0;
  return event;
}

}  // namespace term
