// The copy and move engine.
#include "fm/fileops/copy_engine.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/child_command.h"
#include "common/colours.h"
#include "common/config.h"
#include "common/device_services.h"
#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/names.h"
#include "common/pick_list.h"
#include "common/text_format.h"
#include "common/text_screen.h"
#include "common/windows.h"
#include "fm/fileops/activity_log.h"
#include "fm/fileops/delete.h"
#include "fm/fileops/error_box.h"
#include "fm/fileops/filespec.h"
#include "fm/fileops/long_names.h"

namespace {

bool IsMove(std::string_view word) { return word == kWordMove || word == kWordLongMove; }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string NumberText(int64_t value) { return std::to_string(value); }

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

void EditBorderAt(int row, int column, std::string_view text) {
  SetColour("EDIT BORDER");
  PrintAt(row, column, text);
}

std::string DriveOf(std::string_view path) { return std::string(path.substr(0, std::min<size_t>(2, path.size()))); }

void ShowFreeSpace(int row, std::string_view label, std::string_view drive) {
  int32_t free = DiskFreeBytes(drive);
  EditBorderAt(row, 43, std::string(label) + FormatUsing("####.##MB ", std::max<int32_t>(free, 0) / 1000000.0));
}

void ShowSelectedAndTime(const CopyRun& run) {
  EditBorderAt(13, 4, FormatUsing("Selected    ####  ####.## MB", {double(run.total), run.totalBytes / 1000000.0}));
  double elapsed = TimeOfDay() - run.startTime;
  if (elapsed < 0) elapsed += 86400;
  int seconds = static_cast<int>(elapsed);
  EditBorderAt(13, 43, FormatUsing("Time elapsed   ##:##", {double(seconds / 60), double(seconds % 60)}));
}

// Whether a directory may be changed by this command; told once per directory.
bool Secured(CopyRun& run, const std::string& directory) {
  std::string key = UpperCase(directory);
  while (key.size() > 3 && key.back() == '\\') key.pop_back();
  if (!run.securedKnown.insert(key).second) return run.securedOnes.count(key) > 0;
  if (!IsSecured(key)) return false;
  run.securedOnes.insert(key);
  ErrorBox("DISKIO", "DoCopy", "Directory " + key + " is secured!", 0, "");
  return true;
}

// A rename to another spelling of the entry's own long name (another case, blanks
// added or taken away): the one entry under a new name, never a copy onto itself.
bool Respelled(const std::string& source, std::string_view targetPattern, std::string_view word, const CopyRun& run) {
  return word == kWordRename && run.method == kMethodLongNames && !HasWildcard(targetPattern) &&
         targetPattern != LastComponent(LongNameOf(source));
}


struct FileJob {
  std::string source;       // short path
  std::string target;       // the path the copy ends under (long form with method 4)
  std::string shown;        // the target as the log and the panel show it
  std::string errorTarget;  // targetDir + targetPattern, as the error boxes name it
  std::string key;          // what the command remembers of the target
  bool exists = false;      // an existing file is replaced
  // A link, FIFO, socket or device node: made anew on the other side, never read (a
  // link keeps its text, as `cp -R` makes it), and its marks are its target's, so
  // they are neither changed nor copied.
  bool node = false;
};

bool IsNode(EntryKind kind) {
  return kind != EntryKind::File && kind != EntryKind::Directory && kind != EntryKind::Missing;
}

// The block copy tells how far it came: the clock goes on and ESC is looked at.
bool RawCopyGoesOn(int64_t done, int64_t) {
  SetTextColours(7, 0);
  PrintAt(25, 72, TimeText());
  return !AskAbort("Abort copy?", done >> 22);
}

// Copies the source to a temporary name beside the target and tells whether the copy
// is whole. 0, -4 (aborted in the buffered copy) or an error number.
int CopyToTemporary(const FileJob& job, const std::string& temporary, int method) {
  if (job.node) return CopyEntryNode(job.source, temporary);
  int result = 0;
  bool complete = true;
  if (method == kMethodLongNames) {
    // The data goes as in the buffered copy, whose gauge and abort key a long copy
    // needs (the interpreter's COPY shows nothing and cannot be stopped); the long
    // name is given when the copy is put in place.
    LogLine("COPY " + Quoted(job.source) + " " + Quoted(temporary) + " > NUL");
    result = QCopyFile(job.source, temporary, complete);
  } else if (method == kMethodBuffered) {
    result = QCopyFile(job.source, temporary, complete);
  } else {
    result = CopyFileRaw(job.source, temporary, RawCopyGoesOn);
  }
  if (result == 0 && !complete) result = kErrWriteFault;
  // A copy that came out short is no copy, whatever the method said; nor one of a file
  // that another program put under the source's name meanwhile.
  if (result == 0 && FullFileSize(temporary) != FullFileSize(job.source)) result = kErrWriteFault;
  return result;
}

// Puts a whole temporary copy under the target's name: in place of the existing file,
// or under a new (long, with method 4) name.
int PutInPlace(const FileJob& job, const std::string& temporary, int method) {
  if (job.exists) {
    uint8_t old = GetAttributes(job.target);
    if (old & (kAttrReadOnly | kAttrHidden | kAttrSystem)) SetAttributes(job.target, 0);
    int error = ReplaceFile(temporary, job.target);
    if (error) SetAttributes(job.target, old);
    return error;
  }
  if (method == kMethodLongNames) return LongRename(temporary, job.target);
  return RenameFile(temporary, job.target);
}

// The file's final short path, for its attributes.
std::string ShortOf(const std::string& path) {
  std::string full = ShortPathOf(path);
  return full.empty() ? path : full;
}

enum class Outcome { Done, Skipped, Aborted };

// Renames the source onto the target; an existing target is replaced in one step.
// Returns 0, 17 when the two lie on different file systems, or the error.
int RenameOnto(const FileJob& job, std::string_view targetDir, int method) {
  if (!job.exists) {
    if (method == kMethodLongNames) {
      LogLine("MOVE " + Quoted(job.source) + " " + Quoted(job.errorTarget) + " > NUL");
      return LongRename(job.source, job.target);
    }
    return RenameFile(job.source, job.target);
  }
  std::string temporary = TemporaryNameIn(targetDir);
  int error = RenameFile(job.source, temporary);
  if (error) return error;
  error = PutInPlace(job, temporary, method);
  if (error) RenameFile(temporary, job.source);  // the source goes back where it was
  return error;
}

Outcome RenamePath(const FileJob& job, std::string_view targetDir, CopyRun& run, uint8_t attributes,
                   bool& acrossFileSystems) {
  for (;;) {
    int error = RenameOnto(job, targetDir, run.method);
    if (error == 0) {
      if (job.node) return Outcome::Done;
      SetAttributes(ShortOf(job.target), attributes);
      LogLine("DISKIO:DoCopy - Set target attributes to=" + NumberText(attributes));
      return Outcome::Done;
    }
    if (error == 17) {
      acrossFileSystems = true;
      return Outcome::Skipped;
    }
    char choice = AskErrorChoice("DISKIO", "DoCopy", "Error renaming " + job.source + " to " + job.errorTarget,
                                 error, "Abort,Retry,Continue");
    if (choice != 'R') ++run.failed;
    if (choice == 'A') {
      run.overwriteMode = kAborted;
      return Outcome::Aborted;
    }
    if (choice == 'C') return Outcome::Skipped;
  }
}

Outcome CopyPath(const FileJob& job, std::string_view targetDir, CopyRun& run) {
  for (;;) {
    std::string temporary = TemporaryNameIn(targetDir);
    int result = CopyToTemporary(job, temporary, run.method);
    if (result == 0) result = PutInPlace(job, temporary, run.method);
    if (result == 0) return Outcome::Done;
    // Nothing partial stays behind, and the old target is as it was.
    DeleteFile(temporary);
    if (result == -4) {
      run.overwriteMode = kAborted;
      return Outcome::Aborted;
    }
    char choice = AskErrorChoice("DISKIO", "DoCopy", "Error copying " + job.source + " to " + job.errorTarget,
                                 result, "Abort,Retry,Continue");
    if (choice != 'R') ++run.failed;
    if (result == kErrTooManyFiles && choice != 'R') {
      MessageBox("Check your CONFIG.SYS file for FILES=10 ( Normal is 30 or more! )", 2);
      int column = 0, row = 0, button = 0;
      std::string keyName;
      GetKey(column, row, button, keyName, -1);
      RestoreScreen(1);
    }
    if (choice == 'A') {
      run.overwriteMode = kAborted;
      return Outcome::Aborted;
    }
    if (choice == 'C') return Outcome::Skipped;
  }
}

// Whether the file fits on the file system that holds the target directory; when it
// does not (the user chose to go on after the command's own question), an error for
// this file, which then stays where it is.
Outcome RoomFor(const FileJob& job, int64_t size, std::string_view targetDir, CopyRun& run) {
  for (;;) {
    int64_t free = FreeBytesOf(targetDir);
    if (free < 0 || size <= free) return Outcome::Done;
    char choice = AskErrorChoice("DISKIO", "DoCopy",
                                 "Insufficient disk space for " + job.source + " on " + std::string(targetDir), 0,
                                 "Abort,Retry,Continue");
    if (choice == 'R') continue;
    ++run.failed;
    if (choice == 'A') {
      run.overwriteMode = kAborted;
      return Outcome::Aborted;
    }
    return Outcome::Skipped;
  }
}

// The source of a moved link, FIFO, socket or device node goes as itself (a link to a
// directory as a link); what it points to stays.
void DeleteNode(const std::string& source, CopyRun& run) {
  for (;;) {
    bool linkedDirectory = EntryKindOf(source) == EntryKind::Link && DirExists(source);
    int error = linkedDirectory ? RemoveDir(source) : DeleteFile(source);
    if (error == 0) return;
    char choice = AskErrorChoice("DISKIO", "DoCopy", "Error deleting file " + source, error, "Abort,Retry,Continue");
    if (choice == 'R') continue;
    ++run.failed;
    if (choice == 'A') run.overwriteMode = kAborted;
    return;
  }
}

void SkipItem(std::string_view source, const CopyRun& run) {
  EditBorderAt(11, 4, "Skipping " + FitText(source, 33));
  ShowCopyStats(run);
}

void CopyItem(std::string_view sourceDir, std::string_view name, std::string_view targetDir,
              std::string_view targetPattern, std::string_view word, CopyRun& run, int depth);

void CopyDirectory(const std::string& source, std::string_view name, std::string_view targetDir,
                   std::string_view word, CopyRun& run, uint8_t attributes, int depth) {
  --run.skipped;  // directories are not counted
  std::string target = std::string(targetDir) + std::string(name);
  // Walks over trees never go through a link (a link is copied as a link, before it
  // could come here; this holds should one take a directory's place meanwhile).
  if (IsSymbolicLink(source)) {
    ++run.failed;
    ErrorBox("DISKIO", "DoCopy", source + " changed while it was copied!", 0, "");
    return;
  }
  if (Secured(run, target) || (IsMove(word) && Secured(run, source))) {
    ++run.failed;
    return;
  }
  int error = 0;
  bool method4 = run.method == kMethodLongNames;
  for (;;) {
    if (CountMatches(target, 255, error) > 0 || DirExists(target)) break;
    if (method4) {
      std::string longDir = LongNameOf(targetDir);
      std::string longPath = (longDir.empty() ? std::string(targetDir) : longDir);
      if (longPath.back() != '\\') longPath += '\\';
      std::string longName = LastComponent(LongNameOf(source));
      longPath += longName.empty() ? std::string(name) : longName;
      LogLine("95MKDIR " + Quoted(longPath));
      error = LongMakeDir(longPath);
      std::string made = ShortPathOf(longPath);
      if (!made.empty()) target = made;
    } else {
      LogLine("MakePath " + target);
      MakePath(target);
    }
    if (DirExists(target)) break;
    char choice = AskErrorChoice("DISKIO", "DoCopy", "Error making directory " + target, error ? error : 5,
                                 "Abort,Retry,Continue");
    if (choice == 'A') run.overwriteMode = kAborted;
    if (choice != 'R') {
      ++run.failed;
      return;
    }
  }
  SetAttributes(target, attributes & 239);
  if (word == kWordCopy && run.method == kMethodXcopy) {
    SaveScreen(2);
    SetTextColours(7, 0);
    ClearScreen();
    PrintLine("Using XCOPY to copy " + source + " to " + target);
    int code = RunChildCommand("XCOPY " + source + "\\*.* " + target + "\\*.* /S/V");
    RestoreScreen(2);
    if (code != 0) {
      ++run.failed;
      if (AskErrorChoice("DISKIO", "DoCopy", "Error copying " + source + " to " + target, code < 0 ? 31 : code,
                         "Abort,Retry,Continue") == 'A')
        run.overwriteMode = kAborted;
    }
    return;
  }
  // The walk goes on from names that DOS can hold, however deep the trees are.
  const DirectoryInReach sourceInReach(source), targetInReach(target);
  const std::string& from = sourceInReach.path();
  const std::string& to = targetInReach.path();
  if (const int unnamed = sourceInReach.error() ? sourceInReach.error() : targetInReach.error()) {
    const std::string& shown = sourceInReach.error() ? source : target;
    const std::string longPath = LongNameOf(shown);
    ++run.failed;
    if (AskErrorChoice("DISKIO", "DoCopy", "Error reading directory " + (longPath.empty() ? shown : longPath),
                       unnamed, "Abort,Continue") == 'A')
      run.overwriteMode = kAborted;
    return;
  }
  // The names first: a move empties the directory while it is walked.
  std::vector<std::string> names;
  FindRecord record;
  for (int found = FindFirst(record, from + "\\*.*", 55); found == 0; found = FindNext(record)) {
    std::string entry = Unpad83(FoundName(record));
    if (!entry.empty() && entry[0] != '.') names.push_back(entry);
  }
  for (const std::string& entry : names) {
    if (run.overwriteMode == kAborted) break;
    CopyItem(from + "\\", entry, to + "\\", "*.*", word, run, depth + 1);
  }
  if (IsMove(word) && run.overwriteMode != kAborted && CountMatches(from + "\\*.*", 255, error) < 3)
    RemoveDir(source);
}

void CopyFile(const std::string& source, std::string_view name, std::string_view targetDir,
              std::string_view targetPattern, std::string_view word, CopyRun& run, uint8_t attributes, bool node) {
  FileJob job;
  job.source = source;
  job.node = node;
  std::string targetName = ForceMatch(targetPattern, name);
  job.shown = UpperCase(std::string(targetDir) + targetName);
  job.errorTarget = std::string(targetDir) + std::string(targetPattern);
  job.target = job.shown;
  bool method4 = run.method == kMethodLongNames;
  if ((word != kWordRename && Secured(run, std::string(targetDir))) ||
      ((IsMove(word) || word == kWordRename) && Secured(run, DirPart(source)))) {
    ++run.failed;
    SkipItem(source, run);
    return;
  }
  job.exists = FileExists(job.target) && !(GetAttributes(job.target) & kAttrDirectory);
  if (method4) {
    // The long name goes along: the target is the directory's long form and the long
    // name the pattern makes of the source's.
    std::string longSource = LastComponent(LongNameOf(source));
    if (longSource.empty()) longSource = std::string(name);
    std::string longName = targetPattern == "*.*" ? longSource
                           : HasWildcard(targetPattern) ? ForceMatch(targetPattern, longSource)
                                                        : std::string(targetPattern);
    std::string longDir = LongNameOf(targetDir);
    if (longDir.empty()) longDir = std::string(targetDir);
    if (longDir.back() != '\\') longDir += '\\';
    std::string longTarget = longDir + longName;
    if (job.exists) {
      LogLine("DISKIO:DoCopy - Confirming LFN file exists.");
      std::string longOfTarget = LastComponent(LongNameOf(job.target));
      LogLine("                LongSource$=" + longSource);
      LogLine("                LongTarget$=" + longOfTarget);
    }
    std::string existing = LongNameOf(longTarget);
    job.exists = !existing.empty() && !(GetAttributes(ShortOf(longTarget)) & kAttrDirectory);
    if (job.exists && Respelled(source, targetPattern, word, run) && IsSameOrInside(ShortOf(longTarget), source))
      job.exists = false;
    job.target = job.exists ? ShortOf(longTarget) : longTarget;
    job.key = UpperCase(longTarget);
  }
  if (job.exists && IsSameOrInside(job.target, source)) {
    ++run.failed;
    ErrorBox("DISKIO", "DoCopy", "Cannot copy to itself!", 0, "");
    return;
  }
  if (job.key.empty()) job.key = job.shown;
  if (job.exists && run.written.count(job.key)) {
    ++run.failed;
    ErrorBox("DISKIO", "DoCopy", "Two files of this command cannot go to " + job.shown + "!", 0, "");
    SkipItem(source, run);
    return;
  }
  int decision = 0;
  if (job.exists && run.overwriteMode == kOverwriteNever) decision = 2;
  else if (job.exists && run.overwriteMode != kOverwriteAlways) decision = OverwritePrompt(run.overwriteMode, source, job.target);
  if (run.overwriteMode == kAborted) return;
  if (decision == 0 && job.exists) {
    uint8_t targetAttributes = GetAttributes(job.target);
    std::string marks = MarksText(targetAttributes);
    if (!marks.empty() && !ConfirmMarkedDelete(job.target, marks, run.replaceMode)) decision = 2;
  }
  if (decision == 2) {
    SkipItem(source, run);
    return;
  }
  EditBorderAt(8, 40 - static_cast<int>(word.size() + 1) / 2, " " + std::string(word));
  EditBorderAt(9, 4, "From " + FitText(source, 70));
  if (word != kWordRename) {
    EditBorderAt(10, 4, "to   " + FitText(job.shown, 70));
    ShowFreeSpace(16, "Space remaining on target ", DriveOf(targetDir));
  }
  LogLine("DISKIO:DoCopy - Source File Attributes=" + NumberText(attributes));
  LogLine("DISKIO:DoCopy - Set source attribs to 0");
  Outcome outcome = Outcome::Skipped;
  bool renamed = word == kWordRename || (IsMove(word) && DriveOf(source) == DriveOf(targetDir));
  bool acrossFileSystems = false;
  // A read-only file cannot be renamed and the interpreter's COPY does not see hidden
  // or system files: the marks go for the time of the step and come back after it.
  bool cleared = !job.node && (attributes & (kAttrReadOnly | kAttrHidden | kAttrSystem)) != 0;
  if (cleared) SetAttributes(source, 0);
  if (renamed) outcome = RenamePath(job, targetDir, run, attributes, acrossFileSystems);
  if (!renamed || acrossFileSystems) {
    int64_t size = job.node ? 0 : FullFileSize(source);
    run.bytes += size;
    outcome = RoomFor(job, size, targetDir, run);
    if (outcome == Outcome::Done) outcome = CopyPath(job, targetDir, run);
    if (cleared) SetAttributes(source, attributes);
    if (outcome == Outcome::Done && job.node) {
      if (IsMove(word)) DeleteNode(source, run);
    } else if (outcome == Outcome::Done) {
      LogLine("DISKIO:DoCopy - Set source attributes back to=" + NumberText(attributes));
      // A file made anew reads as archive: only other marks need writing.
      if ((attributes | kAttrArchive) != kAttrArchive) SetAttributes(ShortOf(job.target), attributes | kAttrArchive);
      LogLine("DISKIO:DoCopy - Set target attributes to=" + NumberText(attributes | kAttrArchive));
      // Only a whole copy lets a move delete its source.
      if (IsMove(word) || acrossFileSystems) {
        int mode = 1, done = 0;
        KillFile(source, mode, done, 0);
      }
    }
  } else if (outcome != Outcome::Done && cleared) {
    SetAttributes(source, attributes);
  }
  if (outcome != Outcome::Done) {
    if (outcome == Outcome::Skipped) SkipItem(source, run);
    return;
  }
  if (job.exists) ++run.overwritten;
  run.written.insert(job.key);
  ++run.copied;
  --run.skipped;
  if (word != kWordRename) {
    ShowFreeSpace(16, "Space remaining on target ", DriveOf(targetDir));
    ShowFreeSpace(15, "Space remaining on source ", DriveOf(source));
  }
  ShowCopyStats(run);
  ShowSelectedAndTime(run);
}

void CopyItem(std::string_view sourceDir, std::string_view name, std::string_view targetDir,
              std::string_view targetPattern, std::string_view word, CopyRun& run, int depth) {
  ++run.skipped;
  if (run.overwriteMode == kAborted) return;
  std::string source = UpperCase(std::string(sourceDir) + std::string(name));
  std::string targetName = ForceMatch(targetPattern, name);
  std::string target = UpperCase(std::string(targetDir) + targetName);
  LogLine("DISKIO:DoCopy " + source + " to " + target);
  // Decided on the real files: another spelling, another drive letter over the same
  // tree or a link cannot make a copy write over its own source.
  // Below the first level the target tree is apart from the source tree once its top
  // is; only a file there already (through a link) could still be the source, which
  // the file step asks of every target it finds.
  // A link, FIFO, socket or device node is copied as itself, nothing read through it;
  // where a link leads does not matter to where its copy may go.
  bool node = IsNode(EntryKindOf(source));
  bool self = target == source;
  if (!self && depth == 0 && !node)
    self = IsSameOrInside(std::string(targetDir) + targetName, source) || IsSameOrInside(targetDir, source);
  if (self && depth == 0 && Respelled(source, targetPattern, word, run)) self = false;
  if (self) {
    ++run.failed;
    ErrorBox("DISKIO", "DoCopy", "Cannot copy to itself!", 0, "");
    return;
  }
  if (AskAbort("Abort copy?", run.copied + run.skipped)) {
    run.overwriteMode = kAborted;
    return;
  }
  uint8_t attributes = node ? 0 : GetAttributes(source);
  if ((attributes & kAttrDirectory) && word != kWordRename)
    CopyDirectory(source, name, targetDir, word, run, attributes, depth);
  else
    CopyFile(source, name, targetDir, targetPattern, word, run, attributes, node);
}

}  // namespace

