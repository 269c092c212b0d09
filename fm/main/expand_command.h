// Command templates: the "%" parameters that stand for the file under the cursor, the
// directories of the two panes and the program's own directory.
#pragma once

#include <string>
#include <string_view>

// Expands the parameters "%A", "%F", "%W", "%N", "%E", "%D", "%P", "%O", "%T" and "%Q"
// of a template for the file `name` ("NAME.EXT", as the pane holds it) and the other
// pane's directory. The result is a line for the command interpreter: a "%" inside an
// inserted value is doubled, so the interpreter prints it instead of substituting, and
// no inserted value is ever expanded again (a name holding "%N" stays as it is).
std::string ExpandCommand(std::string_view templateText, std::string_view name, std::string_view other);

// Replaces every occurrence of `parameter` (letter case ignored) by `value`, going on
// after the inserted value, so a value holding the parameter is not expanded again. A
// doubled "%%" is a plain "%" of the text and never starts a parameter.
void ReplaceAll(std::string& text, std::string_view parameter, std::string_view value);

// A value as a command line must carry it: every "%" doubled.
std::string DoublePercents(std::string_view value);
