// INSTALL.EXE, the configuration program that ALT+C runs: NX4.CFG as menus and forms,
// saved in one write that keeps every line it does not change.
#pragma once

// Runs the program on the screen until the user leaves it; the exit code.
int RunInstall();
