// Command templates: the "%" parameters that stand for the file under the cursor, the
// directories of the two panes and the program's own directory.
#pragma once

#include <string>
#include <string_view>

// Expands the parameters "%A", "%F", "%W", "%N", "%E", "%D", "%P", "%O", "%T" and "%Q"
// of a template for the file `name` ("NAME.EXT", as the pane holds it) and the other
// pane's directory. The result is a line for the command interpreter in which every
// inserted value is literal text (`CommandLiteral`): one word however it is spelt,
// never split into commands, never expanded again (a name holding "%N" stays as it
// is), never a line of its own.
std::string ExpandCommand(std::string_view templateText, std::string_view name, std::string_view other);

// The values a template's parameters stand for.
struct TemplateValues {
  std::string fullPath, file, longName, base, ext, drive, path, other, temp, home;
};
// ExpandCommand with the values given.
std::string ExpandWithValues(std::string_view templateText, const TemplateValues& values);

// A value as the command interpreter must read it to get it back as it is, at a place
// inside double quotes of the line or outside them: every "%" doubled, a quote doubled,
// and outside quotes a value holding a blank or a mark of the command line (";" "," "="
// "|" "<" ">" quotes) or beginning with "@" or ":" put in quotes.
std::string CommandLiteral(std::string_view value, bool insideQuotes);

// False for a value that no line of a batch file can hold: a line break or CTRL+Z
// (which ends a batch file).
bool CanWriteIntoBatch(std::string_view value);

// Replaces every `parameter` (letter case ignored) by `value` as literal text, going on
// behind it; a doubled "%%" is a plain "%" of the text and never starts a parameter.
void ReplaceLiteral(std::string& text, std::string_view parameter, std::string_view value);

// Replaces every occurrence of `parameter` (letter case ignored) by `value`, going on
// after the inserted value, so a value holding the parameter is not expanded again. A
// doubled "%%" is a plain "%" of the text and never starts a parameter.
void ReplaceAll(std::string& text, std::string_view parameter, std::string_view value);

// A value as a command line must carry it: every "%" doubled.
std::string DoublePercents(std::string_view value);