void DoCopy(std::string_view sourceDir, std::string_view name, std::string_view targetDir,
            std::string_view targetPattern, std::string_view word, CopyRun& run) {
  CopyItem(sourceDir, name, targetDir, targetPattern, word, run, 0);
}

bool AskYesNo(std::string_view question) {
  MessageBox(question, 2);
  int column = 0, row = 0, button = 0;
  std::string keyName;
  std::string typed = GetKey(column, row, button, keyName, -1);
  RestoreScreen(1);
  return typed == "y" || typed == "Y";
}

bool AskAbort(std::string_view question, int64_t step) {
  // The keyboard is looked at a few times a second and at every 32nd step of the
  // caller, not for every file: ESC is seen at once and a tree of small files is not
  // slowed by it.
  static double lastLook = MonotonicSeconds();
  double now = MonotonicSeconds();
  if (now - lastLook < 0.1 && step % 32 != 31) return false;
  lastLook = now;
  PolledInput input = PollInput(false);
  if (input.character != 27) return false;
  return AskYesNo(question);
}

std::string TemporaryNameIn(std::string_view directory) {
  static unsigned counter = 0;
  for (;;) {
    char name[16];
    std::snprintf(name, sizeof name, "~X%06X.$$$", (static_cast<unsigned>(getpid()) * 4099u + counter++) & 0xFFFFFF);
    std::string path = std::string(directory) + name;
    // (A directory of such a name would only make the create fail, never be written.)
    if (!FileExists(path)) return path;
  }
}

