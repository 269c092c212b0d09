// The host's own tools that stand in for what a PC did in its firmware or on its disks
// (mkfs.fat and mformat for FORMAT, mlabel for a disk image's label): found by name and
// run with an argument vector of their own, never through a shell.
#pragma once

#include <string>
#include <vector>

namespace machine {

// The tool along PATH, then in the system directories Debian keeps such tools in
// (/usr/sbin, /sbin); empty when it is not installed.
std::string FindHostTool(const std::string& name);
// Runs argv[0] (a path) and waits; its exit status, -1 when it could not run or was
// killed. With `quiet` its output goes nowhere.
int RunHostTool(const std::vector<std::string>& argv, bool quiet);
// Runs it as RunHostTool does, its standard output kept in `output` (errors go nowhere).
int RunHostToolOutput(const std::vector<std::string>& argv, std::string& output);

}  // namespace machine
