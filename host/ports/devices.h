// The emulated devices behind the ports, and the mixer that turns their output into
// PCM. Private to host/ports.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "host/ports/ports.h"

namespace ports {

// --- PCM bins -------------------------------------------------------------------------
// Every device deposits its output level (full scale +-32767) over stretches of
// emulated time; an output sample is the mean level over its 1/44100 s. The speaker's
// share goes through a DC blocker, as a loudspeaker passes no DC: its pulse widths
// average to a level that sits off centre by an amount that depends on the rate.
struct Mixer {
  uint64_t firstBin = 0;            // the output sample that is still open
  std::deque<int64_t> plainArea;    // level x ns per bin: DACs, Sound Blaster
  std::deque<int64_t> speakerArea;  // level x ns per bin: PC speaker
  int64_t dcLastIn = 0;
  int64_t dcOut = 0;  // DC blocker output, 16 fraction bits
  std::vector<int16_t> pending;
  std::unique_ptr<Sink> sink;
};

uint64_t BinStart(uint64_t bin);
enum class Channel { kPlain, kSpeaker };
// Adds `level` over [from, to); `from` must not lie before the open bin.
void Deposit(Mixer& mixer, Channel channel, uint64_t from, uint64_t to, int32_t level);
// Completes every output sample that ends at or before `until`.
void RenderUntil(Mixer& mixer, uint64_t until);
void FlushToSink(Mixer& mixer);

// --- Timer channel 2, port 0x61 and the speaker -------------------------------------
struct TimerChannel2 {
  int mode = 0;
  int access = 3;              // 1 low byte, 2 high byte, 3 low then high
  bool writeHighNext = false;  // the low byte of a two-byte count has been written
  bool readHighNext = false;
  uint8_t lowWritten = 0;
  uint16_t reload = 0;
  bool loaded = false;  // a whole count was written since the mode was set
  bool running = false;
  uint64_t runStart = 0;
  uint32_t startValue = 65536;
  uint32_t held = 0;
  bool latched = false;
  uint16_t latch = 0;
  // The one-shot of mode 1 keeps OUT low over [lowFrom, lowUntil).
  uint64_t lowFrom = 0;
  uint64_t lowUntil = 0;
};

struct Speaker {
  uint8_t port61 = 0;
  TimerChannel2 timer;
  // The pulse period under way: from the last trigger of the one-shot, with the time
  // the speaker line was high in it, counted up to `accounted`.
  uint64_t periodStart = 0;
  uint64_t accounted = 0;
  uint64_t highNs = 0;
  uint64_t lastPeriodNs = 0;
  bool pulsing = false;
  // Between sounds the speaker rests at the level of its last pulse, so that a sound
  // ends without a step; a short rest takes the level of the first pulse after it, so
  // that a sound starts without one.
  int32_t restLevel = 0;
  uint64_t restSince = 0;  // the rest not yet deposited begins here
  bool firstPeriod = false;
  // Mode 3 with the gate and the speaker bit set: the square wave of a beep, deposited
  // up to `squareUntil`.
  bool square = false;
  uint64_t squareUntil = 0;
};

uint8_t SpeakerIn(Speaker& speaker, Mixer& mixer, uint16_t port, uint64_t now);
void SpeakerOut(Speaker& speaker, Mixer& mixer, uint16_t port, uint8_t value, uint64_t now);
// Ends a pulse period that no trigger followed; returns the time before which the
// speaker's output is complete.
uint64_t SettleSpeaker(Speaker& speaker, Mixer& mixer, uint64_t now);

// --- DACs and the Sound Blaster -------------------------------------------------------
struct Dsp {
  bool present = true;
  bool inReset = false;
  std::deque<uint8_t> toRead;
  bool speakerOn = false;
  uint8_t command = 0;  // the command whose argument bytes are awaited
  int argumentsLeft = 0;
  uint8_t directSample = 128;
};

struct PlainDevices {
  uint16_t printerPorts[3] = {0, 0, 0};
  uint8_t printerData[3] = {128, 128, 128};
  Dsp dsp;
  int32_t tandyLevel = 0;
  int32_t printerLevel[3] = {0, 0, 0};
  int32_t dspLevel = 0;
  uint64_t depositedUntil = 0;
};

// True when one of these devices answers at the port.
bool PlainIn(PlainDevices& devices, uint16_t port, uint8_t& value);
void PlainOut(PlainDevices& devices, Mixer& mixer, uint16_t port, uint8_t value, uint64_t now);
// Deposits the devices' levels, which hold between writes, up to `until`.
void DepositPlainUntil(PlainDevices& devices, Mixer& mixer, uint64_t until);

}  // namespace ports
