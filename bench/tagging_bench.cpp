// Tagging a pane of 30,000 files: CTRL+T over the whole pane, reversing it, writing the
// tag files and restoring them after the pane is read again, each beside the reading of
// the pane itself (what every user already waits for).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/median_seconds.h"
#include "common/dos_services.h"
#include "fm/panes/pane.h"
#include "fm/panes/tagging.h"

namespace fs = std::filesystem;

int main() {
  fs::path root = fs::temp_directory_path() / ("NXTB" + std::to_string(getpid() % 10000));
  fs::create_directories(root / "BIG");
  const int files = 30000;
  for (int i = 0; i < files; ++i) std::ofstream(root / "BIG" / ("F" + std::to_string(i) + ".TXT")) << i;
  // The home directory is the root of C:, so the pane and tag files are the bench's own.
  setenv("NX_DRIVES", ("C=" + root.string()).c_str(), 1);
  StartServices();
  if (OpenPaneFiles() != 0) {
    std::fprintf(stderr, "cannot open the pane files\n");
    return 1;
  }
  Pane& pane = gPanes.pane[0];
  pane.directory = "C:\\BIG";
  gPanes.pane[1].directory = "C:";
  auto read = [&] {
    ReadPane(0);
    pane.taggedCount = 0;
    pane.taggedBytes = 0;
  };
  read();
  ReadPane(1);
  std::string pattern;
  auto range = [&](int mode) { TagRange(1, pane.count, mode, 0, pane.taggedCount, pane.taggedBytes, pattern); };
  const double reading = MedianSeconds(read, 5);
  const double tagAll = MedianSeconds([&] {
    range(kUntagFiles);
    range(kTagFiles);
  }, 5) / 2;
  const double reverse = MedianSeconds([&] { range(kTagReverse); }, 5);
  range(kTagFiles);
  const double save = MedianSeconds(SaveTags, 5);
  const double restore = MedianSeconds([&] {
    read();
    LoadTags();
  }, 5) - reading;
  std::printf("%-32s %10s %8s\n", "work (30,000 files)", "ms", "x read");
  const std::pair<const char*, double> rows[] = {
      {"read the pane", reading}, {"tag all (CTRL+T)", tagAll}, {"reverse (ALT+R)", reverse},
      {"write the tag files", save}, {"restore after a reread", restore}};
  for (const auto& [what, seconds] : rows) std::printf("%-32s %10.2f %8.2f\n", what, seconds * 1e3, seconds / reading);
  if (pane.taggedCount != files) std::fprintf(stderr, "restored %d tags of %d\n", pane.taggedCount, files);
  ClosePaneFiles();
  fs::remove_all(root);
  return pane.taggedCount == files ? 0 : 1;
}
