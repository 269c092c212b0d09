// Tones to play and measures of what came out, written apart from the player's code
// so that they check it rather than repeat it.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "host/ports/ports.h"

// An 8-bit unsigned sine tone.
inline std::vector<uint8_t> SineTone(uint32_t rate, double seconds, double hz, double amplitude = 100) {
  std::vector<uint8_t> tone(static_cast<size_t>(rate * seconds));
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<uint8_t>(std::lround(128 + amplitude * std::sin(2 * M_PI * hz * i / rate)));
  return tone;
}

struct Measure {
  double hz = 0;       // from rising zero crossings
  double seconds = 0;  // from the first to the last sample that is not quiet
};

inline Measure MeasureTone(const std::vector<int16_t>& pcm, int quiet = 2000) {
  Measure m;
  size_t first = pcm.size(), last = 0;
  for (size_t i = 0; i < pcm.size(); ++i)
    if (std::abs(pcm[i]) > quiet) {
      first = std::min(first, i);
      last = i;
    }
  if (first >= last) return m;
  m.seconds = double(last - first + 1) / ports::kPcmRate;
  // Rising crossings with hysteresis, in the middle of the sound (the speaker's DC
  // blocker settles at the start).
  size_t from = first + (last - first) / 10, to = last - (last - first) / 10;
  bool low = false;
  long count = 0;
  size_t firstCross = 0, lastCross = 0;
  for (size_t i = from; i < to; ++i) {
    if (pcm[i] < -quiet) low = true;
    if (low && pcm[i] > quiet) {
      low = false;
      if (count == 0) firstCross = i;
      lastCross = i;
      ++count;
    }
  }
  if (count > 1) m.hz = (count - 1) * double(ports::kPcmRate) / double(lastCross - firstCross);
  return m;
}
