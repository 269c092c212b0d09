// INSTALL: the configuration program, run by ALT+C of the file manager.
#include <string>

#include "common/command_line.h"
#include "common/dos_services.h"
#include "fm/config/install_program.h"

int main(int argc, char** argv) {
  std::string words;
  for (int i = 1; i < argc; ++i) words += (i > 1 ? " " : "") + std::string(argv[i]);
  SetCommandLine(words);
  StartServices();
  const int code = RunInstall();
  EndServices();
  return code;
}
