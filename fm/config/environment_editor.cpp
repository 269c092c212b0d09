/*
 * The environment strings become one flat list of entries, which EditEnvironment shows, edits one
 * at a time and shows again until the user leaves. Each entry keeps its original text beside the
 * edited one, and EnvironmentBatchText finds the changes by comparing the two. Answers pass
 * through ApplyEnvironmentAnswer, which checks them before it touches the entry. On leaving with
 * changes, AskToSave writes the batch file and hands it to the relaunch, or drops the edits.
 */
#include "fm/config/environment_editor.h"

#include <algorithm>
#include <cstdint>

#include "common/command_line.h"
#include "common/device_services.h"
#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/line_edit.h"
#include "common/names.h"
#include "common/pick_list.h"
#include "common/text_helpers.h"
#include "common/windows.h"
#include "fm/main/relaunch.h"
#include "fm/main/show_help.h"

namespace {

constexpr char kLine = '\xC4';
constexpr size_t kShownLength = 44;
constexpr int kFieldLength = 60;
constexpr std::string_view kBatchName = "NX4TMP.BAT";

// The counts given by the callers bring each header to 50 characters: 22 + 6 + 22 for PATH, 14 +
// 23 + 13 for the variables and 13 + 25 + 12 for the programmer's part.
std::string Header(int before, std::string_view title, int after) {
  return std::string(static_cast<size_t>(before), kLine) + std::string(title) + std::string(static_cast<size_t>(after), kLine);
}

// Whether the environment string is NAME=... for `name`, in any letter case.
bool Names(std::string_view entry, std::string_view name) {
  // The length test comes first so that the character after the name exists. Only the entry is
  // upper-cased, so `name` must be given in capitals.
  if (entry.size() <= name.size() || entry[name.size()] != '=') return false;
  return UpperCase(entry.substr(0, name.size())) == name;
}

// Gives one piece more than there are semicolons: "A;;B" yields "A", "" and "B", and an empty PATH
// yields one empty piece. Joining them with ";" restores the text exactly.
std::vector<std::string> PathPieces(std::string_view path) {
  std::vector<std::string> pieces;
  for (;;) {
    const size_t semicolon = path.find(';');
    pieces.emplace_back(path.substr(0, semicolon));
    if (semicolon == std::string_view::npos) return pieces;
    path.remove_prefix(semicolon + 1);
  }
}

EnvironmentEntry Fixed(std::string text) {
  return EnvironmentEntry{EnvironmentEntry::Kind::kFixed, text, text};
}

std::string DoublePercents(std::string_view text) {
  std::string out;
  for (char c : text) out += c == '%' ? std::string("%%") : std::string(1, c);
  return out;
}

bool IsSingleLetter(std::string_view key) {
  return key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= 'a' && key[0] <= 'z'));
}

void Tell(std::string_view text) {
  MessageBox(text, 2);
  GetKey(0);
  RestoreScreen(1);
}

// Larger figures stop at the top of the signed 32-bit range: 4294967296 comes back as 2147483647.
int32_t Clamped32(uint64_t n) { return static_cast<int32_t>(std::min<uint64_t>(n, 2147483647)); }

// The DEMO figures: the program's storage is the host's memory, its stack the host's
// stack limit.
std::vector<std::string> ProgrammerLines() {
  const HostDescription host = DescribeHost();
  const std::string storage = std::to_string(Clamped32(host.availableKB * 1024));
  return {"Largest string array : " + storage,
          "Stack space          : " + (host.stackBytes > 0 ? std::to_string(Clamped32(host.stackBytes)) : "n/a"),
          "String space         : " + storage, "Open files           : " + std::to_string(OpenFileCount())};
}

// Asks what to do with the changes; true when the editor is to end (the changes
// dropped), false to go back to the list. Saving leaves the program.
bool AskToSave(const std::vector<EnvironmentEntry>& entries) {
  const std::vector<std::string> items{"", "Save changes and exit", "Exit without saving"};
  int current = 1;
  std::string key;
  const int choice = PickList(items, 2, current, key, {.labelMode = 1});
  if (choice == 2) return true;
  // Any other result goes back to the list with the edits kept.
  if (choice != 1) return false;
  std::string problem;
  const std::optional<std::string> text = EnvironmentBatchText(entries, problem);
  if (!text) {
    Tell(problem);
    return false;
  }
  const std::string path = HomeDir() + "\\" + std::string(kBatchName);
  if (const int error = WriteWholeFile(path, *text); error != 0) {
    Tell("Cannot write " + path + ", the environment is not changed");
    return false;
  }
  // CALL so that the interpreter comes back from the file to the relaunch batch file
  // and starts the program again; given here rather than guessed from the name, which
  // a "." in a directory of the home path would hide. RunCommands says so itself when
  // it cannot write the relaunch batch file.
  RunCommands({"CALL " + DoublePercents(path)}, AfterRun::NoPause);
  // Reached only when RunCommands comes back; the user is then in the list again and the changes
  // are still there.
  return false;
}

}  // namespace

