// The directory walk of the tree scan and the global search.
#include "fm/tree/tree_walk.h"

#include <algorithm>
#include <vector>

#include "common/config.h"
#include "common/device_services.h"
#include "common/dir_walk.h"

namespace {

constexpr int kAllEntries = 255;
constexpr size_t kLongestDirectory = 79;  // with its "\", the 80 of a tree record's path

struct Walker {
  const TreeWalk& walk;
  TreeWalkCounts& counts;
  uint64_t startDevice = 0;
  double lastReport = -1;

  bool Report(const std::string& directory) {
    if (!walk.progress) return true;
    const double now = MonotonicSeconds();
    if (lastReport >= 0 && now - lastReport < 0.1) return true;
    lastReport = now;
    return walk.progress(counts, directory);
  }

  // False once the walk is to end.
  bool Visit(const std::string& directory) {
    if (counts.stopped) return false;
    if (walk.enter && !walk.enter(directory)) {
      counts.stopped = true;
      return false;
    }
    ++counts.directories;
    std::vector<std::string> subdirectories;
    {
      // Listed from a name DOS can hold, however deep the directory lies.
      // The whole listing is taken before the walk goes below, so the name holds for it.
      const DirectoryInReach reached(directory.size() == 2 ? directory + "\\" : directory);
      std::string base;
      const int named = reached.Name(base);
      if (!base.empty() && base.back() == '\\') base.pop_back();
      const int end = named ? named
                                      : ListEntries(base + "\\*.*", kAllEntries, [&](const FindRecord& record) {
                                          const std::string name = FoundName(record);
                                          if (name.empty() || name[0] == '.') return true;
                                          if (FoundAttr(record) & kAttrDirectory) subdirectories.push_back(name);
                                          else if (walk.file) walk.file(directory, record);
                                          return true;
                                        });
      if (end != 0 && end != kErrNoMoreFiles && end != kErrFileNotFound) ++counts.unreadable;
    }
    // A stop asked for now ends the walk after this directory's own entries.
    if (!Report(directory)) {
      counts.stopped = true;
      return false;
    }
    // The names are the upper-case 8.3 names, so byte order is the order without regard
    // to case.
    std::sort(subdirectories.begin(), subdirectories.end());
    for (const std::string& name : subdirectories) {
      const std::string path = directory + "\\" + name;
      if (path.size() > kLongestDirectory) {
        ++counts.tooDeep;
        continue;
      }
      const WalkKind kind = WalkKindOf(path);
      if (kind.error) {
        ++counts.unreadable;
        continue;
      }
      if (kind.link) {
        ++counts.linksSkipped;
        continue;
      }
      if (kind.virtualFs) {
        ++counts.virtualSkipped;
        continue;
      }
      if (kind.device != startDevice && !walk.otherFileSystems) {
        // Listed as the directory it is in its parent, not walked (as find -xdev).
        ++counts.otherFileSystems;
        if (walk.enter && !walk.enter(path)) {
          counts.stopped = true;
          return false;
        }
        continue;
      }
      if (!Visit(path)) return false;
    }
    return true;
  }
};

}  // namespace

bool WalkOtherFileSystems() { return ConfigNumber(ConfigGet("Scan Other File Systems", "General")) == 1; }

void WalkTree(std::string_view start, const TreeWalk& walk, TreeWalkCounts& counts) {
  std::string directory(start);
  if (!directory.empty() && directory.back() == '\\') directory.pop_back();
  Walker walker{walk, counts};
  const WalkKind kind = WalkKindOf(directory.size() == 2 ? directory + "\\" : directory);
  if (kind.error || kind.virtualFs) {
    ++counts.unreadable;
    return;
  }
  walker.startDevice = kind.device;
  walker.Visit(directory);
}

bool EscapePressed() { return PollInput(false).character == 27; }