int QCopyFile(std::string_view source, std::string_view target, bool& complete) {
  complete = true;
  OpenResult in = OpenFileToCopy(source);
  if (!in.handle) return in.error;
  OpenResult out = CreateFile(target);
  if (!out.handle) {
    CloseFile(in.handle);
    return out.error;
  }
  int64_t size = FileLengthOf(in.handle);
  EditBorderAt(9, 72, size > 1000000 ? FormatUsing("### MB", size / 1000000) : FormatUsing("### KB", size / 1000));
  EditBorderAt(14, 43, FormatUsing("Buffer Size                   ###KB", kCopyBufferSize / 1024));
  int64_t fullPart = size - size % kCopyBufferSize;
  int result = 0;
  auto closeBoth = [&] {
    CloseFile(in.handle);
    return CloseFile(out.handle);
  };
  // Block by block, the holes of a sparse file passed over (they stay holes).
  for (int64_t position = 0; position < size;) {
    int64_t from = position;
    int error = CopyNextStretch(in.handle, out.handle, position, size, kCopyBufferSize);
    int percent = fullPart > 0 ? static_cast<int>(std::min<int64_t>(position, fullPart) * 100 / fullPart) : 100;
    EditBorderAt(10, 74, FormatUsing("###%", percent));
    ProgressGauge(position, size, -2);
    SetTextColours(7, 0);
    PrintAt(25, 72, TimeText());
    if (AskAbort("Abort copy?", position / kCopyBufferSize)) {
      closeBoth();
      DeleteFile(target);
      return -4;
    }
    if (error) {
      char choice = AskErrorChoice("DISKIO", "QCopyFile", "Error copying " + std::string(source), error,
                                   "Abort,Retry,Ignore");
      if (choice == 'A') {
        result = error;
        break;
      }
      if (choice == 'R') {
        position = from;
        continue;
      }
      complete = false;  // the block stays unwritten
      position = std::min<int64_t>(size, position + kCopyBufferSize);
    }
  }
  if (result == 0) result = SetFileLength(out.handle, size);
  ProgressGauge(1, 1, -2);
  // The copy keeps the source's date and time.
  uint16_t date = 0, time = 0;
  if (result == 0 && HandleDateTime(in.handle, date, time) == 0) SetHandleDateTime(out.handle, date, time);
  int closeError = closeBoth();
  if (result) return result;
  return closeError;
}

