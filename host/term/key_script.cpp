/*
 * Turns the text of a script into a list of steps, one for each line that is neither blank nor a #
 * comment, and stops at the first line it can't accept. Each line is trimmed and then sorted by
 * how it starts: a quote means typed text, a known lower-case verb means a command, and what is
 * left must be a key name. Names and characters are resolved through the key tables to BIOS codes
 * while parsing, so an undeliverable chord is reported with its line number.
 */
#include "host/term/key_script.h"

#include <charconv>

#include "host/term/cp437.h"
#include "host/term/input_decoder.h"

namespace term {
namespace {

// The '\r' is stripped too because ParseKeyScript splits at '\n' alone; without it a script with
// CR LF line ends would fail on its closing quotes and key names.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Cuts prefixes off the front of `name` in whatever order they come: "SHIFT+CTRL+C" leaves "C"
// with kShift and kCtrl set. The sizes are compared with > so that something must remain after the
// prefix; a bare "SHIFT+" stays whole and then matches no key.
bool TakeModifiers(std::string_view& name, uint8_t& modifiers) {
  modifiers = 0;
  for (;;) {
    if (name.size() > 6 && name.substr(0, 6) == "SHIFT+") {
      modifiers |= kShift;
      name.remove_prefix(6);
    } else if (name.size() > 5 && name.substr(0, 5) == "CTRL+") {
      modifiers |= kCtrl;
      name.remove_prefix(5);
    } else if (name.size() > 4 && name.substr(0, 4) == "ALT+") {
      modifiers |= kAlt;
      name.remove_prefix(4);
    } else {
      return true;
    }
  }
}

// The whole view must be a number: "12x" stops short of the end and an empty view is an error. A
// minus sign is accepted, so callers check the range themselves.
bool Number(std::string_view s, int& value) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && p == s.data() + s.size();
}

// The words are views into the caller's text and live no longer than it. Trimming before each word
// makes a run of blanks count as one separator.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  while (!(s = Trim(s)).empty()) {
    size_t end = s.find_first_of(" \t");
    words.push_back(s.substr(0, end));
    if (end == std::string_view::npos) break;
    s.remove_prefix(end);
  }
  return words;
}

}  // namespace

// `key` is written only on success. "ALT+Q" becomes scan 0x10 with character 0 and the left ALT
// flag.
bool KeyEventOfName(std::string_view name, KeyEvent& key) {
  uint8_t modifiers = 0;
  TakeModifiers(name, modifiers);
  auto pc = KeyForName(name);
  if (!pc) return false;
  auto codes = BiosCodesOf(*pc, modifiers);
  if (!codes) return false;
  key = KeyEvent{codes->ascii, codes->scan, ShiftFlagsFor(modifiers, 0)};
  return true;
}

// Characters from 0x80 up have no key of their own and carry kOtherCharScan instead. The others
// need a key: 'A' gives scan 0x1E, character 'A' and the left SHIFT flag, while Enter or Tab is
// refused by KeyForChar.
bool KeyEventOfChar(uint8_t c, KeyEvent& key) {
  if (c >= 0x80) {
    key = KeyEvent{c, kOtherCharScan, 0};
    return true;
  }
  auto k = KeyForChar(static_cast<char>(c));
  if (!k) return false;
  uint8_t modifiers = k->shifted ? kShift : 0;
  auto codes = BiosCodesOf(k->key, modifiers);
  if (!codes) return false;
  key = KeyEvent{codes->ascii, codes->scan, ShiftFlagsFor(modifiers, 0)};
  return true;
}

