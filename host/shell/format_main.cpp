// FORMAT: the diskette format command of the home directory (see format.h).
#include <cstdio>
#include <string>
#include <vector>

#include "host/dosfs/dosfs.h"
#include "host/shell/format.h"

int main(int argc, char** argv) {
  dosfs::Init();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  const auto request = shell::ParseFormatArguments(arguments, error);
  if (!request) {
    std::printf("%s\n", error.c_str());
    return 4;
  }
  return shell::RunFormat(*request);
}
