// The directory of one `nx` session: the session's own files (the relaunch batch file,
// window settings, tag, pane and screen files, temporaries; see host/dosfs) and its DOS
// state. Several sessions may run on one home directory at once; each has its own.
//
// A session directory is "nx-session-XXXXXX" under XDG_RUNTIME_DIR (else TMPDIR, else
// /tmp), open to its user only, holding a file "lock" that its nx keeps locked (flock)
// for as long as it runs. The kernel lets go of the lock when the process ends however
// it ends, so a directory whose lock can be taken belongs to a session that is gone
// (a reused process number cannot make it look alive).
#pragma once

#include <string>

namespace shell {

// Makes the session's directory and hands it down in NX_SESSION_DIR, and the DOS state
// file in it in NX_SESSION, where they are not set already: an nx that runs a command
// for a session belongs to it, and a test may name the directory of the session's
// files. An nx that starts the file manager (`startsFileManager`) inside a running
// session starts a session of its own; so does one whose named directory is gone.
// The directories of sessions that are gone are removed meanwhile, on a thread of
// their own (AwaitEndedSessionsRemoved). Returns the directory made, empty when none was.
std::string StartSessionDirectory(bool startsFileManager);
// Waits until the directories of sessions that are gone are removed: before nx starts a
// program (a program is never started while another thread runs).
void AwaitEndedSessionsRemoved();
// Removes the directory that StartSessionDirectory made, with everything in it.
void EndSessionDirectory(const std::string& directory);

}  // namespace shell
