// Restoring tags from any tag file (edited by hand, cut short, of another directory):
// it must not crash, and the totals of each pane must come out in step with its tag
// bits, whatever names the file holds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/dos_services.h"
#include "fm/panes/pane.h"
#include "fm/panes/tagging.h"

namespace {

std::string gRoot;

// A drive C: with a directory of a few files and one subdirectory, read into both panes.
void SetUpOnce() {
  if (!gRoot.empty()) return;
  gRoot = (std::filesystem::temp_directory_path() / ("nxtagfuzz" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(gRoot + "/WORK/SUB");
  const char* names[] = {"a.txt", "b.txt", "readme", "x.bat", "long name.text", "sub/inner"};
  for (const char* name : names) std::ofstream(gRoot + "/WORK/" + name) << name;
  // The pane files are still open at exit; the host lets their directory go all the same.
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(gRoot, ignored);
  });
  setenv("NX_DRIVES", ("C=" + gRoot).c_str(), 1);
  StartServices();
  if (OpenPaneFiles() != 0) std::abort();
  for (int n = 0; n < 2; ++n) {
    gPanes.pane[n].directory = "C:\\WORK";
    ReadPane(n);
  }
}

void CheckTotals(int n) {
  const Pane& pane = gPanes.pane[n];
  int count = 0;
  int64_t bytes = 0;
  for (int p = 1; p <= pane.count; ++p) {
    FileEntry entry;
    if (!GetEntry(entry, p, n)) std::abort();
    if (!(entry.attributes & kEntryTagged)) continue;
    if (entry.attributes & 16) std::abort();  // directories are never restored
    ++count;
    bytes += entry.size;
  }
  if (count != pane.taggedCount || bytes != pane.taggedBytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetUpOnce();
  for (int n = 0; n < 2; ++n) {
    Pane& pane = gPanes.pane[n];
    std::string pattern;
    TagRange(1, pane.count, kUntagAll, n, pane.taggedCount, pane.taggedBytes, pattern);
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Pane 0 gets the whole file, pane 1 the same twice over.
  std::ofstream(gRoot + "/NX40.TAG", std::ios::binary) << text;
  std::ofstream(gRoot + "/NX41.TAG", std::ios::binary) << text << text;
  LoadTags();
  CheckTotals(0);
  CheckTotals(1);
  return 0;
}
