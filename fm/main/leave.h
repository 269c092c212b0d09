// How the program ends. Kept apart so that the main loop can add what it saves; the
// relaunch loop (relaunch.h) builds on it, never the other way round.
#pragma once

#include <string_view>

// What RunOutside does before it writes the batch file: the activity log line
// "Executed command ...". Saving the tags of both panes and the window settings
// belongs here too, once the panes keep them.
void BeforeRelaunch(std::string_view expandedCommand);

// Sets white on black, clears the screen, hands the DOS state back and ends the
// program with exit code 0.
[[noreturn]] void LeaveProgram();
