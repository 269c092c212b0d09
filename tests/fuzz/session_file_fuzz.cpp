// Fuzzes the session file every program of an nx session takes over at start: whatever
// the text, the drive map's own letters keep their directories, the current drive is a
// mapped one, every substitute drive stands for a directory of the drive map's, and the
// state a program hands on reads back as the same state. "@" in the text stands for the
// fuzz tree's root, so that the seeds can name its directories.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/dosfs/dosfs.h"

namespace {

std::string g_root;

void Check(bool ok) {
  if (!ok) std::abort();
}

void MakeTree() {
  char pattern[] = "/tmp/nxfuzz.XXXXXX";
  g_root = mkdtemp(pattern);
  for (const char* dir : {"c/DEEP/ER/MOST", "d/x"}) std::filesystem::create_directories(g_root + "/" + dir);
  setenv("NX_DRIVES", ("C=" + g_root + "/c;D=" + g_root + "/d").c_str(), 1);
  setenv("XDG_STATE_HOME", (g_root + "/state").c_str(), 1);
  setenv("NX_SESSION", (g_root + "/session").c_str(), 1);
  std::atexit([] { std::filesystem::remove_all(g_root); });
}

struct Drives {
  std::string roots[26], current[26];
  char drive = 0;
  bool operator==(const Drives&) const = default;
};

Drives Take() {
  Drives d;
  d.drive = dosfs::CurrentDriveLetter();
  for (char c = 'A'; c <= 'Z'; ++c) {
    auto root = dosfs::DriveRoot(c);
    if (!root) continue;
    d.roots[c - 'A'] = *root;
    d.current[c - 'A'] = dosfs::CurrentDirectoryOf(c);
  }
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (g_root.empty()) MakeTree();
  std::string text(reinterpret_cast<const char*>(data), size);
  for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + g_root.size()))
    text.replace(at, 1, g_root);
  std::ofstream(g_root + "/session", std::ios::binary | std::ios::trunc) << text;
  dosfs::Init();
  const Drives first = Take();
  Check(first.roots['C' - 'A'] == g_root + "/c");
  Check(first.roots['D' - 'A'] == g_root + "/d");
  Check(!first.roots[first.drive - 'A'].empty());
  for (char c = 'A'; c <= 'Z'; ++c) {
    if (!dosfs::IsSubstituteDrive(c)) continue;
    const std::string& root = first.roots[c - 'A'];
    Check(std::filesystem::is_directory(root));
    // Within the tree of a drive of the map or of a network drive the session connected.
    bool within = false;
    for (char d = 'A'; d <= 'Z'; ++d) {
      const std::string& other = first.roots[d - 'A'];
      if (d == c || other.empty() || dosfs::IsSubstituteDrive(d)) continue;
      within |= root == other || root.rfind(other == "/" ? other : other + "/", 0) == 0;
    }
    Check(within);
  }
  // What a program hands on is what the next one takes over (a substitute nothing uses
  // may go back on the way: the state is then the same the second time round).
  dosfs::SaveSession();
  dosfs::Init();
  const Drives second = Take();
  dosfs::SaveSession();
  dosfs::Init();
  Check(Take() == second);
  return 0;
}
