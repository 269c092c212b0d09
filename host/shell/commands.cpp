// The internal commands, with the messages DOS users know.
#include "host/shell/commands.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "host/dosfs/dosfs.h"
#include "host/term/cp437.h"
#include "host/shell/line.h"
#include "host/shell/programs.h"

namespace shell {

// Goes straight to descriptor 1 without a stdio buffer, so text lands wherever that descriptor
// points at the moment of the call. RunInternalHere relies on this: buffered text could come out
// after it has restored the descriptors. A partial write continues with the rest; zero or an error
// drops the remainder silently.
void Say(std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(1, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}
void SayLine(std::string_view text) { Say(std::string(text) + "\r\n"); }
// The write result is ignored on purpose: a message that cannot be shown does not change the
// command's exit code.
void SayError(std::string_view message) {
  std::string text = std::string(message) + "\r\n";
  [[maybe_unused]] ssize_t n = write(2, text.data(), text.size());
}

// On a terminal, line mode and echo are off during the read, so a key counts without Enter and is
// not shown; the old settings are put back afterwards. On a pipe or file one byte is consumed
// instead. Returns false at end of input or on a read error.
bool WaitForKey() {
  struct termios old {};
  bool tty = isatty(0) && tcgetattr(0, &old) == 0;
  if (tty) {
    struct termios raw = old;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(0, TCSANOW, &raw);
  }
  char c = 0;
  ssize_t n = read(0, &c, 1);
  if (tty) tcsetattr(0, TCSANOW, &old);
  return n == 1;
}

// The views point at string literals, so they stay valid for the whole run. A name added here also
// needs a branch in RunInternal, otherwise it reaches the final return there and succeeds without
// doing anything.
const std::vector<std::string_view>& InternalNames() {
  static const std::vector<std::string_view> names{
      "ECHO", "SET",   "REM",   "PAUSE",  "CLS",  "EXIT",  "CHDIR", "CD",  "MKDIR",
      "MD",   "RMDIR", "RD",    "DEL",    "ERASE", "RENAME", "REN", "COPY", "XCOPY",
      "TYPE", "DIR",   "PATH",  "VER",    "GOTO", "CALL",  "IF",    "SHIFT", "NET",
      "FOR",  "PROMPT"};
  return names;
}

// The comparison is exact, so the caller must fold the word to upper case first, as
// RunInternalHere does.
bool IsInternal(std::string_view upperWord) {
  const auto& names = InternalNames();
  return std::find(names.begin(), names.end(), upperWord) != names.end();
}

namespace {

// One directory entry. Date and time stay in packed DOS form until DateText and TimeText unpack
// them.
struct Found {
  std::string name;  // "NAME.EXT" (the alias)
  uint8_t attributes = 0;
  uint16_t time = 0, date = 0;
  uint32_t size = 0;
};

// Decodes a DOS find record by fixed offsets, low byte first. Bytes 00 60 at offset 22 give the
// time 0x6000, which TimeText shows as 12:00p.
Found FoundOf(const dosfs::FindBytes& r) {
  Found f;
  f.attributes = r[21];
  f.time = static_cast<uint16_t>(r[22] | r[23] << 8);
  f.date = static_cast<uint16_t>(r[24] | r[25] << 8);
  // The top byte is made unsigned before its shift, because 0x80 or more shifted by 24 would not
  // fit a signed int.
  f.size = static_cast<uint32_t>(r[26] | r[27] << 8 | r[28] << 16 | static_cast<uint32_t>(r[29]) << 24);
  for (size_t i = 30; i < r.size() && r[i] != 0; ++i) f.name += static_cast<char>(r[i]);
  return f;
}

// Every entry matching a DOS pattern, "." and ".." left out.
std::vector<Found> Matches(std::string_view pattern, int mask) {
  // The list is complete before a caller acts on it, so deleting or renaming the files cannot
  // disturb a running search. Any error from FindFirst gives an empty list, so a bad path looks
  // the same as no match.
  std::vector<Found> out;
  dosfs::FindBytes record{};
  for (int error = dosfs::FindFirst(record, pattern, mask); error == 0; error = dosfs::FindNext(record)) {
    Found f = FoundOf(record);
    if (f.name != "." && f.name != "..") out.push_back(f);
  }
  return out;
}

// The directory part of a pattern, ready to have a name appended ("C:\A\", "C:", "").
std::string DirOf(std::string_view pattern) {
  size_t cut = pattern.find_last_of("\\:");
  return cut == std::string_view::npos ? "" : std::string(pattern.substr(0, cut + 1));
}
// No backslash is put after a colon: "C:" and "A.TXT" give "C:A.TXT", relative to the drive's
// current directory, where "C:\A.TXT" would mean the root.
std::string Join(std::string_view dir, std::string_view name) {
  if (dir.empty() || dir.back() == '\\' || dir.back() == ':') return std::string(dir) + std::string(name);
  return std::string(dir) + "\\" + std::string(name);
}

bool IsDirectory(std::string_view path) {
  uint8_t attributes = 0;
  // Bit 16 is the DOS directory attribute. A path whose attributes cannot be read counts as no
  // directory.
  return dosfs::GetAttributes(path, attributes) == 0 && (attributes & 16);
}

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// A pattern for the files a command acts on: a directory stands for all its files.
std::string FilePattern(std::string_view arg) {
  // For example "C:\DOCS" becomes "C:\DOCS\*.*" if it is a directory and stays as it is otherwise.
  // Wildcards are tested first, so a pattern is not looked up as a directory.
  if (arg.empty()) return "*.*";
  if (arg.back() == '\\' || arg.back() == ':') return std::string(arg) + "*.*";
  if (!HasWildcard(arg) && IsDirectory(arg)) return std::string(arg) + "\\*.*";
  return std::string(arg);
}

// DOS's rename template: "?" takes the character of the old name at that place, "*"
// the rest of the old field, anything else stands.
std::string ApplyTemplate(std::string_view name, std::string_view pattern) {
  auto field = [](std::string_view from, std::string_view tmpl) {
    std::string out;
    for (size_t i = 0; i < tmpl.size(); ++i) {
      if (tmpl[i] == '*') {
        if (i < from.size()) out += from.substr(i);
        break;
      }
      if (tmpl[i] == '?') {
        if (i < from.size()) out += from[i];
      } else {
        out += tmpl[i];
      }
    }
    return out;
  };
  // Both names are split at their first dot. REPORT.TXT with "*.BAK" gives REPORT.BAK; with "NEW",
  // which has no dot, the extension is empty and the result is just NEW.
  size_t nd = name.find('.'), pd = pattern.find('.');
  std::string_view nb = name.substr(0, nd), ne = nd == std::string_view::npos ? "" : name.substr(nd + 1);
  std::string_view pb = pattern.substr(0, pd), pe = pd == std::string_view::npos ? "" : pattern.substr(pd + 1);
  std::string base = field(nb, pb), ext = field(ne, pe);
  return ext.empty() ? base : base + "." + ext;
}

// Separates switches from operands wherever they stand in the line. Switches are handed over in
// upper case, or dropped silently when the caller passes no list, so CD or DEL ignore them. A lone
// "/" is too short for a switch and stays an operand.
std::vector<std::string> Words(std::string_view tail, std::vector<std::string>* switches = nullptr) {
  std::vector<std::string> out;
  for (std::string& w : SplitArguments(tail)) {
    if (w.size() >= 2 && w[0] == '/') {
      if (switches) switches->push_back(UpperAscii(w));
      continue;
    }
    out.push_back(std::move(w));
  }
  return out;
}

// A comma goes before a digit when the number of digits left is a multiple of three: 1234567 gets
// one with 6 left and one with 3 left, giving 1,234,567. Testing i keeps 123 from starting with a
// comma.
std::string Thousands(uint64_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// An empty result means the drive could not be read; ChangeDir turns that into its error message.
std::string CurrentDirectoryText(char drive) {
  std::string dir;
  if (dosfs::CurrentDirectoryChecked(drive, dir) != 0) return "";
  return std::string(1, drive) + ":" + dir;
}

// `tail` is all that follows the word ECHO: exactly one delimiter after it is skipped
// ("ECHO  two" shows " two"); "ECHO." and "ECHO:" with nothing behind show an empty line.
int Echo(Session& session, std::string_view tail) {
  std::string text(tail);
  // This form is handled before the ON/OFF test, so "ECHO.ON" prints ON and leaves the echo state
  // alone.
  if (!text.empty() && std::string_view("./\\:").find(text[0]) != std::string_view::npos) {
    SayLine(text.substr(1));
    return 0;
  }
  if (!text.empty() && (text[0] == ' ' || text[0] == '\t')) text.erase(0, 1);
  // The trimmed upper-case copy serves the comparison alone; what gets printed keeps its blanks
  // and its case.
  std::string upper = UpperAscii(TrimBlanks(text));
  if (upper.empty()) {
    SayLine(session.echo ? "ECHO is on" : "ECHO is off");
  } else if (upper == "ON" || upper == "OFF") {
    session.echo = upper == "ON";
  } else {
    SayLine(text);
  }
  return 0;
}

int Set(Session& session, std::string_view tail) {
  std::string text(tail);
  if (TrimBlanks(text).empty()) {
    for (const auto& [name, value] : session.environment) SayLine(name + "=" + value);
    return 0;
  }
  // Splits at the first "=", so "A=B=C" sets A to "B=C". A missing "=" or an empty name is
  // refused.
  size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0) {
    SayError("Syntax error");
    return 1;
  }
  SetEnv(session, text.substr(0, eq), text.substr(eq + 1));
  return 0;
}

int Path(Session& session, std::string_view tail) {
  std::string text = TrimBlanks(tail);
  if (text.empty()) {
    std::string path = GetEnv(session, "PATH");
    SayLine(path.empty() ? "No Path" : "PATH=" + path);
  } else {
    // A lone ";" passes an empty value; any other path is put in upper case before it is set.
    SetEnv(session, "PATH", text == ";" ? "" : UpperAscii(text));
  }
  return 0;
}

int ChangeDir(std::string_view tail) {
  std::vector<std::string> words = Words(tail);
  // No argument or a bare drive such as "D:" just reports that drive's directory; neither the
  // drive nor the directory is changed.
  if (words.empty() || (words[0].size() == 2 && words[0][1] == ':')) {
    char drive = words.empty() ? dosfs::CurrentDriveLetter() : UpperAscii(words[0])[0];
    std::string text = CurrentDirectoryText(drive);
    if (text.empty()) {
      SayError("Invalid drive specification");
      return 1;
    }
    SayLine(text);
    return 0;
  }
  if (dosfs::ChangeDirectory(words[0]) != 0) {
    SayError("Invalid directory");
    return 1;
  }
  return 0;
}

int MakeDir(std::string_view tail) {
  std::vector<std::string> words = Words(tail);
  if (words.empty()) {
    SayError("Required parameter missing");
    return 1;
  }
  // A name DOS could not hold is made as given, the way long-name DOS does.
  std::string last = words[0].substr(words[0].find_last_of("\\:") + 1);
  // The check uses an upper-case copy, so a lower-case name that fits 8.3 still takes the
  // short-name call.
  int error = dosfs::IsValid83(UpperAscii(last)) ? dosfs::MakeDirectory(words[0])
                                                  : dosfs::MakeDirectoryLong(words[0]);
  if (error != 0) {
    SayError("Unable to create directory");
    return 1;
  }
  return 0;
}

int RemoveDir(std::string_view tail) {
  std::vector<std::string> words = Words(tail);
  if (words.empty()) {
    SayError("Required parameter missing");
    return 1;
  }
  if (dosfs::RemoveDirectory(words[0]) != 0) {
    SayError("Invalid path, not directory,\r\nor directory not empty");
    return 1;
  }
  return 0;
}

// Arguments are handled independently: one that matches nothing or cannot be deleted does not stop
// the next, but makes the final code 1. Answering no skips that argument without counting as a
// failure.
int Delete(std::string_view tail) {
  std::vector<std::string> words = Words(tail);
  if (words.empty()) {
    SayError("Required parameter missing");
    return 1;
  }
  int failures = 0;
  for (const std::string& word : words) {
    std::string pattern = FilePattern(word);
    std::string name = pattern.substr(pattern.find_last_of("\\:") + 1);
    // Tested on the expanded pattern, so a bare directory asks as well: "DEL C:\TMP" has become
    // "C:\TMP\*.*" by now.
    if (name == "*.*" || name == "????????.???") {
      Say("All files in directory will be deleted!\r\nAre you sure (Y/N)?");
      char answer = 0;
      bool got = read(0, &answer, 1) == 1;
      SayLine("");
      if (!got || (answer != 'y' && answer != 'Y')) continue;
    }
    std::vector<Found> found = Matches(pattern, 0);
    if (found.empty()) {
      SayError("File not found");
      ++failures;
    }
    for (const Found& f : found) {
      if (dosfs::DeleteFile(Join(DirOf(pattern), f.name)) != 0) {
        SayError("Access denied");
        ++failures;
      }
    }
  }
  return failures ? 1 : 0;
}

int Rename(std::string_view tail) {
  std::vector<std::string> words = Words(tail);
  if (words.size() < 2) {
    SayError("Required parameter missing");
    return 1;
  }
  // The new name may carry no drive or path, because it is joined to the directory of the old one;
  // REN cannot move a file.
  if (words[1].find_first_of("\\:") != std::string::npos) {
    SayError("Invalid parameter");
    return 1;
  }
  // Mask 16 adds directories to the normal files, so they can be renamed too. One failed rename
  // does not stop the others, and the message comes once at the end.
  std::vector<Found> found = Matches(words[0], 16);
  std::string dir = DirOf(words[0]);
  int failures = found.empty() ? 1 : 0;
  for (const Found& f : found) {
    if (dosfs::Rename(Join(dir, f.name), Join(dir, ApplyTemplate(f.name, words[1]))) != 0) ++failures;
  }
  if (failures) SayError("Duplicate file name or file not found");
  return failures ? 1 : 0;
}

// Copies one file with its date and time; 0 or a DOS error. In text mode the source
// ends at its first CTRL+Z, and the target gets its date and time from the clock.
int CopyOne(const std::string& source, const std::string& target, bool append, bool text = false) {
  std::string hostSource, hostTarget;
  // Comparing host paths catches two DOS spellings of one file. This must come before the target
  // is created, which could destroy the source's contents. -1 is no DOS error but a private code
  // for CopyFailure. If either path cannot be resolved, the check is skipped.
  if (dosfs::HostPathOf(source, hostSource) == 0 && dosfs::HostPathOf(target, hostTarget) == 0 &&
      hostSource == hostTarget) {
    return -1;
  }
  int in = 0, out = 0;
  // Only a regular file is read as data (a link to /dev/zero would fill the disk); a
  // device name (CON, NUL) where no file has it opens its device.
  int error = dosfs::OpenToCopy(source, in);
  if (error == 2) error = dosfs::Open(source, 0, 0, in);
  if (error) return error;
  if (append) {
    int64_t end = 0;
    error = dosfs::Open(target, 1, 0, out);
    // Origin 2 means the end of the file, so the new data goes behind what is there.
    if (!error) error = dosfs::Seek(out, 0, 2, end);
  } else {
    error = dosfs::Create(target, out);
  }
  std::vector<char> buffer(1 << 16);
  for (bool end = false; !error && !end;) {
    size_t got = 0, put = 0;
    error = dosfs::Read(in, buffer.data(), buffer.size(), got);
    if (error || got == 0) break;
    if (text) {
      // Cuts the block before the mark: with "AB", CTRL+Z, "CD" in the buffer, got becomes 2, "AB"
      // is written and the loop ends.
      const auto z = std::find(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got), '\x1a');
      end = z != buffer.begin() + static_cast<std::ptrdiff_t>(got);
      got = static_cast<size_t>(z - buffer.begin());
    }
    error = dosfs::Write(out, buffer.data(), got, put);
    // DOS reports a full disk as a short count without an error code, so the count has to be
    // compared; 29 is the DOS write fault.
    if (!error && put != got) error = 29;
  }
  uint16_t date = 0, time = 0;
  // Done after the last write, since a later one could stamp the target anew, and while both
  // handles are still open.
  if (!error && !append && !text && dosfs::GetHandleDateTime(in, date, time) == 0) {
    dosfs::SetHandleDateTime(out, date, time);
  }
  dosfs::Close(in);
  if (out) {
    int closeError = dosfs::Close(out);
    // A close error is reported if nothing failed earlier; otherwise the first error stands.
    if (!error) error = closeError;
  }
  return error;
}

// Returns 1 in every case, so callers can return its result directly. Codes without a message of
// their own, 29 among them, show as a write fault.
int CopyFailure(int error) {
  if (error == -1) {
    SayError("File cannot be copied onto itself");
  } else if (error == 5) {
    SayError("Access denied");
  } else if (error == 2 || error == 3) {
    SayError("File not found");
  } else {
    SayError("Write fault error writing device");
  }
  return 1;
}

// Appends the CTRL+Z that ends a text file made by joining files.
int EndTextFile(const std::string& target) {
  int out = 0;
  int64_t end = 0;
  int error = dosfs::Open(target, 1, 0, out);
  if (error) return error;
  size_t put = 0;
  // A newly opened handle starts at offset 0, so without this seek the mark would overwrite the
  // first byte of the text.
  error = dosfs::Seek(out, 0, 2, end);
  if (!error) error = dosfs::Write(out, "\x1a", 1, put);
  if (!error && put != 1) error = 29;
  const int closeError = dosfs::Close(out);
  return error ? error : closeError;
}

// COPY source[+source...] [target] [/A] [/B]. Joining several files into one copies
// them as text (each up to its CTRL+Z, the target ended by one) unless /B asks for bytes;
// /A makes a single copy a text copy as well.
int Copy(std::string_view tail) {
  // "COPY A.TXT+B.TXT C.TXT" creates C.TXT from the first file, appends the second, adds one
  // CTRL+Z and reports 1 file, because an appended file does not raise the count. With a directory
  // or a wildcard as target, each file found gets a target name of its own instead.
  std::vector<std::string> switches;
  std::vector<std::string> words = Words(tail, &switches);
  const bool binary = std::find(switches.begin(), switches.end(), "/B") != switches.end();
  const bool asText = std::find(switches.begin(), switches.end(), "/A") != switches.end();
  if (words.empty()) {
    SayError("Required parameter missing");
    return 1;
  }
  std::string target = words.size() > 1 ? words[1] : "";
  std::vector<std::string> sources;
  // Splits the first word at "+" and drops empty parts, so "A++B" gives A and B. The start
  // position moves past the end after the last part, which ends the loop.
  for (size_t start = 0; start <= words[0].size();) {
    size_t plus = words[0].find('+', start);
    if (plus == std::string::npos) plus = words[0].size();
    if (plus > start) sources.push_back(words[0].substr(start, plus - start));
    start = plus + 1;
  }
  // Without a second word the target is empty, and Join then yields the bare file name, which
  // means the current directory.
  bool targetIsDir = target.empty() || target.back() == '\\' || target.back() == ':' || IsDirectory(target);
  bool concatenate = sources.size() > 1 && !targetIsDir;
  int copied = 0;
  bool first = true, joined = false;
  for (const std::string& source : sources) {
    std::string pattern = FilePattern(source);
    std::vector<Found> found = Matches(pattern, 0);
    if (found.empty()) {
      SayError("File not found - " + source);
      continue;
    }
    for (const Found& f : found) {
      std::string from = Join(DirOf(pattern), f.name);
      std::string to;
      if (targetIsDir) {
        to = Join(target, f.name);
      } else if (HasWildcard(target)) {
        // With the target "D:\*.BAK", A.TXT goes to "D:\A.BAK": the directory part is kept and the
        // template is applied to the name alone.
        to = Join(DirOf(target), ApplyTemplate(f.name, target.substr(DirOf(target).size())));
      } else {
        to = target;
      }
      // A single wildcard source that finds several files joins them too, as in "COPY *.TXT
      // ALL.DOC"; otherwise each file would replace the one before.
      const bool joining = !targetIsDir && !HasWildcard(target) && (concatenate || found.size() > 1);
      const bool append = joining && !first;
      // /A wins over /B when both are given.
      const bool text = asText || (joining && !binary);
      int error = CopyOne(from, to, append, text);
      // The first failure ends the whole command. Files already copied stay, and neither the
      // closing mark nor the count is written.
      if (error) return CopyFailure(error);
      joined = joined || (text && !targetIsDir && !HasWildcard(target));
      if (!append || copied == 0) ++copied;
      first = false;
    }
  }
  // The mark waits until all sources are in, because one written earlier would end the text in the
  // middle for anything that stops at CTRL+Z. A single /A copy to a plain name gets it as well.
  if (joined) {
    if (int error = EndTextFile(target)) return CopyFailure(error);
  }
  SayLine("        " + std::to_string(copied) + " file(s) copied");
  return copied ? 0 : 1;
}

// Copies the files of one directory, then descends into its subdirectories. The count and the
// error are references shared by the whole recursion, and each level returns once the error is
// set, so the first failure unwinds the entire walk.
void XCopyTree(const std::string& sourceDir, const std::string& name, const std::string& targetDir,
               bool subdirs, bool empties, int& copied, int& error) {
  std::vector<Found> files = Matches(Join(sourceDir, name), 0);
  if (!files.empty() || empties) {
    std::string dir = targetDir;
    // Removes a trailing backslash, but the length test spares a root such as "D:\", which would
    // turn into the drive's current directory.
    if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
    if (!IsDirectory(dir) && dosfs::MakeDirectory(dir) != 0) {
      error = 5;
      return;
    }
  }
  for (const Found& f : files) {
    std::string from = Join(sourceDir, f.name);
    // Shown before the copy, so on a failure the last name printed is the file that caused it.
    SayLine(from);
    error = CopyOne(from, Join(targetDir, f.name), false);
    if (error) return;
    ++copied;
  }
  if (!subdirs) return;
  // Lists with "*.*" rather than the caller's pattern, so "*.C" does not hide subdirectories. Mask
  // 16 returns normal files as well, hence the attribute test.
  for (const Found& d : Matches(Join(sourceDir, "*.*"), 16)) {
    if (!(d.attributes & 16)) continue;
    std::string sub = Join(sourceDir, d.name);
    if (dosfs::IsSymbolicLink(sub)) continue;  // walks never follow a link
    XCopyTree(sub, name, Join(targetDir, d.name), subdirs, empties, copied, error);
    if (error) return;
  }
}

int XCopy(std::string_view tail) {
  std::vector<std::string> switches;
  std::vector<std::string> words = Words(tail, &switches);
  if (words.empty()) {
    SayError("Required parameter missing");
    return 1;
  }
  bool subdirs = false, empties = false;
  for (const std::string& s : switches) {
    if (s == "/S") subdirs = true;
    // /E includes /S, since empty directories can be met only by descending.
    if (s == "/E") subdirs = empties = true;
  }
  std::string source = words[0];
  std::string sourceDir, name;
  if (!HasWildcard(source) && IsDirectory(source)) {
    sourceDir = source;
    name = "*.*";
  } else {
    // "C:\SRC\*.C" splits into "C:\SRC\" and "*.C". A name without a directory leaves this part
    // empty, and the call below puts the current drive, such as "C:", in its place.
    sourceDir = DirOf(source);
    name = source.substr(sourceDir.size());
  }
  std::string target = words.size() > 1 ? words[1] : std::string(1, dosfs::CurrentDriveLetter()) + ":";
  int copied = 0, error = 0;
  XCopyTree(sourceDir.empty() ? std::string(1, dosfs::CurrentDriveLetter()) + ":" : sourceDir, name, target,
            subdirs, empties, copied, error);
  if (error) return CopyFailure(error);
  SayLine(std::to_string(copied) + " File(s) copied");
  return 0;
}

int Type(std::string_view tail) {
  std::vector<std::string> words = Words(tail);
  if (words.empty()) {
    SayError("Required parameter missing");
    return 1;
  }
  // The first name that is missing or cannot be opened ends the command, though files before it
  // have already been shown.
  for (const std::string& word : words) {
    std::vector<Found> found = Matches(word, 0);
    if (found.empty()) {
      SayError("File not found - " + word);
      return 1;
    }
    for (const Found& f : found) {
      int in = 0;
      if (dosfs::Open(Join(DirOf(word), f.name), 0, 0, in) != 0) {
        SayError("Access denied");
        return 1;
      }
      std::vector<char> buffer(1 << 16);
      size_t got = 0;
      // Reset for each file, so a CTRL+Z ends the output of its own file and the next one is still
      // shown.
      bool end = false;
      while (!end && dosfs::Read(in, buffer.data(), buffer.size(), got) == 0 && got > 0) {
        std::string_view text(buffer.data(), got);
        size_t z = text.find('\x1a');  // CTRL+Z ends a text file
        if (z != std::string_view::npos) {
          text = text.substr(0, z);
          end = true;
        }
        Say(text);
      }
      dosfs::Close(in);
    }
  }
  return 0;
}

// Packed DOS date: years since 1980 from bit 9, month from bit 5, day below. 0x2821 holds 20, 1
// and 1 and shows as 01-01-00, the year being cut to two digits.
std::string DateText(uint16_t date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", (date >> 5) & 15, date & 31, (1980 + (date >> 9)) % 100);
  return text;
}
// Hours start at bit 11 and minutes at bit 5; the seconds below are not shown. 0x78A0 holds 15 and
// 5 and gives " 3:05p", while hour 0 shows as 12 with "a".
std::string TimeText(uint16_t time) {
  int hour = time >> 11, minute = (time >> 5) & 63;
  char text[16];
  std::snprintf(text, sizeof text, "%2d:%02d%c", hour % 12 == 0 ? 12 : hour % 12, minute, hour < 12 ? 'a' : 'p');
  return text;
}

int Dir(std::string_view tail) {
  std::vector<std::string> switches;
  std::vector<std::string> words = Words(tail, &switches);
  bool bare = std::find(switches.begin(), switches.end(), "/B") != switches.end();
  bool wide = std::find(switches.begin(), switches.end(), "/W") != switches.end();
  std::string pattern = FilePattern(words.empty() ? "" : words[0]);
  std::string dir = DirOf(pattern);
  char drive = dir.size() >= 2 && dir[1] == ':' ? UpperAscii(dir)[0] : dosfs::CurrentDriveLetter();
  std::vector<Found> found;
  dosfs::FindBytes record{};
  // Searches directly instead of through Matches, because DIR shows "." and ".." and counts them
  // as directories.
  for (int error = dosfs::FindFirst(record, pattern, 16); error == 0; error = dosfs::FindNext(record)) {
    found.push_back(FoundOf(record));
  }
  if (!bare) {
    std::string label;
    if (dosfs::GetVolumeLabel(drive, label) == 0) {
      SayLine(std::string(" Volume in drive ") + drive + " is " + TrimBlanks(label));
    } else {
      SayLine(std::string(" Volume in drive ") + drive + " has no label");
    }
    uint32_t serial = dosfs::VolumeSerial(drive);
    char text[64];
    std::snprintf(text, sizeof text, " Volume Serial Number is %04X-%04X", serial >> 16, serial & 0xffff);
    SayLine(text);
    std::string where = dir.empty() ? CurrentDirectoryText(drive) : dir;
    // The root "C:\" keeps its backslash, while "C:\DOS\" loses it. A bare "C:" is replaced by the
    // drive's current directory on the next line.
    if (where.size() > 3 && where.back() == '\\') where.pop_back();
    if (where.size() == 2) where = CurrentDirectoryText(drive);
    SayLine(" Directory of " + where);
    SayLine("");
  }
  // The volume heading is already out by now, so an empty search shows it followed by the error;
  // with /B just the error appears.
  if (found.empty()) {
    SayError("File not found");
    return 1;
  }
  uint64_t bytes = 0;
  int files = 0, dirs = 0, column = 0;
  for (const Found& f : found) {
    bool isDir = f.attributes & 16;
    isDir ? ++dirs : ++files;
    if (!isDir) bytes += f.size;
    if (bare) {
      if (f.name != "." && f.name != "..") SayLine(f.name);
      continue;
    }
    size_t dot = f.name.find('.');
    std::string base = f.name.substr(0, dot), ext = dot == std::string::npos || f.name == ".." ? "" : f.name.substr(dot + 1);
    // "." and ".." would be split at their own dot and leave an empty base, so the whole name is
    // put back.
    if (f.name == "." || f.name == "..") base = f.name;
    if (wide) {
      std::string cell = isDir ? "[" + f.name + "]" : f.name;
      // Pads or cuts to 16 characters, so five cells fill an 80-column row.
      cell.resize(16, ' ');
      Say(cell);
      if (++column == 5) {
        SayLine("");
        column = 0;
      }
      continue;
    }
    char line[128];
    // The <DIR> text is padded to the full 13 characters, so it stands at the left of a column in
    // which sizes are aligned right.
    std::snprintf(line, sizeof line, "%-8s %-3s %13s %s %s", base.c_str(), ext.c_str(),
                  isDir ? "<DIR>        " : Thousands(f.size).c_str(), DateText(f.date).c_str(),
                  TimeText(f.time).c_str());
    std::string text = line;
    if (f.name != "." && f.name != "..") {
      if (auto longPath = dosfs::LongPathOf(Join(dir, f.name))) {
        std::string longName = longPath->substr(longPath->find_last_of('\\') + 1);
        // The long name is the host's own name: shown as the terminal shows host names.
        if (UpperAscii(longName) != f.name) text += " " + term::Cp437ToUtf8(longName);
      }
    }
    SayLine(text);
  }
  if (bare) return 0;
  // Ends a last row of fewer than five cells; a full row has already ended its line and reset the
  // column.
  if (wide && column) SayLine("");
  char line[128];
  std::snprintf(line, sizeof line, "%10d file(s) %14s bytes", files, Thousands(bytes).c_str());
  SayLine(line);
  dosfs::FreeSpace space;
  uint64_t free = 0;
  if (dosfs::DiskFree(drive, space) == 0) {
    // Widened to 64 bits before multiplying, as the product can pass 4 GB. If the query fails, the
    // line shows 0 bytes free.
    free = uint64_t{space.freeClusters} * static_cast<uint64_t>(space.sectorsPerCluster) *
           static_cast<uint64_t>(space.bytesPerSector);
  }
  std::snprintf(line, sizeof line, "%10d dir(s)  %14s bytes free", dirs, Thousands(free).c_str());
  SayLine(line);
  return 0;
}

}  // namespace

std::vector<std::string> FilesMatching(std::string_view pattern) {
  std::vector<std::string> names;
  const std::string dir = DirOf(pattern);
  // Plain joining is enough here: the directory part is empty or already ends in a backslash or
  // colon.
  for (const Found& f : Matches(pattern, 0)) names.push_back(dir + f.name);
  return names;
}

// Expects the word in upper case, as IsInternal does, and the tail unsplit, because ECHO and SET
// need its blanks while the file commands split it themselves. The result is the command's exit
// code.
int RunInternal(Session& session, const std::string& word, std::string_view tail) {
  if (word == "ECHO") return Echo(session, tail);
  if (word == "SET") return Set(session, tail);
  if (word == "PATH") return Path(session, tail);
  if (word == "PROMPT") return PromptCommand(session, tail);
  if (word == "VER") {
    SayLine("");
    SayLine("NX command interpreter, DOS Version 7.10");
    return 0;
  }
  if (word == "CLS") {
    // Moves the cursor to the top left corner, then erases the screen.
    Say("\x1b[H\x1b[2J");
    return 0;
  }
  if (word == "PAUSE") {
    Say("Press any key to continue . . .");
    WaitForKey();
    SayLine("");
    return 0;
  }
  if (word == "EXIT") {
    // Sets a flag and returns normally; ending the session is left to the code that runs it.
    session.exitRequested = true;
    return 0;
  }
  if (word == "CD" || word == "CHDIR") return ChangeDir(tail);
  if (word == "MD" || word == "MKDIR") return MakeDir(tail);
  if (word == "RD" || word == "RMDIR") return RemoveDir(tail);
  if (word == "DEL" || word == "ERASE") return Delete(tail);
  if (word == "REN" || word == "RENAME") return Rename(tail);
  if (word == "COPY") return Copy(tail);
  if (word == "XCOPY") return XCopy(tail);
  if (word == "TYPE") return Type(tail);
  if (word == "DIR") return Dir(tail);
  if (word == "NET") return NetCommand(tail);
  return 0;  // REM and the batch commands outside a batch file
}

}  // namespace shell
