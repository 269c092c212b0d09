// The records of one run of the sound player: what the header says about the sound,
// and the settings that the options and the header parsers choose.
#pragma once

#include <cstdint>

struct SoundInfo {
  uint32_t samples = 0;  // data bytes to play; 0: the whole file
  uint16_t rate = 0;     // Hz; 0: the default rate
  int16_t bits = 8;
  int16_t channels = 1;
};

struct PlayerOptions {
  bool info = true;        // print the file information
  bool noPlayback = false;  // describe the file, do not play it
  int16_t magnitude = 0;   // +1 doubles, -1 halves the samples' distance from 128
  int16_t signedness = 0;  // -8 or -16: the data is signed
  bool doubleRate = false;
  uint16_t speakerTable = 1;  // 0 linear, 1 shaped
  uint16_t dacPort = 0;
  uint16_t blasterBase = 0;
  bool messages = false;
  uint16_t defaultRate = 11000;
  int16_t pitch = 1;
};

// Sample store: the whole sound is in memory, in blocks of 64000 bytes that the output
// loops index with a 16-bit offset.
inline constexpr uint32_t kBlockBytes = 64000;
inline constexpr uint32_t kMaxBlocks = 10;
