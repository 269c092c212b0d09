// The relaunch loop. The file manager never runs a program while it stays in memory:
// it writes the command into "NX.BAT" (which started it), ends, and the command
// interpreter runs the command and starts it again with SET. The interpreter resumes
// "NX.BAT" at the byte behind line 3 (the line that started the program), so that line
// must be of one length in both forms of the file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The idle form of "NX.BAT", "%H" standing for the home directory: all the install run
// (the program started without words) writes. The program file carries it as a note
// (program_main.cpp), so that the command interpreter makes a new session's NX.BAT
// without starting the program for it.
inline constexpr std::string_view kIdleBatchForm = "@ECHO OFF\r\n:LOOP\r\n%H\\NX4MAIN RUN %1 %2\r\n";

// Rewrites "NX.BAT": the idle form for an empty list (the batch ends behind the
// program), else the command form with one line per ";"-separated command and a jump
// back to the start. A ";" inside double quotes belongs to its command. 0 or an error.
int WriteRelaunchBatch(std::string_view commands);

// WriteRelaunchBatch with the commands one by one, as ExpandCommands gives them.
int WriteRelaunchBatchLines(const std::vector<std::string>& commands);

// The text WriteRelaunchBatch writes, each command through `prefix`; nullopt for
// commands that no batch file can hold (a line break or CTRL+Z in them).
std::optional<std::string> RelaunchBatchText(std::string_view home, std::string_view commands,
                                             std::string (*prefix)(std::string_view));
std::optional<std::string> RelaunchBatchLinesText(std::string_view home, const std::vector<std::string>& commands,
                                                  std::string (*prefix)(std::string_view));

// The command, with "CALL " in front when it names a batch file (so that the batch
// file returns to "NX.BAT" and the program is started again).
std::string BatchCallPrefix(std::string_view command);

// Whether the program, back after the command, waits for a key first ("Pause After
// Execution"). A viewer or an editor has shown all there is when it ends: after it the
// panes come back at once (also where the configured "viewer" or "editor" program is
// one of the commands, started however).
enum class AfterRun { AsConfigured, NoPause };

// Leaves the program to run `command` (a template, possibly several commands separated
// by ";") for the entry `entryName` of the current pane, the other pane showing
// `otherDir`. Returns only when nothing is left to run after expansion.
void RunOutside(std::string_view command, std::string_view entryName, std::string_view otherDir,
                AfterRun after = AfterRun::AsConfigured);
// Leaves the program to run commands already expanded (ExpandCommands), one line each.
// Returns only when there is nothing to run, or the relaunch batch file cannot be
// written (which an error box says).
void RunCommands(const std::vector<std::string>& commands, AfterRun after = AfterRun::AsConfigured);
// At the return with SET: whether the command that ran asked for no pause. The mark is
// taken away, so it holds for that one return only.
bool TakeNoPauseMark();
// The session's file that carries AfterRun::NoPause over the relaunch.
inline constexpr std::string_view kNoPauseFile = "NOPAUSE.TMP";

// The final exit (ALT+Q): "NX.BAT" back in its idle form, the program's temporary
// files removed, the exit sound, then LeaveProgram.
[[noreturn]] void Shutdown();

// The files of the program that the final exit removes.
inline constexpr std::string_view kTemporaryFiles[] = {"DIR0.IDX", "DIR1.IDX", "DIR0.DIR",   "DIR1.DIR", "NX40.TAG",
                                                       "NX41.TAG", "NX4.TMP",  "NX4TMP.BAT", kNoPauseFile};
