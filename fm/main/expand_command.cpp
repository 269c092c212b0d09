#include "fm/main/expand_command.h"

#include <cstdlib>

#include "common/dos_services.h"
#include "common/names.h"
#include "common/text_helpers.h"

namespace {

char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool MatchesAt(std::string_view text, size_t at, std::string_view parameter) {
  if (at + parameter.size() > text.size()) return false;
  for (size_t i = 0; i < parameter.size(); ++i) {
    if (UpperChar(text[at + i]) != UpperChar(parameter[i])) return false;
  }
  return true;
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

bool CanWriteIntoBatch(std::string_view value) {
  return value.find_first_of("\r\n\x1a") == std::string_view::npos;
}

std::string CommandLiteral(std::string_view value, bool insideQuotes) {
  const bool wrap = !insideQuotes && !value.empty() &&
                    (value.find_first_of(" \t\";,=|<>") != std::string_view::npos || value[0] == '@' || value[0] == ':');
  std::string out = wrap ? "\"" : "";
  for (char c : value) {
    out += c;
    if (c == '%' || (c == '"' && (insideQuotes || wrap))) out += c;
  }
  return wrap ? out + "\"" : out;
}

void ReplaceLiteral(std::string& text, std::string_view parameter, std::string_view value) {
  bool quoted = false;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') {
      i += 2;
      continue;
    }
    if (!MatchesAt(text, i, parameter)) {
      if (text[i] == '"') quoted = !quoted;
      ++i;
      continue;
    }
    std::string literal = value.empty() ? "" : CommandLiteral(value, quoted);
    size_t from = i, to = i + parameter.size();
    if (!quoted && literal.size() > 1 && literal.front() == '"') {
      // A quoted part right before or after joins the value's quotes: "a""b" would
      // read as a"b, one word with a quote in it.
      if (from > 0 && text[from - 1] == '"') {
        --from;
        literal.erase(0, 1);
      }
      if (to < text.size() && text[to] == '"') {
        ++to;
        literal.pop_back();
        quoted = true;
      }
    }
    text.replace(from, to - from, literal);
    i = from + literal.size();
  }
}

std::string ExpandWithValues(std::string_view templateText, const TemplateValues& v) {
  std::string text = TrimRight(templateText);
  // A long name that the batch file cannot hold (a line break, CTRL+Z) is handed over
  // by its short name, which names the same file.
  const std::string& longName = CanWriteIntoBatch(v.longName) ? v.longName : v.file;
  const std::pair<const char*, const std::string*> values[] = {
      {"%A", &v.fullPath}, {"%F", &v.file},  {"%W", &longName},  {"%N", &v.base}, {"%E", &v.ext},
      {"%D", &v.drive},    {"%P", &v.path},  {"%O", &v.other},   {"%T", &v.temp}, {"%Q", &v.home},
  };
  for (const auto& [parameter, value] : values) ReplaceLiteral(text, parameter, *value);
  return text;
}

std::string ExpandCommand(std::string_view templateText, std::string_view name, std::string_view other) {
  TemplateValues v;
  size_t dot = name.find('.');
  v.base = TrimRight(name.substr(0, dot));
  v.ext = dot == std::string_view::npos ? "" : TrimRight(name.substr(dot + 1));
  v.drive = CurrentDrive() + ":";
  v.path = CurrentDirOf(CurrentDrive());
  if (v.path.empty() || v.path.back() != '\\') v.path += '\\';
  if (v.path.front() != '\\') v.path = "\\" + v.path;
  v.other = other;
  if (v.other.empty() || v.other.back() != '\\') v.other += '\\';
  v.file = v.base.empty() && v.ext.empty() ? "" : v.base + "." + v.ext;
  v.fullPath = v.drive + v.path + v.base + "." + v.ext;
  const char* temp = std::getenv("TEMP");
  v.temp = temp ? temp : "";
  v.home = HomeDir() + "\\";
  // "%W" is the file's long name; where none can be told the short name stands.
  std::string longPath = v.file.empty() ? "" : LongPathOf(v.drive + v.path + v.file);
  v.longName = longPath.empty() ? v.file : LastComponent(longPath);
  return ExpandWithValues(templateText, v);
}
