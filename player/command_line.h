// The player's command line: a sound file name, then options.
#pragma once

#include <span>
#include <string>

#include "player/sound_info.h"

void PrintUsage();
// True after printing the usage text: no arguments, or "/?" alone.
bool AsksForUsage(std::span<const std::string> args);
// Reads the options that follow the file name, one word at a time, without regard to
// case. They take effect as they are read, so they may select and reset sound hardware.
void TakeOptions(std::span<const std::string> words, PlayerOptions& options);
