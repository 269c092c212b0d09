// A new session's NX.BAT without an install run. The file manager's install run (the
// program started without words) writes the idle form of NX.BAT and nothing else; its
// program file carries that form as an ELF note (name "NX4", type 1: the text with "%H"
// for the home directory), so that nx can write the very same file itself and spare the
// session one program start. A program file without the note gets its install run.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The note's text in `start`, the first bytes of a program file; nullopt when they are
// no ELF file for this machine or hold no such note.
std::optional<std::string> IdleBatchFormIn(std::string_view start);

// The same for the program file at `hostPath` (the notes sit in its first bytes).
std::optional<std::string> IdleBatchFormOf(const std::string& hostPath);

// The form with the home directory's DOS path in place of "%H"; nullopt without one.
std::optional<std::string> IdleBatchText(std::string_view form, std::string_view homeDos);

}  // namespace shell
