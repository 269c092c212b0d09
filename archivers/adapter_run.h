// Carrying out an archiver request with the archivers of the host: arj, lhasa and jlha
// (LZH), zip and unzip. The adapter finds the members itself (with the file manager's
// own archive walk), refuses hostile member names, lets the host's archiver extract into
// a private directory inside the target and moves only what was asked for out of it,
// and checks afterwards that the archive holds what it should: the host's archivers
// report success when a name matched nothing, the adapters do not.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "archivers/adapter_request.h"

namespace archivers {

// Exit statuses of the adapters.
inline constexpr int kDone = 0;
inline constexpr int kDidLess = 1;       // some of the work was refused, missing or failed
inline constexpr int kBadCommand = 2;    // the command line or a list file is not understood
inline constexpr int kNoArchiver = 3;    // the host's archiver is not installed

// Runs the request in the current directory; messages go to `out` (and the host
// archiver's own to the terminal). `input` is LHA's redirected standard input.
int RunRequest(const Request& request, std::FILE* out, std::FILE* input);

}  // namespace archivers
