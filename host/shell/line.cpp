/*
 * Cuts command lines into the pieces the interpreter acts on. The functions keep no state between
 * calls and work on text alone; reading positions are passed in and moved on by reference. Quotes
 * stay in the text through ExpandPercents and SplitPipeline, because the later steps still need
 * them to tell a blank inside a name from one between words. ReadWord is where they are removed,
 * and QuoteArgument writes a word so that ReadWord gets it back unchanged.
 */
#include "host/shell/line.h"

#include <algorithm>
#include <cctype>

namespace shell {

// Changes only a to z, whatever the locale, so bytes of other character sets stay as they are.
std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string TrimLeft(std::string_view text) {
  size_t a = text.find_first_not_of(" \t");
  return a == std::string_view::npos ? "" : std::string(text.substr(a));
}

std::string TrimBlanks(std::string_view text) {
  size_t a = text.find_first_not_of(" \t");
  if (a == std::string_view::npos) return "";
  size_t b = text.find_last_not_of(" \t");
  return std::string(text.substr(a, b - a + 1));
}

// Goes over the line once and does not scan inserted values again, so a "%" inside a parameter or
// variable stays plain text.
std::string ExpandPercents(std::string_view line, const std::vector<std::string>& params,
                           const EnvLookup& env) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '%') {
      out += line[i];
      continue;
    }
    if (i + 1 >= line.size()) break;  // a lone "%" at the end is dropped
    char next = line[i + 1];
    if (next == '%') {
      out += '%';
      ++i;
    } else if (next >= '0' && next <= '9') {
      // A digit is taken before a variable name is tried: with parameter 1 set to "x", "%1ABC%"
      // gives "xABC". A parameter that was not given leaves nothing.
      size_t n = static_cast<size_t>(next - '0');
      if (n < params.size()) out += params[n];
      ++i;
    } else {
      size_t close = line.find('%', i + 1);
      if (close == std::string_view::npos) continue;  // dropped, the text goes on
      // An unset variable leaves nothing behind, not even its "%" marks.
      if (auto value = env(line.substr(i + 1, close - i - 1))) out += *value;
      i = close;
    }
  }
  return out;
}

// Position is a byte offset the caller keeps between calls. For "A\r\nB" the calls give "A" with
// position 3, "B" with position 4, and then false.
bool NextBatchLine(std::string_view text, size_t& position, std::string& line) {
  line.clear();
  if (position >= text.size()) return false;
  const size_t end = text.find_first_of("\n\x1a", position);
  line = std::string(text.substr(position, end == std::string_view::npos ? std::string_view::npos : end - position));
  // An empty line ended by a line feed still counts as a line; nothing in front of the Ctrl-Z mark
  // does not.
  const bool any = end != position || (end != std::string_view::npos && text[end] == '\n');
  // Ctrl-Z ends the text for good: the position jumps to the end, so whatever follows the mark is
  // not read.
  position = end == std::string_view::npos || text[end] == '\x1a' ? text.size() : end + 1;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

namespace {

// Reads one word starting at `i` (which is on a non-blank), quotes removed; `i` ends
// after it. Stops at a blank or at one of `stops` outside quotes.
std::string ReadWord(std::string_view text, size_t& i, std::string_view stops) {
  // A quote may open or close in mid-word, and one left open runs to the end of the text, blanks
  // and stops included.
  std::string word;
  bool quoted = false;
  while (i < text.size()) {
    char c = text[i];
    if (c == '"') {
      // Inside quotes a doubled quote stands for one: "a""b" in quotes reads as a"b.
      if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
        word += '"';
        i += 2;
        continue;
      }
      quoted = !quoted;
      ++i;
      continue;
    }
    if (!quoted && (c == ' ' || c == '\t' || stops.find(c) != std::string_view::npos)) break;
    word += c;
    ++i;
  }
  return word;
}

void SkipBlanks(std::string_view text, size_t& i) {
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
}

}  // namespace

// Gives one segment for each command between "|" marks, with its redirections taken out of the
// text. A mark inside quotes is ordinary text. Returns nullopt for a redirection without a name or
// an empty command in a pipeline.
std::optional<std::vector<Segment>> SplitPipeline(std::string_view line) {
  std::vector<Segment> segments(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size();) {
    char c = line[i];
    if (c == '"') quoted = !quoted;
    if (quoted || (c != '|' && c != '<' && c != '>')) {
      segments.back().text += c;
      ++i;
      continue;
    }
    if (c == '|') {
      segments.emplace_back();
      ++i;
      continue;
    }
    Redirect r;
    r.fd = c == '<' ? 0 : 1;
    ++i;
    if (c == '>' && i < line.size() && line[i] == '>') {
      r.append = true;
      ++i;
    }
    SkipBlanks(line, i);
    // The marks end the name as well, so ">A>B" gives two redirections, kept in the order written.
    r.target = ReadWord(line, i, "|<>");
    // A colon other than a drive letter's ends the name, as a device's colon does
    // ("T.TXT:" names T.TXT).
    const bool drive = r.target.size() >= 2 && r.target[1] == ':' &&
                       std::isalpha(static_cast<unsigned char>(r.target[0]));
    const size_t colon = r.target.find(':', drive ? 2 : 0);
    if (colon != std::string::npos) r.target.resize(colon);
    if (r.target.empty()) return std::nullopt;
    // A name ended by the next mark leaves a blank behind in the text, as DOS leaves it
    // ("ECHO test>A>B" writes "test " into B).
    if (i < line.size() && (line[i] == '<' || line[i] == '>')) segments.back().text += ' ';
    segments.back().redirects.push_back(r);
  }
  for (Segment& s : segments) {
    // Blanks before a mark stay with the command ("ECHO two >x" writes "two ").
    s.text.erase(0, std::min(s.text.size(), s.text.find_first_not_of(" \t")));
    // "DIR |" is refused, while a line that is empty as a whole, or holds only a redirection,
    // passes as a single segment.
    if (s.text.empty() && segments.size() > 1) return std::nullopt;
  }
  return segments;
}

