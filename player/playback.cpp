#include "player/playback.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "common/sound_ports.h"

namespace {

constexpr uint16_t kTimerData = 0x42;
constexpr uint16_t kTimerControl = 0x43;
constexpr uint16_t kSpeakerPort = 0x61;
// Ports nothing answers at, written during calibration in place of the device so that
// the measured work costs what the real loop costs.
constexpr uint16_t kSpeakerDummy = 0x99;
constexpr uint16_t kDummy = 0xE0;

void SetPort61(uint8_t bits) { PortOut(kSpeakerPort, static_cast<uint8_t>(PortIn(kSpeakerPort) | bits)); }
void ClearPort61(uint8_t bits) { PortOut(kSpeakerPort, static_cast<uint8_t>(PortIn(kSpeakerPort) & ~bits)); }

// Ticks gone since the counter was loaded with 0 (65536).
uint16_t TicksCounted() {
  uint16_t low = PortIn(kTimerData);
  uint16_t high = PortIn(kTimerData);
  return static_cast<uint16_t>(-(low | high << 8));
}

std::array<uint8_t, 256> LinearTable() {
  std::array<uint8_t, 256> table{};
  for (int s = 0; s < 256; ++s) table[s] = static_cast<uint8_t>(31 - s / 8);
  return table;
}

// Shaped so that the speaker's loudness follows the sample more evenly than the
// linear table does.
constexpr std::array<uint8_t, 256> kShapedTable = {
    0x35, 0x35, 0x35, 0x35, 0x35, 0x34, 0x34, 0x34, 0x34, 0x34, 0x34, 0x34, 0x34, 0x34, 0x34, 0x33,
    0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32,
    0x31, 0x31, 0x31, 0x31, 0x31, 0x31, 0x31, 0x31, 0x31, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30,
    0x30, 0x2f, 0x2f, 0x2f, 0x2f, 0x2f, 0x2f, 0x2f, 0x2e, 0x2e, 0x2e, 0x2e, 0x2e, 0x2e, 0x2e, 0x2d,
    0x2d, 0x2d, 0x2d, 0x2d, 0x2d, 0x2d, 0x2c, 0x2c, 0x2c, 0x2c, 0x2c, 0x2c, 0x2b, 0x2b, 0x2b, 0x2b,
    0x2b, 0x2b, 0x2a, 0x2a, 0x2a, 0x2a, 0x2a, 0x2a, 0x29, 0x29, 0x29, 0x29, 0x29, 0x28, 0x28, 0x28,
    0x28, 0x28, 0x27, 0x27, 0x27, 0x27, 0x27, 0x26, 0x26, 0x26, 0x26, 0x25, 0x25, 0x25, 0x25, 0x24,
    0x24, 0x24, 0x23, 0x23, 0x23, 0x22, 0x22, 0x22, 0x21, 0x21, 0x20, 0x20, 0x1f, 0x1e, 0x1d, 0x1b,
    0x19, 0x18, 0x17, 0x16, 0x16, 0x15, 0x15, 0x14, 0x14, 0x13, 0x13, 0x13, 0x12, 0x12, 0x12, 0x11,
    0x11, 0x11, 0x11, 0x10, 0x10, 0x10, 0x10, 0x0f, 0x0f, 0x0f, 0x0f, 0x0e, 0x0e, 0x0e, 0x0e, 0x0e,
    0x0d, 0x0d, 0x0d, 0x0d, 0x0c, 0x0c, 0x0c, 0x0c, 0x0c, 0x0c, 0x0b, 0x0b, 0x0b, 0x0b, 0x0b, 0x0a,
    0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x09, 0x09, 0x09, 0x09, 0x09, 0x09, 0x09, 0x08, 0x08, 0x08, 0x08,
    0x08, 0x08, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06,
    0x06, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04,
    0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02,
    0x02, 0x02, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
};

}  // namespace

const std::array<uint8_t, 256>& SpeakerTable(int which) {
  static const std::array<uint8_t, 256> linear = LinearTable();
  return which == 0 ? linear : kShapedTable;
}

void SelectTandyDac(PlayerOptions& options) {
  if (options.messages) std::printf("Using Tandy Dac @ 0x1e5 for Playback\n");
  PortOut(0x1E4, 3);
  PortOut(0x1E7, 128);
  options.dacPort = 0x1E5;
}

void SelectPrinterDac(int n, PlayerOptions& options) {
  options.dacPort = BiosDataWord(static_cast<uint16_t>(8 + 2 * (n - 1)));
  if (options.messages) std::printf("Using printer port LP%d Dac @ %x\n", n, options.dacPort);
}

void SelectSoundBlaster(PlayerOptions& options) {
  PortOut(0x226, 1);
  for (int i = 0; i < 4; ++i) PortIn(0x226);
  PortOut(0x226, 0);
  for (int i = 0; i < 100; ++i) {
    if (PortIn(0x22A) == 0xAA) {
      options.blasterBase = 0x220;
      if (options.messages) std::printf("Using Sound Blaster @ %x\n", options.blasterBase);
      return;
    }
  }
}

