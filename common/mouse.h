// The mouse: when a driver is there and allowed, GetKey ends its wait on a button
// press as on a key, and reports the button and the pointer's text cell.
#pragma once

#include <string>

// Buttons the driver reported at start-up; 0 without a mouse or with mouse support off.
int& MouseButtons();
// The mouse step of start-up. Returns what the step prints: "disabled", the button
// count as " 2 button", or "not found".
std::string InitMouse();
