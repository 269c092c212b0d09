// Reading panes against ls: a directory of 1,000 entries read and sorted, and one of
// 30,000 entries read, each timed beside `ls -f` and `ls` on the same directory.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/median_seconds.h"
#include "common/dos_services.h"
#include "fm/panes/pane.h"
#include "fm/panes/sorting.h"

namespace fs = std::filesystem;

namespace {

// Runs ls as a user would, its output going nowhere.
void RunLs(const std::string& flags, const std::string& dir) {
  std::fflush(stdout);
  pid_t child = fork();
  if (child == 0) {
    std::freopen("/dev/null", "w", stdout);
    if (flags.empty()) {
      execlp("ls", "ls", dir.c_str(), static_cast<char*>(nullptr));
    } else {
      execlp("ls", "ls", flags.c_str(), dir.c_str(), static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
}

void MakeTree(const fs::path& dir, int count) {
  fs::create_directories(dir);
  for (int i = 0; i < count; ++i) {
    char name[64];
    // Half of them long names, as a Linux home directory has.
    if (i % 2 == 0) {
      std::snprintf(name, sizeof name, "F%07d.TXT", i);
    } else {
      std::snprintf(name, sizeof name, "a rather long file name %d.text", i);
    }
    std::ofstream(dir / name) << i;
  }
}

}  // namespace

int main() {
  // Drive D: is the bench's own tree, so that its DOS paths are plain 8.3 names.
  fs::path root = fs::temp_directory_path() / ("NXPB" + std::to_string(getpid() % 10000));
  fs::create_directories(root);
  setenv("NX_DRIVES", ("C=/;D=" + root.string()).c_str(), 1);
  StartServices();
  if (OpenPaneFiles() != 0) {
    std::fprintf(stderr, "cannot open the pane files\n");
    return 1;
  }
  struct Case {
    int entries;
    bool sort;
    int repeats;
  };
  // A pane of 1,000 entries, the most that is sorted: its parent entry and 999 files.
  const Case cases[] = {{999, true, 21}, {30000, false, 7}};
  std::printf("%-28s %10s %10s %10s %8s %8s\n", "work", "panes ms", "ls -f ms", "ls ms",
              "x ls -f", "x ls");
  for (const Case& c : cases) {
    fs::path dir = root / std::to_string(c.entries);
    MakeTree(dir, c.entries);
    std::string dosDir = "D:\\" + std::to_string(c.entries);
    int count = 0;
    auto read = [&] {
      count = 0;
      int64_t total = 0;
      ReadDirectoryList(0, dosDir, "*.*", count, total);
      gPanes.pane[0].count = count;
      if (c.sort) SortPane(0, count, "NAME");
    };
    read();
    if (count != c.entries + 1) {
      std::fprintf(stderr, "read %d entries of %d\n", count, c.entries + 1);
      return 1;
    }
    // The directory search alone, for comparison.
    double search = MedianSeconds([&] {
      FindRecord record;
      if (FindFirst(record, dosDir + "\\*.*", 247) == 0) {
        while (FindNext(record) == 0) {
        }
      }
    }, c.repeats);
    double panes = MedianSeconds(read, c.repeats);
    double lsf = MedianSeconds([&] { RunLs("-f", dir.string()); }, c.repeats);
    double ls = MedianSeconds([&] { RunLs("", dir.string()); }, c.repeats);
    char label[64];
    std::snprintf(label, sizeof label, "%s %d entries", c.sort ? "read+sort" : "read", count);
    std::printf("%-28s %10.2f %10.2f %10.2f %8.2f %8.2f\n", label, panes * 1e3, lsf * 1e3,
                ls * 1e3, panes / lsf, panes / ls);
    std::printf("%-28s %10.2f\n", "  (one directory search)", search * 1e3);
  }
  ClosePaneFiles();
  EndServices();
  fs::remove_all(root);
  return 0;
}
