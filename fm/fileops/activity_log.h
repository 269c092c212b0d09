// The activity log "\NX4.LOG" in the home directory: one line per completed piece of
// work, stamped with date and time, kept when "Keep Log" is 1.
#pragma once

#include <string>
#include <string_view>

// Reads "Keep Log" ("General") once at start-up; the value holds for the whole run.
void InitUtils();
// The value read by InitUtils (0 before it ran).
int KeepLog();

struct LogStamp {
  int day = 1, month = 1, year = 1980;
  int hour = 0, minute = 0, second = 0;
};
// The local date and time now.
LogStamp LogStampNow();
// One record without its line end: "05/03/1997 09:04:05 : " + message.
std::string LogRecord(const LogStamp& stamp, std::string_view message);

// Appends one record (with CR LF) when "Keep Log" is 1; otherwise does nothing. The file
// is opened and closed for each line. A log that cannot be written is skipped: the
// work it records goes on.
void LogLine(std::string_view message);
