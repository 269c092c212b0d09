/*
 * Reads and rewrites INI-style text held in memory and decides from such text which directories
 * are secured; no state survives between calls. The section functions split the text into lines
 * and walk them once with an `inside` flag that headers switch off and on. ConfigSetIn and
 * ConfigWriteSectionIn rebuild the text with CR LF throughout, while ConfigSetEachIn edits lines
 * that still carry their own endings. Lines before the first header count for every section in
 * ConfigGetIn and ConfigSetEachIn, but for none in the other section functions. The secured-path
 * functions ignore sections and compare canonical paths, and also real directory identities when
 * given `identify`.
 */
#include "common/config_text.h"

#include <algorithm>
#include <climits>

#include "common/config.h"
#include "common/names.h"

namespace {

// Only the first character counts, so "[Main" or "[Main] " still ends the section before it,
// although IsHeaderOf matches neither with "Main".
bool IsHeader(std::string_view line) { return !line.empty() && line[0] == '['; }

bool IsHeaderOf(std::string_view line, std::string_view section) {
  return UpperCase(line) == "[" + UpperCase(section) + "]";
}

// Whether `line` is a key line whose key matches `key`; the key is everything before
// the first "=", blanks included.
bool IsKeyLineOf(std::string_view line, std::string_view key) {
  size_t eq = line.find('=');
  return eq != std::string_view::npos && UpperCase(line.substr(0, eq)) == UpperCase(key);
}

bool HasControl(std::string_view text) {
  // The cast matters where char is signed: a byte such as 0x84 would otherwise be negative and
  // count as a control character. Tab does count as one.
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 32; });
}

}  // namespace

