// The archive commands of the main loop: extracting and deleting members in an archive
// pane, adding files to the other pane's archive, making a new archive. Each leaves the
// program through the relaunch batch to run the archiver.
#include "fm/archive/archive_commands.h"
#include "fm/main/commands.h"
#include "fm/main/loop_helpers.h"
#include "fm/main/relaunch.h"

namespace {

// The lines are finished command lines: every value in them is literal already.
void RunArchiver(LoopState& loop, const ArchiveRun& run) {
  RedrawBoth(loop);
  if (run.lines.empty()) return;
  std::vector<std::string> lines = run.lines;
  lines.insert(lines.end(), run.back.begin(), run.back.end());
  RunCommands(lines);
}

}  // namespace

void ExtractFromArchive(LoopState& loop, const std::string& key) {
  RunArchiver(loop, ExtractMembers(key, gPanes.current));
}

void DeleteFromArchive(LoopState& loop, const std::string& key) {
  RunArchiver(loop, DeleteMembers(key, gPanes.current));
}

void AddToArchive(LoopState& loop, const std::string& key) { RunArchiver(loop, UpdateArchive(key, gPanes.current)); }

void MakeArchive(LoopState& loop, const std::string&) { RunArchiver(loop, CreateArchive(gPanes.current)); }