uint16_t Calibrate(uint16_t rate, int16_t pitch, const std::function<void(uint8_t)>& work,
                   std::span<const uint8_t> block) {
  int32_t period = 1000000 / std::max<uint16_t>(rate, 1);  // microseconds per sample
  for (int attempt = 0;; ++attempt) {
    // Timer channel 2 as a stopwatch: mode 2, counting from 0 while the gate is set.
    ClearPort61(3);
    PortOut(kTimerControl, 0xB4);
    PortOut(kTimerData, 0);
    PortOut(kTimerData, 0);
    SetPort61(1);
    ClearPort61(3);
    uint16_t base = TicksCounted();

    SetPort61(1);
    for (size_t i = 0; i < 10; ++i) work(i < block.size() ? block[i] : 128);
    ClearPort61(3);
    uint16_t workTicks = static_cast<uint16_t>(TicksCounted() - base);
    int32_t overhead = workTicks * 838 / 10000;  // microseconds per sample; a tick is 838 ns

    SetPort61(1);
    WaitLoops(100);
    ClearPort61(3);
    uint16_t loopTicks = static_cast<uint16_t>(TicksCounted() - base);
    int32_t hundredLoops = loopTicks * 838 / 1000;  // microseconds
    if (hundredLoops == 0 && attempt < 100) continue;
    // The time left per sample is spent in the wait. A rate so high that nothing is
    // left gets no wait at all; a rate so low that the count would not fit waits as
    // long as the count allows.
    int32_t spare = std::max(period - overhead, 0);
    int32_t loops = spare * 100 / std::max(hundredLoops, 1) + pitch;
    return static_cast<uint16_t>(std::clamp(loops, 0, 0x7FF));
  }
}

void PlaySpeaker(std::span<const uint8_t> block, uint16_t rate, int table, int16_t pitch,
                 OutputRoutine& routine) {
  if (rate == 0) rate = 11000;
  bool skip = static_cast<int16_t>(rate) < 0;
  bool twice = !skip && rate <= 15000;
  if (skip) rate /= 2;
  if (twice) rate *= 2;
  const std::array<uint8_t, 256>& widths = SpeakerTable(table);
  if (routine.delay == 0) {
    routine.delay = Calibrate(rate, pitch, [&](uint8_t s) {
      uint8_t width = widths[s];
      PortOut(kSpeakerDummy, width);
      PortOut(kSpeakerDummy, width);
      PortOut(kSpeakerDummy, width);
      WaitLoops(1);
    }, block);
  }
  uint16_t delay = routine.delay;
  // Mode 1, the retriggerable one-shot: the gate's rising edge holds the speaker line
  // low for the count written, and the rest of the pulse period it stays high.
  PortOut(kTimerControl, 0x92);
  uint8_t gateOn = static_cast<uint8_t>(PortIn(kSpeakerPort) | 3);
  uint8_t gateOff = static_cast<uint8_t>(gateOn & ~0x81);
  auto pulse = [&](uint8_t s) {
    PortOut(kTimerData, widths[s]);
    PortOut(kSpeakerPort, gateOn);
    WaitLoops(delay);
    PortOut(kSpeakerPort, gateOff);
  };
  for (size_t i = 0; i < block.size(); i += skip ? 2 : 1) {
    pulse(block[i]);
    if (twice) pulse(block[i]);
  }
}

void PlaySoundBlaster(std::span<const uint8_t> block, uint16_t rate, uint16_t writePort,
                      int16_t pitch, OutputRoutine& routine) {
  // The DSP's direct mode cannot follow fast rates: it then gets every second sample.
  if (rate >= 22000 || static_cast<int16_t>(rate) < 0) routine.skip = true;
  if (routine.skip) rate /= 2;
  if (rate == 0) rate = 11000;
  if (routine.delay == 0) {
    routine.delay = Calibrate(rate, pitch, [](uint8_t s) {
      PortOut(kDummy, 0x10);
      WaitLoops(1);
      PortOut(kDummy, s);
      WaitLoops(1);
    }, block);
  }
  uint16_t half = routine.delay / 2;
  for (size_t i = 0; i < block.size(); i += routine.skip ? 2 : 1) {
    PortOut(writePort, 0x10);  // direct DAC output: the next byte is the sample
    WaitLoops(half);
    PortOut(writePort, block[i]);
    WaitLoops(half);
  }
}

void PlayDac(std::span<const uint8_t> block, uint16_t rate, uint16_t port, int16_t pitch,
             OutputRoutine& routine) {
  if (rate == 0) rate = 11000;
  if (routine.delay == 0) {
    routine.delay = Calibrate(rate, pitch, [](uint8_t s) {
      PortOut(kDummy, s);
      WaitLoops(1);
    }, block);
  }
  for (uint8_t s : block) {
    PortOut(port, s);
    WaitLoops(routine.delay);
  }
}

void PlaySamples(std::vector<uint8_t>& store, uint32_t samples, const SoundInfo& info,
                 const PlayerOptions& options, PlaybackState& state) {
  samples = std::min<uint32_t>(samples, static_cast<uint32_t>(store.size()));
  // Interleaved stereo plays as one stream at twice the rate.
  uint32_t rate = info.rate;
  if (options.doubleRate) rate *= 2;
  if (info.channels == 2) rate *= 2;
  // The output routines take a 16-bit rate. Above it (16-bit stereo from 22050 Hz on)
  // every second byte is dropped, which for 16-bit data removes just the doubled bytes.
  while (rate > 0xFFFF) {
    for (uint32_t k = 0; 2 * k < samples; ++k) store[k] = store[2 * k];
    samples = (samples + 1) / 2;
    rate /= 2;
  }
  for (uint32_t done = 0; done < samples; done += kBlockBytes) {
    std::span<const uint8_t> block(store.data() + done, std::min(samples - done, kBlockBytes));
    if (options.blasterBase) {
      uint16_t writePort = static_cast<uint16_t>(options.blasterBase + 0x0C);
      PortOut(writePort, 0xD1);  // speaker on
      PlaySoundBlaster(block, static_cast<uint16_t>(rate), writePort, options.pitch, state.blaster);
    } else if (options.dacPort) {
      PlayDac(block, static_cast<uint16_t>(rate), options.dacPort, options.pitch, state.dac);
    } else {
      PlaySpeaker(block, static_cast<uint16_t>(rate), options.speakerTable, options.pitch,
                  state.speaker);
    }
  }
}
