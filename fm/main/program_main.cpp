// NX4MAIN: the file manager.
#include <string>

#include "common/command_line.h"
#include "common/dos_services.h"
#include "fm/main/start_up.h"

int main(int argc, char** argv) {
  std::string words;
  for (int i = 1; i < argc; ++i) words += (i > 1 ? " " : "") + std::string(argv[i]);
  SetCommandLine(words);
  StartServices();
  int code = RunProgram();
  EndServices();
  return code;
}
