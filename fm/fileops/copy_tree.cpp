// The copy engine's walk over a tree: one item at a time, a directory made on the
// target side and its entries handed on, each file to the file step.
#include <cstdint>
#include <string>
#include <vector>

#include "common/child_command.h"
#include "common/config.h"
#include "common/dir_walk.h"
#include "common/dos_services.h"
#include "common/names.h"
#include "common/text_screen.h"
#include "common/windows.h"
#include "fm/fileops/activity_log.h"
#include "fm/fileops/copy_engine.h"
#include "fm/fileops/copy_steps.h"
#include "fm/fileops/error_box.h"
#include "fm/fileops/filespec.h"
#include "fm/fileops/long_names.h"

std::string_view CopyOpWord(CopyOp op) {
  switch (op) {
    case CopyOp::Copy:
      return "Copy ";
    case CopyOp::Move:
      return "Move ";
    case CopyOp::LongMove:
      return "95Move ";
    case CopyOp::Rename:
      return "Rename ";
  }
  return "Copy ";
}

namespace copy_steps {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool Secured(CopyRun& run, const std::string& directory) {
  std::string dir = UpperCase(directory);
  while (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
  // A deep directory's drive letter may stand for another directory later in the command.
  const std::string key = std::to_string(DriveSerialOf(dir)) + " " + dir;
  if (!run.securedKnown.insert(key).second) return run.securedOnes.count(key) > 0;
  if (!IsSecured(dir)) return false;
  run.securedOnes.insert(key);
  ErrorBox("DISKIO", "DoCopy", "Directory " + dir + " is secured!", 0, "");
  return true;
}

bool Respelled(const std::string& source, std::string_view targetPattern, CopyOp op, const CopyRun& run) {
  return op == CopyOp::Rename && run.method == kMethodLongNames && !HasWildcard(targetPattern) &&
         targetPattern != LastComponent(LongNameOf(source));
}

}  // namespace copy_steps

namespace {

using namespace copy_steps;

bool IsNode(EntryKind kind) {
  return kind != EntryKind::File && kind != EntryKind::Directory && kind != EntryKind::Missing;
}

void CopyItem(std::string_view sourceDir, std::string_view name, std::string_view targetDir,
              std::string_view targetPattern, CopyOp op, CopyRun& run, int depth);

void CopyDirectory(const std::string& source, std::string_view name, std::string_view targetDir,
                   CopyOp op, CopyRun& run, uint8_t attributes, int depth) {
  --run.skipped;  // directories are not counted
  std::string target = std::string(targetDir) + std::string(name);
  // Walks over trees never go through a link (a link is copied as a link, before it
  // could come here; this holds should one take a directory's place meanwhile).
  if (IsSymbolicLink(source)) {
    ++run.failed;
    ErrorBox("DISKIO", "DoCopy", source + " changed while it was copied!", 0, "");
    return;
  }
  if (Secured(run, target) || (IsMove(op) && Secured(run, source))) {
    ++run.failed;
    return;
  }
  int error = 0;
  bool method4 = run.method == kMethodLongNames;
  for (;;) {
    if (CountMatches(target, 255, error) > 0 || DirExists(target)) break;
    if (method4) {
      // Named in the short form of the directory it goes in, which DOS can name however
      // long the long form grows.
      std::string longName = LastComponent(LongNameOf(source));
      const std::string longPath = std::string(targetDir) + (longName.empty() ? std::string(name) : longName);
      LogLine("95MKDIR " + Quoted(longPath));
      error = LongMakeDir(longPath);
      std::string made = ShortPathOf(longPath);
      if (!made.empty()) target = made;
    } else {
      LogLine("MakePath " + target);
      error = MakePath(target);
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
  if (op == CopyOp::Copy && run.method == kMethodXcopy) {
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
  // The walk goes on from names that DOS can hold, however deep the trees are. They are
  // asked for again before every use: while the walk was below, their drive letters may
  // have gone to deeper directories.
  const DirectoryInReach sourceInReach(source), targetInReach(target);
  std::string from, to;
  auto named = [&] {
    const int unnamed = sourceInReach.Name(from);
    if (unnamed == 0 && targetInReach.Name(to) == 0) return true;
    const std::string& shown = unnamed ? source : target;
    const std::string longPath = LongNameOf(shown);
    ++run.failed;
    if (AskErrorChoice("DISKIO", "DoCopy", "Error reading directory " + (longPath.empty() ? shown : longPath),
                       unnamed ? unnamed : kErrPathNotFound, "Abort,Continue") == 'A')
      run.overwriteMode = kAborted;
    return false;
  };
  if (!named()) return;
  // The names first: a move empties the directory while it is walked.
  for (const DirEntry& entry : ListDirectory(from, 55)) {
    if (run.overwriteMode == kAborted || !named()) return;
    CopyItem(from + "\\", entry.name, to + "\\", "*.*", op, run, depth + 1);
  }
  if (IsMove(op) && run.overwriteMode != kAborted && named() && CountMatches(from + "\\*.*", 255, error) < 3)
    RemoveDir(from);
}

void CopyItem(std::string_view sourceDir, std::string_view name, std::string_view targetDir,
              std::string_view targetPattern, CopyOp op, CopyRun& run, int depth) {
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
  uint8_t attributes = 0;
  bool node = IsNode(EntryKindAndAttributes(source, attributes));
  bool self = target == source;
  if (!self && depth == 0 && !node)
    self = IsSameOrInside(std::string(targetDir) + targetName, source) || IsSameOrInside(targetDir, source);
  if (self && depth == 0 && Respelled(source, targetPattern, op, run)) self = false;
  if (self) {
    ++run.failed;
    ErrorBox("DISKIO", "DoCopy", "Cannot copy to itself!", 0, "");
    return;
  }
  if (run.panel->AskAbort("Abort copy?", run.copied + run.skipped)) {
    run.overwriteMode = kAborted;
    return;
  }
  if ((attributes & kAttrDirectory) && op != CopyOp::Rename)
    CopyDirectory(source, name, targetDir, op, run, attributes, depth);
  else
    CopyFile(source, name, targetDir, targetPattern, op, run, attributes, node);
}

}  // namespace

void DoCopy(std::string_view sourceDir, std::string_view name, std::string_view targetDir,
            std::string_view targetPattern, CopyOp op, CopyRun& run) {
  CopyItem(sourceDir, name, targetDir, targetPattern, op, run, 0);
}

int CountTree(std::string_view path, int64_t& bytes, std::string_view targetPath, int64_t& bytesNeeded) {
  // (`known` is a size the directory search gave, -1 for none.)
  auto countFile = [&](const std::string& file, std::string_view target, int64_t known = -1) {
    int64_t size = known >= 0 ? known : FullFileSize(file);
    bytes += size;
    bytesNeeded += size;
    // (A missing target has no size.)
    if (!target.empty()) bytesNeeded -= FullFileSize(target);
    return 1;
  };
  // A link to a directory counts as one entry: it is copied as a link, and a walk never
  // goes through it.
  if (EntryKindOf(path) != EntryKind::Directory) return countFile(std::string(path), targetPath);
  int files = 0;
  const DirectoryInReach inReach(path);
  std::string dir;
  if (inReach.Name(dir)) return 0;
  // Where the target directory is not there, none of its files is (one look for all).
  const bool targetThere = !targetPath.empty() && DirExists(targetPath);
  for (const DirEntry& entry : ListDirectory(dir, 55)) {
    // Named again: the walk below may have given its letter to a deeper directory.
    if (inReach.Name(dir)) break;
    const std::string& name = entry.name;
    std::string below = targetThere ? std::string(targetPath) + "\\" + name : std::string();
    if (entry.directory()) files += CountTree(dir + "\\" + name, bytes, below, bytesNeeded);
    // The search's size is the file's (links followed; none for a node), but for one
    // beyond what it can tell.
    else files += countFile(dir + "\\" + name, below, entry.size < INT32_MAX ? entry.size : -1);
  }
  return files;
}
