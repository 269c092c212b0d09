// The few programs the file manager runs while it stays in memory (the help viewer,
// the sound command, the screen-saver command, "%S", MKDIR for long names, the COPY and
// XCOPY copy methods, NET USE) run through the command interpreter, so they are found
// and started exactly as the commands of the relaunch batch file.
#pragma once

#include <string_view>

// Runs one command line (as a batch line: "%%" for a plain "%") and waits for it. The
// terminal is handed over for the time it runs and taken back after (the screen is
// then drawn afresh); the DOS state goes to the command and its changes come back.
// Returns the command's exit code, or -1 when the interpreter cannot be started. The
// callers leave it out when NOSHELL is on the command line.
int RunChildCommand(std::string_view commandLine);
// Runs one internal command of the interpreter (the COPY of the long-name copy
// method) inside this program, its messages discarded: the interpreter's own code and
// exit code, without a process per file. -1 when the line is no internal command.
int RunInternalCommand(std::string_view commandLine);
