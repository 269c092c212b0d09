/*
 * Works on DOS names purely as text. ForceMatch lays pattern and name out as equal 12-character
 * fields, so that it can merge them column by column, while SplitFileSpec cuts a path at its drive
 * and last backslash. Positions passed in or out count from 1, which leaves 0 free to mean "not
 * found".
 */
#include "fm/fileops/filespec.h"

#include <algorithm>

namespace {

// One part of an 8.3 field: the first `width` characters, a "*" widened to "?" up to
// the end of the part (what follows it is dropped), blanks after a short part.
std::string WildcardPart(std::string_view part, size_t width) {
  std::string out(part.substr(0, width));
  size_t star = out.find('*');
  if (star != std::string::npos) out.replace(star, std::string::npos, width - star, '?');
  out.resize(width, ' ');
  return out;
}

// Splits at the first dot and always writes one, so the dot stands at index 8 in every field.
std::string WildcardField(std::string_view name) {
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  return WildcardPart(base, 8) + "." + WildcardPart(ext, 3);
}

}  // namespace

std::string ForceMatch(std::string_view pattern, std::string_view name) {
  std::string field = WildcardField(pattern);
  std::string source = WildcardField(name);
  std::string result;
  for (size_t i = 0; i < field.size(); ++i) {
    // A blank is padding or a "?" beyond the end of the name, and is dropped.
    char c = field[i] == '?' ? source[i] : field[i];
    if (c != ' ') result += c;
  }
  return result;
}

FileSpecParts SplitFileSpec(std::string_view fileSpec) {
  FileSpecParts parts;
  if (fileSpec.size() >= 2 && fileSpec[1] == ':') {
    parts.drive = fileSpec[0];
    parts.hasDrive = true;
    fileSpec.remove_prefix(2);
  }
  int slash = LastIndexOf(fileSpec, "\\");
  if (slash == 0) {
    parts.name = std::string(fileSpec);
  } else {
    // The 1-based position of the backslash is also the 0-based index of the name: in
    // \DIR\FILE.TXT it is 5, the directory being the 4 characters before it.
    parts.directory = slash == 1 ? std::string("\\") : std::string(fileSpec.substr(0, slash - 1));
    parts.name = std::string(fileSpec.substr(slash));
  }
  parts.directoryLength = static_cast<int>(parts.directory.size());
  parts.nameLength = static_cast<int>(parts.name.size());
  return parts;
}

int LastIndexOf(std::string_view text, std::string_view part) {
  if (part.empty()) return 0;
  size_t at = text.rfind(part);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

void ReverseText(std::string& text) { std::reverse(text.begin(), text.end()); }

int RemoveChars(std::string& text, std::string_view characters) {
  std::erase_if(text, [&](char c) { return characters.find(c) != std::string_view::npos; });
  return static_cast<int>(text.size());
}

int CharAt(std::string_view text, int position) {
  if (position < 1 || position > static_cast<int>(text.size())) return -1;
  // The cast keeps codes above 127 from turning negative and being taken for -1.
  return static_cast<unsigned char>(text[position - 1]);
}
