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
  double seconds = 0;  // from the first rising crossing to one period past the last
};

// Counts rising zero crossings, with hysteresis so that noise does not count.
inline Measure MeasureTone(const std::vector<int16_t>& pcm, int quiet = 2000) {
  Measure m;
  bool low = false;
  long count = 0;
  size_t first = 0, last = 0;
  for (size_t i = 0; i < pcm.size(); ++i) {
    if (pcm[i] < -quiet) low = true;
    if (low && pcm[i] > quiet) {
      low = false;
      if (count == 0) first = i;
      last = i;
      ++count;
    }
  }
  if (count < 2) return m;
  double rate = ports::kPcmRate;
  m.hz = (count - 1) * rate / double(last - first);
  m.seconds = (last - first) / rate + 1 / m.hz;
  return m;
}
