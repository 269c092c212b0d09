// Timer channel 2 of the 8253/8254 and port 0x61, which together drive the PC speaker.
// The player uses the channel two ways: in mode 2 as a stopwatch that counts while
// bit 0 of port 0x61 (the channel's gate) is set, to calibrate its busy waits; and in
// mode 1, the retriggerable one-shot, as a pulse-width modulator: each rising edge of
// the gate pulls the speaker line low for the count just written, so the fraction of a
// pulse period the line stays high is the sample. That fraction becomes the level.
// Programs that beep use mode 3, the square wave: the line is high for the first half
// of every count and low for the second, for as long as both bits of port 0x61 are set.
#include <algorithm>

#include "host/ports/devices.h"

namespace ports {

namespace {

constexpr uint64_t kNsPerSecond = 1'000'000'000;
// A pulse period that no trigger ends within this time ends the pulsing: the speaker
// then rests.
constexpr uint64_t kLongestPeriodNs = 4'000'000;
// A rest longer than this is a pause, held at the last pulse's level.
constexpr uint64_t kShortRestNs = 4'000'000;

uint64_t TicksIn(uint64_t ns) { return ns / kNsPerSecond * kTimerHz + ns % kNsPerSecond * kTimerHz / kNsPerSecond; }
uint64_t NsOfTicks(uint64_t ticks) { return ticks * kNsPerSecond / kTimerHz; }

uint32_t CountNow(const TimerChannel2& timer, uint64_t now) {
  if (!timer.running) return timer.held;
  uint64_t elapsed = TicksIn(now - timer.runStart);
  return timer.startValue - static_cast<uint32_t>(elapsed % timer.startValue);
}

bool OutLow(const TimerChannel2& timer, uint64_t t) {
  return timer.mode == 1 && t >= timer.lowFrom && t < timer.lowUntil;
}

// Adds the time the speaker line was high since the last account.
void Account(Speaker& speaker, uint64_t now) {
  if (now <= speaker.accounted) return;
  if (speaker.port61 & 2) {
    uint64_t from = speaker.accounted;
    uint64_t low = 0;
    if (speaker.timer.mode == 1) {
      uint64_t a = std::max(from, speaker.timer.lowFrom);
      uint64_t b = std::min(now, speaker.timer.lowUntil);
      if (b > a) low = b - a;
    }
    speaker.highNs += now - from - low;
  }
  speaker.accounted = now;
}

void ClosePeriod(Speaker& speaker, Mixer& mixer, uint64_t at) {
  Account(speaker, at);
  uint64_t length = at - speaker.periodStart;
  if (speaker.pulsing && length > 0) {
    int64_t high = static_cast<int64_t>(std::min(speaker.highNs, length));
    int64_t span = static_cast<int64_t>(length);
    int32_t level = static_cast<int32_t>((2 * high - span) * 32767 / span);
    if (speaker.firstPeriod) Deposit(mixer, Channel::kSpeaker, speaker.restSince, speaker.periodStart, level);
    Deposit(mixer, Channel::kSpeaker, speaker.periodStart, at, level);
    speaker.lastPeriodNs = length;
    speaker.restLevel = level;
    speaker.firstPeriod = false;
  }
  speaker.periodStart = at;
  speaker.accounted = std::max(speaker.accounted, at);
  speaker.highNs = 0;
}

void GateRises(Speaker& speaker, Mixer& mixer, uint64_t now) {
  TimerChannel2& timer = speaker.timer;
  if (!timer.loaded) return;
  timer.running = true;
  timer.runStart = now;
  timer.startValue = timer.reload ? timer.reload : 65536;
  if (timer.mode == 1) {
    if (!speaker.pulsing) speaker.firstPeriod = true;
    ClosePeriod(speaker, mixer, now);
    speaker.pulsing = true;
    // A count of 0 is the full 65536 ticks to the chip; the player's tables mean it as
    // a pulse of no width, and that is what is played.
    timer.lowFrom = now;
    timer.lowUntil = now + NsOfTicks(timer.reload);
  }
}

void GateFalls(TimerChannel2& timer, uint64_t now) {
  if (timer.mode == 3) timer.running = false;  // the wave stops with the line high
  if (timer.mode == 2 && timer.running) {
    timer.held = CountNow(timer, now);
    timer.running = false;
  }
}

void WriteControl(TimerChannel2& timer, uint8_t value, uint64_t now) {
  int access = (value >> 4) & 3;
  if (access == 0) {  // counter latch
    timer.latched = true;
    timer.latch = static_cast<uint16_t>(CountNow(timer, now));
    return;
  }
  int mode = (value >> 1) & 7;
  timer.mode = mode > 5 ? mode - 4 : mode;
  timer.access = access;
  timer.writeHighNext = timer.readHighNext = timer.latched = false;
  timer.loaded = timer.running = false;
  timer.held = 0;
  timer.lowUntil = 0;
}

void WriteCount(TimerChannel2& timer, uint8_t value, bool gate, uint64_t now) {
  if (timer.access == 1) {
    timer.reload = value;
  } else if (timer.access == 2) {
    timer.reload = static_cast<uint16_t>(value << 8);
  } else if (!timer.writeHighNext) {
    timer.lowWritten = value;
    timer.writeHighNext = true;
    return;
  } else {
    timer.reload = static_cast<uint16_t>(timer.lowWritten | value << 8);
    timer.writeHighNext = false;
  }
  timer.loaded = true;
  // The counter takes the count at once and holds it until the gate lets it count.
  timer.held = timer.reload ? timer.reload : 65536;
  timer.running = false;
  if ((timer.mode == 2 || timer.mode == 3) && gate) {
    timer.running = true;
    timer.runStart = now;
    timer.startValue = timer.reload ? timer.reload : 65536;
  }
}

uint8_t ReadCount(TimerChannel2& timer, uint64_t now) {
  // The two bytes of one reading come from the same instant.
  if (!timer.latched) {
    timer.latched = true;
    timer.latch = static_cast<uint16_t>(CountNow(timer, now));
  }
  uint16_t count = timer.latch;
  bool high = timer.access == 2 || (timer.access == 3 && timer.readHighNext);
  if (timer.access == 3) timer.readHighNext = !timer.readHighNext;
  if (timer.access != 3 || !timer.readHighNext) timer.latched = false;
  return static_cast<uint8_t>(high ? count >> 8 : count & 0xFF);
}


bool SquareSounds(const Speaker& speaker) {
  const TimerChannel2& timer = speaker.timer;
  return timer.mode == 3 && timer.running && (speaker.port61 & 3) == 3;
}

// The square wave from `squareUntil` to `now`, half periods at full level each way. The
// half-period edges are worked out from the start of counting, so they never drift.
void DepositSquare(Speaker& speaker, Mixer& mixer, uint64_t now) {
  const TimerChannel2& timer = speaker.timer;
  const uint64_t period = timer.startValue;
  const uint64_t high = (period + 1) / 2;  // an odd count stays high one tick longer
  uint64_t from = speaker.squareUntil;
  while (from < now) {
    uint64_t cycle = TicksIn(from - timer.runStart) / period;
    uint64_t start = timer.runStart + NsOfTicks(cycle * period);
    uint64_t middle = timer.runStart + NsOfTicks(cycle * period + high);
    uint64_t end = timer.runStart + NsOfTicks((cycle + 1) * period);
    if (end <= from) end = from + 1;  // rounding at an edge: move on
    if (from < middle) Deposit(mixer, Channel::kSpeaker, std::max(from, start), std::min(now, middle), 32767);
    if (now > middle) Deposit(mixer, Channel::kSpeaker, std::max(from, middle), std::min(now, end), -32767);
    from = std::min(now, end);
  }
  speaker.squareUntil = now;
}

// Called around every port write: the wave up to the write is deposited, and the rest
// before a beep or after it is accounted at the speaker's resting level.
void SquareBefore(Speaker& speaker, Mixer& mixer, uint64_t now) {
  if (speaker.square) DepositSquare(speaker, mixer, now);
}

void SquareAfter(Speaker& speaker, Mixer& mixer, uint64_t now) {
  bool sounds = SquareSounds(speaker);
  if (sounds && !speaker.square) {
    if (!speaker.pulsing) Deposit(mixer, Channel::kSpeaker, speaker.restSince, now, speaker.restLevel);
    speaker.restSince = now;
    speaker.squareUntil = now;
  } else if (!sounds && speaker.square) {
    // The wave's mean is the middle level, where the speaker then rests.
    speaker.restLevel = 0;
    speaker.restSince = now;
    speaker.periodStart = now;
    speaker.highNs = 0;
  }
  speaker.square = sounds;
}

}  // namespace

uint8_t SpeakerIn(Speaker& speaker, Mixer&, uint16_t port, uint64_t now) {
  if (port == 0x42) return ReadCount(speaker.timer, now);
  if (port == 0x61) {
    bool out = !OutLow(speaker.timer, now);
    return static_cast<uint8_t>((speaker.port61 & 0x8F) | (out ? 0x20 : 0));
  }
  return 0xFF;
}

void SpeakerOut(Speaker& speaker, Mixer& mixer, uint16_t port, uint8_t value, uint64_t now) {
  Account(speaker, now);
  SquareBefore(speaker, mixer, now);
  TimerChannel2& timer = speaker.timer;
  if (port == 0x43) {
    if ((value >> 6) == 2) WriteControl(timer, value, now);
  } else if (port == 0x42) {
    WriteCount(timer, value, speaker.port61 & 1, now);
  } else if (port == 0x61) {
    bool wasGate = speaker.port61 & 1;
    speaker.port61 = value & 0x8F;
    bool gate = value & 1;
    if (gate && !wasGate) GateRises(speaker, mixer, now);
    if (!gate && wasGate) GateFalls(timer, now);
  }
  SquareAfter(speaker, mixer, now);
}

uint64_t SettleSpeaker(Speaker& speaker, Mixer& mixer, uint64_t now) {
  if (speaker.square) {
    DepositSquare(speaker, mixer, now);
    return now;
  }
  if (!speaker.pulsing) {
    Account(speaker, now);
    speaker.periodStart = now;
    speaker.highNs = 0;
    if (now - speaker.restSince > kShortRestNs) {
      Deposit(mixer, Channel::kSpeaker, speaker.restSince, now, speaker.restLevel);
      speaker.restSince = now;
    }
    return speaker.restSince;
  }
  uint64_t expected = speaker.lastPeriodNs ? speaker.lastPeriodNs : kLongestPeriodNs;
  uint64_t limit = std::min(expected + expected / 2, kLongestPeriodNs);
  if (now - speaker.periodStart > limit) {
    uint64_t end = std::max(speaker.periodStart + expected, speaker.accounted);
    ClosePeriod(speaker, mixer, end);
    speaker.pulsing = false;
    speaker.restSince = end;
    return SettleSpeaker(speaker, mixer, now);
  }
  return speaker.firstPeriod ? speaker.restSince : speaker.periodStart;
}

}  // namespace ports