// Steps are appended, and those before a bad line stay in `steps` when this returns false.
bool ParseKeyScript(std::string_view text, std::vector<ScriptStep>& steps, int& badLine,
                    std::string& reason) {
  int number = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    // The last line may lack its '\n'; then everything left is consumed, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    std::string_view line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    ScriptStep step;
    step.line = std::string(line);
    // Set before the line is parsed, so each failure below has only its reason to fill in. Blank
    // and comment lines are counted too.
    badLine = number;
    if (line[0] == '"') {
      // The length test catches a lone quote, which is both the first and the last character.
      if (line.size() < 2 || line.back() != '"') {
        reason = "text without its closing quote";
        return false;
      }
      step.kind = ScriptStep::Kind::Text;
      // Typed text is UTF-8 in the script and code page 437 on the PC.
      std::string_view body = line.substr(1, line.size() - 2);
      std::string cp = Utf8ToCp437(body);
      for (uint8_t c : cp) {
        // The keystroke is only a trial and is thrown away; the step keeps the characters.
        KeyEvent k;
        if (!KeyEventOfChar(c, k)) {
          reason = "a character no key types";
          return false;
        }
      }
      step.text = cp;
      steps.push_back(step);
      continue;
    }
    auto words = Words(line);
    std::string_view verb = words[0];
    if (verb == "paste") {
      // Taken from the line and not from `words`, so that blanks inside the quotes survive.
      std::string_view rest = Trim(line.substr(5));
      if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') {
        reason = "paste needs a quoted text";
        return false;
      }
      step.kind = ScriptStep::Kind::Paste;
      // "\n" and "\t" in the text stand for a line break and a tab, which a paste drops.
      std::string body;
      std::string_view quoted = rest.substr(1, rest.size() - 2);
      for (size_t i = 0; i < quoted.size(); ++i) {
        // A backslash before any other character, or at the very end, is kept as it stands.
        if (quoted[i] == '\\' && i + 1 < quoted.size() && (quoted[i + 1] == 'n' || quoted[i + 1] == 't')) {
          body += quoted[++i] == 'n' ? '\n' : '\t';
        } else {
          body += quoted[i];
        }
      }
      step.text = PastedText(body);
      steps.push_back(step);
      continue;
    }
    if (verb == "wheel") {
      step.kind = ScriptStep::Kind::Wheel;
      // The word count comes first because it guards the indexing of words[1] to words[3].
      bool ok = words.size() == 4 && Number(words[1], step.column) && Number(words[2], step.row) &&
                step.column >= 0 && step.column < 80 && step.row >= 0 && step.row < 50 &&
                (words[3] == "up" || words[3] == "down");
      if (!ok) {
        reason = "wheel needs a column 0-79, a row 0-49 and up or down";
        return false;
      }
      step.wheel = words[3] == "up" ? -1 : 1;
      steps.push_back(step);
      continue;
    }
    if (verb == "wait") {
      double seconds = 0;
      auto w = words.size() == 2 ? words[1] : std::string_view();
      auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), seconds);
      // Written as a negated range so that "nan", which from_chars accepts, is refused as well.
      // The upper limit keeps the milliseconds at 86400000, well within an int.
      if (w.empty() || ec != std::errc() || p != w.data() + w.size() || !(seconds >= 0 && seconds <= 86400)) {
        reason = "wait needs a number of seconds, at most 86400";
        return false;
      }
      step.kind = ScriptStep::Kind::Wait;
      // Rounds to the nearest millisecond: 0.0007 seconds becomes 1.2 and is cut to 1.
      step.milliseconds = static_cast<int>(seconds * 1000 + 0.5);
    } else if (verb == "hold" || verb == "release") {
      // A release is a Hold step whose `held` stays 0.
      step.kind = ScriptStep::Kind::Hold;
      if (verb == "hold") {
        if (words.size() != 2) {
          reason = "hold needs modifiers, as SHIFT+CTRL";
          return false;
        }
        uint8_t m = 0;
        std::string_view rest = words[1];
        while (!rest.empty()) {
          size_t plus = rest.find('+');
          std::string_view part = rest.substr(0, plus);
          if (part == "SHIFT") m |= kShift;
          else if (part == "CTRL") m |= kCtrl;
          else if (part == "ALT") m |= kAlt;
          else {
            reason = "hold takes only SHIFT, CTRL and ALT";
            return false;
          }
          rest.remove_prefix(plus == std::string_view::npos ? rest.size() : plus + 1);
        }
        // With no side known, the left keys are taken: SHIFT+CTRL gives kLeftShift and kLeftCtrl.
        step.held = ShiftFlagsFor(m, 0);
      }
    } else if (verb == "click" || verb == "move") {
      step.kind = verb == "click" ? ScriptStep::Kind::Click : ScriptStep::Kind::Move;
      bool ok = words.size() >= 3 && Number(words[1], step.column) && Number(words[2], step.row) &&
                step.column >= 0 && step.column < 80 && step.row >= 0 && step.row < 50;
      // A click without a fourth word is a left click.
      step.buttons = 1;
      if (ok && words.size() == 4 && verb == "click") {
        if (words[3] == "left") step.buttons = 1;
        else if (words[3] == "right") step.buttons = 2;
        else if (words[3] == "both") step.buttons = 3;
        else ok = false;
      } else if (words.size() > 3) {
        // Reached by a move with a button word and by a click with too many words.
        ok = false;
      }
      if (!ok) {
        reason = "click and move need a column 0-79 and a row 0-49 (click: then left, right or both)";
        return false;
      }
    } else if (verb == "snap") {
      step.kind = ScriptStep::Kind::Snap;
      step.text = words.size() > 1 ? std::string(Trim(line.substr(4))) : std::string();
    } else {
      // Tried last, so a misspelt command also ends here and gets this reason.
      if (words.size() != 1 || !KeyEventOfName(verb, step.key)) {
        reason = "not a key name, a quoted text or a command (paste, wait, hold, release, click, move, wheel, snap)";
        return false;
      }
      step.kind = ScriptStep::Kind::Key;
    }
    steps.push_back(step);
  }
  // 0 tells the caller that no line was bad.
  badLine = 0;
  return true;
}

}  // namespace term