bool IsNewer(std::string_view source, std::string_view target) {
  DosDate sd = FileDateOf(source), td = FileDateOf(target);
  DosTime st = FileTimeOf(source), tt = FileTimeOf(target);
  auto key = [](const DosDate& d, const DosTime& t) {
    return ((((int64_t{d.year} * 13 + d.month) * 32 + d.day) * 24 + t.hour) * 60 + t.minute) * 60 + t.second;
  };
  return key(sd, st) > key(td, tt);
}

namespace {

std::string PromptLine(std::string_view label, std::string_view path) {
  FindRecord record;
  std::string line = std::string(label) + FitText(path, 20);
  if (FindFirst(record, path, 255) == 0) {
    line += " " + FoundDate(record) + " " + FoundTime(record) + " " +
            FormatUsing("###,###,### bytes", FoundSize(record));
  }
  return line;
}

}  // namespace

int OverwritePrompt(int& mode, std::string_view source, std::string_view target) {
  if (mode == kOverwriteNewer) return IsNewer(source, target) ? 0 : 2;
  std::vector<std::string> items = {"File exists, overwrite?",
                                    PromptLine("Source : ", source),
                                    PromptLine("Target : ", target),
                                    std::string(20 * 3, '\0'),
                                    "Yes, overwrite this file",
                                    "No, skip this file",
                                    "Always, overwrite all files",
                                    "Skip, don't overwrite any files",
                                    "Only overwrite newer files"};
  items[3].clear();
  for (int i = 0; i < 20; ++i) items[3] += static_cast<char>(0xC4);
  for (;;) {
    int current = 5;
    std::string keyName;
    int choice = PickList(items, 8, current, 0, 1, keyName, 0, 4, 8);
    switch (choice) {
      case 4:
        return 0;
      case 5:
        return 2;
      case 6:
        mode = kOverwriteAlways;
        return 0;
      case 7:
        mode = kOverwriteNever;
        return 2;
      case 8:
        mode = kOverwriteNewer;
        return IsNewer(source, target) ? 0 : 2;
      default:
        break;  // ESC shows the list again
    }
  }
}

