// The DOS file system over a Linux tree: drive letters over host directories, 8.3
// aliases for host names, DOS attributes and error numbers. Only the DOS services and
// the other host stand-ins (the command interpreter) include this header.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dosfs {

// Reads the drive map (NX_DRIVES, default "C=/") and takes over the session's DOS
// state from the file named by NX_SESSION, when there is one. Called once per process
// before any DOS service; calling it again reloads.
void Init();
// Hands the DOS state (current drive, each drive's current directory) back to the
// session file, when there is one.
void SaveSession();

// Resolves a DOS path (relative or absolute, with or without drive) to the one host
// entry it names. For a path whose last component does not exist, the host path of
// the parent joined with that component as typed is returned with error 2, so that
// callers creating a file know where it goes. 3 when a parent is missing or the path
// is longer than DOS can name, 15 for an unmapped drive, 21 for a missing drive root.
int HostPathOf(std::string_view dosPath, std::string& hostPath);

// The DOS path ("C:\HOME\ANN\NOTES.TXT", aliases, upper case) of a host path, through
// the drive map; nullopt when no drive reaches it or DOS cannot name it.
std::optional<std::string> DosPathOf(std::string_view hostPath);

// The current drive letter ('C') and a drive's current directory ("\" or "\A\B").
char CurrentDriveLetter();
std::string CurrentDirectoryOf(char drive);
// The host path of the current directory of the current drive.
std::string CurrentHostDirectory();

}  // namespace dosfs
