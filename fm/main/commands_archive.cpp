// The archive commands of the main loop: extracting and deleting members in an archive
// pane, adding files to the other pane's archive, making a new archive. Each leaves the
// program through the relaunch batch to run the archiver.
#include "fm/archive/archive_commands.h"
#include "fm/main/commands.h"
#include "fm/main/loop_helpers.h"

namespace {

void RunArchiver(LoopState& loop, const ArchiveRun& run) {
  RedrawBoth(loop);
  if (run.command.empty()) return;
  Run(run.back.empty() ? run.command : run.command + ";" + run.back);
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
