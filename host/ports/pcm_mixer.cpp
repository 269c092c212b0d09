// Emulated time into PCM: integer arithmetic throughout, so that a capture is the same
// sample for sample on every machine and compiler.
#include <algorithm>

#include "host/ports/devices.h"

namespace ports {

namespace {

constexpr uint64_t kNsPerSecond = 1'000'000'000;
constexpr size_t kSinkChunk = 1024;

// The bin that holds time t: the last bin whose start is not after t.
uint64_t BinOf(uint64_t t) { return ((t + 1) * kPcmRate - 1) / kNsPerSecond; }

std::deque<int64_t>& AreaOf(Mixer& mixer, Channel channel) {
  return channel == Channel::kPlain ? mixer.plainArea : mixer.speakerArea;
}

int64_t TakeFront(std::deque<int64_t>& area) {
  if (area.empty()) return 0;
  int64_t value = area.front();
  area.pop_front();
  return value;
}

}  // namespace

uint64_t BinStart(uint64_t bin) { return bin * kNsPerSecond / kPcmRate; }

void Deposit(Mixer& mixer, Channel channel, uint64_t from, uint64_t to, int32_t level) {
  from = std::max(from, BinStart(mixer.firstBin));
  if (level == 0 || to <= from) return;
  std::deque<int64_t>& area = AreaOf(mixer, channel);
  uint64_t last = BinOf(to - 1);
  if (area.size() < last - mixer.firstBin + 1) area.resize(last - mixer.firstBin + 1, 0);
  for (uint64_t bin = BinOf(from); bin <= last; ++bin) {
    uint64_t start = std::max(from, BinStart(bin));
    uint64_t end = std::min(to, BinStart(bin + 1));
    area[bin - mixer.firstBin] += int64_t{level} * static_cast<int64_t>(end - start);
  }
}

void RenderUntil(Mixer& mixer, uint64_t until) {
  while (BinStart(mixer.firstBin + 1) <= until) {
    int64_t duration = static_cast<int64_t>(BinStart(mixer.firstBin + 1) - BinStart(mixer.firstBin));
    int64_t plain = TakeFront(mixer.plainArea) / duration;
    int64_t speaker = TakeFront(mixer.speakerArea) / duration;
    // One-pole high-pass, pole at 1 - 1/256 (about 27 Hz), starting from the level
    // the speaker rests at.
    if (mixer.firstBin == 0) mixer.dcLastIn = speaker;
    mixer.dcOut += ((speaker - mixer.dcLastIn) << 16) - (mixer.dcOut >> 8);
    mixer.dcLastIn = speaker;
    int64_t sample = plain + (mixer.dcOut >> 16);
    mixer.pending.push_back(static_cast<int16_t>(std::clamp<int64_t>(sample, -32768, 32767)));
    ++mixer.firstBin;
    if (mixer.pending.size() >= kSinkChunk) FlushToSink(mixer);
  }
}

void FlushToSink(Mixer& mixer) {
  if (mixer.pending.empty()) return;
  if (mixer.sink) mixer.sink->Write(mixer.pending);
  mixer.pending.clear();
}

}  // namespace ports
