// Command templates: the "%" parameters that stand for the file under the cursor, the
// directories of the two panes and the program's own directory, and the ones that ask
// the user at the moment of running (a drive, a choice, a text) or run a command at once.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The values a template's parameters stand for.
struct TemplateValues {
  std::string fullPath, file, longName, base, ext, drive, path, other, temp, home;
};

// What the parameters that ask go through: the program's dialogs, or a test's script.
struct TemplateDialogs {
  // "%L": a drive of the kinds ("F", "H", "C"; empty for all) as "A:"; nullopt: cancelled.
  std::function<std::optional<std::string>(std::string_view kinds)> chooseDrive;
  // "%M": the 0-based option chosen from the shown texts under the title; nullopt: ESC.
  std::function<std::optional<int>(std::string_view title, const std::vector<std::string>& shown, int preselected)>
      chooseOption;
  // "%U": the text typed; nullopt: ESC.
  std::function<std::optional<std::string>(std::string_view prompt, std::string_view defaultText, int maxLength)>
      askText;
  // "%S": runs the command line at once, while the program stays.
  std::function<void(std::string_view commandLine)> runNow;
  // A template that cannot be read ("%M" without "[").
  std::function<void(std::string_view message)> syntaxError;
  // "%I": the template with the user menu's items it names put in (ExpandMenuItems);
  // nullopt when one cannot be used, which runs nothing. Empty: "%I" stays as it is.
  std::function<std::optional<std::string>(std::string_view templateText)> menuItems;
};
// The dialogs of the program: the drive list, a pick list, an input box, a child process
// (none under NOSHELL), the error box.
const TemplateDialogs& ProgramDialogs();

// The commands of a template (";" between them, outside double quotes) expanded for the
// files `names` ("NAME.EXT" as the pane holds them, or a global list's full path; none,
// one, or the tagged files of CTRL+E, each then its own word) and the other pane's
// directory. The template is cut into its commands before anything is inserted, so a ";"
// in an inserted value never starts a command. Every value a parameter inserts is
// literal text: a name as `CommandLiteral` gives it, a typed answer with its "%" doubled;
// neither is expanded again. Empty when an answer was cancelled.
std::vector<std::string> ExpandCommands(std::string_view templateText, const std::vector<std::string>& names,
                                        std::string_view other, const TemplateDialogs& dialogs = ProgramDialogs());
// ExpandCommands with the values of the files given (at least one; its drive, path and
// directories stand for all).
std::vector<std::string> ExpandTemplate(std::string_view templateText, const std::vector<TemplateValues>& files,
                                        const TemplateDialogs& dialogs);
// ExpandCommands for one file (or none, for an empty name), the commands joined by ";"
// again: one text, for a command that runs as one line.
std::string ExpandCommand(std::string_view templateText, std::string_view name, std::string_view other);

// The values of the file `name` in the DOS current directory, the other pane showing
// `other`.
TemplateValues ValuesOfFile(std::string_view name, std::string_view other);
// Only the parameters of the file and the directories ("%A", "%F", "%W", "%N", "%E",
// "%D", "%P", "%O", "%T", "%Q"), with the values given, in one command.
std::string ExpandWithValues(std::string_view templateText, const TemplateValues& values);

// The commands of a ";" list; a ";" between double quotes (a long file name) is part of
// its command, and "A;" is one command.
std::vector<std::string> SplitCommands(std::string_view commands);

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
