// Runs a command line of the host's shell in a test (the tools that check what the
// programs did: cp, cmp, diff, find, getfattr) and gives its output.
#pragma once

#include <array>
#include <cstdio>
#include <string>

namespace nxtest {

// The standard output; a command that fails adds "\n[exit N]" (N as pclose gives it).
inline std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "popen failed";
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  int status = pclose(pipe);
  if (status != 0) out += "\n[exit " + std::to_string(status) + "]";
  return out;
}

// Its standard output and error, then "exit N" on a line of its own.
inline std::string Output(const std::string& command) { return Shell("(" + command + ") 2>&1; echo exit $?"); }

}  // namespace nxtest
