// How the program ends. Kept apart so that the main loop can add what it saves.
#pragma once

#include <string_view>

// What RunOutside does before it writes the batch file: the activity log line
// "Executed command ...". Saving the tags of both panes and the window settings
// belongs here too, once the panes keep them.
void BeforeRelaunch(std::string_view expandedCommand);

// Sets white on black, clears the screen, hands the DOS state back and ends the
// program with exit code 0.
[[noreturn]] void LeaveProgram();

// The final exit (ALT+Q): "NX.BAT" back in its idle form, the program's temporary
// files removed, the exit sound, then LeaveProgram.
[[noreturn]] void Shutdown();
