/*
 * Turns one millisecond count, from the host's clock or the script's, into DOS local time by
 * adding a stored offset. Setting the date or time changes only that offset, in the state file
 * first and then in memory, and the BIOS ticks are worked out from the same time. Under a script,
 * time of day and idle seconds draw on one counter, so reading either moves both.
 */
#include "host/machine/clock.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

#include "host/dosfs/dosfs.h"

namespace machine {
namespace {

bool scripted = false;
int64_t scriptStart = 0;
int64_t scriptElapsed = 0;

// Hands back the count before the step: at 500 a reading gives 500 and leaves 501.
int64_t ReadScriptMs() { return scriptElapsed++; }

constexpr std::string_view kOffsetFile = "clock";

// Milliseconds the DOS clock runs ahead of the host's (behind when negative); read once
// per program, as DOS reads the CMOS clock when it starts.
std::optional<int64_t> offsetMs;

int64_t OffsetMs() {
  if (!offsetMs) {
    const std::string text = dosfs::ReadStateFile(kOffsetFile);
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // When strtoll finds no number, as in empty text, `end` stays at the start and the offset is
    // 0.
    offsetMs = end != text.c_str() ? value : 0;
  }
  return *offsetMs;
}

int64_t HostEpochMs() {
  if (scripted) return scriptStart + ReadScriptMs();
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

LocalTime FromEpochMs(int64_t ms) {
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  LocalTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  t.secondsSinceMidnight = tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + (ms % 1000) / 1000.0;
  return t;
}

}  // namespace

LocalTime Now() { return FromEpochMs(HostEpochMs() + OffsetMs()); }

bool ValidDosDate(int year, int month, int day) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1) return false;
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return day <= (month == 2 && !leap ? 28 : kDays[month - 1]);
}

namespace {

// Moves the DOS clock to the local time given, keeping the milliseconds running.
bool MoveClockTo(const LocalTime& wanted) {
  std::tm tm{};
  tm.tm_year = wanted.year - 1900;
  tm.tm_mon = wanted.month - 1;
  tm.tm_mday = wanted.day;
  tm.tm_hour = wanted.hour;
  tm.tm_min = wanted.minute;
  tm.tm_sec = wanted.second;
  // A negative value has mktime work out whether summer time holds on the wanted date, which may
  // differ from today.
  tm.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&tm);
  if (seconds == static_cast<std::time_t>(-1)) return false;
  // Read once and used twice, since a second script reading would be a millisecond later and skew
  // the offset. With host 10,250, offset 0 and 20 wanted seconds, the target is 20,250 and the new
  // offset 10,000.
  const int64_t host = HostEpochMs();
  const int64_t target = static_cast<int64_t>(seconds) * 1000 + (host + OffsetMs()) % 1000;
  const int64_t offset = target - host;
  // Stored before `offsetMs` changes, so a failed write leaves this program's clock as it was.
  if (!dosfs::WriteStateFile(kOffsetFile, std::to_string(offset) + "\n")) return false;
  offsetMs = offset;
  return true;
}

}  // namespace

bool SetDate(int year, int month, int day) {
  // Checked first because mktime would accept 31 April and roll it over to 1 May.
  if (!ValidDosDate(year, month, day)) return false;
  LocalTime t = Now();
  t.year = year;
  t.month = month;
  t.day = day;
  return MoveClockTo(t);
}

bool SetTime(int hour, int minute, int second) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
  LocalTime t = Now();
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return MoveClockTo(t);
}

double MonotonicSeconds() {
  if (scripted) return static_cast<double>(ReadScriptMs()) / 1000.0;
  // Set on the first unscripted call, so the count begins near zero there.
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Noon, 43,200 seconds, gives 786,520; the cast drops any part of a tick.
uint32_t BiosTicks() {
  // 1,573,040 ticks make a day (the BIOS counter's rollover value).
  return static_cast<uint32_t>(Now().secondsSinceMidnight * 1573040.0 / 86400.0);
}

void SleepMs(int milliseconds) {
  if (milliseconds <= 0) return;
  if (scripted) {
    scriptElapsed += milliseconds;
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void UseScriptClock(int64_t startEpochMs, int64_t elapsedMs) {
  scripted = true;
  scriptStart = startEpochMs;
  scriptElapsed = elapsedMs;
}

bool ScriptClockInUse() { return scripted; }
void AdvanceScriptClock(int64_t milliseconds) { scriptElapsed += milliseconds; }
int64_t ScriptClockElapsedMs() { return scriptElapsed; }

}  // namespace machine
