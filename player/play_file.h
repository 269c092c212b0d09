// Loading a sound file whole, converting it to 8-bit unsigned samples, describing it
// and playing it.
#pragma once

#include <string>

#include "player/playback.h"
#include "player/sound_formats.h"
#include "player/sound_info.h"

// Results of PlayFile; the program's exit status is the low byte.
inline constexpr int kPlayed = 0;         // also: described, playback skipped
inline constexpr int kNotOpened = -1;
inline constexpr int kNoHeaderMemory = 1;
inline constexpr int kNoSampleMemory = 2;
inline constexpr int kNoSoundData = 3;    // the file ends before its sound data

// `name` is a DOS path, upper case.
int PlayFile(const std::string& name, PlayerOptions& options, PlaybackState& state);
// PlayFile from the point where the file is open.
int PlayOpenedFile(const std::string& name, const SoundFile& file, PlayerOptions& options,
                   PlaybackState& state);
