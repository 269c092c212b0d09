// Child commands of a program that stays in memory (the help viewer, the sound
// command, "%S", MKDIR, COPY, XCOPY, NET of the file manager): they run through the
// command interpreter too, as `nx /C line` in a process of its own, so that they are
// found, split and started exactly as the commands of the relaunch batch file.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// The command interpreter's executable: NX_SHELL (which nx sets for every program it
// starts), else bin/nx beside the home directory of the running program.
std::string InterpreterPath();

// Runs `line` and waits for it. The caller's DOS state is handed to the child and the
// child's changes are taken back. The caller gives up the terminal first (and takes it
// back after). Returns the exit code of the command, or -1 when nx cannot be started.
int RunThroughInterpreter(std::string_view line);

// Runs an internal command of the interpreter (COPY, XCOPY, ...) inside the calling
// program, with what it writes discarded: the same code and the same exit code as in a
// child, without starting one, so that a copy method that runs COPY for every file
// costs a call per file rather than a process. -1 for a line that is no internal command.
int RunInternalHere(std::string_view line);

}  // namespace shell