// Splits at blanks only and drops the quotes, yet a pair of quotes with nothing between them still
// makes an empty argument.
std::vector<std::string> SplitArguments(std::string_view tail) {
  std::vector<std::string> words;
  size_t i = 0;
  for (;;) {
    SkipBlanks(tail, i);
    if (i >= tail.size()) break;
    words.push_back(ReadWord(tail, i, ""));
  }
  return words;
}

// Unlike SplitArguments this keeps the quotes and also splits at comma, semicolon and equals sign:
// A,B="C D" gives A, B and "C D" with its quotes. Separators in a row count as one, so no empty
// parameter arises.
std::vector<std::string> SplitBatchParameters(std::string_view tail) {
  std::vector<std::string> params;
  auto separator = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '='; };
  size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && separator(tail[i])) ++i;
    if (i >= tail.size()) break;
    std::string param;
    bool quoted = false;
    while (i < tail.size() && (quoted || !separator(tail[i]))) {
      if (tail[i] == '"') quoted = !quoted;
      param += tail[i++];
    }
    params.push_back(param);
  }
  return params;
}

std::string QuoteArgument(std::string_view word) {
  // An empty word needs quotes too, or it would vanish from the line when that is split again.
  bool plain = !word.empty() && word.find_first_of(" \t\"|<>;,=&^%") == std::string_view::npos;
  if (plain) return std::string(word);
  std::string out = "\"";
  for (char c : word) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// Separates the command word from the rest. In the ordinary case rawTail keeps the blanks after
// the word and tail does not: "ECHO  hi" gives "  hi" and "hi".
CommandParts SplitCommand(std::string_view line, const std::vector<std::string_view>& internalNames) {
  size_t i = 0;
  SkipBlanks(line, i);
  size_t start = i;
  CommandParts parts;
  parts.word = ReadWord(line, i, "");
  std::string upper = UpperAscii(parts.word);
  // Looked up in the line itself, since ReadWord has already removed the quotes from the word. A
  // quoted word is not split at an internal name.
  bool wasQuoted = line.substr(start, i - start).find('"') != std::string_view::npos;
  if (!wasQuoted) {
    for (std::string_view name : internalNames) {
      if (upper.size() > name.size() && upper.compare(0, name.size(), name) == 0 &&
          std::string_view("./\\:").find(upper[name.size()]) != std::string_view::npos) {
        // An internal name may run straight into its argument: "CD.." becomes the word "CD" with
        // the tail "..". The rest is cut from the word as typed, so its case survives.
        std::string rest = parts.word.substr(name.size());
        parts.word = parts.word.substr(0, name.size());
        parts.tail = rest + std::string(line.substr(i));
        parts.rawTail = parts.tail;
        return parts;
      }
    }
  }
  parts.rawTail = std::string(line.substr(i));
  SkipBlanks(line, i);
  parts.tail = std::string(line.substr(i));
  return parts;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// What separates the words of a set.
bool IsSetSeparator(char c) { return IsBlank(c) || c == ',' || c == ';' || c == '='; }

}  // namespace

// Reads "%V IN (A B,C) DO ECHO %V" as variable "%V", set A, B, C and command "ECHO %V". The set is
// appended to `out`, so callers pass a fresh ForLine; after false it may be partly filled.
bool ParseForLine(std::string_view tail, ForLine& out) {
  std::string rest = TrimLeft(tail);
  if (rest.size() < 3 || rest[0] != '%' || rest[1] == '%' || IsBlank(rest[1]) || !IsBlank(rest[2])) return false;
  out.variable = rest.substr(0, 2);
  rest = TrimLeft(rest.substr(2));
  // No blank is asked for after IN, so "IN(A B)" is accepted, whereas DO must be followed by one.
  if (rest.size() < 3 || UpperAscii(rest.substr(0, 2)) != "IN") return false;
  rest = TrimLeft(rest.substr(2));
  if (rest.empty() || rest[0] != '(') return false;
  // The first closing parenthesis ends the set, even inside quotes.
  const size_t close = rest.find(')');
  if (close == std::string::npos) return false;
  const std::string set = rest.substr(1, close - 1);
  for (size_t i = 0; i < set.size();) {
    while (i < set.size() && IsSetSeparator(set[i])) ++i;
    const size_t start = i;
    while (i < set.size() && !IsSetSeparator(set[i])) ++i;
    // An empty set is no error: "()" adds no element, and RunFor then runs nothing.
    if (i > start) out.set.push_back(set.substr(start, i - start));
  }
  rest = TrimLeft(rest.substr(close + 1));
  if (rest.size() < 3 || UpperAscii(rest.substr(0, 2)) != "DO" || !IsBlank(rest[2])) return false;
  out.command = TrimLeft(rest.substr(2));
  return !out.command.empty();
}

}  // namespace shell
