/*
 * Turns the words after the program name into a Request without touching the file system or
 * printing. ParseRequest picks the grammar by archiver: ARJ and LHA share one parser, PKZIP and
 * PKUNZIP another, and ZIP2EXE is read in place. Each of them fills the same fields, and a word
 * that makes no sense travels back as text in the error field. Checks that need the finished
 * request, such as whether an archive was named, run after the grammar. ReadNameList stands apart:
 * it splits text that the caller has already read.
 */
#include "archivers/adapter_request.h"

#include <cctype>

namespace archivers {
namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// A lone "-" counts as an ordinary word. The size test also assures callers that at least one
// letter follows the dash, so s[0] is there to look at.
bool IsSwitch(std::string_view word) { return word.size() > 1 && word[0] == '-'; }

// ARJ and LHA: a command letter, the archive, then names, with switches anywhere.
void ParseLetterCommand(Request& r, const std::vector<std::string>& arguments) {
  std::string command;
  // Only records that the switch was seen. The command letter may come later on the line, so what
  // the switch means is settled after the loop.
  bool pathsSwitch = false;
  for (const std::string& word : arguments) {
    if (word.empty()) continue;  // an empty pair of quotes
    if (IsSwitch(word)) {
      const std::string s = Upper(word.substr(1));
      if (r.archiver == Archiver::Arj) {
        if (s == "Y") continue;
        if (s == "R") {
          r.recurse = true;
        } else if (s == "JE") {
          r.selfExtracting = true;
        } else if (s == "E") {
          pathsSwitch = true;
        } else if (s[0] == 'V') {
          // Taken from the word as typed, not from the upper-case copy: "-v1440" is kept as
          // "v1440", and AddFiles puts the dash back.
          r.volumes = word.substr(1);
        } else {
          r.error = "unknown switch " + word;
        }
      } else if (s == "R") {
        r.recurse = true;
      } else if (s == "P") {
        pathsSwitch = true;
      } else {
        r.error = "unknown switch " + word;
      }
      if (!r.error.empty()) return;
      continue;
    }
    if (command.empty()) {
      command = Upper(word);
    } else if (r.archive.empty()) {
      r.archive = word;
    } else if (r.archiver == Archiver::Arj && word[0] == '!') {
      r.listFiles.push_back(word.substr(1));
    } else {
      r.names.push_back(word);
    }
  }
  const std::string letters = r.archiver == Archiver::Arj ? "XEDUAL" : "XEDUALS";
  // Whole words are refused too: "XE" is an unknown command, although both of its letters are
  // known.
  if (command.size() != 1 || letters.find(command[0]) == std::string::npos) {
    r.error = command.empty() ? "no command given" : "unknown command " + command;
    return;
  }
  switch (command[0]) {
    case 'X': r.action = Action::Extract; break;
    case 'E': r.action = Action::Extract; r.keepPaths = false; break;
    case 'D': r.action = Action::Delete; break;
    case 'U': r.action = Action::Update; break;
    case 'A': r.action = Action::Add; break;
    case 'S': r.action = Action::SelfExtract; break;
    // Only L gets here, since the letters were checked above.
    default: r.action = Action::List; break;
  }
  // ARJ -E adds files without their directories; LHA -P adds them with theirs.
  if (r.action == Action::Add || r.action == Action::Update) {
    r.keepPaths = r.archiver == Archiver::Arj ? !pathsSwitch : pathsSwitch;
  }
}

// PKZIP and PKUNZIP: switches of combined letters, then the archive, then names.
void ParsePkCommand(Request& r, const std::vector<std::string>& arguments) {
  const bool zip = r.archiver == Archiver::Pkzip;
  r.action = zip ? Action::Add : Action::Extract;
  r.keepPaths = false;
  for (const std::string& word : arguments) {
    if (word.empty()) continue;  // an empty pair of quotes
    if (IsSwitch(word)) {
      // Letters act one after another, so "-rP" sets both recurse and keepPaths. Of several action
      // letters the last one wins: "-AD" deletes.
      for (char c : Upper(word.substr(1))) {
        if (zip && c == 'D') {
          r.action = Action::Delete;
        } else if (zip && c == 'A') {
          r.action = Action::Add;
        } else if (zip && c == 'U') {
          r.action = Action::Update;
        } else if (c == 'V') {
          r.action = Action::List;
        } else if (zip && c == 'R') {
          r.recurse = true;
        } else if ((zip && c == 'P') || (!zip && c == 'D')) {
          // For PKZIP the letter D was already taken as delete further up, so here it can only be
          // PKUNZIP's.
          r.keepPaths = true;
        } else if (zip && c == '&') {
          r.volumes = "&";
        } else if (!zip && (c == 'O' || c == 'N')) {
          // Existing files are always replaced.
        } else {
          r.error = "unknown switch " + word;
          return;
        }
      }
      continue;
    }
    if (r.archive.empty()) {
      r.archive = word;
    } else if (word[0] == '@') {
      // A target is known by its shape alone: "C:\OUT\" and "C:" are targets, while "C:\OUT" is
      // read as a member name.
      r.listFiles.push_back(word.substr(1));
    } else if (!zip && (word.back() == '\\' || (word.size() == 2 && word[1] == ':'))) {
      r.target = word;
    } else {
      r.names.push_back(word);
    }
  }
}

}  // namespace

