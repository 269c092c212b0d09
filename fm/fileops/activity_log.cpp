#include "fm/fileops/activity_log.h"

#include <algorithm>
#include <cstdio>

#include "common/config.h"
#include "common/device_services.h"
#include "common/dos_services.h"
#include "common/names.h"

namespace {

int keepLog = 0;

}  // namespace

void InitUtils() { keepLog = static_cast<int>(ConfigNumber(ConfigGet("Keep Log", "General"))); }

int KeepLog() { return keepLog; }

LogStamp LogStampNow() {
  // The system clock as the program's other clocks read it ("MM-DD-YYYY", "HH:MM:SS").
  const std::string date = DateText();
  const std::string time = TimeText();
  auto number = [](const std::string& text, size_t at, size_t length) {
    return static_cast<int>(ConfigNumber(text.substr(std::min(at, text.size()), length)));
  };
  return LogStamp{number(date, 3, 2), number(date, 0, 2), number(date, 6, 4),
                  number(time, 0, 2), number(time, 3, 2), number(time, 6, 2)};
}

std::string LogRecord(const LogStamp& s, std::string_view message) {
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "%02d/%02d/%04d %02d:%02d:%02d : ", s.day, s.month, s.year,
                s.hour, s.minute, s.second);
  std::string record = stamp;
  // One event is one line: a line break inside a name must not start a record.
  for (char c : message) record += (c == '\r' || c == '\n') ? ' ' : c;
  return record;
}

void LogLine(std::string_view message) {
  if (keepLog != 1) return;
  // Every session on the home directory adds to the one log.
  AppendSharedFile(HomeDir() + "\\NX4.LOG", LogRecord(LogStampNow(), message) + "\r\n");
}
