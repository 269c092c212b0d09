/*
 * Turns the bytes a terminal sends into key, modifier, mouse, paste and reply events, and key
 * events into BIOS codes with shift flags. DecodeInput appends new bytes to the decoder's pending
 * text and takes events from its front through DecodeOne or, inside a paste, TakePaste; a return
 * of 0 leaves an unfinished piece for the next call. ResolvePending settles such a leftover when
 * no more bytes are to be waited for. The decoder also remembers the held modifier keys and
 * whether the terminal speaks the progressive keyboard protocol, so one terminal's bytes must pass
 * through one decoder in order.
 */
#include "host/term/input_decoder.h"

#include <algorithm>

#include "host/term/cp437.h"

namespace term {
namespace {

constexpr char kEsc = 0x1B;

// An `ascii` of -1 leaves the character to the key's own BIOS codes; ToKeyEvent puts in its place
// only a value of 0 or more.
InputEvent KeyPress(PcKey key, uint8_t modifiers, int ascii = -1) {
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.key = key;
  e.modifiers = modifiers;
  e.ascii = ascii;
  return e;
}

PcKey Grey(uint8_t scan) { return PcKey{scan, KeyBlock::Grey}; }
PcKey Main(uint8_t scan) { return PcKey{scan, KeyBlock::Main}; }

// Modifier parameter of CSI sequences: 1 + (1 shift, 2 alt, 4 ctrl, ...).
uint8_t ModifiersOf(int parameter) {
  // A parameter of 6 gives bits 5, SHIFT and CTRL. Bits above the third (super, the lock keys) are
  // dropped.
  if (parameter < 1) return 0;
  int bits = parameter - 1;
  uint8_t m = 0;
  if (bits & 1) m |= kShift;
  if (bits & 2) m |= kAlt;
  if (bits & 4) m |= kCtrl;
  return m;
}

// A control byte or printable character typed alone (or after ESC, with ALT).
bool CharKey(char32_t c, uint8_t modifiers, std::vector<InputEvent>& out) {
  switch (c) {
    case 0x00: out.push_back(KeyPress(Main(0x39), modifiers | kCtrl)); return true;
    case 0x08:
    case 0x7F: out.push_back(KeyPress(Main(0x0E), modifiers)); return true;
    case 0x09: out.push_back(KeyPress(Main(0x0F), modifiers)); return true;
    case 0x0A: out.push_back(KeyPress(Main(0x1C), modifiers | kCtrl)); return true;
    case 0x0D: out.push_back(KeyPress(Main(0x1C), modifiers)); return true;
    case 0x1B: out.push_back(KeyPress(Main(0x01), modifiers)); return true;
    case 0x1C: out.push_back(KeyPress(Main(0x2B), modifiers | kCtrl)); return true;
    case 0x1D: out.push_back(KeyPress(Main(0x1B), modifiers | kCtrl)); return true;
    case 0x1E: out.push_back(KeyPress(Main(0x07), modifiers | kCtrl)); return true;
    case 0x1F: out.push_back(KeyPress(Main(0x0C), modifiers | kCtrl)); return true;
    default: break;
  }
  // Byte 0x03 becomes 'c' with CTRL. The result is used unchecked, so KeyForChar has to know each
  // letter from a to z.
  if (c >= 0x01 && c <= 0x1A) {
    auto k = KeyForChar(static_cast<char>('a' + c - 1));
    out.push_back(KeyPress(k->key, modifiers | kCtrl));
    return true;
  }
  if (c < 0x80) {
    auto k = KeyForChar(static_cast<char>(c));
    if (!k) return false;
    // The byte tells only the character, so SHIFT is worked out from the key that types it.
    out.push_back(KeyPress(k->key, modifiers | (k->shifted ? kShift : 0)));
    return true;
  }
  auto b = UnicodeToCp437(c);
  if (!b) return false;  // no such character on the PC
  // No key of its own types this character, so it travels in `ascii` under the scan code kept for
  // such characters.
  out.push_back(KeyPress(Main(kOtherCharScan), modifiers, *b));
  return true;
}

// A control sequence taken apart. A number left out is held as -1, so "1;5:3" gives {{1}, {5, 3}}
// and "1;;5" gives {{1}, {-1}, {5}}.
struct Csi {
  char prefix = 0;  // '<', '?', '>', '=' or 0
  std::vector<std::vector<int>> fields;  // ';'-separated fields of ':'-separated numbers
  std::string intermediates;
  char final = 0;
};

// Gives `missing` for a field that is absent as well as for one left empty, so callers can index
// without looking at the sizes.
int Field(const Csi& csi, size_t i, size_t sub = 0, int missing = 0) {
  if (i >= csi.fields.size() || sub >= csi.fields[i].size() || csi.fields[i][sub] < 0)
    return missing;
  return csi.fields[i][sub];
}

void ParseParameters(std::string_view params, Csi& csi) {
  if (!params.empty() && (params[0] == '<' || params[0] == '?' || params[0] == '>' || params[0] == '=')) {
    csi.prefix = params[0];
    params.remove_prefix(1);
  }
  // There is one field with one number from the start, so back().back() below holds even for empty
  // parameters.
  csi.fields.assign(1, std::vector<int>(1, -1));
  for (char ch : params) {
    if (ch == ';') {
      csi.fields.emplace_back(1, -1);
    } else if (ch == ':') {
      csi.fields.back().push_back(-1);
    } else if (ch >= '0' && ch <= '9') {
      int& v = csi.fields.back().back();
      if (v < 0) v = 0;
      // Further digits are ignored once the value reaches 10000000; the largest result is
      // 99999999, so an int cannot overflow.
      if (v < 10000000) v = v * 10 + (ch - '0');
    }
  }
}

// Keys of "CSI n ~".
std::optional<PcKey> TildeKey(int n) {
  switch (n) {
    case 1: case 7: return Grey(0x47);
    case 2: return Grey(0x52);
    case 3: return Grey(0x53);
    case 4: case 8: return Grey(0x4F);
    case 5: return Grey(0x49);
    case 6: return Grey(0x51);
    // F1 to F5 lie in a row in both numberings: 15 gives 0x3B + 4 = 0x3F. The terminal's numbers
    // skip 16, so F6 to F10 start again at 17.
    case 11: case 12: case 13: case 14: case 15: return Main(static_cast<uint8_t>(0x3B + n - 11));
    case 17: case 18: case 19: case 20: case 21: return Main(static_cast<uint8_t>(0x40 + n - 17));
    case 23: return Main(0x57);
    case 24: return Main(0x58);
    default: return std::nullopt;
  }
}

// Keys of "CSI 1 ; m X" and "SS3 X".
std::optional<PcKey> LetterKey(char final, bool ss3) {
  switch (final) {
    case 'A': return Grey(0x48);
    case 'B': return Grey(0x50);
    case 'C': return Grey(0x4D);
    case 'D': return Grey(0x4B);
    case 'H': return Grey(0x47);
    case 'F': return Grey(0x4F);
    case 'E': return PcKey{0x4C, KeyBlock::KeypadCursor};
    case 'P': return Main(0x3B);
    case 'Q': return Main(0x3C);
    case 'R': return Main(0x3D);
    case 'S': return Main(0x3E);
    default: break;
  }
  // These letters mean keypad keys only after SS3; after CSI an "M", for one, belongs to a mouse
  // report.
  if (!ss3) return std::nullopt;
  // The keypad in application mode.
  switch (final) {
    case 'M': return Grey(0x1C);
    case 'j': return Main(0x37);
    case 'k': return Main(0x4E);
    case 'm': return Main(0x4A);
    case 'o': return Grey(0x35);
    case 'X': return Main(0x0D);
    default: break;
  }
  // Scan codes of the keypad digits 0 to 9 in order: 'r' is 'r' - 'p' = 2, scan code 0x50.
  static const uint8_t kDigits[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
  if (final >= 'p' && final <= 'y') return PcKey{kDigits[final - 'p'], KeyBlock::KeypadNumbers};
  if (final == 'n') return PcKey{0x53, KeyBlock::KeypadNumbers};
  return std::nullopt;
}

// Functional keys of the progressive keyboard protocol (private-use code points).
std::optional<PcKey> ProtocolKey(int code) {
  static const uint8_t kPadDigits[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
  if (code >= 57399 && code <= 57408) return PcKey{kPadDigits[code - 57399], KeyBlock::KeypadNumbers};
  switch (code) {
    case 57409: return PcKey{0x53, KeyBlock::KeypadNumbers};
    case 57410: return Grey(0x35);
    case 57411: return Main(0x37);
    case 57412: return Main(0x4A);
    case 57413: return Main(0x4E);
    case 57414: return Grey(0x1C);
    case 57415: return Main(0x0D);
    case 57417: return PcKey{0x4B, KeyBlock::KeypadCursor};
    case 57418: return PcKey{0x4D, KeyBlock::KeypadCursor};
    case 57419: return PcKey{0x48, KeyBlock::KeypadCursor};
    case 57420: return PcKey{0x50, KeyBlock::KeypadCursor};
    case 57421: return PcKey{0x49, KeyBlock::KeypadCursor};
    case 57422: return PcKey{0x51, KeyBlock::KeypadCursor};
    case 57423: return PcKey{0x47, KeyBlock::KeypadCursor};
    case 57424: return PcKey{0x4F, KeyBlock::KeypadCursor};
    case 57425: return PcKey{0x52, KeyBlock::KeypadCursor};
    case 57426: return PcKey{0x53, KeyBlock::KeypadCursor};
    case 57427: return PcKey{0x4C, KeyBlock::KeypadCursor};
    default: return std::nullopt;
  }
}

// The shift flag of a modifier key of the progressive protocol; 0 for other keys.
uint8_t ModifierKeyFlag(int code) {
  switch (code) {
    case 57441: return kLeftShift;
    case 57442: return kLeftCtrl;
    case 57443: return kLeftAlt;
    case 57447: return kRightShift;
    case 57448: return kRightCtrl;
    case 57449: return kRightAlt;
    default: return 0;
  }
}

// Keeps the held flags in step with the modifiers a key report carries, for
// terminals whose release report went missing.
void SyncHeld(InputDecoder& d, int modifierField) {
  // Flags are only cleared here, never set: the field tells that SHIFT is down, but not whether it
  // is the left or the right one.
  uint8_t m = ModifiersOf(modifierField);
  if (!(m & kShift)) d.held &= ~(kLeftShift | kRightShift);
  if (!(m & kCtrl)) d.held &= ~(kLeftCtrl | kRightCtrl);
  if (!(m & kAlt)) d.held &= ~(kLeftAlt | kRightAlt);
}

// Handles a key reported by its code: field 0 holds the code and the key's other forms, field 1
// the modifiers and the event (1 press, 2 repeat, 3 release), field 2 the text typed. Modifier
// keys come first because their releases count; other releases are dropped after them.
void CodeKey(InputDecoder& d, const Csi& csi, int code, std::vector<InputEvent>& out) {
  int mods = Field(csi, 1, 0, 1);
  int event = Field(csi, 1, 1, 1);
  if (uint8_t flag = ModifierKeyFlag(code)) {
    uint8_t before = d.held;
    if (event == 3) d.held &= ~flag; else d.held |= flag;
    // A repeat of a key already held changes nothing and sends no event.
    if (d.held != before) {
      InputEvent e;
      e.kind = InputEvent::Kind::Modifiers;
      e.held = d.held;
      out.push_back(e);
    }
    return;
  }
  if (event == 3) return;  // key releases mean nothing to the BIOS
  if (d.keyboardProtocol) SyncHeld(d, mods);
  uint8_t modifiers = ModifiersOf(mods);
  if (auto k = ProtocolKey(code)) {
    out.push_back(KeyPress(*k, modifiers));
    return;
  }
  // This is the Unicode private-use range; the codes in it that ProtocolKey knows have been
  // handled above.
  if (code >= 57344 && code <= 63743) return;  // locks, media keys and the like
  // The key's position on a US keyboard, when the terminal tells it, names the key;
  // the text it typed is the character.
  int base = Field(csi, 0, 2, -1);
  int text = Field(csi, 2, 0, -1);
  std::vector<InputEvent> one;
  // "CSI 1089::99;5u" is a Cyrillic letter on the key that is C on a US keyboard, with CTRL: base
  // 99 finds the C key, and the program gets CTRL+C.
  if (base > 0 && base < 0x80 && CharKey(static_cast<char32_t>(base), 0, one) &&
      one.back().key.block == KeyBlock::Main) {
    InputEvent e = one.back();
    e.modifiers = modifiers;
    if (text > 0 && !(modifiers & (kCtrl | kAlt))) {
      auto b = text < 0x80 ? std::optional<uint8_t>(static_cast<uint8_t>(text))
                           : UnicodeToCp437(static_cast<char32_t>(text));
      // The text typed has no byte on the PC; sending the key alone would enter the US letter
      // instead.
      if (!b) return;
      e.ascii = *b;
    } else if (code >= 0x80) {
      // Without a text field the code itself is the character; if it has no byte, the key keeps
      // its own.
      auto b = UnicodeToCp437(static_cast<char32_t>(code));
      if (b && !(modifiers & (kCtrl | kAlt))) e.ascii = *b;
    }
    out.push_back(e);
    return;
  }
  // Marks where the new events start, so that earlier ones in `out` are not touched.
  size_t before = out.size();
  if (!CharKey(static_cast<char32_t>(code), 0, out)) return;
  // A code of a shifted character ("C" for SHIFT+CTRL+C) already carries SHIFT.
  for (size_t i = before; i < out.size(); ++i) {
    out[i].modifiers |= modifiers;
    if (text > 0 && !(modifiers & (kCtrl | kAlt)) && text >= 0x80) {
      auto b = UnicodeToCp437(static_cast<char32_t>(text));
      if (b) out[i].ascii = *b;
    }
  }
}

// Reports count cells from 1 and events from 0: "CSI < 0;10;5M" is button 0 pressed at column 9,
// row 4.
void Mouse(const Csi& csi, bool release, std::vector<InputEvent>& out) {
  int b = Field(csi, 0);
  InputEvent e;
  e.kind = InputEvent::Kind::Mouse;
  e.column = Field(csi, 1, 0, 1) - 1;
  e.row = Field(csi, 2, 0, 1) - 1;
  if (b & 64) {  // the wheel: 64 up, 65 down (66 and 67, sideways, mean nothing here)
    if (release || (b & 128) || (b & 3) > 1) return;
    e.wheel = (b & 1) ? 1 : -1;
    out.push_back(e);
    return;
  }
  // Bit 32 marks movement, with or without a button down; it is passed on as button 3, which
  // stands for none, and never as a press.
  bool move = b & 32;
  e.button = move ? 3 : (b & 3);
  e.press = !release && !move && e.button != 3;
  out.push_back(e);
}

// Sorts a finished sequence by prefix and final byte. The paste mark must be tested before the "~"
// keys, and the known prefixed forms before the line that drops the remaining ones.
void CsiEvent(InputDecoder& d, const Csi& csi, std::string_view raw, std::vector<InputEvent>& out) {
  if (csi.prefix == 0 && csi.final == '~' && Field(csi, 0) == 200 && csi.fields.size() == 1) {
    d.inPaste = true;
    d.paste.clear();
    return;
  }
  if (csi.prefix == '<' && (csi.final == 'M' || csi.final == 'm')) {
    Mouse(csi, csi.final == 'm', out);
    return;
  }
  if (csi.prefix == '?' && (csi.final == 'u' || csi.final == 'c')) {
    // Only a terminal that speaks the progressive protocol answers this query, so from now on
    // event types are looked at and held flags kept in step.
    if (csi.final == 'u') d.keyboardProtocol = true;
    InputEvent e;
    e.kind = InputEvent::Kind::Reply;
    e.reply = std::string(raw);
    out.push_back(e);
    return;
  }
  if (csi.prefix != 0) return;
  if (csi.final == 'u') {
    CodeKey(d, csi, Field(csi, 0), out);
    return;
  }
  if (csi.final == '~' || csi.final == '$' || csi.final == '^' || csi.final == '@') {
    int n = Field(csi, 0);
    if (n == 27 && csi.final == '~') {  // modifyOtherKeys: CSI 27 ; m ; code ~
      Csi shaped;
      // Put into the field order CodeKey reads: "CSI 27;5;9~" becomes code 9 with modifiers 5,
      // which is CTRL+Tab.
      shaped.fields = {{Field(csi, 2)}, {Field(csi, 1, 0, 1)}};
      CodeKey(d, shaped, Field(csi, 2), out);
      return;
    }
    auto k = TildeKey(n);
    if (!k) return;
    if (d.keyboardProtocol && Field(csi, 1, 1, 1) == 3) return;
    uint8_t m = ModifiersOf(Field(csi, 1, 0, 1));
    if (csi.final == '$') m |= kShift;  // rxvt
    if (csi.final == '^') m |= kCtrl;
    if (csi.final == '@') m |= kCtrl | kShift;
    if (d.keyboardProtocol) SyncHeld(d, Field(csi, 1, 0, 1));
    out.push_back(KeyPress(*k, m));
    return;
  }
  if (csi.final == 'Z') {
    out.push_back(KeyPress(Main(0x0F), kShift | ModifiersOf(Field(csi, 1, 0, 1))));
    return;
  }
  if (csi.final >= 'a' && csi.final <= 'd') {  // rxvt: SHIFT with the arrows
    // 'a' to 'd' become 'A' to 'D', the four arrows LetterKey knows, so there is a key to
    // dereference.
    out.push_back(KeyPress(*LetterKey(static_cast<char>(csi.final - 'a' + 'A'), false), kShift));
    return;
  }
  if (auto k = LetterKey(csi.final, false)) {
    if (d.keyboardProtocol && Field(csi, 1, 1, 1) == 3) return;
    if (d.keyboardProtocol) SyncHeld(d, Field(csi, 1, 0, 1));
    out.push_back(KeyPress(*k, ModifiersOf(Field(csi, 1, 0, 1))));
  }
}

// Decodes one event at the front of `p`. Returns the bytes it took, or 0 when the
// event is not complete yet.
size_t DecodeOne(InputDecoder& d, std::string_view p, std::vector<InputEvent>& out) {
  // `p` must not be empty. A character with no PC key is still taken, only without an event, so it
  // cannot hold up what follows.
  if (p[0] != kEsc) {
    char32_t c = 0;
    int n = DecodeUtf8(p, c);
    if (n == 0) return 0;
    CharKey(c, 0, out);
    return static_cast<size_t>(n);
  }
  // A lone ESC may be the key or the start of a sequence; it stays pending until more bytes come
  // or ResolvePending decides.
  if (p.size() < 2) return 0;
  char next = p[1];
  if (next == '[' || next == 'O') {
    bool ss3 = next == 'O';
    size_t i = 2;
    if (!ss3 && i < p.size() && p[i] == '[') {  // Linux console F1-F5: ESC [ [ A
      // The letter has not arrived yet. Any letter past E is taken with the sequence but gives no
      // key.
      if (i + 1 >= p.size()) return 0;
      char f = p[i + 1];
      if (f >= 'A' && f <= 'E') out.push_back(KeyPress(Main(static_cast<uint8_t>(0x3B + f - 'A')), 0));
      return i + 2;
    }
    // No key sequence is this long: one that is, is dropped at that length (whatever
    // way its bytes arrived), and decoding goes on after it.
    constexpr size_t kLongest = 64;
    size_t paramsStart = i;
    while (i < p.size() && i < kLongest && p[i] >= 0x30 && p[i] <= 0x3F) ++i;
    size_t paramsEnd = i;
    while (i < p.size() && i < kLongest && p[i] >= 0x20 && p[i] <= 0x2F) ++i;
    // Tested before the unfinished case, so a sequence without an end cannot stay pending and
    // grow.
    if (i >= kLongest) return kLongest;
    if (i >= p.size()) return 0;  // unfinished
    char final = p[i];
    // The offending byte itself is not taken: in ESC [ 1 ESC [ A the first three bytes go, and the
    // rest is decoded as the up arrow.
    if (final < 0x40 || final > 0x7E) return i;  // broken sequence: drop what came
    Csi csi;
    csi.final = final;
    ParseParameters(p.substr(paramsStart, paramsEnd - paramsStart), csi);
    csi.intermediates = std::string(p.substr(paramsEnd, i - paramsEnd));
    if (!ss3 && final == 'M' && paramsEnd == paramsStart) {  // X10 mouse: three raw bytes
      // All three must be there before the report is dropped; otherwise the late ones would be
      // decoded as typed characters.
      if (p.size() < i + 4) return 0;
      return i + 4;
    }
    if (ss3) {
      // The modifier stands in the second field or, without one, in the first: both ESC O 1;5P and
      // ESC O 5P are CTRL+F1.
      if (auto k = LetterKey(final, true)) out.push_back(KeyPress(*k, ModifiersOf(Field(csi, 1, 0, Field(csi, 0, 0, 1)))));
      return i + 1;
    }
    CsiEvent(d, csi, p.substr(0, i + 1), out);
    return i + 1;
  }
  if (next == kEsc) {  // ESC then another sequence: the first is the ESC key
    // Only the first ESC is taken; the second starts the next round.
    out.push_back(KeyPress(Main(0x01), 0));
    return 1;
  }
  // ALT with a key: ESC and the key's byte (or character).
  char32_t c = 0;
  int n = DecodeUtf8(p.substr(1), c);
  if (n == 0) return 0;
  CharKey(c, kAlt, out);
  return 1 + static_cast<size_t>(n);
}

constexpr std::string_view kPasteEnd = "\x1b[201~";

// Leaves paste mode and empties the buffer for the next paste. A paste with nothing left after
// conversion sends no event.
void EndPaste(InputDecoder& d, std::vector<InputEvent>& out) {
  InputEvent e;
  e.kind = InputEvent::Kind::Paste;
  e.text = PastedText(d.paste);
  d.inPaste = false;
  d.paste.clear();
  if (!e.text.empty()) out.push_back(std::move(e));
}

// Takes paste bytes from the front of `p` up to the end of the paste. Returns the
// bytes it took; a tail that may be the start of the end mark stays (0 when that is all).
size_t TakePaste(InputDecoder& d, std::string_view p, std::vector<InputEvent>& out) {
  size_t end = p.find(kPasteEnd);
  size_t body = end;
  if (end == std::string_view::npos) {
    // Keep back what could be the first bytes of the end mark.
    body = p.size();
    // The longest possible piece is tried first. With "ab" ESC "[2" at the end, the last three
    // bytes match, so body is 2 and they wait for the next call.
    for (size_t keep = std::min(p.size(), kPasteEnd.size() - 1); keep > 0; --keep) {
      if (kPasteEnd.substr(0, keep) == p.substr(p.size() - keep)) {
        body = p.size() - keep;
        break;
      }
    }
  }
  // Bytes over the limit are dropped but still counted as taken, so the end mark is found however
  // long the paste is. The inner min keeps the unsigned subtraction from wrapping.
  d.paste.append(p.substr(0, std::min(body, kPasteLimit - std::min(kPasteLimit, d.paste.size()))));
  if (end == std::string_view::npos) return body;
  EndPaste(d, out);
  return end + kPasteEnd.size();
}

}  // namespace

std::string PastedText(std::string_view utf8) {
  static constexpr std::string_view kHex = "0123456789abcdef";
  std::string out;
  while (!utf8.empty()) {
    char32_t c = 0;
    int n = DecodeUtf8(utf8, c);
    size_t taken = n > 0 ? static_cast<size_t>(n) : utf8.size();
    std::string_view bytes = utf8.substr(0, taken);
    utf8.remove_prefix(taken);
    // Line ends and tabs go too, so a paste cannot press Enter or Tab.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) continue;  // control characters
    if (c < 0x7F) {
      out += static_cast<char>(c);
      continue;
    }
    auto byte = UnicodeToCp437(c);
    // Malformed bytes and characters without a byte from 0x80 up are written as the hex of their
    // UTF-8 bytes: the euro sign becomes "<e282ac>".
    if (n > 0 && c != 0xFFFD && byte && *byte >= 0x80) {  // as the key typing it gives it
      out += static_cast<char>(*byte);
      continue;
    }
    out += '<';
    for (char b : bytes) {
      out += kHex[static_cast<uint8_t>(b) >> 4];
      out += kHex[static_cast<uint8_t>(b) & 15];
    }
    out += '>';
  }
  return out;
}

void DecodeInput(InputDecoder& decoder, std::string_view bytes, std::vector<InputEvent>& out) {
  decoder.pending.append(bytes);
  std::string_view p = decoder.pending;
  size_t used = 0;
  while (used < p.size()) {
    // The mode is asked anew each round, since a paste can start or end in the middle of the
    // bytes. `p` looks into `pending`, which therefore must not change before the loop is done.
    size_t n = decoder.inPaste ? TakePaste(decoder, p.substr(used), out) : DecodeOne(decoder, p.substr(used), out);
    if (n == 0) break;
    used += n;
  }
  decoder.pending.erase(0, used);
}

// Gives a leftover its final meaning: a lone ESC is the ESC key, ESC with "[" or "O" is ALT with
// that character, and any other unfinished piece is dropped.
void ResolvePending(InputDecoder& decoder, std::vector<InputEvent>& out) {
  std::string& p = decoder.pending;
  if (decoder.inPaste) {
    // A paste whose end mark has not come ends here with what arrived, a held-back start of the
    // mark included.
    decoder.paste.append(p.substr(0, kPasteLimit - std::min(kPasteLimit, decoder.paste.size())));
    p.clear();
    EndPaste(decoder, out);
    return;
  }
  if (p.empty()) return;
  if (p == "\x1b") {
    out.push_back(KeyPress(Main(0x01), 0));
  } else if (p == "\x1b[" || p == "\x1bO") {
    CharKey(static_cast<char32_t>(p[1]), kAlt, out);
  }
  p.clear();
}

std::optional<KeyEvent> ToKeyEvent(const InputEvent& event, uint8_t held) {
  if (event.kind != InputEvent::Kind::Key) return std::nullopt;
  std::optional<BiosCodes> codes;
  if (event.key.scan == kOtherCharScan && event.key.block == KeyBlock::Main) {
    // There is no key behind such a character, so it has no CTRL or ALT codes to give.
    if (event.modifiers & (kCtrl | kAlt)) return std::nullopt;
    codes = BiosCodes{kOtherCharScan, 0};
  } else {
    codes = BiosCodesOf(event.key, event.modifiers);
  }
  if (!codes) return std::nullopt;
  KeyEvent k{codes->ascii, codes->scan, ShiftFlagsFor(event.modifiers, held)};
  // The character typed replaces the one of the US key while the scan code stays. With CTRL or ALT
  // the BIOS codes stand as they are.
  if (event.ascii >= 0 && !(event.modifiers & (kCtrl | kAlt))) k.ascii = static_cast<uint8_t>(event.ascii);
  return k;
}

// The character is kept as pasted; only the scan code is looked up, and it stays kOtherCharScan
// when no key types the character.
KeyEvent PastedKey(uint8_t character) {
  KeyEvent k{character, kOtherCharScan, 0, true};
  if (auto key = KeyForChar(static_cast<char>(character))) {
    if (auto codes = BiosCodesOf(key->key, key->shifted ? kShift : 0)) k.scan = codes->scan;
  }
  return k;
}

}  // namespace term