std::vector<std::string> ConfigLines(std::string_view contents) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < contents.size(); ++i) {
    char c = contents[i];
    if (c != '\r' && c != '\n') continue;
    lines.emplace_back(contents.substr(start, i - start));
    // CR LF is a single ending; without this step the LF would yield an extra empty line.
    if (c == '\r' && i + 1 < contents.size() && contents[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Text that ends with a line ending leaves nothing here, so "a\r\n" is one line, not two.
  if (start < contents.size()) lines.emplace_back(contents.substr(start));
  return lines;
}

std::string JoinConfigLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

std::string ConfigGetIn(std::string_view contents, std::string_view key, std::string_view section) {
  bool inside = true;  // lines before the first header belong to every section
  for (const std::string& line : ConfigLines(contents)) {
    // The order matters: any header closes the section, then a matching one reopens it. A section
    // that occurs several times is therefore read in all its places, and the first matching key
    // wins.
    if (IsHeader(line)) inside = false;
    if (IsHeaderOf(line, section)) inside = true;
    // The value is everything after the first "=", blanks included: "A=b=c" gives "b=c". A missing
    // key and an empty value both come back as "".
    if (inside && IsKeyLineOf(line, key)) return line.substr(line.find('=') + 1);
  }
  return "";
}

std::optional<std::string> ConfigSetIn(std::string_view contents, std::string_view section,
                                       std::string_view key, std::string_view value) {
  if (HasControl(section) || HasControl(key) || HasControl(value)) return std::nullopt;
  if (key.find('=') != std::string_view::npos || IsHeader(key)) return std::nullopt;
  const std::string keyLine = std::string(key) + "=" + std::string(value);
  std::vector<std::string> out;
  // `pending` means the key line still has to be written. An empty value starts with it false, so
  // matching lines are dropped and nothing takes their place, which is how a key is deleted.
  bool inside = false, pending = !value.empty(), done = false;
  for (std::string line : ConfigLines(contents)) {
    if (IsHeader(line)) {
      // The section ends here without the key having been met, so the key goes in as its last
      // line, ahead of the next header.
      if (inside && pending) {
        out.push_back(keyLine);
        pending = false;
        done = true;
      }
      inside = false;
      // Empty input lines are dropped below, so this leaves exactly one empty line before each
      // existing header however many there were.
      out.emplace_back();
    }
    if (IsHeaderOf(line, section)) inside = true;
    if (inside && IsKeyLineOf(line, key)) {
      // A cleared line is not copied to the output. The first match is refilled with the new key
      // line; later ones in the section stay empty and vanish.
      line.clear();
      if (pending) {
        line = keyLine;
        pending = false;
        done = true;
      }
    }
    if (!line.empty()) out.push_back(line);
  }
  // Reached when the section is absent, or when no header followed it to trigger the insertion
  // above. A second block of the same name still works, since ConfigGetIn reads every one.
  if (pending && !done) {
    out.emplace_back();
    out.push_back("[" + std::string(section) + "]");
    out.push_back(keyLine);
    out.emplace_back();
  }
  return JoinConfigLines(out);
}

namespace {

// A line with the ending it had in the file ("\r\n", "\n", "\r", or none at the end).
struct EndedLine {
  std::string text, ending;
};

// Joining each text with its ending gives back the input exactly; ConfigSetEachIn relies on this
// to leave untouched lines as they were.
std::vector<EndedLine> EndedLines(std::string_view contents) {
  std::vector<EndedLine> lines;
  size_t start = 0;
  while (start < contents.size()) {
    size_t end = contents.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back({std::string(contents.substr(start)), ""});
      break;
    }
    const size_t length = contents[end] == '\r' && end + 1 < contents.size() && contents[end + 1] == '\n' ? 2 : 1;
    lines.push_back({std::string(contents.substr(start, end - start)), std::string(contents.substr(end, length))});
    start = end + length;
  }
  return lines;
}

bool ChangeReadsBack(const ConfigChange& change) {
  // An empty key needs its own test because IsHeader is false for empty text.
  return !change.key.empty() && !HasControl(change.section) && !HasControl(change.key) &&
         !HasControl(change.value) && change.key.find('=') == std::string::npos && !IsHeader(change.key);
}

void ApplyInPlace(std::vector<EndedLine>& lines, const ConfigChange& change, const std::string& newEnding) {
  // Lines before the first header belong to every section, as ConfigGetIn reads them:
  // a key there is the one every read finds, so it is the one changed.
  bool inside = true, seen = false, done = false;
  size_t firstEnd = 0;  // behind the last non-empty line of the section's first occurrence
  bool firstOpen = false;
  for (size_t i = 0; i < lines.size();) {
    const std::string& text = lines[i].text;
    if (IsHeader(text)) {
      inside = false;
      firstOpen = false;
    }
    if (IsHeaderOf(text, change.section)) {
      inside = true;
      // Starts right behind the header, so a section without lines gets its new key there. It also
      // keeps firstEnd at least 1 once `seen` is set, which the index firstEnd - 1 below needs.
      if (!seen) firstEnd = i + 1, firstOpen = true;
      seen = true;
    } else if (inside && IsKeyLineOf(text, change.key)) {
      if (!done && !change.value.empty()) {
        lines[i].text = text.substr(0, text.find('=') + 1) + change.value;
        done = true;
      } else {
        // A later line of the key, or every line of it for an empty value.
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        // The erase moved the next line to index i, so advancing would skip it.
        continue;
      }
    }
    // Empty lines do not move the insertion point: in "[A]", "x=1", "", "[B]" it stays at 2, and a
    // new key of A lands under "x=1", above the separating empty line.
    if (firstOpen && !lines[i].text.empty()) firstEnd = i + 1;
    ++i;
  }
  if (done || change.value.empty()) return;
  const EndedLine keyLine{change.key + "=" + change.value, newEnding};
  if (seen) {
    // The line before it ends as a line must, even the file's last.
    if (lines[firstEnd - 1].ending.empty()) lines[firstEnd - 1].ending = newEnding;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(firstEnd), keyLine);
    return;
  }
  if (!lines.empty()) {
    if (lines.back().ending.empty()) lines.back().ending = newEnding;
    // Sets the new section off with an empty line, unless the file already ends with one.
    if (!lines.back().text.empty()) lines.push_back({"", newEnding});
  }
  lines.push_back({"[" + change.section + "]", newEnding});
  lines.push_back(keyLine);
}

}  // namespace

