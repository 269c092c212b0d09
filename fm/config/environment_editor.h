// The environment and PATH editor. A program cannot change the environment of the
// command interpreter that started it, so the editor writes "SET" lines into
// "NX4TMP.BAT" in the home directory and leaves through the relaunch loop, which runs
// them in the interpreter itself and starts the program again with the new values.
//
// Only the entries the user changed are written: every other one is in the
// interpreter's environment already, and writing it again could turn a "|", "<" or ">"
// it holds (LESSOPEN="| lesspipe %s") into a pipe or a redirection. A "%" is written as
// "%%", which the interpreter gives back as one "%"; a changed value with "|", "<", ">"
// or a control character cannot stand in a batch line and is refused with a message.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One entry of the list, 0-based here (entry i + 1 of the pick list).
struct EnvironmentEntry {
  enum class Kind { kFixed, kPathPiece, kVariable };
  Kind kind = Kind::kFixed;
  std::string text;      // edited and written whole: a directory, or NAME=value
  std::string original;  // the text it had when the list was made
};

// The list for the environment strings (NAME=value, in order): the configuration line
// when CONFIG is set, the PATH header and one entry per piece of the PATH (its name in
// any case; empty pieces kept, so that the pieces join back to the same text), the
// variables header and every other variable, then `programmerLines` under their header
// when there are any (the DEMO figures).
std::vector<EnvironmentEntry> EnvironmentList(const std::vector<std::string>& environment,
                                              const std::vector<std::string>& programmerLines = {});

// A directory or a variable as the list shows it: longer than 44 characters, its
// first 42 and " >" (the 50-character headers are shown whole).
std::string ShownEnvironmentEntry(std::string_view text);

// The field that edits `text`: 60 characters, and room for 60 more on a longer text,
// so that no value is cut.
int EnvironmentFieldLength(std::string_view text);

// The part of an entry that the user edits (a directory, or the value after "=") and
// the prompt of its input box; nullopt for an entry that cannot be edited.
struct EnvironmentEdit {
  std::string prompt;
  std::string value;
};
std::optional<EnvironmentEdit> EnvironmentEditOf(const EnvironmentEntry& entry);

// Why `text` cannot stand in a "SET" line of a batch file; empty when it can.
std::string BatchLineProblem(std::string_view text);

enum class EnvironmentAnswer { kUnchanged, kChanged, kRefused };
// Takes the input box's answer for the entry. The box drops trailing blanks, so an
// answer that differs from the old text only by them leaves the entry as it was. A
// refused answer (BatchLineProblem; `problem` says why) changes nothing.
EnvironmentAnswer ApplyEnvironmentAnswer(EnvironmentEntry& entry, std::string_view answer, std::string& problem);

// The text of "NX4TMP.BAT" (CR LF lines): "SET PATH=" and the pieces joined with ";"
// when a piece changed, then "SET NAME=value" for each changed variable, in list order,
// every "%" doubled. nullopt, with `problem` saying which entry, when a line to write
// cannot stand in a batch file.
std::optional<std::string> EnvironmentBatchText(const std::vector<EnvironmentEntry>& entries, std::string& problem);

// The editor: the list, editing, and on saving the relaunch (which does not return).
void EditEnvironment();
