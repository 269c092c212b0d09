// The tree scan and the global search over trees of 1,000, 10,000 and 100,000 entries,
// against find over the same tree in the same run. Both walk every directory; the scan
// and the search also give the entries they keep their 8.3 names (and the matches their
// DOS attributes), and should stay within a small factor (the goal is 2x) of find at
// every size: a ratio that grows with the tree shows a cost that grows faster than it.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/median_seconds.h"
#include "common/dos_services.h"
#include "fm/tree/global_search.h"
#include "fm/tree/scan_drive.h"

namespace {

// `tops` directories of `subs` directories, each of those with 9 files (100 of 100 give
// 10,100 directories and 90,000 files); long names and 8.3 names by turns.
void MakeTree(const std::string& base, int tops, int subs) {
  for (int a = 0; a < tops; ++a) {
    const std::string top = base + "/" + (a % 2 ? "Top Level Folder " + std::to_string(a) : "TOP" + std::to_string(a));
    for (int b = 0; b < subs; ++b) {
      const std::string dir = top + "/" + (b % 2 ? "a sub folder " + std::to_string(b) : "SUB" + std::to_string(b));
      std::filesystem::create_directories(dir);
      for (int f = 0; f < 9; ++f) {
        // One *.TXT in each directory: at most 10,000 matches, below the 32,767 a pane lists.
        const std::string name = dir + "/" + (f == 0 ? "README.TXT" : f % 2 ? "FILE" + std::to_string(f) + ".DAT"
                                                                              : "a document " + std::to_string(f) + ".text");
        close(open(name.c_str(), O_CREAT | O_WRONLY, 0644));
      }
    }
  }
}

size_t Lines(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  size_t n = 0;
  for (int c; (c = fgetc(pipe)) != EOF;) n += c == '\n';
  pclose(pipe);
  return n;
}

// Builds the tree under `base` and prints the scan and the search against find; false
// when they found other things than find.
bool Measure(const std::string& base, int tops, int subs) {
  MakeTree(base, tops, subs);
  size_t directories = 0, found = 0, matches = 0, files = 0;
  bool same = true;
  const double find = MedianSeconds([&] { directories = Lines("find '" + base + "' -type d"); }, 5);
  const double scan = MedianSeconds(
      [&] {
        TreeWalkCounts counts;
        same = same && ScanDirectories("C:", counts).size() == directories;
      },
      5);
  const double findName = MedianSeconds([&] { files = Lines("find '" + base + "' -name '*.TXT'"); }, 5);
  const double search = MedianSeconds(
      [&] {
        found = 0;
        matches = static_cast<size_t>(
            SearchDirectories({"C:"}, {"*.TXT"}, [&](const FileEntry&) { return ++found > 0; }).matches);
      },
      5);
  if (!same || matches != files) {
    std::fprintf(stderr, "scan or search differs from find: %zu files found, find %zu\n", matches, files);
    return false;
  }
  const size_t entries = static_cast<size_t>(tops) * (1 + static_cast<size_t>(subs) * 10);
  std::printf("%7zu entries: tree scan of %6zu directories %7.1f ms, find -type d %7.1f ms, %5.2f x find\n", entries,
              directories, scan * 1000, find * 1000, scan / find);
  std::printf("%7zu entries: global search of %5zu files      %7.1f ms, find -name   %7.1f ms, %5.2f x find\n",
              entries, files, search * 1000, findName * 1000, search / findName);
  return true;
}

}  // namespace

int main() {
  std::string pattern = (std::filesystem::temp_directory_path() / "nxtreebench.XXXXXX").string();
  const std::string work = mkdtemp(pattern.data());
  // The short names chosen where long names meet are kept beside the tree, not among
  // the user's own.
  setenv("XDG_STATE_HOME", (work + "/state").c_str(), 1);
  const std::string base = work + "/c";
  std::filesystem::create_directories(base);
  setenv("NX_DRIVES", ("C=" + base).c_str(), 1);
  StartServices();
  bool same = true;
  for (const auto& [tops, subs] : {std::pair{10, 10}, std::pair{10, 100}, std::pair{100, 100}}) {
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    same = same && Measure(base, tops, subs);
  }
  std::filesystem::remove_all(work);
  return same ? 0 : 1;
}
