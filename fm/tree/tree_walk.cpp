// The directory walk of the tree scan and the global search.
#include "fm/tree/tree_walk.h"

#include <algorithm>
#include <vector>

#include "common/config.h"
#include "common/device_services.h"
#include "common/dir_walk.h"

namespace {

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
  bool Visit(const std::string& directory, WalkDirectory& listing) {
    if (counts.stopped) return false;
    if (walk.enter && !walk.enter(directory)) {
      counts.stopped = true;
      return false;
    }
    ++counts.directories;
    if (listing.error()) ++counts.unreadable;
    std::vector<size_t> subdirectories;
    for (size_t i = 0; i < listing.size(); ++i) {
      if (listing.Name(i)[0] == '.') continue;
      if (listing.IsDirectory(i)) subdirectories.push_back(i);
      else if (walk.file) walk.file(directory, listing, i);
    }
    // A stop asked for now ends the walk after this directory's own entries.
    if (!Report(directory)) {
      counts.stopped = true;
      return false;
    }
    // The names are the upper-case 8.3 names, so byte order is the order without regard
    // to case.
    std::sort(subdirectories.begin(), subdirectories.end(),
              [&](size_t a, size_t b) { return listing.Name(a) < listing.Name(b); });
    for (const size_t index : subdirectories) {
      const std::string path = directory + "\\" + listing.Name(index);
      if (path.size() > kLongestDirectory) {
        ++counts.tooDeep;
        continue;
      }
      const WalkKind kind = listing.KindOf(index);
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
      // Opened from this directory, so its path is never resolved again.
      WalkDirectory child(listing, index);
      if (!Visit(path, child)) return false;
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
  WalkDirectory listing(directory.size() == 2 ? directory + "\\" : directory);
  walker.startDevice = listing.error() ? kind.device : listing.device();
  walker.Visit(directory, listing);
}

bool EscapePressed() { return PollInput(false).character == 27; }
