// The demo screen capture of the DEMO word: the prompt for the picture's name.
#pragma once

#include <string>

// Asks "Enter filename for demo screen" (12 characters); empty after ESC or for a
// name that holds a path.
std::string AskDemoFileName();
// Sets the keyboard's hooks for the capture: the prompt, and the message when the
// picture cannot be written.
void InstallDemoCapture();
