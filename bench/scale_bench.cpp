// The copy and the delete at every scale, each beside the Linux tool in the same run:
// one directory of 1,000, 10,000 and 100,000 files of 1 KB, and a tree of one directory
// per level, and a tree of 40,000 long names. Prints the time of each, the ratio against `cp -r` and `rm -rf`, and the
// cost per file, which must stay flat (within 1.5 times from 1,000 to 100,000 files).
// An argument limits the largest directory ("scale_bench 10000").
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/median_seconds.h"
#include "common/device_services.h"
#include "common/dos_services.h"
#include "fm/fileops/copy_engine.h"
#include "fm/fileops/delete.h"

namespace {

namespace fs = std::filesystem;

void Shell(const std::string& command) {
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
}

struct Row {
  std::string what;
  int files = 0;
  double tool = 0, ours = 0;
};

void Print(const char* work, const char* tool, const Row& row) {
  std::printf("%-6s %-34s %7d files: %-6s %8.3f s, ours %8.3f s, ratio %6.2f, %7.1f us a file\n", work,
              row.what.c_str(), row.files, tool, row.tool, row.ours, row.ours / row.tool, row.ours * 1e6 / row.files);
}

// Copies C:\<name> into C:\OUT and deletes the copy, each beside cp -r and rm -rf.
std::pair<Row, Row> Measure(const std::string& base, const std::string& name, const std::string& what, int files,
                            int method = kMethodBuffered) {
  Row copy{what, files}, remove{what, files};
  fs::create_directories(base + "/OUT");
  sync();
  copy.tool = Seconds([&] { Shell("cp -r '" + base + "/" + name + "' '" + base + "/CP'"); });
  sync();
  remove.tool = Seconds([&] { Shell("rm -rf '" + base + "/CP'"); });
  sync();
  copy.ours = Seconds([&] {
    CopyRun run;
    run.method = method;
    run.overwriteMode = kOverwriteAlways;
    run.replaceMode = 1;
    int64_t needed = 0;
    run.total = CountTree("C:\\" + name, run.totalBytes, "", needed);
    DoCopy("C:\\", name, "C:\\OUT\\", "*.*", CopyOp::Copy, run);
    if (run.copied != files) std::fprintf(stderr, "copied %d of %d files\n", run.copied, files);
  });
  Shell("diff -r '" + base + "/" + name + "' '" + base + "/OUT/" + name + "'");
  sync();
  remove.ours = Seconds([&] {
    int mode = 1, done = 0;
    DeleteTree("C:\\OUT\\" + name, mode, done, 0);
    if (done != files) std::fprintf(stderr, "deleted %d of %d files\n", done, files);
  });
  if (fs::exists(base + "/OUT/" + name)) std::fprintf(stderr, "the delete left %s\n", name.c_str());
  return {copy, remove};
}

}  // namespace

int main(int argc, char** argv) {
  const int largest = argc > 1 ? std::atoi(argv[1]) : 100000;
  char pattern[] = "/tmp/nxscalebench-XXXXXX";
  std::string base = mkdtemp(pattern);
  // The program lives on a drive, as an installed one does (its home is where it reads
  // its configuration); outside every drive each look at the configuration would search
  // the real locations of all drive roots for it.
  const std::string home = fs::canonical("/proc/self/exe").parent_path().string();
  setenv("NX_DRIVES", ("C=" + base + ";P=" + home).c_str(), 1);
  unsetenv("NX_SESSION");
  // The interpreter of this build, for the commands the long-name method runs.
  setenv("NX_SHELL", (fs::path(home).parent_path() / "bin" / "nx").c_str(), 0);
  // The scripted face stands in for the terminal: the panels are drawn, nothing is
  // shown, and the looks at the keyboard find nothing.
  {
    // (Each look lets the script's clock run on.)
    std::ofstream keys(base + "/keys");
    for (int i = 0; i < 10000; ++i) keys << "wait 86400\n";
  }
  setenv("NX_KEYS", (base + "/keys").c_str(), 1);
  StartServices();
  if (!StartDevices()) return 1;
  const std::string text(1000, 'x');
  std::vector<std::pair<Row, Row>> rows, flat, flatMethod4, flatLong;
  for (int files = 1000; files <= largest; files *= 10) {
    const std::string name = "D" + std::to_string(files);  // an 8.3 name
    fs::create_directories(base + "/" + name);
    for (int f = 0; f < files; ++f) std::ofstream(base + "/" + name + "/F" + std::to_string(f) + ".TXT") << text << f;
    flat.push_back(Measure(base, name, "one directory", files));
    // The method the program takes under DOS 7, which it takes by default.
    flatMethod4.push_back(Measure(base, name, "one directory, long-name method", files, kMethodLongNames));
    fs::remove_all(base + "/" + name);
    // Names as a Linux directory holds them: lower case and long, each with an alias
    // (with 100,000 names, thousands of generated aliases meet).
    fs::create_directories(base + "/" + name);
    for (int f = 0; f < files; ++f)
      std::ofstream(base + "/" + name + "/photo " + std::to_string(f) + " of the trip.jpeg") << text << f;
    flatLong.push_back(Measure(base, name, "one directory of long names", files, kMethodLongNames));
    fs::remove_all(base + "/" + name);
  }
  for (const auto* sizes : {&flat, &flatMethod4, &flatLong}) rows.insert(rows.end(), sizes->begin(), sizes->end());
  // A tree of one directory per level, ten files in each, deeper than DOS can name.
  std::string level = base + "/TREE";
  for (int depth = 1; depth <= 100; ++depth) {
    level += "/LVL" + std::to_string(10000 + depth).substr(1);
    fs::create_directories(level);
    for (int f = 0; f < 10; ++f) std::ofstream(level + "/F" + std::to_string(f) + ".TXT") << text << f;
  }
  rows.push_back(Measure(base, "TREE", "100 levels, 10 files each", 1000));
  fs::remove_all(base + "/TREE");
  // A tree of long names, as a Linux home holds: 200 directories of 200 files, 40,000
  // names none of which is an 8.3 name, so every one goes through its alias.
  if (largest >= 10000) {
    for (int d = 0; d < 200; ++d) {
      const std::string dir = base + "/LONGTREE/Long directory name " + std::to_string(d);
      fs::create_directories(dir);
      for (int f = 0; f < 200; ++f) std::ofstream(dir + "/a long file name " + std::to_string(f) + ".text") << text << f;
    }
    rows.push_back(Measure(base, "LONGTREE", "200 x 200 long names", 40000, kMethodLongNames));
  }
  for (const auto& row : rows) Print("copy", "cp -r", row.first);
  for (const auto& row : rows) Print("delete", "rm -rf", row.second);
  // How the cost of a file grows, ours and the tool's (a large directory costs the file
  // system more a file too).
  auto growth = [](const Row& small, const Row& large, double Row::*of) {
    return (large.*of / large.files) / (small.*of / small.files);
  };
  for (const auto* sizes : {&flat, &flatMethod4, &flatLong}) {
    if (sizes->size() < 2) continue;
    const auto& [copy1, delete1] = sizes->front();
    const auto& [copyN, deleteN] = sizes->back();
    std::printf("cost a file, %d against 1,000 files, %s: copy %.2fx (cp -r %.2fx), delete %.2fx (rm -rf %.2fx) (goal 1.5x)\n",
                copyN.files, copyN.what.c_str(), growth(copy1, copyN, &Row::ours), growth(copy1, copyN, &Row::tool),
                growth(delete1, deleteN, &Row::ours), growth(delete1, deleteN, &Row::tool));
  }
  fs::remove_all(base);
  return 0;
}
