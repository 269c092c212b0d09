// Finding and starting the programs a command names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/shell/interpreter.h"
#include "host/shell/line.h"

namespace shell {

enum class ProgramKind {
  Batch,       // a ".BAT" file, run by the interpreter itself
  DosProgram,  // a ".EXE" or ".COM" file (the system's own programs): DOS arguments
  HostProgram  // any other host executable: arguments with host paths
};
struct Program {
  ProgramKind kind = ProgramKind::HostProgram;
  std::string hostPath;
  std::string dosPath;  // for batch files (their %0 and messages)
};

// Looks a command word up as DOS does: a word with a drive or directory where it
// points, otherwise the current directory and then each directory of the DOS PATH.
// A word without extension tries ".COM", ".EXE", ".BAT" and then a host executable of
// that name (letter case ignored); ".EXE" and ".COM" may be dropped for host programs.
// Host executables without a DOS extension are taken from the current directory only
// after the PATH, so a file dropped into a directory cannot take the place of a
// system command.
std::optional<Program> FindProgram(const Session& session, std::string_view word);

// An argument for a host program: a DOS path (drive, backslashes, 8.3 aliases) turned
// into the host path it names; anything else unchanged.
std::string HostArgument(std::string_view argument);

// Starts a program with redirections and waits for it; returns its exit code (128 +
// signal when killed). `tail` is the command tail as written.
int StartProgram(Session& session, const Program& program, std::string_view tail,
                 const std::vector<Redirect>& redirects);

// Runs the segments of a pipeline, each in a process of its own, and waits for all.
int RunPipeline(Session& session, const std::vector<Segment>& segments, BatchFrame* frame);

// The DOS state goes to the session file before a program starts and is read back
// after it ends, so each program starts where the last one left.
void HandOverState();
void TakeBackState();

// The terminal as nx found it, given to every program in that mode and restored after.
void SaveTerminal();
void RestoreTerminal(bool programWasKilled);

// Opens the file of a redirection on `fd` (0 or 1) in this process; false (and a
// message) when it cannot be opened.
bool OpenRedirect(const Redirect& redirect);

}  // namespace shell
