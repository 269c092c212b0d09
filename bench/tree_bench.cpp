// The tree scan and the global search over a tree of 100,000 entries, against find over
// the same tree in the same run. Both walk every directory; the scan and the search
// also give every entry its 8.3 name and DOS attributes, and should stay within a small
// factor (the goal is 2x) of find.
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

// 100 directories of 100 directories, each of those with 9 files: 10,100 directories and
// 90,000 files; long names and 8.3 names by turns.
void MakeTree(const std::string& base) {
  for (int a = 0; a < 100; ++a) {
    const std::string top = base + "/" + (a % 2 ? "Top Level Folder " + std::to_string(a) : "TOP" + std::to_string(a));
    for (int b = 0; b < 100; ++b) {
      const std::string dir = top + "/" + (b % 2 ? "a sub folder " + std::to_string(b) : "SUB" + std::to_string(b));
      std::filesystem::create_directories(dir);
      for (int f = 0; f < 9; ++f) {
        // One *.TXT in each directory: 10,000 matches, below the 32,767 a pane lists.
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

}  // namespace

int main() {
  std::string pattern = (std::filesystem::temp_directory_path() / "nxtreebench.XXXXXX").string();
  const std::string base = mkdtemp(pattern.data());
  setenv("NX_DRIVES", ("C=" + base).c_str(), 1);
  StartServices();
  MakeTree(base);
  size_t directories = 0, found = 0, matches = 0, files = 0;
  const double find = MedianSeconds([&] { directories = Lines("find '" + base + "' -type d"); }, 5);
  const double scan = MedianSeconds(
      [&] {
        TreeWalkCounts counts;
        if (ScanDirectories("C:", counts).size() != directories) std::exit(1);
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
  if (matches != files) {
    std::fprintf(stderr, "search found %zu files, find %zu\n", matches, files);
    return 1;
  }
  std::printf("tree scan of %zu directories: %7.1f ms, find -type d %7.1f ms, %.2f x find\n", directories,
              scan * 1000, find * 1000, scan / find);
  std::printf("global search of %zu files for *.TXT: %7.1f ms, find -name %7.1f ms, %.2f x find\n", files,
              search * 1000, findName * 1000, search / findName);
  std::filesystem::remove_all(base);
  return 0;
}
