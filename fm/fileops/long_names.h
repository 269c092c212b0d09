// The long-name services: under DOS 7 with Windows running, files carry long names
// beside their 8.3 names. The file manager works with short names throughout; these let
// it show long names, keep them when copying and moving, and turn a long name the user
// typed into the short one.
#pragma once

#include <string>
#include <string_view>

// True when the running system offers long names (DOS 7 and above, Windows running).
bool LongNamesAvailable();
// The full path in long form; empty where there are no long names or the path is not
// there. The form is the exact one that names the host entries whatever their bytes (a
// character code page 437 lacks is written "<" + the hexadecimal digits of its bytes +
// ">"), so a name taken from it can be given to a copy or a rename; LongPathOf of the
// DOS services gives the names as the screen shows them.
std::string LongNameOf(std::string_view path);
// The full path in 8.3 form (at most 67 characters); empty when there is none.
std::string ShortNameOf(std::string_view path);
// Makes a directory whose last component may be a long name; 0 or the error number.
int LongMakeDir(std::string_view path);
// Renames (also into another directory of the same drive) under long names; 0 or the
// error number. An existing target is never replaced.
int LongRename(std::string_view oldPath, std::string_view newPath);
