#include "fm/fileops/activity_log.h"

#include <cstdio>
#include <ctime>

#include "common/config.h"
#include "common/dos_services.h"
#include "common/names.h"

namespace {

int keepLog = 0;

}  // namespace

void InitUtils() { keepLog = static_cast<int>(ConfigNumber(ConfigGet("Keep Log", "General"))); }

int KeepLog() { return keepLog; }

LogStamp LogStampNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return LogStamp{local.tm_mday,  local.tm_mon + 1,  local.tm_year + 1900,
                  local.tm_hour, local.tm_min, local.tm_sec};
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
  OpenResult file = OpenOrCreateFile(HomeDir() + "\\NX4.LOG");
  if (file.handle == 0) return;
  if (SeekTo(file.handle, FileLengthOf(file.handle) + 1) >= 1)
    WriteBlock(file.handle, LogRecord(LogStampNow(), message) + "\r\n");
  CloseFile(file.handle);
}
