// Deleting files and trees.
#include "fm/fileops/delete.h"

#include <optional>
#include <vector>

#include "common/colours.h"
#include "common/config.h"
#include "common/dir_walk.h"
#include "common/dos_services.h"
#include "common/names.h"
#include "common/text_format.h"
#include "common/text_screen.h"
#include "fm/fileops/error_box.h"
#include "fm/fileops/prompts.h"

void DrawDeletePanel() {
  SetColour("EDIT BORDER");
  std::string rule(80, static_cast<char>(0xC4));
  PrintAt(9, 1, rule);
  for (int row = 10; row <= 12; ++row) PrintAt(row, 1, std::string(80, ' '));
  PrintAt(13, 1, rule);
  int fg = 0, bg = 0;
  GetColour("EDIT BORDER", fg, bg);
  SetTextColours(fg + 16, bg);  // blinking: work is going on
  PrintAt(11, 1, "*");
  PrintAt(11, 80, "*");
}

void ShowDeleteProgress(int done, int total) {
  if (total <= 0) return;
  SetColour("EDIT BORDER");
  PrintAt(9, 74, FormatUsing(" ###% ", done * 100.0 / total));
  PrintAt(13, 3, FormatUsing(" File #### of #### ", {double(done), double(total)}));
  ProgressGauge(done, total, -1);
}

bool KillFile(std::string_view path, int& mode, int& done, int total) {
  if (mode == 4) return false;
  ++done;
  if (total > 0) ProgressGauge(done, total, -1);
  SetColour("EDIT BORDER");
  PrintAt(11, 4, "Deleting " + FitText(path, 65));
  // A file without marks goes in one step; a marked one only after its question, with
  // its marks cleared first and given back when it stays.
  uint8_t marked = 0;
  int error = DeleteFileUnlessMarked(path, marked);
  uint8_t attributes = 0;
  if (marked) {
    attributes = GetAttributes(path);
    if (!ConfirmMarkedDelete(path, MarksText(marked), mode)) return false;
    SetAttributes(path, 0);
    error = DeleteFile(path);
  }
  for (;; error = DeleteFile(path)) {
    if (error == 0) return true;
    char choice = AskErrorChoice("DISKIO", "KillFile", "Error deleting file " + std::string(path), error,
                                 "Abort,Retry,Continue");
    if (choice == 'R') continue;
    if (choice == 'A') mode = 4;
    // The file stays, and so do its marks.
    if (marked) SetAttributes(path, attributes);
    return false;
  }
}

namespace {

// The identity chain of the directory `dir` of a walk, whose parent's chain is `parent`
// (none at the walk's start, or where it was never asked for): its own identity before
// its parent's where it is no link (the walk never goes through one), else asked of its
// whole path.
IdentityChain ChainOf(const std::string& dir, const IdentityChain* parent, bool link) {
  if (parent && !link && parent->missing == 0 && !parent->identities.empty()) {
    if (const auto stamp = FileStampOf(dir)) {
      IdentityChain chain = *parent;
      chain.identities.insert(chain.identities.begin(), FileIdentity{stamp->device, stamp->inode});
      return chain;
    }
  }
  return IdentityChainOf(dir);
}

void DeleteTreeBelow(std::string_view directory, int& mode, int& done, int total, const IdentityChain* parent) {
  if (mode == 4) return;
  if (AskAbort("Abort?", done)) {
    mode = 4;
    return;
  }
  std::string dir(directory);
  const bool link = IsSymbolicLink(dir);
  std::optional<IdentityChain> chain;  // made when the secured check asks for it
  if (IsSecured(dir, [&]() -> const IdentityChain& {
        if (!chain) chain = ChainOf(dir, parent, link);
        return *chain;
      })) {
    ErrorBox("DISKIO", "DeleteTree", "Directory " + UpperCase(dir) + " is secured!", 0, "");
    return;
  }
  if (link) {
    // A link to a directory goes as a link: what it points to is never walked.
    if (int error = RemoveDir(dir)) ErrorBox("DISKIO", "DeleteTree", "Error removing link " + dir, error, "");
    return;
  }
  ShowDeleteProgress(done, total);
  // The walk goes on from a name that DOS can hold, however deep the tree is, asked for
  // again before every use: the walk below may give its drive letter to a deeper
  // directory.
  const DirectoryInReach reached(dir);
  std::string inReach;
  auto named = [&] {
    const int error = reached.Name(inReach);
    if (error == 0) return true;
    const std::string longPath = LongPathOf(dir);
    ErrorBox("DISKIO", "DeleteTree", "Error reading directory " + (longPath.empty() ? dir : longPath), error, "");
    return false;
  };
  if (!named()) return;
  for (const DirEntry& item : ListDirectory(inReach, 247)) {
    if (mode == 4 || !named()) return;
    std::string path = inReach + "\\" + item.name;
    if (item.directory()) DeleteTreeBelow(path, mode, done, total, chain ? &*chain : nullptr);
    else KillFile(path, mode, done, total);
  }
  // The directory goes when nothing is left in it; when something is (skipped, failed,
  // or put there meanwhile), the removal is refused and the directory stays, without a
  // message.
  if (named()) RemoveDir(inReach);
}

}  // namespace

void DeleteTree(std::string_view directory, int& mode, int& done, int total) {
  DeleteTreeBelow(directory, mode, done, total, nullptr);
}
