#include "host/machine/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace machine {
namespace {

bool scripted = false;
int64_t scriptStart = 0;
int64_t scriptElapsed = 0;

int64_t ReadScriptMs() { return scriptElapsed++; }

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

LocalTime Now() {
  if (scripted) return FromEpochMs(scriptStart + ReadScriptMs());
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return FromEpochMs(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

double MonotonicSeconds() {
  if (scripted) return static_cast<double>(ReadScriptMs()) / 1000.0;
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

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
