// Recognising a sound file and reading its header: Tandy SND, Creative VOC, Microsoft
// WAVE and Electronic Arts IFF 8SVX.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "player/sound_info.h"

// Up to `count` bytes of the file from `offset`; fewer at its end.
using ReadAt = std::function<std::string(int64_t offset, int32_t count)>;
struct SoundFile {
  ReadAt read;
  int64_t length = 0;
};

struct ParsedHeader {
  SoundInfo info;
  int64_t dataStart = 0;     // offset of the first sample byte
  bool countGiven = false;   // info.samples comes from the header, even when it is 0
  bool noData = false;       // the file ended before its sound data began
  std::string printed;       // what the parser reports, in order
};

// 'S', 'V', 'W', 'I' for a name holding ".SND", ".VOC", ".WAV", ".IFF" (anywhere, in
// that order of preference); '?' for none.
char DetectFormat(std::string_view fileName);
// Sets options.signedness, options.doubleRate and options.noPlayback as the header asks.
ParsedHeader ParseHeader(char format, const SoundFile& file, PlayerOptions& options);

// The file's own parsers, for tests and the fuzz target.
ParsedHeader ParseTandySnd(const SoundFile& file, PlayerOptions& options);
ParsedHeader ParseVoc(const SoundFile& file, PlayerOptions& options);
ParsedHeader ParseWave(const SoundFile& file, PlayerOptions& options);
ParsedHeader ParseIff(const SoundFile& file, PlayerOptions& options);

// A SoundFile over bytes in memory, which must outlive it.
SoundFile SoundFileOver(std::string_view bytes);
