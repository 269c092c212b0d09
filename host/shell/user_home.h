// The home directory of an installed system. The programs and the files the system
// ships live in one read-only place (PREFIX/lib/nx4: the programs, and the shipped home
// files in its home/); each user gets a home directory of their own
// ($XDG_DATA_HOME/nx4, else ~/.local/share/nx4) that holds links to the programs and
// the user's own copies of the shipped files.
#pragma once

#include <string>
#include <vector>

namespace shell {

// The user's home directory of an installed system (not made yet): "" when neither
// XDG_DATA_HOME nor HOME names a place.
std::string UserHomeDirectory();

// Brings `home` up to the installation in `installed`, making it first when missing:
// every program (*.EXE of `installed`) becomes a link there to the installed one, so
// that an upgrade reaches every user at once; a shipped file the user lacks is copied.
// A file the user has is never replaced (settings, menus, hot keys, tag and tree files
// are theirs); where the shipped one differs, it is put beside it as NAME.new. Only the
// help file follows the installation. Returns the problems met, one line each.
std::vector<std::string> PrepareUserHome(const std::string& installed, const std::string& home);

}  // namespace shell
