// The command interpreter `nx`: the stand-in for the DOS command interpreter that
// runs the relaunch batch file "NX.BAT" and every command of the file manager.
//
// DOS reads a batch file one line at a time and, after each program it started ends,
// reopens the file and goes on at the byte where it stopped; the file manager relies
// on that to rewrite the running batch file. Programs get their arguments as an
// argument vector, never through a host shell, so no character of a file name can
// change what runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shell {

// The relaunch batch file that `nx` runs for the file manager, watched so that its loop
// cannot spin: the third line starts the file manager, and the commands behind it run
// at most once (the file is put back into its idle form before that line runs again).
struct RelaunchWatch {
  std::string hostPath;  // empty: no batch file is watched
  bool started = false;  // the file manager was started once in this session
  int failures = 0;      // how often in a row it did not come back
  bool gaveUp = false;   // it failed twice in a row and nx stopped
};

// The interpreter's state for as long as `nx` runs: its environment (what every program
// it starts inherits), the echo flag and the end request of EXIT.
struct Session {
  std::vector<std::pair<std::string, std::string>> environment;  // in the order set
  bool echo = true;
  bool exitRequested = false;
  int lastExitCode = 0;   // ERRORLEVEL: only programs set it, as under DOS
  int commandResult = 0;  // how the last command ended, internal ones too (nx /C's code)
  bool echoingLine = false;  // the line running now was shown (a FOR shows each command)
  bool inFor = false;        // a FOR runs its command (a FOR there is refused)
  std::string homeHost;  // the system's home directory (host path)
  RelaunchWatch relaunch;
};

// A running batch file: where it is, its parameters (%0 first) and the byte position
// of its next line.
struct BatchFrame {
  std::string hostPath;
  std::string dosPath;
  std::vector<std::string> params;
  int64_t position = 0;
  bool ended = false;
  // Set when a batch file is started without CALL: control passes to it for good.
  bool chained = false;
  std::string chainHost, chainDos;
  std::vector<std::string> chainParams;
};

// The session with the host environment, PATH (and TEMP, TMP) turned into DOS form.
Session NewSession(char** hostEnvironment, std::string homeHost);

std::string GetEnv(const Session& session, std::string_view name);  // "" when unset
void SetEnv(Session& session, std::string_view name, std::string_view value);  // "" removes
// The environment a program is started with; host programs get host paths in PATH,
// TEMP and TMP, the system's own programs the DOS forms.
std::vector<std::string> ChildEnvironment(const Session& session, bool forHostProgram);

// Runs a batch file to its end (and the files it passes control to).
void RunBatchFile(Session& session, const std::string& hostPath, const std::string& dosPath,
                  std::vector<std::string> params);
// Runs one command line as a line of a batch file (the "%" marks are substituted);
// `frame` is null outside a batch file.
void RunLine(Session& session, std::string_view line, BatchFrame* frame);

// Runs a line whose "%" marks have been substituted already.
void RunExpandedLine(Session& session, std::string_view line, BatchFrame* frame);

// FOR %V IN (set) DO command: `tail` is what follows the word FOR, "%" marks of the
// line already substituted (a batch file's "%%V" is "%V" here).
void RunFor(Session& session, std::string_view tail, BatchFrame* frame);

// The prompt as the PROMPT variable describes it with its "$" codes ("$P$G" when unset).
std::string PromptText(const Session& session);
// PROMPT text: sets the PROMPT variable (no text: back to the usual prompt).
int PromptCommand(Session& session, std::string_view tail);

// Writes text to the interpreter's standard output (CR LF line ends, as DOS writes).
void Say(std::string_view text);
void SayLine(std::string_view text);

}  // namespace shell
