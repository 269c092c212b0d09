// The entry of the file manager: the start-up steps with their labels, the main loop
// and the shutdown.
#pragma once

// Runs the whole program for the command line already set (SetCommandLine); returns
// the exit code when it ends without leaving through RunOutside or the shutdown.
int RunProgram();

// The start-up pictures: every "*.PIC" screen image of the home directory, shown in
// the order found, each until a key is pressed.
void ShowStartUpPictures();