bool ArchiverOfName(std::string_view programName, Archiver& archiver) {
  // Without a separator find_last_of gives npos, and adding 1 wraps to 0, so the whole name is
  // kept.
  std::string name = Upper(programName.substr(programName.find_last_of("/\\") + 1));
  if (name.size() > 4 && (name.ends_with(".EXE") || name.ends_with(".COM"))) name.resize(name.size() - 4);
  for (Archiver a : {Archiver::Arj, Archiver::Lha, Archiver::Pkzip, Archiver::Pkunzip, Archiver::Zip2exe}) {
    if (name == CommandName(a)) {
      archiver = a;
      return true;
    }
  }
  return false;
}

std::string_view CommandName(Archiver archiver) {
  switch (archiver) {
    case Archiver::Arj: return "ARJ";
    case Archiver::Lha: return "LHA";
    case Archiver::Pkzip: return "PKZIP";
    case Archiver::Pkunzip: return "PKUNZIP";
    case Archiver::Zip2exe: return "ZIP2EXE";
  }
  return "";
}

std::string DefaultEnding(const Request& request) {
  switch (request.archiver) {
    case Archiver::Arj: return request.selfExtracting ? ".EXE" : ".ARJ";
    case Archiver::Lha: return ".LZH";
    default: return ".ZIP";
  }
}

Request ParseRequest(Archiver archiver, const std::vector<std::string>& arguments, bool inputRedirected) {
  Request r;
  r.archiver = archiver;
  if (archiver == Archiver::Arj || archiver == Archiver::Lha) {
    ParseLetterCommand(r, arguments);
  } else if (archiver == Archiver::Zip2exe) {
    r.action = Action::SelfExtract;
    for (const std::string& word : arguments) {
      if (word.empty()) continue;
      if (IsSwitch(word)) {
        r.error = "unknown switch " + word;
      } else if (r.archive.empty()) {
        r.archive = word;
      } else {
        r.error = "one archive only";
      }
    }
  } else {
    ParsePkCommand(r, arguments);
  }
  if (r.error.empty() && r.archive.empty()) r.error = "no archive given";
  const bool takesNames = r.action != Action::List && r.action != Action::SelfExtract;
  // Names given on the command line win: standard input is read only when there are none and the
  // action can use them.
  if (r.error.empty() && archiver == Archiver::Lha && takesNames && r.names.empty() && inputRedirected) {
    r.namesFromInput = true;
  }
  return r;
}

std::vector<std::string> ReadNameList(std::string_view text) {
  // The length is spelled out because the set holds a NUL, at which a plain literal would end.
  const size_t end = text.find_first_of(std::string_view("\x1a\0", 2));
  if (end != std::string_view::npos) text = text.substr(0, end);
  std::vector<std::string> names;
  size_t start = 0;
  while (start < text.size()) {
    size_t stop = text.find('\n', start);
    if (stop == std::string_view::npos) stop = text.size();
    std::string_view line = text.substr(start, stop - start);
    start = stop + 1;
    // Only the ends are trimmed, so a blank inside a name survives: " MY FILE.TXT \r" gives "MY
    // FILE.TXT".
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) continue;
    const size_t last = line.find_last_not_of(" \t\r");
    names.emplace_back(line.substr(first, last - first + 1));
  }
  return names;
}

}  // namespace archivers
