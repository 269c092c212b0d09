// Peak resident memory of the big listings: a directory of 100,000 files searched whole
// and read as a pane (which keeps its first 32,767 entries), and a ZIP of 50,000 members
// read as a pane. Each is done in a process of its own, so that its peak is its own; the
// goal is under 64 MB.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "bench/big_zip.h"
#include "common/dir_walk.h"
#include "common/dos_services.h"
#include "fm/archive/archive_list.h"
#include "fm/panes/pane.h"

namespace fs = std::filesystem;

namespace {

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Runs the work in a child with the services started and prints the child's peak
// resident memory before and after it.
void Measure(const char* what, const std::function<int()>& work) {
  std::fflush(stdout);
  int pipes[2];
  if (pipe(pipes) != 0) return;
  pid_t child = fork();
  if (child == 0) {
    close(pipes[0]);
    StartServices();
    long before = PeakKilobytes();
    long items = OpenPaneFiles() == 0 ? work() : -1;
    long figures[3] = {before, PeakKilobytes(), items};
    if (write(pipes[1], figures, sizeof figures) != sizeof figures) _exit(1);
    _exit(0);
  }
  close(pipes[1]);
  long figures[3] = {0, 0, 0};
  bool got = read(pipes[0], figures, sizeof figures) == sizeof figures;
  close(pipes[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!got) {
    std::printf("%-52s failed\n", what);
    return;
  }
  std::printf("%-52s %7ld items: peak %6.1f MB (%5.1f MB at start), goal under 64 MB%s\n", what, figures[2],
              static_cast<double>(figures[1]) / 1024, static_cast<double>(figures[0]) / 1024,
              figures[1] < 64 * 1024 ? "" : "  NOT MET");
}

}  // namespace

int main() {
  fs::path root = fs::temp_directory_path() / ("NXMB" + std::to_string(getpid() % 10000));
  fs::create_directories(root / "BIG");
  for (int i = 0; i < 100000; ++i) {
    char name[64];
    // Half of them long names, as a Linux home directory has.
    if (i % 2 == 0) std::snprintf(name, sizeof name, "F%07d.TXT", i);
    else std::snprintf(name, sizeof name, "a rather long file name %d.text", i);
    std::ofstream(root / "BIG" / name) << i;
  }
  std::ofstream(root / "BIG.ZIP", std::ios::binary) << BigZip(50000);
  setenv("NX_DRIVES", ("C=/;D=" + root.string()).c_str(), 1);
  unsetenv("NX_SESSION");

  Measure("directory search, 100,000 files", [] {
    return static_cast<int>(ListDirectory("D:\\BIG", 247).size());
  });
  Measure("pane read, 100,000-file directory", [] {
    int count = 0;
    int64_t total = 0;
    ReadDirectoryList(0, "D:\\BIG", "*.*", count, total);
    return count;
  });
  Measure("archive as a pane, 50,000 members", [] {
    int count = 0;
    int64_t total = 0;
    AddPaneEntry add = [](int position, const FileEntry& entry) {
      int before = position - 1;
      return AppendEntry(0, entry, before) ? 0 : kErrNoMoreFiles;
    };
    ReadArchiveList("D:\\BIG.ZIP", "*.*", 0, add, count, total);
    return count;
  });
  fs::remove_all(root);
  return 0;
}
