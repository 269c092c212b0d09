// Fuzzes DOS path parsing and resolution over a small tree: whatever the text, a path
// resolves inside its drive or not at all, a resolved entry leads back to itself, a
// search finds only entries that resolve, and the aliases of any set of names are
// unique, valid and never begin with ".".
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "common/dos_services.h"
#include "host/dosfs/dosfs.h"

namespace {

std::string g_root;

void Check(bool ok) {
  if (!ok) std::abort();
}

void MakeTree() {
  char pattern[] = "/tmp/nxfuzz.XXXXXX";
  g_root = mkdtemp(pattern);
  namespace fs = std::filesystem;
  for (const char* dir : {"c/DOS", "c/long directory name", "c/.hidden/INNER", "c/Mixed/sub", "d/x"})
    fs::create_directories(g_root + "/" + dir);
  for (const char* file : {"c/README.TXT", "c/readme.txt", "c/DOS/COMMAND.COM", "c/a b;c.txt",
                           "c/long directory name/file.text", "d/x/Y.Z"})
    std::ofstream(g_root + "/" + file) << file;
  symlink("../d", (g_root + "/c/tod").c_str());
  symlink("/", (g_root + "/c/toroot").c_str());
  symlink("missing", (g_root + "/c/dangling").c_str());
  std::string drives = "C=" + g_root + "/c;D=" + g_root + "/d;E=" + g_root + "/none";
  setenv("NX_DRIVES", drives.c_str(), 1);
  setenv("XDG_STATE_HOME", (g_root + "/state").c_str(), 1);
  unsetenv("NX_SESSION");
  dosfs::Init();
  std::atexit([] { std::filesystem::remove_all(g_root); });
}

bool Under(const std::string& host, const std::string& root) {
  return host == root || host.rfind(root + "/", 0) == 0;
}

void CheckPath(const std::string& path) {
  std::string host;
  int error = dosfs::HostPathOf(path, host);
  Check(error == 0 || error == 2 || error == 3 || error == 5 || error == 15 || error == 21);
  if (error == 0 || (error == 2 && !path.empty())) {
    // No text escapes the drives ("..", links resolve lexically inside the tree).
    Check(Under(host, g_root + "/c") || Under(host, g_root + "/d"));
  }
  if (error == 0) {
    auto dos = dosfs::DosPathOf(host);
    if (dos) {
      std::string back;
      Check(dosfs::HostPathOf(*dos, back) == 0);
      Check(back == host);
    }
  }
  FindRecord record;
  int found = 0;
  // The directory part as a search takes it: up to the last separator, else the drive.
  size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos && path.size() >= 2 && path[1] == ':') cut = 1;
  std::string dir = cut == std::string::npos ? "" : path.substr(0, cut + 1);
  for (int e = FindFirst(record, path, 255); e == 0 && found < 50; e = FindNext(record), ++found) {
    std::string name = FoundName(record);
    Check(!name.empty() && name.size() <= 12);
    if (name == "." || name == ".." || (FoundAttr(record) & kAttrVolume)) continue;
    std::string entry;
    if (dir.size() + name.size() <= 79) Check(dosfs::HostPathOf(dir + name, entry) == 0);
  }
  DirExists(path);
  FileExists(path);
  GetAttributes(path);
  dosfs::ShortPathOf(path);
  dosfs::LongPathOf(path);
  std::string before = CurrentDirOf("C");
  if (ChangeDir(path) == 0) {
    Check(!CurrentDirOf("").empty());
    ChangeDir("C:\\");
    ChangeDir("D:\\");
    ChangeDir("C:" + before);
  }
}

void CheckAliases(const std::string& text) {
  std::vector<std::string> names;
  std::set<std::string> distinct;
  size_t at = 0;
  while (at <= text.size() && names.size() < 64) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string name = text.substr(at, end - at);
    if (!name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
        name.find('\0') == std::string::npos && distinct.insert(name).second)
      names.push_back(name);
    at = end + 1;
  }
  auto aliases = dosfs::ComputeAliases(names, [](size_t i) { return uint64_t{i % 3}; });
  std::set<std::string> seen;
  for (const auto& alias : aliases) {
    if (alias.empty()) continue;
    Check(dosfs::IsValid83(alias));
    Check(alias[0] != '.');
    Check(seen.insert(alias).second);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (g_root.empty()) MakeTree();
  std::string text(reinterpret_cast<const char*>(data), size);
  if (!text.empty() && text[0] == '#') {
    CheckAliases(text.substr(1));
    return 0;
  }
  CheckPath(text.substr(0, text.find('\0')));  // a DOS text ends at its NUL
  return 0;
}
