#include "fm/main/expand_command.h"

#include <cstdlib>

#include "common/child_command.h"
#include "common/command_line.h"
#include "common/dos_services.h"
#include "common/line_edit.h"
#include "common/names.h"
#include "common/pick_list.h"
#include "common/text_helpers.h"
#include "common/windows.h"
#include "fm/fileops/error_box.h"
#include "fm/menu/item_reference.h"
#include "fm/sysinfo/log_disk.h"

namespace {

char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool MatchesAt(std::string_view text, size_t at, std::string_view parameter) {
  if (at + parameter.size() > text.size()) return false;
  for (size_t i = 0; i < parameter.size(); ++i) {
    if (UpperChar(text[at + i]) != UpperChar(parameter[i])) return false;
  }
  return true;
}

// The literal text of the values at a place inside or outside quotes: one value as
// CommandLiteral gives it, several (the tagged files) each its own word.
std::string LiteralOf(const std::vector<std::string>& values, bool quoted) {
  std::string out;
  for (const std::string& value : values) {
    if (value.empty()) continue;
    if (!out.empty()) out += ' ';
    out += CommandLiteral(value, quoted);
  }
  return out;
}

void ReplaceLiteralEach(std::string& text, std::string_view parameter, const std::vector<std::string>& values) {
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
    std::string literal = LiteralOf(values, quoted);
    size_t from = i, to = i + parameter.size();
    if (!quoted && values.size() == 1 && literal.size() > 1 && literal.front() == '"') {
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

// The file and directory parameters of one command, for every file given.
std::string ReplaceFileParameters(std::string_view command, const std::vector<TemplateValues>& files) {
  std::string text(command);
  using Field = std::string TemplateValues::*;
  const std::pair<const char*, Field> parameters[] = {
      {"%A", &TemplateValues::fullPath}, {"%F", &TemplateValues::file}, {"%W", &TemplateValues::longName},
      {"%N", &TemplateValues::base},     {"%E", &TemplateValues::ext},  {"%D", &TemplateValues::drive},
      {"%P", &TemplateValues::path},     {"%O", &TemplateValues::other}, {"%T", &TemplateValues::temp},
      {"%Q", &TemplateValues::home},
  };
  for (const auto& [parameter, field] : parameters) {
    std::vector<std::string> values;
    for (const TemplateValues& v : files) {
      // A long name that the batch file cannot hold (a line break, CTRL+Z) is handed
      // over by its short name, which names the same file.
      const bool longName = field == &TemplateValues::longName;
      values.push_back(longName && !CanWriteIntoBatch(v.longName) ? v.file : v.*field);
      // The directories are one value for all the files.
      if (field == &TemplateValues::drive || field == &TemplateValues::path || field == &TemplateValues::other ||
          field == &TemplateValues::temp || field == &TemplateValues::home)
        break;
    }
    ReplaceLiteralEach(text, parameter, values);
  }
  return text;
}

// The next parameter "%" + letter at or after `from`; a doubled "%%" is a plain "%".
size_t FindParameter(std::string_view text, char letter, size_t from = 0) {
  for (size_t i = from; i + 1 < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (text[i + 1] == '%') {
      ++i;
      continue;
    }
    if (UpperChar(text[i + 1]) == letter) return i;
  }
  return std::string_view::npos;
}

// One expansion of a template: its dialogs and what its parameters leave for the next.
struct Expansion {
  const TemplateDialogs& dialogs;
  std::string answer;      // the last "%U" answer, for the bare "%U" that follow
  bool cancelled = false;  // an answer was cancelled: nothing of the template runs
  bool ranAtOnce = false;  // the template's "%S" has been handled
};

// "%M" title "[" options "]": one option from a pick list.
void ExpandMenuChoice(std::string& text, Expansion& e) {
  size_t at = 0;
  while ((at = FindParameter(text, 'M', at)) != std::string::npos) {
    const std::string before = text.substr(0, at), spec = text.substr(at + 2);
    const size_t open = spec.find('[');
    if (open == std::string::npos) {
      e.dialogs.syntaxError("Syntax error in %M parameter!");
      text = before;
      return;
    }
    const std::string title = spec.substr(0, open);
    const size_t close = spec.find(']', open);
    const std::string options = spec.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    // Without "]" the options run to the end of the command and nothing follows them.
    const std::string after = close == std::string::npos ? "" : spec.substr(close + 1);
    std::vector<std::string> shown, values;
    int preselected = 0;
    std::string rest = options;
    while (shown.size() < 50) {
      const bool last = rest.find(',') == std::string::npos;
      std::string option = SplitToken(rest, ",");
      if (!option.empty() && option[0] == '*') {
        option.erase(0, 1);
        preselected = static_cast<int>(shown.size());
      }
      const size_t mark = option.find('?');
      if (mark != std::string::npos && mark < option.find('%')) {
        shown.push_back(option.substr(0, mark));
        values.push_back(option.substr(mark + 1));
      } else {
        shown.push_back(option);
        values.push_back(option);
      }
      if (last) break;
    }
    const std::optional<int> chosen = e.dialogs.chooseOption(title.empty() ? "" : " " + title + " ", shown, preselected);
    if (!chosen || *chosen < 0 || *chosen >= static_cast<int>(values.size())) {
      e.cancelled = true;
      return;
    }
    const std::string& value = values[static_cast<size_t>(*chosen)];
    text = before + value + after;
    at = before.size() + value.size();
  }
}

// "%L", then drive kinds and ":" directly after it: a drive from the drive list. Only
// kind letters directly after "%L" and ended by ":" are kinds; "XCOPY %L*.* C:\BAK"
// keeps "*.* C:\BAK".
void ExpandDriveChoice(std::string& text, Expansion& e) {
  size_t at = 0;
  while ((at = FindParameter(text, 'L', at)) != std::string::npos) {
    size_t end = at + 2;
    while (end < text.size() && std::string_view("FHCA").find(UpperChar(text[end])) != std::string_view::npos) ++end;
    std::string kinds;
    size_t rest = at + 2;
    if (end < text.size() && text[end] == ':') {
      kinds = UpperCase(text.substr(at + 2, end - at - 2));
      rest = end + 1;
      if (kinds.find('A') != std::string::npos) kinds = "FHC";
    } else {
      kinds = "FHC";
    }
    const std::optional<std::string> drive = e.dialogs.chooseDrive(kinds);
    if (!drive) {
      e.cancelled = true;
      return;
    }
    text = text.substr(0, at) + *drive + text.substr(rest);
    at += drive->size();
  }
}

// "%U" [ "#" or "##" and a number ] [ prompt "?" [ default "!" ] ]: a text the user
// types. The prompt starts directly after the parameter (and its length), the default
// directly after the "?" and is one word; text further on is the command's own.
void ExpandUserText(std::string& text, Expansion& e) {
  size_t at = 0;
  while ((at = FindParameter(text, 'U', at)) != std::string::npos) {
    const std::string before = text.substr(0, at);
    std::string spec = text.substr(at + 2);
    int maxLength = 200;
    if (!spec.empty() && spec[0] == '#') {
      size_t i = spec.starts_with("##") ? 2 : 1;
      long number = 0;
      while (i < spec.size() && spec[i] >= '0' && spec[i] <= '9') {
        if (number <= 1000) number = number * 10 + (spec[i] - '0');
        ++i;
      }
      maxLength = number < 1 || number > 200 ? 200 : static_cast<int>(number);
      spec.erase(0, i);
    }
    const size_t mark = spec.find('?');
    const bool prompted = mark != std::string::npos && !spec.empty() && spec[0] != ' ' &&
                          spec.substr(0, mark).find_first_of("%\"<>|") == std::string::npos;
    std::optional<std::string> answer;
    if (prompted) {
      const std::string prompt = spec.substr(0, mark + 1);
      spec.erase(0, mark + 1);
      std::string defaultText;
      const size_t bang = spec.find('!');
      if (bang != std::string::npos && spec.substr(0, bang).find_first_of(" %\"?") == std::string::npos) {
        defaultText = spec.substr(0, bang);
        spec.erase(0, bang + 1);
      }
      answer = e.dialogs.askText(prompt, defaultText, maxLength);
    } else if (e.answer.empty()) {
      answer = e.dialogs.askText("Enter user parameters.", "", maxLength);
    } else {
      answer = e.answer;
    }
    if (!answer) {
      e.cancelled = true;
      return;
    }
    e.answer = *answer;
    // What the user typed is command text, taken as it stands: never a parameter again.
    const std::string inserted = DoublePercents(*answer);
    text = before + inserted + spec;
    at = before.size() + inserted.size();
  }
}

// "%S" command ",": runs the command at once and leaves the rest; the template's first only.
void ExpandRunAtOnce(std::string& text, Expansion& e) {
  if (e.ranAtOnce) return;
  const size_t at = FindParameter(text, 'S');
  if (at == std::string::npos) return;
  e.ranAtOnce = true;
  const std::string spec = text.substr(at + 2);
  const size_t comma = spec.find(',');
  const std::string command = spec.substr(0, comma);
  text = text.substr(0, at) + (comma == std::string::npos ? "" : spec.substr(comma + 1));
  e.dialogs.runNow(command);
}

// The parameters that ask or run, in the order they are expanded; each goes over every
// command of the template before the next.
constexpr void (*kAskingParameters[])(std::string&, Expansion&) = {ExpandMenuChoice, ExpandDriveChoice,
                                                                  ExpandUserText, ExpandRunAtOnce};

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
  ReplaceLiteralEach(text, parameter, {std::string(value)});
}

std::vector<std::string> SplitCommands(std::string_view commands) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (char c : commands) {
    if (c == '"') quoted = !quoted;
    if (c == ';' && !quoted) {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  if (out.size() > 1 && out.back().empty()) out.pop_back();  // "A;" is one command
  return out;
}

std::string ExpandWithValues(std::string_view templateText, const TemplateValues& v) {
  return ReplaceFileParameters(TrimRight(templateText), {v});
}

TemplateValues ValuesOfFile(std::string_view name, std::string_view other) {
  TemplateValues v;
  // A global list's name comes with its directory, which may hold a "." of its own.
  const size_t slash = name.find_last_of('\\');
  const size_t dot = name.find('.', slash == std::string_view::npos ? 0 : slash + 1);
  v.base = TrimRight(name.substr(0, dot));
  v.ext = dot == std::string_view::npos ? "" : TrimRight(name.substr(dot + 1));
  v.drive = CurrentDrive() + ":";
  v.path = CurrentDirOf(CurrentDrive());
  if (v.path.empty() || v.path.back() != '\\') v.path += '\\';
  if (v.path.front() != '\\') v.path = "\\" + v.path;
  v.other = other;
  if (v.other.empty() || v.other.back() != '\\') v.other += '\\';
  v.file = v.base.empty() && v.ext.empty() ? "" : v.base + "." + v.ext;
  const bool fullName = name.size() > 2 && name[1] == ':';
  v.fullPath = fullName ? std::string(name) : v.drive + v.path + v.base + "." + v.ext;
  const char* temp = std::getenv("TEMP");
  v.temp = temp ? temp : "";
  v.home = HomeDir() + "\\";
  // "%W" is the file's long name; where none can be told the short name stands.
  std::string longPath = v.file.empty() ? "" : LongPathOf(fullName ? v.fullPath : v.drive + v.path + v.file);
  v.longName = longPath.empty() ? v.file : LastComponent(longPath);
  return v;
}

std::vector<std::string> ExpandCommands(std::string_view templateText, const std::vector<std::string>& names,
                                        std::string_view other, const TemplateDialogs& dialogs) {
  std::vector<TemplateValues> files;
  for (const std::string& name : names) files.push_back(ValuesOfFile(name, other));
  if (files.empty()) files.push_back(ValuesOfFile("", other));
  return ExpandTemplate(templateText, files, dialogs);
}

std::vector<std::string> ExpandTemplate(std::string_view templateText, const std::vector<TemplateValues>& files,
                                        const TemplateDialogs& dialogs) {
  // The user menu's "%I" comes before the cut: an item's command is template text,
  // whose own ";" parts are commands of their own.
  std::optional<std::string> withItems(templateText);
  if (dialogs.menuItems) withItems = dialogs.menuItems(templateText);
  if (!withItems) return {};
  std::vector<std::string> commands = SplitCommands(TrimRight(*withItems));
  for (std::string& command : commands) command = ReplaceFileParameters(command, files);
  Expansion expansion{dialogs};
  for (auto expand : kAskingParameters) {
    for (std::string& command : commands) {
      expand(command, expansion);
      if (expansion.cancelled) return {};
    }
  }
  return commands;
}

std::string ExpandCommand(std::string_view templateText, std::string_view name, std::string_view other) {
  const std::vector<std::string> names = name.empty() ? std::vector<std::string>{} : std::vector{std::string(name)};
  std::string out;
  for (const std::string& command : ExpandCommands(templateText, names, other)) {
    if (!out.empty()) out += ';';
    out += command;
  }
  return out;
}

const TemplateDialogs& ProgramDialogs() {
  static const TemplateDialogs dialogs{
      .chooseDrive = [](std::string_view kinds) -> std::optional<std::string> {
        bool cancelled = false;
        std::string drive = LogDisk(CurrentDrive() + ":", "", kinds, &cancelled);
        if (cancelled) return std::nullopt;
        return drive;
      },
      .chooseOption = [](std::string_view title, const std::vector<std::string>& shown,
                         int preselected) -> std::optional<int> {
        std::vector<std::string> items{std::string(title)};
        items.insert(items.end(), shown.begin(), shown.end());
        int current = preselected + 1;
        std::string key;
        const int chosen = PickList(items, static_cast<int>(shown.size()), current, key);
        if (chosen <= 0) return std::nullopt;
        return chosen - 1;
      },
      .askText = [](std::string_view prompt, std::string_view defaultText,
                    int maxLength) -> std::optional<std::string> {
        std::string key;
        std::string answer = InputBox(prompt, defaultText, maxLength, key, "", "");
        if (key == "ESC") return std::nullopt;
        return answer;
      },
      .runNow =
          [](std::string_view commandLine) {
            if (CommandWordPresent("NOSHELL")) return;
            SaveScreen(1);
            RunChildCommand(commandLine);
            RestoreScreen(1);
          },
      .syntaxError = [](std::string_view message) { ErrorBox("EXTRACT", "ExtractMenu", message, 0, ""); },
      .menuItems = ExpandMenuItems,
  };
  return dialogs;
}
