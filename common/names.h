// Name and path helpers shared by every part of the system. Texts are code page 437.
#pragma once

#include <string>
#include <string_view>

// The directory of the running program ("C:\NX4"); every file of the system is
// HomeDir() + "\" + name. Never stored by callers: each call gives the path as it is
// now (a change of the aliases on its way shows at once). Empty when the program's
// path cannot be told (files then live in the current drive's root).
std::string HomeDir();

// Takes the part of `text` before the first character found in `separators` and
// removes it and that separator from `text`; with no separator, returns all of `text`
// and leaves it empty.
std::string SplitToken(std::string& text, std::string_view separators);

std::string PadName83(std::string_view name);     // "NAME    .EXT " (12 characters)
std::string Unpad83(std::string_view padded);     // "NAME.EXT"
std::string ExtOf(std::string_view name);         // after the first "."; "   " if none
std::string BaseName(std::string_view name);      // before the first "."
std::string DirPart(std::string_view path);       // C:\A\B -> C:\A; C:\A -> C:
std::string LastComponent(std::string_view path); // C:\A\B\ -> B
// Upper case as DOS makes it: the letters a-z only.
std::string UpperCase(std::string_view text);
