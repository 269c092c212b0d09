// PROMPT and the prompt it describes: the text of the PROMPT variable with its "$"
// codes, shown before each line a batch file echoes.
#include <cstdio>
#include <string>

#include "host/dosfs/dosfs.h"
#include "host/machine/clock.h"
#include "host/shell/interpreter.h"
#include "host/shell/line.h"

namespace shell {
namespace {

std::string DateText() {
  static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  const machine::LocalTime now = machine::Now();
  // Zeller's congruence, Sunday first.
  int m = now.month, y = now.year;
  // The congruence counts January and February as months 13 and 14 of the year before, which puts
  // a leap day at the end of its year.
  if (m < 3) {
    m += 12;
    --y;
  }
  // 1 January 2000 is month 13 of 1999: 1 + 36 + 1999 + 499 - 19 + 4 + 6 = 2526, and 2526 % 7 = 6,
  // "Sat".
  const int weekday = (now.day + 13 * (m + 1) / 5 + y + y / 4 - y / 100 + y / 400 + 6) % 7;
  char text[32];
  std::snprintf(text, sizeof text, "%s %02d-%02d-%04d", days[weekday], now.month, now.day, now.year);
  return text;
}

std::string TimeText() {
  const machine::LocalTime now = machine::Now();
  // The fraction is cut, not rounded, so .999 gives 99 and the field never grows to three digits.
  const int hundredths = static_cast<int>((now.secondsSinceMidnight - static_cast<int>(now.secondsSinceMidnight)) * 100);
  char text[32];
  std::snprintf(text, sizeof text, "%2d:%02d:%02d.%02d", now.hour, now.minute, now.second, hundredths);
  return text;
}

}  // namespace

std::string PromptText(const Session& session) {
  std::string codes = GetEnv(session, "PROMPT");
  if (codes.empty()) codes = "$P$G";
  const char drive = dosfs::CurrentDriveLetter();
  std::string out;
  for (size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] != '$') {
      out += codes[i];
      continue;
    }
    // Steps from the "$" to its code; a "$" that ends the text shows nothing.
    if (++i >= codes.size()) break;
    switch (codes[i] >= 'a' && codes[i] <= 'z' ? static_cast<char>(codes[i] - 'a' + 'A') : codes[i]) {
      case '$': out += '$'; break;
      case 'Q': out += '='; break;
      case 'G': out += '>'; break;
      case 'L': out += '<'; break;
      case 'B': out += '|'; break;
      case '_': out += "\r\n"; break;
      case 'E': out += '\x1b'; break;
      // Backspace, blank, backspace: wipes the character before it on the screen.
      case 'H': out += "\b \b"; break;
      case 'N': out += drive; break;
      case 'P': out += std::string(1, drive) + ":" + dosfs::CurrentDirectoryOf(drive); break;
      case 'D': out += DateText(); break;
      case 'T': out += TimeText(); break;
      case 'V': out += "NX command interpreter, DOS Version 7.10"; break;
      default: break;  // an unknown code shows nothing, as under DOS
    }
  }
  return out;
}

int PromptCommand(Session& session, std::string_view tail) {
  // PROMPT with nothing after it passes an empty value, which removes the variable, and PromptText
  // goes back to "$P$G".
  SetEnv(session, "PROMPT", TrimBlanks(tail));
  return 0;
}

}  // namespace shell
