// How the command interpreter reads one command line, as the DOS interpreter does:
// "%" substitution first, then the pipe and redirection marks, then the words. Double
// quotes group a word (a name with blanks, ";", "|", ">" ...); inside them two quotes
// stand for one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// "%%" becomes "%", "%0"-"%9" the batch parameters (empty beyond the last), "%NAME%"
// the environment variable (empty when unset). A "%" with no closing "%" is dropped,
// as DOS drops it.
std::string ExpandPercents(std::string_view line, const std::vector<std::string>& params,
                           const EnvLookup& env);

// The line of batch file text that starts at `position`, as DOS reads it: a LF ends it
// (a CR before the LF is dropped), and a CTRL+Z ends the whole file. `position` moves
// behind the line (to the end after a CTRL+Z); false when no line is left.
bool NextBatchLine(std::string_view text, size_t& position, std::string& line);

struct Redirect {
  int fd = 1;           // 0 for "<", 1 for ">" and ">>"
  bool append = false;  // ">>"
  std::string target;   // DOS path as written (quotes removed)
};
struct Segment {
  std::string text;  // the command with its redirections taken out
  std::vector<Redirect> redirects;
};
// The line cut at every "|" outside quotes, each piece with its redirections; nullopt
// when a mark has no file after it or a piece is empty ("Syntax error").
std::optional<std::vector<Segment>> SplitPipeline(std::string_view line);

// The words of a command tail as a program gets them: separated by blanks and tabs,
// quotes grouping and removed.
std::vector<std::string> SplitArguments(std::string_view tail);
// The parameters of a batch file (%1 ...): DOS separates them by blanks, tabs, ",",
// ";" and "="; quotes group and stay part of the parameter.
std::vector<std::string> SplitBatchParameters(std::string_view tail);
// A word as one argument, quoted when it must be (blanks, separators, marks, quotes).
std::string QuoteArgument(std::string_view word);

// The command word (quotes removed) and the rest of the line after it. "CD.." and
// "ECHO." name the command CD and ECHO: a word that begins with an internal command's
// name followed by ".", "\", "/" or ":" is cut there, the rest going to the tail.
struct CommandParts {
  std::string word;
  std::string tail;
  std::string rawTail;  // the tail with the blanks before it (ECHO keeps all but one)
};
CommandParts SplitCommand(std::string_view line, const std::vector<std::string_view>& internalNames);

// The part of "FOR %V IN (set) DO command" behind the word FOR: the variable ("%V"),
// the words of the set (separated by blanks, tabs, ",", ";", "=") and the command;
// false when a part is missing.
struct ForLine {
  std::string variable;
  std::vector<std::string> set;
  std::string command;
};
bool ParseForLine(std::string_view tail, ForLine& out);

std::string UpperAscii(std::string_view text);
std::string TrimBlanks(std::string_view text);
std::string TrimLeft(std::string_view text);

}  // namespace shell