int CountTree(std::string_view path, int64_t& bytes, std::string_view targetPath, int64_t& bytesNeeded) {
  auto countFile = [&](const std::string& file, std::string_view target) {
    int64_t size = FullFileSize(file);
    bytes += size;
    bytesNeeded += size;
    if (!target.empty() && FileExists(target)) bytesNeeded -= FullFileSize(target);
    return 1;
  };
  // A link to a directory counts as one entry: it is copied as a link, and a walk never
  // goes through it.
  if (EntryKindOf(path) != EntryKind::Directory) return countFile(std::string(path), targetPath);
  int files = 0;
  FindRecord record;
  const DirectoryInReach inReach(path);
  if (inReach.error()) return 0;
  const std::string& dir = inReach.path();
  for (int found = FindFirst(record, dir + "\\*.*", 55); found == 0; found = FindNext(record)) {
    std::string name = Unpad83(FoundName(record));
    if (name.empty() || name[0] == '.') continue;
    std::string below = targetPath.empty() ? std::string() : std::string(targetPath) + "\\" + name;
    if (FoundAttr(record) & kAttrDirectory) files += CountTree(dir + "\\" + name, bytes, below, bytesNeeded);
    else files += countFile(dir + "\\" + name, below);
  }
  return files;
}

void ReportShortfall(const CopyRun& run, std::string_view word) {
  // (For a command of one file its own error box has said it all.)
  if (run.failed < 1 || run.total < 2) return;
  std::string done = word == kWordRename ? "renamed" : IsMove(word) ? "moved" : "copied";
  std::string text = NumberText(run.failed) + (run.failed == 1 ? " file was" : " files were") + " not " + done +
                     " (see the errors above)";
  LogLine("- " + text + ".");
  MessageBox(text + ", press a key", 2);
  int column = 0, row = 0, button = 0;
  std::string keyName;
  GetKey(column, row, button, keyName, -1);
  RestoreScreen(1);
}