std::vector<EnvironmentEntry> EnvironmentList(const std::vector<std::string>& environment,
                                              const std::vector<std::string>& programmerLines) {
  std::vector<EnvironmentEntry> list;
  for (const std::string& entry : environment) {
    if (Names(entry, "CONFIG")) {
      // Skips the 7 characters of "CONFIG=". The loop stops at the first such string, so a second
      // one is not shown.
      list.push_back(Fixed("Configuration       : " + entry.substr(7)));
      break;
    }
  }
  list.push_back(Fixed(Header(22, " PATH ", 22)));
  const auto path = std::find_if(environment.begin(), environment.end(),
                                 [](const std::string& entry) { return Names(entry, "PATH"); });
  if (path != environment.end()) {
    // Skips the 5 characters of "PATH=".
    for (std::string& piece : PathPieces(std::string_view(*path).substr(5))) {
      list.push_back(EnvironmentEntry{EnvironmentEntry::Kind::kPathPiece, piece, piece});
    }
  }
  list.push_back(Fixed(Header(14, " ENVIRONMENT VARIABLES ", 13)));
  // CONFIG and PATH already have their own places above. The test for a missing "=" stands before
  // entry.front(), so an empty string is skipped before its first character is asked for.
  for (const std::string& entry : environment) {
    // A string without a name cannot be set again; it stays as it is, unshown.
    if (Names(entry, "CONFIG") || Names(entry, "PATH") || entry.find('=') == std::string::npos ||
        entry.front() == '=') {
      continue;
    }
    list.push_back(EnvironmentEntry{EnvironmentEntry::Kind::kVariable, entry, entry});
  }
  if (!programmerLines.empty()) {
    list.push_back(Fixed(Header(13, " PROGRAMMERS INFORMATION ", 12)));
    for (const std::string& line : programmerLines) list.push_back(Fixed(line));
  }
  return list;
}

std::string ShownEnvironmentEntry(std::string_view text) {
  if (text.size() <= kShownLength) return std::string(text);
  return std::string(text.substr(0, kShownLength - 2)) + " >";
}

int EnvironmentFieldLength(std::string_view text) {
  const int length = static_cast<int>(text.size());
  return length <= kFieldLength ? kFieldLength : length + kFieldLength;
}

std::optional<EnvironmentEdit> EnvironmentEditOf(const EnvironmentEntry& entry) {
  switch (entry.kind) {
    case EnvironmentEntry::Kind::kPathPiece: return EnvironmentEdit{"Edit path", entry.text};
    case EnvironmentEntry::Kind::kVariable: {
      // EnvironmentList admits a variable only with a "=" after its name, so the search succeeds.
      // The first "=" ends the name: "A=b=c" is edited as "b=c".
      const size_t eq = entry.text.find('=');
      return EnvironmentEdit{"Edit value for " + entry.text.substr(0, eq), entry.text.substr(eq + 1)};
    }
    case EnvironmentEntry::Kind::kFixed: break;
  }
  return std::nullopt;
}

std::string BatchLineProblem(std::string_view text) {
  for (char c : text) {
    // Plain char may be signed; without the cast, bytes from 128 up would be negative and be
    // refused as control characters.
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) return "Control characters cannot be set";
  }
  if (text.find_first_of("|<>") != std::string_view::npos) {
    return "A batch line cannot set \"|\", \"<\" or \">\"";
  }
  return {};
}

