// Batch files as DOS runs them: one line at a time, the file reopened for every line so
// that a program may rewrite the running file and the interpreter goes on at the byte
// where it stopped (the relaunch loop of the file manager rests on this).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host/dosfs/dosfs.h"
#include "host/shell/commands.h"
#include "host/shell/interpreter.h"
#include "host/shell/line.h"
#include "host/shell/programs.h"

namespace shell {
namespace {

enum class LineRead { Line, End, Missing };

// Reads the line that starts at byte `position` (NextBatchLine); `position` moves
// behind it, and beyond the end of the file after a CTRL+Z.
LineRead ReadBatchLine(const std::string& hostPath, int64_t& position, std::string& line) {
  line.clear();
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return LineRead::Missing;
  std::string bytes;
  char buffer[512];
  for (ssize_t n; bytes.find_first_of("\n\x1a") == std::string::npos &&
                  (n = pread(fd, buffer, sizeof buffer, position + static_cast<int64_t>(bytes.size()))) > 0;) {
    bytes.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  size_t used = 0;
  const bool found = NextBatchLine(bytes, used, line);
  const size_t mark = bytes.find_first_of("\n\x1a");
  position = mark != std::string::npos && bytes[mark] == '\x1a' ? INT64_MAX / 2 : position + static_cast<int64_t>(used);
  return found ? LineRead::Line : LineRead::End;
}

// --- The relaunch loop of the file manager --------------------------------------------
// On DOS a file manager that dies before it puts NX.BAT back into its idle form leaves
// the interpreter to run the pending commands again, and again: nx does not. Before the
// third line (the one that starts the file manager) runs, the file is cut behind that
// line, so the commands behind it have run once at most; a file manager that does not
// come back is started once more, and after a second failure in a row nx stops.

// The byte where line 3 of a batch file starts.
int64_t ProgramLineStart(const std::string& hostPath) {
  int64_t position = 0;
  std::string line;
  for (int i = 0; i < 2; ++i) {
    if (ReadBatchLine(hostPath, position, line) != LineRead::Line) return -1;
  }
  return position;
}

// Line 3 as the idle form holds it: the file manager starts afresh (RUN, not SET).
std::string IdleProgramLine(std::string line) {
  const size_t at = UpperAscii(line).rfind("NX4MAIN SET");
  if (at != std::string::npos) line.replace(at + 8, 3, "RUN");
  return line;
}

std::string ReadHostFile(const std::string& hostPath) {
  std::string text;
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(fd);
  return text;
}

// Puts the relaunch file into the form that ends behind line 3 (`programLine`).
void CutBehindProgramLine(const std::string& hostPath, int64_t lineStart, const std::string& programLine) {
  const std::string text = ReadHostFile(hostPath);
  const std::string cut = text.substr(0, static_cast<size_t>(lineStart)) + programLine + "\r\n";
  if (text == cut) return;
  int fd = open(hostPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return;
  [[maybe_unused]] ssize_t n = write(fd, cut.data(), cut.size());
  close(fd);
}

bool IsRelaunchProgramLine(const Session& session, const BatchFrame& frame, int64_t lineStart) {
  return !session.relaunch.hostPath.empty() && frame.hostPath == session.relaunch.hostPath &&
         lineStart == ProgramLineStart(frame.hostPath);
}

// Before line 3 runs. At the first start of a session a command left pending by a
// session that was killed is dropped, and the file manager starts afresh.
void BeforeRelaunchProgram(Session& session, const BatchFrame& frame, int64_t lineStart, std::string& line) {
  const std::string idle = IdleProgramLine(line);
  if (!session.relaunch.started) {
    session.relaunch.started = true;
    const std::string text = ReadHostFile(frame.hostPath);
    if (line != idle || static_cast<int64_t>(text.size()) > frame.position) {
      SayError("nx: the last session ended abnormally; the command it left in NX.BAT was not run");
    }
    line = idle;
  }
  CutBehindProgramLine(frame.hostPath, lineStart, idle);
}

std::string HowItEnded(int code) {
  if (code > 128 && code < 128 + NSIG) return "ended by signal " + std::to_string(code - 128) + ", " + strsignal(code - 128);
  return "exit code " + std::to_string(code);
}

// After line 3 ran: false when nx stops.
bool AfterRelaunchProgram(Session& session, BatchFrame& frame, int64_t lineStart, const std::string& line) {
  RelaunchWatch& watch = session.relaunch;
  if (session.lastExitCode == 0) {
    watch.failures = 0;
    return true;
  }
  // Whatever it left in the file is not run.
  CutBehindProgramLine(frame.hostPath, lineStart, IdleProgramLine(line));
  const std::string how = HowItEnded(session.lastExitCode);
  if (++watch.failures >= 2) {
    SayError("nx: the file manager did not come back twice in a row (" + how + "); stopping. NX.BAT starts it with: " +
             IdleProgramLine(line));
    watch.gaveUp = true;
    frame.ended = true;
    return false;
  }
  SayError("nx: the file manager did not come back (" + how + "); starting it again");
  frame.position = lineStart;
  return true;
}

// A label as DOS compares it: the first word (up to a blank or separator), its first 8
// characters, upper case; the rest of the line does not count.
std::string LabelKey(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == ':')) ++i;
  const size_t end = text.find_first_of(" \t,;=+", i);
  std::string label(text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
  if (label.size() > 8) label.resize(8);
  return UpperAscii(label);
}

// The label a line defines (":LOOP" -> "LOOP"); "" for other lines.
std::string LabelOf(std::string_view line) {
  std::string text = TrimBlanks(line);
  if (text.empty() || text[0] != ':') return "";
  return LabelKey(text);
}

void Goto(BatchFrame& frame, std::string_view tail) {
  const std::string label = LabelKey(tail);
  int64_t position = 0;
  std::string line;
  while (!label.empty() && ReadBatchLine(frame.hostPath, position, line) == LineRead::Line) {
    if (LabelOf(line) == label) {
      frame.position = position;
      return;
    }
  }
  SayError("Label not found");
  frame.ended = true;
}

void RunBatchProgram(Session& session, const Program& program, const std::string& word,
                     std::string_view tail, BatchFrame* frame, bool called) {
  std::vector<std::string> params{word};
  for (std::string& p : SplitBatchParameters(tail)) params.push_back(std::move(p));
  if (frame && !called) {
    // Without CALL control passes to the other batch file for good.
    frame->chained = true;
    frame->chainHost = program.hostPath;
    frame->chainDos = program.dosPath;
    frame->chainParams = std::move(params);
    return;
  }
  RunBatchFile(session, program.hostPath, program.dosPath, std::move(params));
}

void RunExpanded(Session& session, std::string_view text, BatchFrame* frame, bool called);

// The first word of `rest` as written (quotes kept, a quoted blank inside it); `rest`
// keeps what follows, leading blanks removed.
std::string TakeWord(std::string& rest) {
  size_t i = 0;
  bool quoted = false;
  while (i < rest.size() && (quoted || (rest[i] != ' ' && rest[i] != '\t'))) {
    if (rest[i] == '"') quoted = !quoted;
    ++i;
  }
  std::string word = rest.substr(0, i);
  rest = TrimLeft(rest.substr(i));
  return word;
}

// IF EXIST: a file (a name as DOS names it, a pattern, or a long name), never a
// directory; "DIR\NUL" names the NUL device in a directory, so it is true for any
// directory that exists.
bool FileExists(const std::string& name) {
  // The host object a name stands for: a DOS path, or a long name.
  auto hostOf = [](const std::string& dos, std::string& host) {
    if (dosfs::HostPathOf(dos, host) == 0) return true;
    const auto shortPath = dosfs::ShortPathOf(dos);
    return shortPath && dosfs::HostPathOf(*shortPath, host) == 0;
  };
  std::error_code error;
  std::string host;
  const std::string upper = UpperAscii(name);
  if (upper == "NUL" || upper.ends_with("\\NUL") || upper.ends_with(":NUL")) {
    const std::string dir = name.substr(0, name.size() - 3);
    return dir.empty() || dir.back() == ':' ||
           (hostOf(dir, host) && std::filesystem::is_directory(host, error));
  }
  dosfs::FindBytes record{};
  if (dosfs::FindFirst(record, name, 0) == 0) return true;
  return hostOf(name, host) && std::filesystem::exists(host, error) && !std::filesystem::is_directory(host, error);
}

// "IF [NOT] ERRORLEVEL n", "IF [NOT] EXIST file", "IF [NOT] one==two", then a command.
void RunIf(Session& session, std::string_view tail, BatchFrame* frame) {
  std::string rest = TrimLeft(tail);
  bool negate = false;
  std::string head = UpperAscii(rest.substr(0, rest.find_first_of(" \t")));
  if (head == "NOT") {
    negate = true;
    TakeWord(rest);
    head = UpperAscii(rest.substr(0, rest.find_first_of(" \t")));
  }
  bool result = false;
  if (head == "ERRORLEVEL") {
    TakeWord(rest);
    const std::string number = TakeWord(rest);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
      SayError("Syntax error");
      return;
    }
    result = session.lastExitCode >= std::atoi(number.c_str());
  } else if (head == "EXIST") {
    TakeWord(rest);
    std::vector<std::string> words = SplitArguments(TakeWord(rest));
    if (words.empty()) {
      SayError("Syntax error");
      return;
    }
    result = FileExists(words[0]);
  } else {
    // The left side ends at "==" outside quotes; blanks around "==" do not count.
    size_t eq = std::string::npos;
    bool quoted = false;
    for (size_t i = 0; i + 1 < rest.size(); ++i) {
      if (rest[i] == '"') quoted = !quoted;
      if (!quoted && rest[i] == '=' && rest[i + 1] == '=') {
        eq = i;
        break;
      }
    }
    if (eq == std::string::npos) {
      SayError("Syntax error");
      return;
    }
    std::string left = TrimBlanks(rest.substr(0, eq));
    rest = TrimLeft(rest.substr(eq + 2));
    std::string right = TakeWord(rest);
    // "IF %1==X" without a first parameter reads "IF ==X": DOS refuses it.
    if (left.empty() || right.empty()) {
      SayError("Syntax error");
      return;
    }
    result = left == right;
  }
  if (TrimBlanks(rest).empty()) {
    SayError("Syntax error");
    return;
  }
  if (result != negate) RunExpanded(session, rest, frame, false);
}

void RunSegment(Session& session, const Segment& segment, BatchFrame* frame, bool called) {
  CommandParts parts = SplitCommand(segment.text, InternalNames());
  std::string upper = UpperAscii(parts.word);
  if (IsInternal(upper)) {
    // Internal commands leave ERRORLEVEL as it was; only programs set it.
    int savedIn = dup(0), savedOut = dup(1);
    bool opened = true;
    for (const Redirect& r : segment.redirects) opened = opened && OpenRedirect(r);
    if (!opened) {
      session.commandResult = 1;
    } else if (upper == "FOR") {
      RunFor(session, parts.tail, frame);
    } else {
      session.commandResult = RunInternal(session, upper, upper == "ECHO" ? parts.rawTail : parts.tail);
    }
    dup2(savedIn, 0);
    dup2(savedOut, 1);
    close(savedIn);
    close(savedOut);
    return;
  }
  std::optional<Program> program = FindProgram(session, parts.word);
  if (!program) {
    // DOS leaves ERRORLEVEL alone here; a batch file asking it after a program that
    // could not start would take the failure for success, so it is 1.
    SayError("Bad command or file name");
    session.lastExitCode = session.commandResult = 1;
    return;
  }
  if (program->kind == ProgramKind::Batch) {
    RunBatchProgram(session, *program, parts.word, parts.tail, frame, called);
    return;
  }
  session.lastExitCode = session.commandResult = StartProgram(session, *program, parts.tail, segment.redirects);
}

void RunExpanded(Session& session, std::string_view text, BatchFrame* frame, bool called) {
  std::string line = TrimLeft(text);
  if (line.empty()) return;
  CommandParts parts = SplitCommand(line, InternalNames());
  std::string upper = UpperAscii(parts.word);
  if (upper == "REM") return;
  if (TrimBlanks(line).size() == 2 && line[1] == ':' && std::isalpha(static_cast<unsigned char>(line[0]))) {
    if (dosfs::SetCurrentDrive(line[0]) != 0) SayError("Invalid drive specification");
    return;
  }
  if (upper == "IF") return RunIf(session, parts.tail, frame);
  if (upper == "CALL") return RunExpanded(session, parts.tail, frame, true);
  if (upper == "GOTO" || upper == "SHIFT") {
    if (!frame) return;
    if (upper == "GOTO") return Goto(*frame, parts.tail);
    if (frame->params.size() > 0) frame->params.erase(frame->params.begin());
    return;
  }
  auto segments = SplitPipeline(line);
  if (!segments) {
    SayError("Syntax error");
    return;
  }
  if (segments->size() == 1) return RunSegment(session, segments->front(), frame, called);
  session.lastExitCode = session.commandResult = RunPipeline(session, *segments, frame);
}

// "%V" when a typed line is "FOR %V ...", else "".
std::string TypedForVariable(std::string_view text) {
  if (text.size() < 7 || UpperAscii(text.substr(0, 3)) != "FOR" || (text[3] != ' ' && text[3] != '\t')) return "";
  const std::string rest = TrimLeft(text.substr(3));
  if (rest.size() < 3 || rest[0] != '%' || rest[1] == '%' || (rest[2] != ' ' && rest[2] != '\t')) return "";
  return rest.substr(0, 2);
}

}  // namespace

void RunLine(Session& session, std::string_view line, BatchFrame* frame) {
  std::string text = TrimLeft(line);
  if (text.empty() || text[0] == ':') return;
  bool quiet = false;
  while (!text.empty() && text[0] == '@') {
    quiet = true;
    text = TrimLeft(text.substr(1));
  }
  static const std::vector<std::string> none;
  const std::vector<std::string>& params = frame ? frame->params : none;
  const EnvLookup env = [&session](std::string_view name) -> std::optional<std::string> {
    std::string value = GetEnv(session, name);
    if (value.empty()) return std::nullopt;
    return value;
  };
  std::string expanded;
  const std::string variable = frame ? "" : TypedForVariable(text);
  if (variable.empty()) {
    expanded = ExpandPercents(text, params, env);
  } else {
    // A typed FOR names its variable with one "%": the marks "%V" stay for the FOR.
    for (size_t from = 0;;) {
      const size_t at = text.find(variable, from);
      expanded += ExpandPercents(std::string_view(text).substr(from, at == std::string::npos ? std::string::npos : at - from),
                                 params, env);
      if (at == std::string::npos) break;
      expanded += variable;
      from = at + variable.size();
    }
  }
  session.echoingLine = frame && session.echo && !quiet;
  if (session.echoingLine) Say("\r\n" + PromptText(session) + expanded + "\r\n");
  RunExpanded(session, expanded, frame, false);
}

void RunExpandedLine(Session& session, std::string_view line, BatchFrame* frame) {
  RunExpanded(session, line, frame, false);
}

void RunBatchFile(Session& session, const std::string& hostPath, const std::string& dosPath,
                  std::vector<std::string> params) {
  // The caller's ECHO state comes back when this file (and those it passed control to)
  // ends, as after a CALL under DOS.
  const bool callerEcho = session.echo;
  BatchFrame frame;
  frame.hostPath = hostPath;
  frame.dosPath = dosPath;
  frame.params = std::move(params);
  std::string line;
  while (!session.exitRequested && !frame.ended) {
    const int64_t lineStart = frame.position;
    LineRead read = ReadBatchLine(frame.hostPath, frame.position, line);
    if (read == LineRead::Missing) SayError("Batch file missing");
    if (read != LineRead::Line) break;
    const bool relaunch = IsRelaunchProgramLine(session, frame, lineStart);
    if (relaunch) BeforeRelaunchProgram(session, frame, lineStart, line);
    RunLine(session, line, &frame);
    if (relaunch && !AfterRelaunchProgram(session, frame, lineStart, line)) break;
    if (frame.chained) {
      BatchFrame next;
      next.hostPath = frame.chainHost;
      next.dosPath = frame.chainDos;
      next.params = std::move(frame.chainParams);
      frame = std::move(next);
    }
  }
  session.echo = callerEcho;
}

}  // namespace shell
