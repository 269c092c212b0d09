/*
 * Brackets an interpreter run with SuspendDevices and ResumeDevices, while the internal-command
 * path goes straight to the shell without either.
 */
#include "common/child_command.h"

#include "common/device_services.h"
#include "host/shell/child.h"

int RunChildCommand(std::string_view commandLine) {
  SuspendDevices();
  int code = shell::RunThroughInterpreter(commandLine);
  ResumeDevices();
  return code;
}

int RunInternalCommand(std::string_view commandLine) { return shell::RunInternalHere(commandLine); }
