// The copy engine against `cp -r` in one run: a tree of 10,000 small files and a tree
// holding one file of 1 GiB, both under /tmp, removed afterwards. Prints the time of
// each and the ratio; the goal is within 1.2 times `cp -r` for both.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "bench/median_seconds.h"
#include "common/device_services.h"
#include "common/dos_services.h"
#include "fm/fileops/copy_engine.h"

namespace {

namespace fs = std::filesystem;

void Sync() { sync(); }

double CpR(const std::string& from, const std::string& to) {
  return Seconds([&] {
    std::string command = "cp -r '" + from + "' '" + to + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "cp -r failed\n");
  });
}

double Engine(const std::string& name, int method) {
  return Seconds([&] {
    CopyRun run;
    run.method = method;
    run.overwriteMode = kOverwriteAlways;
    run.replaceMode = 1;
    int64_t needed = 0;
    run.total = CountTree("C:\\" + name, run.totalBytes, "", needed);
    DoCopy("C:\\", name, "C:\\OUT\\", "*.*", CopyOp::Copy, run);
  });
}

void Compare(const std::string& base, const std::string& name, const char* what, int method, int rounds = 2) {
  fs::create_directories(base + "/OUT");
  fs::create_directories(base + "/CP");
  Sync();
  // The better of two runs of each, so that neither pays for a cold cache alone.
  double cp = 1e9, ours = 1e9;
  for (int round = 0; round < rounds; ++round) {
    fs::remove_all(base + "/CP/" + name);
    Sync();
    cp = std::min(cp, CpR(base + "/" + name, base + "/CP/" + name));
    fs::remove_all(base + "/OUT/" + name);
    Sync();
    ours = std::min(ours, Engine(name, method));
  }
  if (std::system(("diff -r '" + base + "/" + name + "' '" + base + "/OUT/" + name + "'").c_str()) != 0)
    std::fprintf(stderr, "the copy differs from its source\n");
  std::printf("%-28s method %d: cp -r %8.3f s, DoCopy %8.3f s, ratio %.2f\n", what, method, cp, ours, ours / cp);
  fs::remove_all(base + "/OUT");
  fs::remove_all(base + "/CP");
}

}  // namespace

int main() {
  char pattern[] = "/tmp/nxcopybench-XXXXXX";
  std::string base = mkdtemp(pattern);
  setenv("NX_DRIVES", ("C=" + base).c_str(), 1);
  // The interpreter of this build, for the commands the long-name method runs.
  std::string self = fs::read_symlink("/proc/self/exe").string();
  setenv("NX_SHELL", (fs::path(self).parent_path().parent_path() / "bin" / "nx").c_str(), 0);
  unsetenv("NX_SESSION");
  // The scripted face stands in for the terminal: the panel is drawn, nothing is shown.
  // A key script that only waits: the engine's looks at the keyboard find nothing.
  std::ofstream(base + "/keys") << "wait 86400\n";
  setenv("NX_KEYS", (base + "/keys").c_str(), 1);
  StartServices();
  if (!StartDevices()) return 1;

  fs::create_directories(base + "/SMALL");
  std::string text(1500, 'x');
  for (int d = 0; d < 100; ++d) {
    std::string dir = base + "/SMALL/D" + std::to_string(d);
    fs::create_directories(dir);
    for (int f = 0; f < 100; ++f) std::ofstream(dir + "/F" + std::to_string(f) + ".TXT") << text << d << f;
  }
  Compare(base, "SMALL", "10,000 small files", kMethodBuffered);
  // The long-name method (the one under DOS 7) with its long names and buffered copy.
  Compare(base, "SMALL", "10,000 small files", kMethodLongNames, 1);

  fs::create_directories(base + "/BIG");
  {
    std::ofstream big(base + "/BIG/ONE.DAT", std::ios::binary);
    std::string block(1 << 20, 'b');
    for (int i = 0; i < 1024; ++i) {
      block[0] = static_cast<char>(i);
      big << block;
    }
  }
  Compare(base, "BIG", "one file of 1 GiB", kMethodBuffered);
  Compare(base, "BIG", "one file of 1 GiB", kMethodLongNames, 1);
  fs::remove_all(base);
  return 0;
}
