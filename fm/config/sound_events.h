// Sound events: the program marks moments (start, exit, errors, copies, answers) with
// a sound. Each event is a key of section "Sounds" of the configuration file whose
// value says what to play: nothing ("NO SOUND"), the internal beeper (empty or
// "INTERNAL BEEPER"), a sound file played by the "Sound Command" (a name without "\" is
// taken from the SOUNDS folder of the home directory), or "@" and a command of its own.
// "Sounds Enabled" switches them all: 0 off, 1 on, 2 on only outside Windows.
#pragma once

#include <string>
#include <string_view>

// The event keys, as the configuration file names them.
inline constexpr std::string_view kSoundOnStartup = "Sound on Startup";
inline constexpr std::string_view kSoundOnExit = "Sound on Exit";
inline constexpr std::string_view kSoundOnError = "Sound On Error";
inline constexpr std::string_view kSoundOnYes = "Sound on Yes";
inline constexpr std::string_view kSoundOnNo = "Sound on No";
inline constexpr std::string_view kSoundBeforeCopy = "Sound Before Copy";
inline constexpr std::string_view kSoundBeforeMove = "Sound Before Move";
inline constexpr std::string_view kSoundBeforeRename = "Sound Before Rename";
inline constexpr std::string_view kSoundAfterCopy = "Sound After Copy";
inline constexpr std::string_view kSoundBeforeDelete = "Sound Before Delete";
inline constexpr std::string_view kSoundOnView = "Sound on View";
inline constexpr std::string_view kSoundOnPrint = "Sound on Print";
inline constexpr std::string_view kSoundOnEdit = "Sound on Edit";
inline constexpr std::string_view kSoundBeforeScreenSaver = "Sound Before Screen Saver";
inline constexpr std::string_view kSoundAfterScreenSaver = "Sound After Screen Saver";
inline constexpr std::string_view kSoundOnCorrectPassword = "Sound on correct password";
inline constexpr std::string_view kSoundOnIncorrectPassword = "Sound on incorrect password";

// What an event comes to, read from the configuration as it stands.
struct SoundPlan {
  enum class Kind { kSilent, kBeeper, kCommand };
  Kind kind = Kind::kSilent;
  std::string commandLine;  // kCommand: the line for the command interpreter
};
// Sound files need a player: with "Sound Command" empty a file event beeps, so that a
// sound file is never run as if it were a program. Under NOSHELL, which runs no child
// program, file and "@" events are silent and the beeper still beeps.
SoundPlan PlanSound(std::string_view event);

// Plays what the configuration names for the event and returns when it has played.
// What the sound command does (a missing file, a failure) is not examined.
void PlaySound(std::string_view event);

// A short beep of the internal speaker (an action refused), whatever the sound settings.
void Beep();

// The internal beeper tune: 600, 400 and 600 Hz, two clock ticks each.
void PlayBeeperTune();
