// NX4HELP: the help viewer, started by the file manager with the topic to show.
#include <string>

#include "common/command_line.h"
#include "common/device_services.h"
#include "common/dos_services.h"
#include "help/help_viewer.h"

int main(int argc, char** argv) {
  std::string words;
  for (int i = 1; i < argc; ++i) words += (i > 1 ? " " : "") + std::string(argv[i]);
  SetCommandLine(words);
  StartServices();
  if (!StartDevices()) return 1;
  RunHelpViewer(words);
  StopDevices();
  EndServices();
  return 0;
}