std::optional<std::string> ConfigSetEachIn(std::string_view contents, const std::vector<ConfigChange>& changes) {
  // All changes are checked before the first is applied, so one bad change refuses the whole set.
  if (!std::all_of(changes.begin(), changes.end(), ChangeReadsBack)) return std::nullopt;
  std::vector<EndedLine> lines = EndedLines(contents);
  // New lines end as the file's lines do.
  std::string newEnding = "\r\n";
  for (const EndedLine& line : lines) {
    if (!line.ending.empty()) {
      newEnding = line.ending;
      break;
    }
  }
  // Changes run in order on the same lines: a later one finds a section an earlier one added, and
  // the last value given for a key wins.
  for (const ConfigChange& change : changes) ApplyInPlace(lines, change, newEnding);
  std::string out;
  for (const EndedLine& line : lines) out += line.text + line.ending;
  return out;
}

int ConfigReadSectionIn(std::string_view contents, std::string_view section,
                        std::vector<std::string>& list, int maximum) {
  bool inside = false;
  int count = 0;
  for (const std::string& line : ConfigLines(contents)) {
    if (IsHeader(line)) inside = false;
    if (inside && !line.empty() && count < maximum) {
      // Existing elements are overwritten and the list grows only past its end. It is never
      // shortened, so callers must go by the returned count, not by list.size().
      if (static_cast<size_t>(count) < list.size()) {
        list[count] = line;
      } else {
        list.push_back(line);
      }
      ++count;
    }
    // Tested last, so the header line itself is not stored as an item.
    if (IsHeaderOf(line, section)) inside = true;
  }
  return count;
}

std::optional<std::string> ConfigWriteSectionIn(std::string_view contents, std::string_view section,
                                                const std::vector<std::string>& list, int count) {
  // A negative count writes no items, and one beyond the list is cut to its size, which keeps the
  // index and the iterator range below valid.
  count = std::clamp(count, 0, static_cast<int>(list.size()));
  if (HasControl(section)) return std::nullopt;
  for (int i = 0; i < count; ++i) {
    if (HasControl(list[i]) || IsHeader(list[i])) return std::nullopt;
  }
  std::vector<std::string> out;
  auto writeItems = [&] { out.insert(out.end(), list.begin(), list.begin() + count); };
  bool inside = false, written = false;
  for (const std::string& line : ConfigLines(contents)) {
    if (IsHeader(line)) inside = false;
    if (!inside) {
      out.push_back(line);
    } else if (!written) {
      // The section's first old line triggers the new items, and all its old lines are left out,
      // empty ones included. Further sections of the same name keep only their header.
      writeItems();
      written = true;
    }
    if (IsHeaderOf(line, section)) inside = true;
  }
  // Also reached when the section exists but has no line under its header, as nothing then
  // triggered the writing.
  if (!written) {
    out.emplace_back();
    out.push_back("[" + std::string(section) + "]");
    writeItems();
    out.emplace_back();
  }
  return JoinConfigLines(out);
}

// For example "c:/nx/./data/../sys/" becomes "C:\NX\SYS": the drive is split off, "." and the
// empty last part are skipped, and ".." removes DATA.
std::string CanonicalSecuredPath(std::string_view path) {
  std::string text = UpperCase(path);
  std::replace(text.begin(), text.end(), '/', '\\');
  std::string drive;
  if (text.size() >= 2 && text[1] == ':') {
    drive = text.substr(0, 2);
    text.erase(0, 2);
  }
  bool absolute = !text.empty() && text[0] == '\\';
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\\', start);
    if (end == std::string::npos) end = text.size();
    std::string part = text.substr(start, end - start);
    if (part == "..") {
      // A ".." with nothing to remove is dropped at a root ("\..\A" gives "\A") but kept in a
      // relative path, where a second ".." must not cancel the first.
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!absolute) {
        parts.push_back(part);
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out = drive + (absolute ? "\\" : "");
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "\\" : "") + parts[i];
  return out;
}

