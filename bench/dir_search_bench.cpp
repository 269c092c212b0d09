// A directory search over a large directory, against plain readdir walks of the same
// directory. The panes list directories through the search all day; it should stay
// within a small factor of what the kernel's own walk costs, whatever the size.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/dos_services.h"

namespace {

double Median(const std::function<size_t()>& run, size_t expected) {
  std::vector<double> times;
  for (int i = 0; i < 9; ++i) {
    auto start = std::chrono::steady_clock::now();
    size_t found = run();
    auto end = std::chrono::steady_clock::now();
    if (found != expected) {
      std::fprintf(stderr, "walk found %zu entries, expected %zu\n", found, expected);
      std::exit(1);
    }
    times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

size_t ReaddirWalk(const std::string& dir, bool withStat) {
  DIR* d = opendir(dir.c_str());
  size_t n = 0;
  struct stat st;
  while (dirent* e = readdir(d)) {
    if (withStat) fstatat(dirfd(d), e->d_name, &st, 0);
    ++n;
  }
  closedir(d);
  return n;
}

size_t Search(const std::string& pattern) {
  FindRecord record;
  size_t n = 0;
  for (int e = FindFirst(record, pattern, 55); e == 0; e = FindNext(record)) ++n;
  return n;
}

void Measure(const std::string& base, int entries) {
  std::string dir = base + "/d" + std::to_string(entries);
  std::filesystem::create_directories(dir);
  for (int i = 0; i < entries; ++i) {
    std::string name = dir + "/a long file name, number " + std::to_string(i) + ".document";
    close(open(name.c_str(), O_CREAT | O_WRONLY, 0644));
  }
  const size_t all = static_cast<size_t>(entries) + 2;  // with "." and ".."
  std::string pattern = "C:\\D" + std::to_string(entries) + "\\*.*";
  // The first search of a directory also reads every entry's stored attributes (once,
  // so one run only).
  auto start = std::chrono::steady_clock::now();
  if (Search(pattern) != all) std::exit(1);
  double first = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  double plain = Median([&] { return ReaddirWalk(dir, false); }, all);
  double stat = Median([&] { return ReaddirWalk(dir, true); }, all);
  double warm = Median([&] { return Search(pattern); }, all);
  // A change to the directory makes the next search read it and make its aliases anew.
  std::string touch = dir + "/touch";
  double cold = Median(
      [&] {
        close(open(touch.c_str(), O_CREAT | O_WRONLY, 0644));
        unlink(touch.c_str());
        return Search(pattern);
      },
      all);
  std::printf("%6d entries: readdir %7.2f ms, readdir+stat %7.2f ms, search %7.2f ms (listing kept), "
              "%7.2f ms (listing made anew)\n",
              entries, plain, stat, warm, cold);
  std::printf("%6d entries: search / readdir = %.2f (kept) %.2f (anew); search / readdir+stat = %.2f (kept) "
              "%.2f (anew); per entry %.3f us (kept)\n",
              entries, warm / plain, cold / plain, warm / stat, cold / stat, warm * 1000 / entries);
  std::printf("%6d entries: first search %7.2f ms (attributes read), %.2f x readdir+stat\n", entries, first,
              first / stat);
}

}  // namespace

int main() {
  std::string pattern = (std::filesystem::temp_directory_path() / "nxbench.XXXXXX").string();
  std::string base = mkdtemp(pattern.data());
  setenv("NX_DRIVES", ("C=" + base).c_str(), 1);
  StartServices();
  for (int entries : {3000, 30000}) Measure(base, entries);
  std::filesystem::remove_all(base);
  return 0;
}