EnvironmentAnswer ApplyEnvironmentAnswer(EnvironmentEntry& entry, std::string_view answer, std::string& problem) {
  problem.clear();
  const std::optional<EnvironmentEdit> edit = EnvironmentEditOf(entry);
  // The answer is compared with the current text, not the original. Typing the original value back
  // therefore counts as a change here, but EnvironmentBatchText then finds nothing to write for
  // that entry.
  if (!edit || answer == TrimRight(edit->value)) return EnvironmentAnswer::kUnchanged;
  // For a variable the part up to and including "=" is taken from the entry, so an answer cannot
  // alter the name.
  const std::string text =
      entry.kind == EnvironmentEntry::Kind::kPathPiece
          ? std::string(answer)
          : entry.text.substr(0, entry.text.find('=') + 1) + std::string(answer);
  problem = BatchLineProblem(text);
  if (!problem.empty()) return EnvironmentAnswer::kRefused;
  entry.text = text;
  return EnvironmentAnswer::kChanged;
}

std::optional<std::string> EnvironmentBatchText(const std::vector<EnvironmentEntry>& entries, std::string& problem) {
  problem.clear();
  std::string path;
  bool pathChanged = false, first = true;
  for (const EnvironmentEntry& e : entries) {
    if (e.kind != EnvironmentEntry::Kind::kPathPiece) continue;
    path += (first ? "" : ";") + e.text;
    // A separate flag, because an empty `path` does not mean that no piece was taken yet: the
    // pieces "" and "A" must join to ";A".
    first = false;
    pathChanged = pathChanged || e.text != e.original;
  }
  std::string text;
  // Checks one assignment and appends its line. On failure it fills `problem` and the caller gives
  // up, so a partly built text is never returned.
  auto add = [&](const std::string& assignment, std::string_view what) {
    if (const std::string why = BatchLineProblem(assignment); !why.empty()) {
      problem = std::string(what) + ": " + why;
      return false;
    }
    text += "SET " + DoublePercents(assignment) + "\r\n";
    return true;
  };
  // The check covers the whole joined PATH. Changing one directory can thus be refused because
  // another, untouched piece holds a "|".
  if (pathChanged && !add("PATH=" + path, "PATH")) return std::nullopt;
  for (const EnvironmentEntry& e : entries) {
    if (e.kind != EnvironmentEntry::Kind::kVariable || e.text == e.original) continue;
    if (!add(e.text, e.text.substr(0, e.text.find('=')))) return std::nullopt;
  }
  return text;
}

void EditEnvironment() {
  RestoreScreen(1);
  std::vector<EnvironmentEntry> entries =
      EnvironmentList(EnvironmentStrings(), CommandWordPresent("DEMO") ? ProgrammerLines() : std::vector<std::string>{});
  // Stays true once an entry was changed, even if the old value is typed back later, so leaving
  // then still asks.
  bool changed = false;
  int current = 1;
  // The items are built anew each round to show the latest edits. Item 0 is the blank title, which
  // makes entry i item i + 1.
  for (;;) {
    // Every entry is listed, however many there are: the pick list scrolls.
    std::vector<std::string> items{""};
    for (const EnvironmentEntry& e : entries) {
      items.push_back(e.kind == EnvironmentEntry::Kind::kFixed ? e.text : ShownEnvironmentEntry(e.text));
    }
    PickListState state = StartPickList(items, static_cast<int>(entries.size()), current, {.labelMode = 1});
    std::string key;
    const int choice = ShowPickList(items, state, 0, key);
    // Kept across rounds so that the list reopens on the same row.
    current = state.current;
    if (choice == 0) {
      if (!changed || AskToSave(entries)) return;
      continue;
    }
    if (key == "F1") {
      ShowHelp(kHelpEnvironmentEditor);
      continue;
    }
    // The keys that choose an entry: ENTER, a letter, a click.
    if (key != "ENTER" && !key.empty() && !IsSingleLetter(key)) continue;
    EnvironmentEntry& entry = entries[static_cast<size_t>(choice - 1)];
    const std::optional<EnvironmentEdit> edit = EnvironmentEditOf(entry);
    // Headers and other fixed lines have nothing to edit; choosing one just shows the list again.
    if (!edit) continue;
    std::string answerKey;
    const std::string answer = InputBox(edit->prompt, edit->value, EnvironmentFieldLength(edit->value), answerKey,
                                        edit->value, "", true);
    std::string problem;
    switch (ApplyEnvironmentAnswer(entry, answer, problem)) {
      case EnvironmentAnswer::kChanged: changed = true; break;
      case EnvironmentAnswer::kRefused: Tell(problem + "; the entry is not changed"); break;
      case EnvironmentAnswer::kUnchanged: break;
    }
  }
}
