// The interpreter's internal commands (those DOS keeps inside its command interpreter,
// and COPY and XCOPY, which the file manager runs as children).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/shell/interpreter.h"

namespace shell {

const std::vector<std::string_view>& InternalNames();
bool IsInternal(std::string_view upperWord);
// Runs an internal command other than the batch ones (GOTO, CALL, IF, SHIFT); returns
// the exit code.
int RunInternal(Session& session, const std::string& upperWord, std::string_view tail);

// NET USE: connects a share named in NX_SHARES to a drive letter for the session, or
// disconnects one.
int NetCommand(std::string_view tail);

// The files (not directories) a DOS pattern matches, in directory order, each with the
// directory part of the pattern as written before its 8.3 name.
std::vector<std::string> FilesMatching(std::string_view pattern);

// Waits for one key press on the terminal (any byte of standard input); false at the
// end of the input.
bool WaitForKey();

// The DOS messages the interpreter shows, to standard error like DOS.
void SayError(std::string_view message);

}  // namespace shell
