// The copy engine's file step: one file copied to a new file under its name, or under a
// temporary name beside the file it replaces and put in place whole, or renamed; and
// the buffered copy with its gauge.
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/names.h"
#include "common/text_format.h"
#include "common/windows.h"
#include "fm/fileops/activity_log.h"
#include "fm/fileops/copy_engine.h"
#include "fm/fileops/copy_steps.h"
#include "fm/fileops/delete.h"
#include "fm/fileops/error_box.h"
#include "fm/fileops/filespec.h"
#include "fm/fileops/long_names.h"
#include "fm/fileops/prompts.h"
#include "fm/tree/tree_file.h"

namespace {

using copy_steps::Quoted;

std::string DriveOf(std::string_view path) { return std::string(path.substr(0, std::min<size_t>(2, path.size()))); }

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

// What CopyToNewFile returns when the file system of the new file has less room than
// the source's `size`: nothing was written, and the new file is gone again.
constexpr int kNoRoom = -5;

// A file this copy made: its name and who it is, so that only that very file is ever
// deleted again (another program may have put its own under the name since).
struct MadeFile {
  std::string path;
  FileIdentity identity;
  bool made = false;
};

// Deletes what the copy made, if it is still there under its name.
void DeleteMade(const MadeFile& file) {
  if (!file.made) return;
  // (A link or node made anew has no handle that told who it is.)
  if (file.identity.inode) DeleteFileMade(file.path, file.identity);
  else DeleteFile(file.path);
}

// Copies the source (open as `source` unless it is a node) to a new entry `out.path`
// (made exclusively: never in place of anything; a long name with `longName`) and tells
// whether the copy is whole. 0, -4 (aborted), kNoRoom, 80 when the name was taken, or an
// error number. `out.made` tells whether the entry was made (and so is to be deleted
// when the copy fails).
int CopyToNewFile(const FileJob& job, int source, int64_t size, bool longName, int method, CopyPanel& panel,
                  MadeFile& out) {
  out.made = false;
  out.identity = {};
  if (job.node) {
    int result = CopyEntryNode(job.source, out.path);
    out.made = result == 0;
    // (A node is never read: its sizes are those of what a link points to, or none.)
    if (result == 0 && FullFileSize(out.path) != FullFileSize(job.source)) result = kErrWriteFault;
    return result;
  }
  OpenResult created = longName ? CreateNewFileLong(out.path) : CreateNewFile(out.path);
  if (!created.handle) return created.error;
  out.identity = IdentityOfOpenFile(created.handle);
  // The room is that of the file system the new file is on (one look at its handle).
  const int64_t free = FreeBytesBeside(created.handle);
  if (free >= 0 && size > free) {
    CloseFile(created.handle);
    out.made = true;
    DeleteMade(out);
    out.made = false;
    return kNoRoom;
  }
  out.made = true;
  int result = 0;
  bool complete = true;
  if (method == kMethodLongNames) {
    // The data goes as in the buffered copy, whose gauge and abort key a long copy
    // needs (the interpreter's COPY shows nothing and cannot be stopped); a temporary
    // copy gets its long name when it is put in place.
    LogLine("COPY " + Quoted(job.source) + " " + Quoted(out.path) + " > NUL");
    result = QCopyOpenFile(source, job.source, created.handle, complete, panel);
  } else if (method == kMethodBuffered) {
    result = QCopyOpenFile(source, job.source, created.handle, complete, panel);
  } else {
    // The block copy tells how far it came: the clock goes on and ESC is looked at.
    result = CopyOpenFileRaw(
        source, job.source, created.handle,
        [&panel](int64_t done, int64_t) {
          panel.ShowClock();
          return !panel.AskAbort("Abort copy?", done >> 22);
        },
        complete);
  }
  // A copy that came out short is no copy, whatever the method said; nor one of a file
  // that another program put under the source's name meanwhile (both methods compare
  // the lengths and the source's name with the files they hold open).
  if (result == 0 && !complete) result = kErrWriteFault;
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
      if (attributes & kAttrDirectory) TreeDirectoryRenamed(job.source, ShortOf(job.target));
      if (job.node) return Outcome::Done;
      SetAttributes(ShortOf(job.target), attributes);
      LogLine("DISKIO:DoCopy - Set target attributes to=" + std::to_string(attributes));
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

// Whether the user goes on after the question that the file (which stays where it is)
// does not fit on the file system that holds the target directory: Done to try again,
// else an error for this file.
Outcome AskAboutRoom(const FileJob& job, std::string_view targetDir, CopyRun& run) {
  char choice = AskErrorChoice("DISKIO", "DoCopy",
                               "Insufficient disk space for " + job.source + " on " + std::string(targetDir), 0,
                               "Abort,Retry,Continue");
  if (choice == 'R') return Outcome::Done;
  ++run.failed;
  if (choice == 'A') {
    run.overwriteMode = kAborted;
    return Outcome::Aborted;
  }
  return Outcome::Skipped;
}

// Copies the file of `size` bytes, open as `source` (0 when it could not be opened
// yet: it is opened here, so an error is asked about and may be retried). A new file is
// made under its own name at once (as `cp` makes it); one that replaces a file is
// written under a temporary name beside it and put in place whole, and so is a link
// or node.
Outcome CopyPath(const FileJob& job, std::string_view targetDir, int64_t size, CopyRun& run, int& source) {
  // How many taken temporary names are passed over before the copy gives up.
  constexpr int kMostTakenNames = 100;
  const bool direct = !job.exists && !job.node;
  int taken = 0;
  for (;;) {
    MadeFile file;
    file.path = direct ? job.target : NextTemporaryNameIn(targetDir);
    int result = 0;
    if (!job.node && !source) {
      OpenResult in = OpenFileToCopy(job.source);
      source = in.handle;
      result = in.error;
    }
    if (result == 0)
      result = CopyToNewFile(job, source, size, direct && run.method == kMethodLongNames, run.method, *run.panel, file);
    // Another entry has the temporary name: nothing was made, the next name is tried.
    // (One that took the target's own name meanwhile is asked about below.)
    if (!direct && !file.made && result == kErrFileExists && ++taken < kMostTakenNames) continue;
    if (result == kNoRoom) {
      Outcome asked = AskAboutRoom(job, targetDir, run);
      if (asked != Outcome::Done) return asked;
      taken = 0;
      continue;
    }
    if (result == 0 && !direct) result = PutInPlace(job, file.path, run.method);
    if (result == 0) return Outcome::Done;
    // Nothing partial stays behind, and the old target is as it was (a name this copy
    // did not make is left to its owner).
    DeleteMade(file);
    // A retry reads the file its name leads to then (another may have taken its place).
    if (source) {
      CloseFile(source);
      source = 0;
    }
    if (result == -4) {
      run.overwriteMode = kAborted;
      return Outcome::Aborted;
    }
    char choice = AskErrorChoice("DISKIO", "DoCopy", "Error copying " + job.source + " to " + job.errorTarget,
                                 result, "Abort,Retry,Continue");
    if (choice != 'R') ++run.failed;
    if (result == kErrTooManyFiles && choice != 'R') {
      MessageBox("Check your CONFIG.SYS file for FILES=10 ( Normal is 30 or more! )", 2);
      GetKey(0);
      RestoreScreen(1);
    }
    if (choice == 'A') {
      run.overwriteMode = kAborted;
      return Outcome::Aborted;
    }
    if (choice == 'C') return Outcome::Skipped;
    taken = 0;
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

void SkipItem(std::string_view source, const CopyRun& run) { run.panel->ShowSkipped(source, run); }

}  // namespace

namespace copy_steps {

void CopyFile(const std::string& source, std::string_view name, std::string_view targetDir,
              std::string_view targetPattern, CopyOp op, CopyRun& run, uint8_t attributes, bool node) {
  FileJob job;
  job.source = source;
  job.node = node;
  std::string targetName = ForceMatch(targetPattern, name);
  job.shown = UpperCase(std::string(targetDir) + targetName);
  job.errorTarget = std::string(targetDir) + std::string(targetPattern);
  job.target = job.shown;
  bool method4 = run.method == kMethodLongNames;
  if ((op != CopyOp::Rename && Secured(run, std::string(targetDir))) ||
      ((IsMove(op) || op == CopyOp::Rename) && Secured(run, DirPart(source)))) {
    ++run.failed;
    SkipItem(source, run);
    return;
  }
  const auto shortTargetExists = [&] { return FileExists(job.target) && !(GetAttributes(job.target) & kAttrDirectory); };
  if (!method4) job.exists = shortTargetExists();
  if (method4) {
    // The long name goes along: the target is the directory's long form and the long
    // name the pattern makes of the source's.
    std::string longSource = LastComponent(LongNameOf(source));
    if (longSource.empty()) longSource = std::string(name);
    std::string longName = targetPattern == "*.*" ? longSource
                           : HasWildcard(targetPattern) ? ForceMatch(targetPattern, longSource)
                                                        : std::string(targetPattern);
    // In the short form of the directory, which DOS can name however long its long form
    // grows.
    std::string longTarget = std::string(targetDir) + longName;
    std::string existing = LongNameOf(longTarget);
    // (The long form of a name finds whatever its short form finds, and more: where the
    // two are one name and the long one finds nothing, neither is there.)
    const bool oneName = UpperCase(longName) == UpperCase(targetName);
    if (!(existing.empty() && oneName) && shortTargetExists()) {
      LogLine("DISKIO:DoCopy - Confirming LFN file exists.");
      std::string longOfTarget = LastComponent(LongNameOf(job.target));
      LogLine("                LongSource$=" + longSource);
      LogLine("                LongTarget$=" + longOfTarget);
    }
    job.exists = !existing.empty() && !(GetAttributes(ShortOf(longTarget)) & kAttrDirectory);
    if (job.exists && Respelled(source, targetPattern, op, run) && IsSameOrInside(ShortOf(longTarget), source))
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
  // A deep directory's drive letter may stand for another directory later in the command.
  job.key = std::to_string(DriveSerialOf(job.key)) + " " + job.key;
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
  CopyPanel& panel = *run.panel;
  panel.ShowStep(CopyOpWord(op), source, op == CopyOp::Rename ? std::string() : job.shown);
  if (op != CopyOp::Rename) panel.ShowFreeSpace(DriveOf(targetDir), "");
  LogLine("DISKIO:DoCopy - Source File Attributes=" + std::to_string(attributes));
  LogLine("DISKIO:DoCopy - Set source attribs to 0");
  Outcome outcome = Outcome::Skipped;
  bool renamed = op == CopyOp::Rename || (IsMove(op) && DriveOf(source) == DriveOf(targetDir));
  bool acrossFileSystems = false;
  // A read-only file cannot be renamed and the interpreter's COPY does not see hidden
  // or system files: the marks go for the time of the step and come back after it.
  bool cleared = !job.node && (attributes & (kAttrReadOnly | kAttrHidden | kAttrSystem)) != 0;
  if (cleared) SetAttributes(source, 0);
  if (renamed) outcome = RenamePath(job, targetDir, run, attributes, acrossFileSystems);
  if (!renamed || acrossFileSystems) {
    // The file is opened once: its size for the room it needs is that of the file the
    // copy reads.
    int in = job.node ? 0 : OpenFileToCopy(source).handle;
    int64_t size = in ? std::max<int64_t>(FileLengthOf(in), 0) : 0;
    run.bytes += size;
    outcome = CopyPath(job, targetDir, size, run, in);
    if (in) CloseFile(in);
    if (cleared) SetAttributes(source, attributes);
    if (outcome == Outcome::Done && job.node) {
      if (IsMove(op)) DeleteNode(source, run);
    } else if (outcome == Outcome::Done) {
      LogLine("DISKIO:DoCopy - Set source attributes back to=" + std::to_string(attributes));
      // A file made anew reads as archive: only other marks need writing.
      if ((attributes | kAttrArchive) != kAttrArchive) SetAttributes(ShortOf(job.target), attributes | kAttrArchive);
      LogLine("DISKIO:DoCopy - Set target attributes to=" + std::to_string(attributes | kAttrArchive));
      // Only a whole copy lets a move delete its source.
      if (IsMove(op) || acrossFileSystems) {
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
  if (op != CopyOp::Rename) panel.ShowFreeSpace(DriveOf(targetDir), DriveOf(source));
  panel.ShowDone(run);
}

}  // namespace copy_steps

std::string NextTemporaryNameIn(std::string_view directory) {
  // (A name another process took, a child forked from this one too, is passed over by
  // the exclusive create.)
  static const unsigned start = static_cast<unsigned>(getpid()) * 4099u;
  static unsigned counter = 0;
  char name[16];
  std::snprintf(name, sizeof name, "~X%06X.$$$", (start + counter++) & 0xFFFFFF);
  return std::string(directory) + name;
}

std::string TemporaryNameIn(std::string_view directory) {
  for (;;) {
    std::string path = NextTemporaryNameIn(directory);
    // (A directory of such a name would only make the create fail, never be written.)
    if (!FileExists(path)) return path;
  }
}

int QCopyOpenFile(int in, std::string_view source, int out, bool& complete,
                  CopyPanel& panel) {
  complete = true;
  int64_t size = FileLengthOf(in);
  panel.ShowFileStart(size, kCopyBufferSize);
  int64_t fullPart = size - size % kCopyBufferSize;
  int result = 0;
  // Block by block, the holes of a sparse file passed over (they stay holes).
  for (int64_t position = 0; position < size;) {
    int64_t from = position;
    int error = CopyNextStretch(in, out, position, size, kCopyBufferSize);
    int percent = fullPart > 0 ? static_cast<int>(std::min<int64_t>(position, fullPart) * 100 / fullPart) : 100;
    panel.ShowFileProgress(position, size, percent);
    if (panel.AskAbort("Abort copy?", position / kCopyBufferSize)) {
      CloseFile(out);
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
  if (result == 0) result = SetFileLength(out, size);
  panel.ShowFileEnd();
  // The copy keeps the source's date and time.
  uint16_t date = 0, time = 0;
  if (result == 0 && HandleDateTime(in, date, time) == 0) SetHandleDateTime(out, date, time);
  if (result == 0 && !CopiedWhole(source, in, out)) complete = false;
  int closeError = CloseFile(out);
  if (result) return result;
  return closeError;
}
