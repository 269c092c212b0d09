/*
 * Resets the mouse at start-up unless the configuration or the command line turns it off, and
 * keeps the button count, or 0, behind MouseButtons.
 */
#include "common/mouse.h"

#include "common/command_line.h"
#include "common/config.h"
#include "common/device_services.h"

int& MouseButtons() {
  static int buttons = 0;
  return buttons;
}

std::string InitMouse() {
  if (ConfigGet("Mouse Support", "Setup") == "NO" || CommandWordPresent("NOMOUSE")) {
    MouseButtons() = 0;
    return "disabled";
  }
  int n = MouseReset();
  if (n > 0) {
    MouseButtons() = n;
    return " " + std::to_string(n) + " button";
  }
  MouseButtons() = 0;
  return "not found";
}
