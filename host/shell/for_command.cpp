// FOR %V IN (set) DO command: the command runs once for each element of the set, the
// variable replaced by it. A word with "*" or "?" stands for the files it matches, in
// directory order and by their 8.3 names; other words stand for themselves. The
// variable is one character after "%" and its case counts. A FOR does not run inside
// another.
#include <string>

#include "host/shell/commands.h"
#include "host/shell/interpreter.h"
#include "host/shell/line.h"

namespace shell {
namespace {

// An element as it goes into the command: a name holding a mark the line reader acts
// on is quoted, so it stays one argument (8.3 names never hold one; the check keeps
// any other name from being split or read as a pipe or redirection).
std::string AsArgument(const std::string& element, bool matchedName) {
  if (!matchedName || element.find_first_of(" \t\"|<>,;=") == std::string::npos) return element;
  return QuoteArgument(element);
}

std::string Substitute(const std::string& command, const std::string& variable, const std::string& value) {
  std::string out;
  for (size_t from = 0;;) {
    const size_t at = command.find(variable, from);
    if (at == std::string::npos) return out + command.substr(from);
    out += command.substr(from, at - from) + value;
    from = at + variable.size();
  }
}

}  // namespace

void RunFor(Session& session, std::string_view tail, BatchFrame* frame) {
  if (session.inFor) {
    SayError("FOR cannot be nested");
    session.commandResult = 1;
    return;
  }
  ForLine line;
  if (!ParseForLine(tail, line)) {
    SayError("Syntax error");
    session.commandResult = 1;
    return;
  }
  const bool echoing = session.echoingLine;
  session.inFor = true;
  auto run = [&](const std::string& element, bool matchedName) {
    const std::string command = Substitute(line.command, line.variable, AsArgument(element, matchedName));
    if (echoing) Say("\r\n" + PromptText(session) + command + "\r\n");
    RunExpandedLine(session, command, frame);
  };
  auto stopped = [&] { return session.exitRequested || (frame && (frame->ended || frame->chained)); };
  for (const std::string& element : line.set) {
    if (element.find_first_of("*?") == std::string::npos) {
      run(element, false);
    } else {
      for (const std::string& name : FilesMatching(element)) {
        if (stopped()) break;
        run(name, true);
      }
    }
    if (stopped()) break;
  }
  session.inFor = false;
}

}  // namespace shell
