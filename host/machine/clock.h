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

LocalTime Now();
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
