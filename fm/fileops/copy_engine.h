// The copy and move engine: copies, moves or renames one item (a file or a whole tree)
// from a source directory to a target directory, on the copy panel the command drew.
//
// No file is ever lost to it: a target is never its own source or a place inside the
// source (judged on the real files), an existing target is replaced only by a finished
// copy (written under a temporary name beside it and put in its place in one step), a
// move deletes its source only after its copy is complete, and no command writes two of
// its files to one name.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fm/fileops/copy_panel.h"

// What the engine does with an item: copy it, move it (a long-name move when the move
// gives it a new long name), or rename it where it is.
enum class CopyOp { Copy, Move, LongMove, Rename };

// The operation's word as the panel and the questions show it ("Copy ", "Move ",
// "95Move ", "Rename ").
std::string_view CopyOpWord(CopyOp op);
inline bool IsMove(CopyOp op) { return op == CopyOp::Move || op == CopyOp::LongMove; }

// Overwrite modes.
enum : int {
  kOverwriteAsk = 0,
  kOverwriteAlways = 1,
  kOverwriteNever = 2,
  kOverwriteNewer = 3,
  kAborted = 4,
};

// Copy methods: the block copy service (1 with one XCOPY per copied tree), the own
// buffered copy with its gauge, and the command interpreter's COPY with long names.
enum : int {
  kMethodXcopy = 1,
  kMethodRaw = 2,
  kMethodBuffered = 3,
  kMethodLongNames = 4,
};

// What one copy command owns and every DoCopy of it shares: the overwrite mode, the
// counters of the panel, and what keeps its items apart.
struct CopyRun {
  int overwriteMode = kOverwriteAsk;
  // The mode in which marked (read-only, hidden, system) targets are replaced: a
  // question of its own, never the overwrite mode (whose answers mean other things).
  int replaceMode = 0;
  int total = 0;
  int copied = 0;
  int skipped = 0;
  int overwritten = 0;
  // Files that could not be copied or moved (an error, a refusal), each reported when
  // it happened; the command says so again at its end.
  int failed = 0;
  int64_t bytes = 0;
  int64_t totalBytes = 0;
  double startTime = 0;
  int method = kMethodBuffered;
  // Every target this command wrote (full paths, upper case, after the DriveSerialOf of
  // their drive): a second file for one of them is refused, since it would replace the
  // first.
  std::set<std::string> written;
  // Directories already found secured (or not), so each is asked and reported once
  // (kept in the same form).
  std::set<std::string> securedKnown, securedOnes;
  // What the engine shows and asks while it works (not owned).
  CopyPanel* panel = &ScreenCopyPanel();
};

// Handles one item. sourceDir and targetDir end with "\"; targetPattern is the name or
// wildcard pattern the item goes to ("*.*" keeps the name).
void DoCopy(std::string_view sourceDir, std::string_view name, std::string_view targetDir,
            std::string_view targetPattern, CopyOp op, CopyRun& run);

// At the end of a command of several files that did less than asked: how many files
// were not copied (moved, renamed), shown until a key is pressed, and logged.
void ReportShortfall(const CopyRun& run, CopyOp op);

// The buffered copy of one file between files the caller opened: from `source`
// (OpenFileToCopy; it stays open) named `sourcePath`, into the new file `target`
// (CreateNewFile), which it closes; the caller deletes what an abort or a failure left
// of it. 0 success, -4 aborted by the user, otherwise the error the user gave up on. `complete`
// is false when a block was left out (the user chose to ignore an error), or when the
// target's length is not the source's at the end or the source's name leads to another
// file by then, so the target is not a whole copy.
// Its gauge and abort question are the panel's.
int QCopyOpenFile(int source, std::string_view sourcePath, int target, bool& complete,
                  CopyPanel& panel = ScreenCopyPanel());
// The buffer the buffered copy goes through.
inline constexpr int32_t kCopyBufferSize = 512 * 1024;

// Asks whether an existing target is replaced: 0 overwrite, 2 skip; may change mode.
int OverwritePrompt(int& mode, std::string_view source, std::string_view target);
// True when the first file's date and time are later than the second's.
bool IsNewer(std::string_view source, std::string_view target);

// Counts what a copy of `path` would handle: the files (directories are not counted),
// their bytes, and the bytes the target drive must hold after files of the same name
// under targetPath are replaced.
int CountTree(std::string_view path, int64_t& bytes, std::string_view targetPath, int64_t& bytesNeeded);

// A free name for a temporary file in a directory (which ends with "\").
std::string TemporaryNameIn(std::string_view directory);
// The next temporary name in a directory, not looked up: for a file made new under it
// (CreateNewFile and the copies from an open source), which is refused where the name
// is taken, so the caller goes on to the next one.
std::string NextTemporaryNameIn(std::string_view directory);