namespace {

// A key line of the secured paths: its path in the compared form and its value.
struct SecuredLine {
  std::string key, value;
};

std::vector<SecuredLine> SecuredLines(std::string_view contents) {
  std::vector<SecuredLine> lines;
  for (const std::string& line : ConfigLines(contents)) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = CanonicalSecuredPath(line.substr(0, eq));
    // TextBelow looks at the key's last character, so an empty key must not get through.
    if (!key.empty()) lines.push_back({key, UpperCase(line.substr(eq + 1))});
  }
  return lines;
}

bool Contains(const IdentityChain& chain, const FileIdentity& id) {
  return std::find(chain.identities.begin(), chain.identities.end(), id) != chain.identities.end();
}

// The directory itself, when it exists.
const FileIdentity* Itself(const IdentityChain& chain) {
  // The pointer leads into `chain`, so callers must keep the chain in a variable while they use
  // it.
  return chain.missing == 0 && !chain.identities.empty() ? &chain.identities[0] : nullptr;
}

// The text `path` lies below directory `key` (both in the compared form).
bool TextBelow(const std::string& path, const std::string& key) {
  // The added backslash keeps "C:\NX" from matching "C:\NXOLD"; a root such as "C:\" already ends
  // with one. A path is not below itself.
  std::string prefix = key.back() == '\\' ? key : key + "\\";
  return path.starts_with(prefix);
}

}  // namespace

// A matching NO wins wherever it stands, but only for that directory: with "C:\NX=YES/S" and
// "C:\NX\TMP=NO", C:\NX\TMP is not secured while C:\NX\TMP\A still is.
bool IsSecuredIn(std::string_view contents, std::string_view path, const IdentifyPath& identify) {
  const std::string wanted = CanonicalSecuredPath(path);
  if (wanted.empty()) return false;
  const IdentityChain real = identify ? identify(path) : IdentityChain{};
  const FileIdentity* itself = Itself(real);
  bool answer = false;
  for (const SecuredLine& line : SecuredLines(contents)) {
    bool yes = line.value == "YES", below = line.value == "YES/S", no = line.value == "NO";
    if (!yes && !below && !no) continue;
    bool same = line.key == wanted, inside = below && TextBelow(wanted, line.key), linked = false;
    if (identify) {
      // The key's real directory: the path is that directory, or lies below it.
      const IdentityChain keyChain = identify(line.key);
      const FileIdentity* key = Itself(keyChain);
      same = same || (key && itself && *key == *itself);
      inside = inside || (below && key && Contains(real, *key));
      linked = real.throughLink || keyChain.throughLink;
    }
    // An exemption never holds through a link: a link put in the exempted
    // directory's place must not lift the protection of what it points to.
    if (no && same && !linked) return false;
    if ((yes || below) && same) answer = true;
    if (inside) answer = true;
  }
  return answer;
}

bool HoldsSecuredIn(std::string_view contents, std::string_view path, const IdentifyPath& identify) {
  if (IsSecuredIn(contents, path, identify)) return true;
  const std::string wanted = CanonicalSecuredPath(path);
  if (wanted.empty()) return false;
  const IdentityChain real = identify ? identify(path) : IdentityChain{};
  const FileIdentity* itself = Itself(real);
  for (const SecuredLine& line : SecuredLines(contents)) {
    if (line.value != "YES" && line.value != "YES/S") continue;
    // The arguments are swapped compared with IsSecuredIn: here the secured key must lie below the
    // path. With "C:\NX=YES", "C:\" holds a secured directory without being one.
    if (TextBelow(line.key, wanted)) return true;
    if (identify && itself && Contains(identify(line.key), *itself)) return true;
  }
  return false;
}

// Reads leading blanks, one optional sign and digits up to the first other character: " -12x"
// gives -12, and text without digits gives 0.
long ConfigNumber(std::string_view value) {
  size_t i = 0;
  while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
  long number = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    int digit = value[i] - '0';
    // Tested before multiplying, as signed overflow is undefined. With a 32-bit long, 214748364
    // followed by 7 still fits, but followed by 8 exceeds the limit of 214748363 and returns the
    // extreme value.
    if (number > (LONG_MAX - digit) / 10) return negative ? LONG_MIN : LONG_MAX;
    number = number * 10 + digit;
  }
  return negative ? -number : number;
}
