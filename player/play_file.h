// Loading a sound file whole, converting it to 8-bit unsigned samples, describing it
// and playing it.
#pragma once

#include <span>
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

// The sound file a command line names: `shown` as the messages name it (a DOS path of
// 8.3 names in upper case, any other name as typed), `dosPath` the DOS path that opens
// it, "" when nothing does.
struct NamedFile {
  std::string shown;
  std::string dosPath;
};
// The file the first words of `args` name, in every form a user types: a DOS path or
// 8.3 alias, a path holding long names, or a host path (absolute or relative to the
// host's current directory) when started from a host shell. A name with blanks may
// come as several words when typed without quotes: the fewest first words that name
// a file are taken (`words`, 1 when none does; the rest are options).
NamedFile FindNamedFile(std::span<const std::string> args, size_t& words);
int PlayFile(const NamedFile& file, PlayerOptions& options, PlaybackState& state);
// PlayFile from the point where the file is open.
int PlayOpenedFile(const std::string& name, const SoundFile& file, PlayerOptions& options,
                   PlaybackState& state);
