// The entry of the file manager: the start-up steps with their labels, the main loop
// and the shutdown.
#pragma once

// The product banner: the start-up screen's first line and the bottom line of the
// main screen.
inline constexpr const char* kBanner = "NXFM V3.74  Copyright (C) 1996";

// Runs the whole program for the command line already set (SetCommandLine); returns
// the exit code when it ends without leaving through RunOutside or the shutdown.
int RunProgram();

// The start-up pictures: every "*.PIC" screen image of the home directory, shown in
// the order found, each until a key is pressed.
void ShowStartUpPictures();
