#include "fm/main/expand_command.h"

#include <cstdlib>

#include "common/dos_services.h"
#include "common/names.h"

namespace {

char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool MatchesAt(std::string_view text, size_t at, std::string_view parameter) {
  if (at + parameter.size() > text.size()) return false;
  for (size_t i = 0; i < parameter.size(); ++i) {
    if (UpperChar(text[at + i]) != UpperChar(parameter[i])) return false;
  }
  return true;
}

std::string TrimRight(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? "" : std::string(text.substr(0, end + 1));
}

}  // namespace

std::string DoublePercents(std::string_view value) {
  std::string out;
  for (char c : value) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

void ReplaceAll(std::string& text, std::string_view parameter, std::string_view value) {
  if (parameter.empty()) return;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') {
      i += 2;
      continue;
    }
    if (MatchesAt(text, i, parameter)) {
      text.replace(i, parameter.size(), value);
      i += value.size();
      continue;
    }
    ++i;
  }
}

std::string ExpandCommand(std::string_view templateText, std::string_view name, std::string_view other) {
  std::string text = TrimRight(templateText);
  size_t dot = name.find('.');
  std::string base = TrimRight(name.substr(0, dot));
  std::string ext = dot == std::string_view::npos ? "" : TrimRight(name.substr(dot + 1));
  std::string drive = CurrentDrive() + ":";
  std::string path = CurrentDirOf(CurrentDrive());
  if (path.empty() || path.back() != '\\') path += '\\';
  if (path.front() != '\\') path = "\\" + path;
  std::string otherDir(other);
  if (otherDir.empty() || otherDir.back() != '\\') otherDir += '\\';
  std::string file = base.empty() && ext.empty() ? "" : base + "." + ext;
  const char* temp = std::getenv("TEMP");

  // "%W" is the file's long name; where none can be told the short name stands.
  std::string longPath = file.empty() ? "" : LongPathOf(drive + path + file);
  std::string longName = longPath.empty() ? file : LastComponent(longPath);
  const std::pair<const char*, std::string> values[] = {
      {"%A", drive + path + base + "." + ext},
      {"%F", file},
      {"%W", longName},
      {"%N", base},
      {"%E", ext},
      {"%D", drive},
      {"%P", path},
      {"%O", otherDir},
      {"%T", temp ? temp : ""},
      {"%Q", HomeDir() + "\\"},
  };
  for (const auto& [parameter, value] : values) ReplaceAll(text, parameter, DoublePercents(value));
  return text;
}
