// Playback on the PC speaker, a Tandy DAC, a DAC on a printer port or a Sound Blaster
// in direct mode, by programmed output timed with busy waits calibrated against timer
// channel 2.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "player/sound_info.h"

// Kept by each output routine for the whole run.
struct OutputRoutine {
  uint16_t delay = 0;  // busy-wait loops per sample; 0: not calibrated yet
  bool skip = false;   // the Sound Blaster's skip mode, once chosen
};
struct PlaybackState {
  OutputRoutine speaker, blaster, dac;
};

// One-shot counts in timer ticks, indexed by the sample: 0 linear, 1 shaped.
const std::array<uint8_t, 256>& SpeakerTable(int which);

void SelectTandyDac(PlayerOptions& options);
void SelectPrinterDac(int n, PlayerOptions& options);
void SelectSoundBlaster(PlayerOptions& options);

// Busy-wait loops per sample at `rate`, measured with timer channel 2: `work` does one
// sample's port writes into a dummy port, each followed by a wait of one loop, so that
// its cost can be taken off the sample's time.
uint16_t Calibrate(uint16_t rate, int16_t pitch, const std::function<void(uint8_t)>& work,
                   std::span<const uint8_t> block);

void PlaySpeaker(std::span<const uint8_t> block, uint16_t rate, int table, int16_t pitch,
                 OutputRoutine& routine);
void PlaySoundBlaster(std::span<const uint8_t> block, uint16_t rate, uint16_t writePort,
                      int16_t pitch, OutputRoutine& routine);
void PlayDac(std::span<const uint8_t> block, uint16_t rate, uint16_t port, int16_t pitch,
             OutputRoutine& routine);

// Plays the first `samples` bytes of the store on the device the options chose. May
// thin the store in place when the rate would not fit in 16 bits.
void PlaySamples(std::vector<uint8_t>& store, uint32_t samples, const SoundInfo& info,
                 const PlayerOptions& options, PlaybackState& state);
