// The player's command line: a sound file name, then options.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "player/sound_info.h"

void PrintUsage();
// The upper-cased file name, or none after printing the usage text. Options take
// effect as they are read, so they may select and reset sound hardware.
std::optional<std::string> ParseCommandLine(std::span<const std::string> args, PlayerOptions& options);
