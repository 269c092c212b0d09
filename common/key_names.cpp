/*
 * Turns a key's character, scan code and shift states into a name such as "CTRL+HOME". KeyName
 * settles the base name, mostly through ScanKeyName, and then puts the held shifts in front. An
 * unknown scan code travels between the two as an empty string.
 */
#include "common/keyboard.h"

#include <string_view>

std::string ScanKeyName(int scan) {
  auto at = [](std::string_view s, int i) { return std::string(1, s[static_cast<size_t>(i)]); };
  if (scan == 1) return "ESC";
  if (scan >= 2 && scan <= 13) return at("1234567890-=", scan - 2);
  if (scan == 14) return "BACKSPACE";
  if (scan == 15) return "TAB";
  if (scan >= 16 && scan <= 27) return at("QWERTYUIOP[]", scan - 16);
  if (scan == 28) return "ENTER";
  if (scan >= 30 && scan <= 40) return at("ASDFGHJKL;'", scan - 30);
  if (scan == 41) return "`";
  if (scan >= 43 && scan <= 53) return at("\\ZXCVBNM,./", scan - 43);
  if (scan == 55) return "MULTIPLY";
  if (scan == 57) return "SPACE";
  // Each base starts a run of ten codes for F1 to F10, so 84 and 94 both give "F1" and 93 gives
  // "F10". The name leaves out the shift, which KeyName adds.
  for (int base : {59, 84, 94, 104})
    if (scan >= base && scan <= base + 9) return "F" + std::to_string(scan - base + 1);
  switch (scan) {
    case 71: case 119: case 151: return "HOME";
    case 72: case 141: case 152: return "UP";
    case 73: case 132: case 153: return "PGUP";
    case 74: case 142: return "MINUS";
    case 75: case 115: case 155: return "LEFT";
    case 76: case 143: return "MIDDLE";
    case 77: case 116: case 157: return "RIGHT";
    case 78: case 144: return "PLUS";
    case 79: case 117: case 159: return "END";
    case 80: case 118: case 145: case 160: return "DOWN";
    case 81: case 161: return "PGDN";
    case 82: case 146: case 162: return "INS";
    case 83: case 147: case 163: return "DEL";
    case 130: return "-";
    case 131: return "=";
    case 133: case 135: case 137: case 139: return "F11";
    case 134: case 136: case 138: case 140: return "F12";
    case 164: return "DIVIDE";
    default: break;
  }
  if (scan >= 120 && scan <= 129) return at("1234567890", scan - 120);
  return "";
}

std::string KeyName(uint8_t character, uint8_t scan, const ShiftState& shifts) {
  char c = static_cast<char>(character);
  std::string base;
  // Digits and the point go by character, so scan 71 with "7" is named "7", but with character 0
  // it is "HOME".
  if (c != 0 && std::string_view("1234567890.").find(c) != std::string_view::npos) {
    base = std::string(1, c);
  } else {
    base = ScanKeyName(scan);
  }
  // ScanKeyName has no name for 224, so the character decides.
  if (scan == 224) {
    if (c == '/') base = "DIVIDE";
    if (c == '\r') base = "ENTER";
  }
  // Each prefix goes in front of the last, giving the fixed order "SHIFT+CTRL+ALT+F1".
  if (shifts.Alt() > 0) base = "ALT+" + base;
  if (shifts.Ctrl() > 0) base = "CTRL+" + base;
  if (shifts.Shift() > 0) base = "SHIFT+" + base;
  // Reached only with no shift held; an unnamed key with CTRL stays "CTRL+".
  if (base.empty()) base = "NULL";
  return base;
}

