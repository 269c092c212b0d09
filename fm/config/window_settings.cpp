// The text of the window settings file.
#include "fm/config/window_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/dos_services.h"
#include "common/names.h"
#include "fm/panes/pane.h"

namespace {

// A number as the settings file writes it: a blank for zero and above or "-", the
// digits, and one trailing blank.
std::string NumberText(int n) {
  // to_string brings its own minus sign, so the blank is added just for zero and above, which
  // keeps the digits of 5 and -5 in the same column.
  return (n < 0 ? "" : " ") + std::to_string(n) + " ";
}

// The value's leading decimal number, blanks skipped, a fraction rounded to the nearest
// whole number (halves to the even neighbour); 0 without digits.
double LeadingNumber(std::string_view value) {
  size_t i = 0;
  while (i < value.size() && value[i] == ' ') ++i;
  // Collects just the characters that form a number, so text after it, such as the trailing blank,
  // ends the scan. "1.2.3" stops at the second point and is read as 1.2, giving 1.
  std::string digits;
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) digits += value[i++];
  bool point = false;
  for (; i < value.size(); ++i) {
    const char c = value[i];
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c == '.' && !point) {
      point = true;
      digits += c;
    } else {
      break;
    }
  }
  const double n = std::strtod(digits.c_str(), nullptr);
  // A run of digits too long for a double becomes infinite and counts as 0. With the default
  // rounding mode, 2.5 gives 2 and 3.5 gives 4.
  return std::isfinite(n) ? std::nearbyint(n) : 0;
}

int Position(std::string_view value) {
  // The clamp comes before the cast because converting a double outside the range of int is
  // undefined. 99999 is held at 32767.
  return static_cast<int>(std::clamp(LeadingNumber(value), -32768.0, 32767.0));
}

}  // namespace

// The version line, the blank lines and the closing line hold no "=", so the reader passes over
// them. A key renamed here must be renamed in the reader too, or its value is ignored on loading.
std::string WindowSettingsText(const WindowSettings& s) {
  const PaneSettings& l = s.pane[0];
  const PaneSettings& r = s.pane[1];
  const std::string lines[] = {
      "NX4.INI V3.74",
      "",
      "Window=" + NumberText(s.window),
      "",
      "Cursor left=" + NumberText(l.cursor),
      "Cursor right=" + NumberText(r.cursor),
      "First left=" + NumberText(l.first),
      "First right=" + NumberText(r.first),
      "Last left=" + NumberText(l.last),
      "Last right=" + NumberText(r.last),
      "",
      "Filespec left=" + l.filespec,
      "Filespec right=" + r.filespec,
      "",
      "Sort method left=" + l.sortMethod,
      "Sort method right=" + r.sortMethod,
      "",
      "Directory left=" + l.directory,
      "Directory right=" + r.directory,
      "",
      "Archive left=" + l.source,
      "Archive right=" + r.source,
      "",
      "End of file",
  };
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

void ReadWindowSettingsText(std::string_view text, WindowSettings& s) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // Without a further line feed, end is npos and substr takes all that is left, so a last line
    // without a line end is still read.
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The first "=" divides the line, so a directory such as C:\A=B keeps its own "=" in the
    // value.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string key = UpperCase(line.substr(0, eq));
    const std::string_view value = line.substr(eq + 1);
    for (int n = 0; n < 2; ++n) {
      const std::string side = n == 0 ? " LEFT" : " RIGHT";
      PaneSettings& p = s.pane[n];
      if (key == "CURSOR" + side) p.cursor = Position(value);
      if (key == "FIRST" + side) p.first = Position(value);
      if (key == "LAST" + side) p.last = Position(value);
      // Texts are taken untrimmed, and an empty value replaces the earlier text. When a key occurs
      // twice, the later line wins.
      if (key == "FILESPEC" + side) p.filespec = value;
      if (key == "SORT METHOD" + side) p.sortMethod = value;
      if (key == "DIRECTORY" + side) p.directory = value;
      if (key == "ARCHIVE" + side) p.source = value;
    }
    // Any other window than the right one would leave no pane current.
    if (key == "WINDOW") s.window = std::clamp(Position(value), 0, 1);
  }
}

namespace {

std::string SettingsPath() { return HomeDir() + "\\" + std::string(kWindowSettingsName); }

WindowSettings SettingsOfPanes() {
  WindowSettings s;
  s.window = gPanes.current;
  for (int n = 0; n < 2; ++n) {
    const Pane& p = gPanes.pane[n];
    // The values follow the declaration order of PaneSettings. Several neighbours share a type, so
    // a swapped pair would compile and be saved under the wrong keys.
    s.pane[n] = {p.cursor, p.first, p.last, p.filespec, p.sortMethod, p.directory, p.source};
  }
  return s;
}

}  // namespace

int SaveWindowSettings() { return WriteWholeFile(SettingsPath(), WindowSettingsText(SettingsOfPanes())); }

int LoadWindowSettings() {
  std::string text;
  if (int error = ReadWholeFile(SettingsPath(), text)) return error;
  // Starting from the present pane state lets a key absent from the file keep its current value
  // instead of falling back to the struct's defaults.
  WindowSettings s = SettingsOfPanes();
  ReadWindowSettingsText(text, s);
  // The panes are changed from here on, after the read has succeeded and the whole text has been
  // applied to the copy.
  gPanes.current = s.window;
  for (int n = 0; n < 2; ++n) {
    Pane& p = gPanes.pane[n];
    const PaneSettings& from = s.pane[n];
    p.cursor = from.cursor;
    p.first = from.first;
    p.last = from.last;
    p.filespec = from.filespec;
    p.sortMethod = from.sortMethod;
    p.directory = from.directory;
    p.source = from.source;
  }
  return 0;
}
