// The PC's clocks: the time of day, the BIOS tick counter (18.2 per second) and a
// monotonic count of seconds for measuring idle time. Under a key script the clock is
// the script's own: it starts at a fixed moment, moves a millisecond per reading and
// jumps by the script's waits, so that runs are repeatable and never wait for real.
#pragma once

#include <cstdint>

namespace machine {

struct LocalTime {
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  double secondsSinceMidnight = 0;  // with fractions
};

// The DOS world's time: the host's clock (or the script's) plus the offset that setting
// the date or time left. The host's own clock is never changed; the offset is kept in
// the host layer's state, so every later program of every session sees the same time,
// as every program on a PC sees its one clock.
LocalTime Now();
// Sets the date, keeping the time of day, or the time, keeping the date. False, with
// nothing changed, for a date DOS refuses (a day the month does not have, a year
// outside 1980-2099) or a time out of range.
bool SetDate(int year, int month, int day);
bool SetTime(int hour, int minute, int second);
// Whether the date is one of the calendar's (1980-2099, as DOS takes).
bool ValidDosDate(int year, int month, int day);
// Seconds since an arbitrary start, never going back (the idle time of the screen
// saver is measured on it, so a wait across midnight counts right).
double MonotonicSeconds();
// The BIOS tick counter: ticks since midnight at 18.2 per second.
uint32_t BiosTicks();
// Waits, or under a key script moves the script clock on.
void SleepMs(int milliseconds);

// The script clock: `startEpochMs` is the local wall time it starts from (ms since the
// epoch), `elapsedMs` how far it has run (carried from one program to the next).
void UseScriptClock(int64_t startEpochMs, int64_t elapsedMs);
bool ScriptClockInUse();
void AdvanceScriptClock(int64_t milliseconds);
int64_t ScriptClockElapsedMs();

}  // namespace machine