void ShowCopyStats(const CopyRun& run) {
  if (run.total < 1) return;
  auto percent = [&](int count) { return std::round(count * 100.0 / run.total); };
  EditBorderAt(14, 4, FormatUsing("Copied      ####  ####.## MB  ###%",
                                  {double(run.copied), run.bytes / 1000000.0, percent(run.copied)}));
  EditBorderAt(15, 4, FormatUsing("Skipped     ####              ###%", {double(run.skipped), percent(run.skipped)}));
  EditBorderAt(16, 4,
               FormatUsing("Overwritten ####              ###%", {double(run.overwritten), percent(run.overwritten)}));
  ProgressGauge(run.copied + run.skipped, run.total, -1);
}

void ProgressGauge(int64_t value, int64_t maximum, int kind) {
  if (maximum <= 0 || value > maximum || value < 0) return;
  int width = kind == 0 || kind == 1 ? 20 : 74;
  int centre = kind == 0 ? 20 : kind == 1 ? 60 : 40;
  int left = centre - width / 2 + (width == 74 ? 1 : 0);
  int filled = static_cast<int>(std::lround(static_cast<double>(width) * value / maximum));
  std::string bar(static_cast<size_t>(filled), static_cast<char>(0xDB));
  bar.append(static_cast<size_t>(width - filled), static_cast<char>(0xB0));
  SetTextColours(0, 7);
  PrintAt(kind == -2 ? 11 : 12, left, bar);
}

std::string MarksText(uint8_t attributes) {
  std::string marks;
  if (attributes & kAttrReadOnly) marks += "READ ONLY ";
  if (attributes & kAttrHidden) marks += "HIDDEN ";
  if (attributes & kAttrSystem) marks += "SYSTEM ";
  return marks;
}

bool ConfirmMarkedDelete(std::string_view path, std::string_view marks, int& mode) {
  if (mode == 1 || mode == 3) return true;
  if (mode != 0) return false;
  std::vector<std::string> items = {"",
                                    "File " + std::string(path) + " is marked " + std::string(marks),
                                    "Yes, delete this file.",
                                    "No, skip this file.",
                                    "Always, delete all marked files.",
                                    "Skip, skip all marked files."};
  int current = 3;
  std::string keyName;
  switch (PickList(items, 5, current, 0, 1, keyName, 0, 2, 5)) {
    case 2:
      return true;
    case 4:
      mode = 1;
      return true;
    case 5:
      mode = 2;
      return false;
    default:
      return false;  // No, or ESC
  }
}
