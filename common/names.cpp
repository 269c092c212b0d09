// Name and path helpers shared by every part of the system.
#include "common/names.h"

#include "common/dos_services.h"
#include "common/text_helpers.h"

std::string HomeDir() {
  std::string path = ProgramPath();
  size_t cut = path.rfind('\\');
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// Only one separator is removed, so "A,,B" split at "," yields "A", then an empty token, then "B".
std::string SplitToken(std::string& text, std::string_view separators) {
  size_t cut = text.find_first_of(separators);
  if (cut == std::string::npos) {
    std::string token = std::move(text);
    // A string that has been moved from may still hold something, so it is emptied explicitly.
    text.clear();
    return token;
  }
  std::string token = text.substr(0, cut);
  text.erase(0, cut + 1);
  return token;
}

namespace {

std::string Fit(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace

// The dot belongs to the extension's four characters: "A.C" becomes "A", seven blanks, ".C" and
// two blanks. Longer parts are cut.
std::string PadName83(std::string_view name) {
  size_t dot = name.find('.');
  if (dot == std::string_view::npos) return Fit(name, 8) + "    ";
  return Fit(name.substr(0, dot), 8) + Fit(name.substr(dot), 4);
}

std::string Unpad83(std::string_view padded) {
  size_t dot = padded.find('.');
  std::string base = TrimRight(padded.substr(0, dot));
  if (dot == std::string_view::npos) return base;
  // The extension keeps its dot here, so a blank one trims to "." alone and is dropped: "README  .
  // " gives "README".
  std::string ext = TrimRight(padded.substr(dot));
  return ext == "." ? base : base + ext;
}

std::string ExtOf(std::string_view name) {
  size_t dot = name.find('.');
  return dot == std::string_view::npos ? "   " : std::string(name.substr(dot + 1));
}

std::string BaseName(std::string_view name) { return std::string(name.substr(0, name.find('.'))); }

std::string DirPart(std::string_view path) {
  size_t cut = path.rfind('\\');
  return cut == std::string_view::npos ? std::string() : TrimRight(path.substr(0, cut));
}

// All trailing backslashes go first; otherwise the last component of "C:\A\" would be empty. "C:\"
// gives "C:".
std::string LastComponent(std::string_view path) {
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  size_t cut = path.rfind('\\');
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}
