// Listings of host directories with their aliases, kept for a while.
//
// The panes list directories through the directory search all day, and every path
// is resolved through the aliases of each directory on its way; listing a directory
// once and reusing the listing while the directory cannot have changed keeps both
// fast. A listing is reused while the kernel reports no change to the directory
// (inotify) and the path still leads to the same directory. Where no watch can be
// had, a listing is reused only when the directory's change times are the same and
// the listing was taken well after the last change, since a change made within the
// file system's time granularity does not move the change time. Remote file systems,
// where other machines change directories unseen, are always read anew.
// A search keeps the listing it started on even after the directory changes, as a DOS
// search keeps its place in the directory; an entry this process makes meanwhile may
// show at its end, as a DOS search meets entries made behind its place.
//
// The kernel's teardown of an inotify instance that held watches waits for a grace
// period of its own, tens of milliseconds at every program's exit. The command
// interpreter therefore keeps one instance for the session and hands it to each program
// it starts (NX_WATCHES, "fd:pid"): the program watches through it, removes its watches
// at the end, and its exit only lets go of one reference. Only the process named in the
// entry reads the instance, so no other process can take the events meant for it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <list>
#include <unordered_set>

#include "host/dosfs/dosfs.h"
#include "host/dosfs/internal.h"
#include "host/term/cp437.h"

namespace dosfs::detail {
namespace {

// A walk of a deep tree names each directory through the listings of the ones above it
// (its aliases), in the source and the target: room for a few hundred listings keeps a
// hundred-level tree from listing its directories anew at every step (the entries' cap
// below bounds the memory).
constexpr size_t kMaxSnapshots = 256;
constexpr size_t kMaxCachedEntries = 400000;
constexpr size_t kMaxOpenDirectories = 8;
// Wider than the coarsest change-time granularity of local file systems (FAT: 2 s).
constexpr int64_t kSettleNs = 3'000'000'000;

struct Cache {
  // Listings whose directory a search holds open, the most recent first; a few are
  // enough, since a walk works in one directory at a time. (Before `recent`, so that
  // it outlives the listings at exit.)
  std::list<Snapshot*> open;
  std::list<std::shared_ptr<Snapshot>> recent;  // most recently used first
  size_t entries = 0;
  std::unordered_map<std::string, uint32_t> ids;
  std::vector<std::string> dirs{""};  // id 0 is no directory
  std::vector<uint8_t> generations{0};
  // Reports taken in for each directory, of any kind (DirectoryStamp).
  std::vector<uint64_t> changes{0};
  // The directories the panes show, most recent last: their watches stay while no
  // listing of them is in the cache.
  std::vector<uint32_t> held;
  // Directory watches: one per directory with listings in the cache.
  int watchFd = -2;  // -2 not tried yet, -1 not available
  bool handed = false;  // watchFd was handed over by the command interpreter
  // One directory reached by two paths (a link) shares one watch.
  std::unordered_map<int, std::vector<uint32_t>> dirsOfWatch;
  std::unordered_map<uint32_t, int> watchOfDir;
  // The watches that also report files written or given other attributes (see Watch).
  std::unordered_set<int> contentWatches;
  // The reports of changes this process made, kept in the listings already.
  struct Expected {
    int wd = -1;
    uint32_t dirId = 0;
    uint32_t mask = 0;
    std::string name;
    bool seen = false;
  };
  std::vector<Expected> expected;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

int64_t Nanoseconds(const timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool IsRemote(int fd) {
  struct statfs fs;
  return fstatfs(fd, &fs) != 0 || IsRemoteFileSystem(static_cast<int64_t>(fs.f_type));
}

uint32_t IdOf(const std::string& hostDir) {
  Cache& cache = TheCache();
  auto found = cache.ids.find(hostDir);
  if (found != cache.ids.end()) return found->second;
  uint32_t id = static_cast<uint32_t>(cache.dirs.size());
  cache.ids.emplace(hostDir, id);
  cache.dirs.push_back(hostDir);
  cache.generations.push_back(0);
  cache.changes.push_back(0);
  return id;
}

void MarkStale(Cache& cache, uint32_t dirId) {
  for (auto& s : cache.recent)
    if (s->dirId == dirId || dirId == 0) s->stale = true;
}

// Removes every watch; the listings they kept can no longer be trusted.
void DropWatches(Cache& cache) {
  for (const auto& [wd, dirs] : cache.dirsOfWatch) inotify_rm_watch(cache.watchFd, wd);
  cache.dirsOfWatch.clear();
  cache.watchOfDir.clear();
  cache.contentWatches.clear();
  MarkStale(cache, 0);
}

// The instance named by NX_WATCHES when it is meant for this very process; -1 else.
int HandedInstance() {
  const char* text = std::getenv("NX_WATCHES");
  if (!text) return -1;
  char* end = nullptr;
  long fd = std::strtol(text, &end, 10);
  if (end == text || *end != ':' || fd < 0 || fd > 1 << 20) return -1;
  const char* pidText = end + 1;
  long pid = std::strtol(pidText, &end, 10);
  if (end == pidText || *end != 0 || pid != getpid()) return -1;
  // The number must still name an inotify instance (not some file opened since).
  char link[64], target[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%ld", fd);
  ssize_t n = readlink(link, target, sizeof target - 1);
  if (n <= 0) return -1;
  target[n] = 0;
  if (std::strcmp(target, "anon_inode:inotify") != 0) return -1;
  return static_cast<int>(fd);
}

// Takes over the handed instance when there is one for this process: true when it did.
bool Adopt(Cache& cache) {
  int fd = HandedInstance();
  if (fd < 0 || fd == cache.watchFd) return false;
  // Not for the programs this one starts in turn.
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  if (cache.watchFd >= 0) {
    DropWatches(cache);
    if (!cache.handed) close(cache.watchFd);
  }
  cache.watchFd = fd;
  cache.handed = true;
  // Watches a program before this one left behind (it ended without removing them)
  // would keep filling the instance with events meant for nobody.
  std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
  std::string line;
  while (std::getline(info, line))
    if (line.rfind("inotify wd:", 0) == 0) inotify_rm_watch(fd, std::atoi(line.c_str() + 11));
  return true;
}

int WatchFd(Cache& cache) {
  if (cache.watchFd == -2 && !Adopt(cache)) {
    cache.watchFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (cache.watchFd < 0) cache.watchFd = -1;
  }
  return cache.watchFd;
}

// Another program's change of the directory's names: a name made or gone is kept with
// the current listing to renew it from; anything else has the listing made anew.
void Reported(Cache& cache, uint32_t dirId, const inotify_event& event) {
  constexpr uint32_t kNames = IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM;
  // Past so many, a new listing costs less than the changes.
  constexpr size_t kMostReports = 1024;
  const bool renewable = event.len > 0 && (event.mask & kNames) && !(event.mask & ~(kNames | IN_ISDIR));
  for (auto& s : cache.recent) {
    if (s->dirId != dirId) continue;
    if (renewable && !s->stale && s->generation == cache.generations[dirId] && s->reported.size() < kMostReports)
      s->reported.push_back(Snapshot::Report{event.mask, event.name});
    else
      s->stale = true;
  }
}

// Takes in what the kernel reported since the last look.
void Drain(Cache& cache) {
  if (cache.watchFd < 0) return;
  alignas(inotify_event) char buffer[8192];
  for (;;) {
    ssize_t n = read(cache.watchFd, buffer, sizeof buffer);
    if (n <= 0) return;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {
        // Lost reports may include that a watched directory went away (its watch then
        // follows the old directory, not the one at its path now): no watch is trusted.
        DropWatches(cache);
        for (uint64_t& count : cache.changes) ++count;
        continue;
      }
      auto dirs = cache.dirsOfWatch.find(event->wd);
      if (dirs == cache.dirsOfWatch.end()) continue;
      Cache::Expected* ours = nullptr;
      for (auto& expected : cache.expected)
        if (!ours && !expected.seen && expected.wd == event->wd && (event->mask & expected.mask) && event->len > 0 &&
            expected.name == event->name)
          ours = &expected;
      if (ours) ours->seen = true;
      // A file written or given other attributes keeps its name and alias: the
      // listing stays good, only the stamp moves.
      const bool names = (event->mask & ~(IN_CLOSE_WRITE | IN_ATTRIB | IN_ISDIR)) != 0;
      for (uint32_t dirId : dirs->second) {
        ++cache.changes[dirId];
        if (names && (!ours || dirId != ours->dirId)) Reported(cache, dirId, *event);
      }
      if (event->mask & IN_IGNORED) {
        for (uint32_t dirId : dirs->second) cache.watchOfDir.erase(dirId);
        cache.contentWatches.erase(event->wd);
        cache.dirsOfWatch.erase(dirs);
      }
    }
  }
}

// A directory listed for its names (a path on the way, an alias looked up) is told
// only the changes of its names. Reports of files written or given other attributes
// are asked for (`contents`) where the directory's stamp is asked: asking them makes the
// kernel mark every name of the directory it holds in memory, which in a large, busy
// directory such as /tmp costs milliseconds at each watch. Masks are only added to, so
// a directory reached by two paths keeps the reports either of them asked for.
bool Watch(Cache& cache, uint32_t dirId, const std::string& hostDir, bool contents) {
  auto known = cache.watchOfDir.find(dirId);
  if (known != cache.watchOfDir.end() && (!contents || cache.contentWatches.count(known->second))) return true;
  int fd = WatchFd(cache);
  if (fd < 0) return false;
  uint32_t mask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR |
                  IN_MASK_ADD;
  if (contents) mask |= IN_CLOSE_WRITE | IN_ATTRIB;
  int wd = inotify_add_watch(fd, hostDir.c_str(), mask);
  if (wd < 0) return false;
  if (contents) cache.contentWatches.insert(wd);
  if (known != cache.watchOfDir.end()) {
    // Files written while only names were reported went uncounted: the stamp moves.
    ++cache.changes[dirId];
    if (known->second == wd) return true;
    // Another directory has taken the path since it was watched for its names.
    auto& dirs = cache.dirsOfWatch[known->second];
    dirs.erase(std::remove(dirs.begin(), dirs.end(), dirId), dirs.end());
    if (dirs.empty()) {
      inotify_rm_watch(fd, known->second);
      cache.contentWatches.erase(known->second);
      cache.dirsOfWatch.erase(known->second);
    }
    MarkStale(cache, dirId);
  }
  cache.dirsOfWatch[wd].push_back(dirId);
  cache.watchOfDir[dirId] = wd;
  return true;
}

void Unwatch(Cache& cache, uint32_t dirId) {
  if (std::find(cache.held.begin(), cache.held.end(), dirId) != cache.held.end()) return;
  for (auto& s : cache.recent)
    if (s->dirId == dirId) return;  // still has a listing in the cache
  auto found = cache.watchOfDir.find(dirId);
  if (found == cache.watchOfDir.end()) return;
  auto& dirs = cache.dirsOfWatch[found->second];
  dirs.erase(std::remove(dirs.begin(), dirs.end(), dirId), dirs.end());
  if (dirs.empty()) {
    inotify_rm_watch(cache.watchFd, found->second);
    cache.contentWatches.erase(found->second);
    cache.dirsOfWatch.erase(found->second);
  }
  cache.watchOfDir.erase(found);
}

void Evict(Cache& cache) {
  while (cache.recent.size() > kMaxSnapshots ||
         (cache.entries > kMaxCachedEntries && cache.recent.size() > 1)) {
    uint32_t dirId = cache.recent.back()->dirId;
    cache.entries -= cache.recent.back()->entries.size();
    cache.recent.pop_back();
    Unwatch(cache, dirId);
  }
}

// The short names chosen where generated names met in a directory, kept in the state
// directory under the directory's identity: "aliases/<device>-<inode>", one line per
// name, the variant, a blank and the host name. An inode number is given again to a
// directory made after this one was removed, so the file begins with the directory's
// birth time where the file system keeps one ("born <seconds>.<nanoseconds>"); the
// choices of a directory that is gone are not taken for the new one's. A file without
// that line is taken as it is.
std::string MemoryPathOf(dev_t dev, ino_t ino) {
  char key[64];
  std::snprintf(key, sizeof key, "/aliases/%llx-%llx", static_cast<unsigned long long>(dev),
                static_cast<unsigned long long>(ino));
  return StateDirectory() + key;
}

std::string BornLine(int dirFd) {
  struct statx sx;
  if (statx(dirFd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) != 0 || !(sx.stx_mask & STATX_BTIME)) return "";
  return "born " + std::to_string(sx.stx_btime.tv_sec) + "." + std::to_string(sx.stx_btime.tv_nsec);
}

std::string ChoiceLines(const AliasChoices& choices) {
  std::string text;
  for (const auto& [name, probe] : choices) text += std::to_string(probe) + " " + EscapeLine(name) + "\n";
  return text;
}

AliasMemory MemoryOf(const struct stat& dir, int dirFd) {
  std::string path = MemoryPathOf(dir.st_dev, dir.st_ino);
  // Asked only where aliases meet, while the listing still holds the directory open.
  auto born = [dirFd] { return BornLine(dirFd); };
  AliasMemory memory;
  memory.recall = [path, born] {
    AliasChoices choices;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
      if (first && line.rfind("born ", 0) == 0) {
        if (line != born()) return AliasChoices{};
        first = false;
        continue;
      }
      first = false;
      size_t blank = line.find(' ');
      if (blank == 0 || blank == std::string::npos || blank > 3) continue;
      uint32_t probe = 0;
      for (size_t i = 0; i < blank; ++i) probe = probe * 10 + static_cast<uint32_t>(line[i] - '0');
      if (line.find_first_not_of("0123456789") != blank) continue;
      choices[UnescapeLine(line.substr(blank + 1))] = probe;
    }
    return choices;
  };
  memory.keep = [path, born](const AliasChoices& choices) {
    std::string text = born();
    if (!text.empty()) text += "\n";
    WriteWhole(path, text + ChoiceLines(choices));
  };
  return memory;
}

// The birth time of a directory's entry (its inode number where the file system keeps
// none): where generated aliases meet, the older file keeps its alias.
uint64_t AgeOf(int dirFd, const std::string& name) {
  struct statx sx;
  if (statx(dirFd, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_INO, &sx) != 0) return UINT64_MAX;
  if (sx.stx_mask & STATX_BTIME)
    return static_cast<uint64_t>(sx.stx_btime.tv_sec) * 1'000'000'000u + sx.stx_btime.tv_nsec;
  return sx.stx_ino;
}

}  // namespace

std::vector<std::string> AliasesOf(const std::vector<std::string>& names, int dirFd, const struct stat& st,
                                   bool* met) {
  auto age = [&names, dirFd](size_t i) { return AgeOf(dirFd, names[i]); };
  return ComputeAliases(names, age, MemoryOf(st, dirFd), met);
}

namespace {

std::shared_ptr<Snapshot> Build(const std::string& hostDir, uint32_t dirId, int& error) {
  auto snapshot = std::make_shared<Snapshot>();
  // The watch comes first, so that a change made while the listing is read is seen.
  snapshot->watched = Watch(TheCache(), dirId, hostDir, false);
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  snapshot->takenNs = Nanoseconds(now);
  // The directory is held open only while it is read: an open directory would keep
  // a removable drive from being unmounted for as long as the session runs.
  int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = errno == ENOTDIR || errno == ENOENT ? 3 : DosErrorOf(errno, false);
    return nullptr;
  }
  struct stat st;
  DIR* dir = fstat(fd, &st) == 0 ? fdopendir(fd) : nullptr;
  if (!dir) {
    error = DosErrorOf(errno, false);
    close(fd);
    return nullptr;
  }
  snapshot->dev = st.st_dev;
  snapshot->ino = st.st_ino;
  snapshot->mtime = st.st_mtim;
  snapshot->ctime = st.st_ctim;
  snapshot->hostDir = hostDir;
  std::vector<std::string> names;
  std::vector<uint8_t> types;
  errno = 0;
  while (dirent* d = readdir(dir)) {
    std::string_view name = d->d_name;
    if (name == "." || name == "..") continue;
    names.emplace_back(name);
    types.push_back(d->d_type);
  }
  int readError = errno;
  if (readError) {
    closedir(dir);
    error = DosErrorOf(readError, false);
    return nullptr;
  }
  auto aliases = AliasesOf(names, fd, st, &snapshot->aliasesMet);
  snapshot->remote = IsRemote(fd);
  closedir(dir);
  snapshot->entries.reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i)
    snapshot->entries.push_back(Entry{std::move(names[i]), std::move(aliases[i]), 0, -1, 0, types[i]});
  error = 0;
  return snapshot;
}

bool StillCurrent(const Snapshot& snapshot, const struct stat* seen = nullptr) {
  if (snapshot.remote || snapshot.stale || !snapshot.reported.empty()) return false;
  struct stat st;
  if (seen) st = *seen;
  else if (StatDirectory(snapshot.hostDir, st) != 0) return false;
  if (st.st_dev != snapshot.dev || st.st_ino != snapshot.ino) return false;
  if (snapshot.watched) return true;
  return snapshot.takenNs > Nanoseconds(snapshot.mtime) + kSettleNs && SameTime(st.st_mtim, snapshot.mtime) &&
         SameTime(st.st_ctim, snapshot.ctime);
}

// Two panes, each going back and forth between two directories.
constexpr size_t kHeldDirectories = 4;

void Hold(Cache& cache, uint32_t dirId) {
  auto found = std::find(cache.held.begin(), cache.held.end(), dirId);
  if (found != cache.held.end()) cache.held.erase(found);
  cache.held.push_back(dirId);
  if (cache.held.size() <= kHeldDirectories) return;
  const uint32_t oldest = cache.held.front();
  cache.held.erase(cache.held.begin());
  Unwatch(cache, oldest);
}

}  // namespace

void TakeHandedWatches() { Adopt(TheCache()); }

uint64_t DirectoryStamp(const std::string& hostDir) {
  Cache& cache = TheCache();
  const uint32_t id = IdOf(hostDir);
  Hold(cache, id);
  struct stat st;
  if (stat(hostDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
  // The watch's reports, counted, tell every change at once. Where the kernel gives no
  // watch (or the directory is remote), the directory's own times tell the changes
  // of its names; the stamps of the two kinds never meet, so a switch reads as a change.
  uint64_t identity = (static_cast<uint64_t>(st.st_dev) << 40) ^ static_cast<uint64_t>(st.st_ino);
  struct statfs fs;
  const bool remote = statfs(hostDir.c_str(), &fs) != 0 || IsRemoteFileSystem(static_cast<int64_t>(fs.f_type));
  if (!remote && Watch(cache, id, hostDir, true)) {
    Drain(cache);
    return (identity << 1 | 1) ^ (cache.changes[id] << 1);
  }
  return (identity ^ static_cast<uint64_t>(Nanoseconds(st.st_mtim)) ^
          (static_cast<uint64_t>(Nanoseconds(st.st_ctim)) << 7)) & ~uint64_t{1};
}

Snapshot::~Snapshot() { ReleaseDirectory(*this); }

int DirectoryFd(Snapshot& snapshot) {
  auto& open = TheCache().open;
  if (snapshot.dirFd >= 0) {
    open.remove(&snapshot);
    open.push_front(&snapshot);
    return snapshot.dirFd;
  }
  // (Through a deep directory held open, unless it may be read but not searched.)
  const int standing = StandingFd(snapshot.hostDir);
  int fd = standing >= 0 ? openat(standing, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  if (fd < 0) fd = ::open(snapshot.hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat st;
  if (fd >= 0 && (fstat(fd, &st) != 0 || st.st_dev != snapshot.dev || st.st_ino != snapshot.ino)) {
    close(fd);  // another directory has taken the place of the one listed
    fd = -1;
  }
  if (fd < 0) return -1;
  snapshot.dirFd = fd;
  open.push_front(&snapshot);
  while (open.size() > kMaxOpenDirectories) ReleaseDirectory(*open.back());
  return fd;
}

void ReleaseDirectory(Snapshot& snapshot) {
  if (snapshot.dirFd < 0) return;
  close(snapshot.dirFd);
  snapshot.dirFd = -1;
  TheCache().open.remove(&snapshot);
}

namespace {

std::shared_ptr<Snapshot> Install(Cache& cache, std::shared_ptr<Snapshot> snapshot);
std::shared_ptr<Snapshot> Renewed(const Snapshot& s, const struct stat* seen);

}  // namespace

std::shared_ptr<Snapshot> SnapshotOf(const std::string& hostDir, int& error, const struct stat* seen) {
  Cache& cache = TheCache();
  uint32_t id = IdOf(hostDir);
  Drain(cache);
  for (auto it = cache.recent.begin(); it != cache.recent.end(); ++it) {
    if ((*it)->dirId != id || (*it)->generation != cache.generations[id]) continue;
    if (!StillCurrent(**it, seen)) {
      auto renewed = Renewed(**it, seen);
      if (!renewed) break;
      error = 0;
      return Install(cache, std::move(renewed));
    }
    cache.recent.splice(cache.recent.begin(), cache.recent, it);
    error = 0;
    return cache.recent.front();
  }
  auto snapshot = Build(hostDir, id, error);
  if (!snapshot) {
    Unwatch(cache, id);
    return nullptr;
  }
  snapshot->dirId = id;
  // What is known of the entries that were there before carries over.
  for (auto& older : cache.recent) {
    if (older->dirId != id || older->generation != cache.generations[id]) continue;
    // A directory mostly lists in the same order each time, so the entry after the one
    // last found is tried before the index.
    size_t next = 0;
    for (auto& entry : snapshot->entries) {
      std::optional<uint32_t> index;
      if (next < older->entries.size() && older->entries[next].name == entry.name)
        index = static_cast<uint32_t>(next);
      else
        index = FindName(*older, entry.name);
      if (!index) continue;
      next = *index + 1;
      const Entry& known = older->entries[*index];
      entry.attributesIno = known.attributesIno;
      entry.attributesCtimeNs = known.attributesCtimeNs;
      entry.attributes = known.attributes;
      if (known.alias == entry.alias) {
        entry.shownIn = known.shownIn;
        entry.shownIno = known.shownIno;
      }
    }
    break;
  }
  return Install(cache, std::move(snapshot));
}

bool ListingsKept(const std::vector<std::weak_ptr<Snapshot>>& listings) {
  if (listings.empty()) return true;
  Cache& cache = TheCache();
  Drain(cache);
  for (const auto& listing : listings) {
    auto s = listing.lock();
    if (!s || !s->watched || s->stale || !s->reported.empty() || s->remote ||
        s->generation != cache.generations[s->dirId])
      return false;
    if (std::find(cache.recent.begin(), cache.recent.end(), s) == cache.recent.end()) return false;
  }
  return true;
}

std::shared_ptr<Snapshot> KeptSnapshot(const std::string& hostDir, const struct stat& st) {
  Cache& cache = TheCache();
  auto found = cache.ids.find(hostDir);
  if (found == cache.ids.end()) return nullptr;
  const uint32_t id = found->second;
  std::shared_ptr<Snapshot> kept;
  for (const auto& s : cache.recent)
    if (s->dirId == id && s->generation == cache.generations[id]) kept = s;
  if (!kept || kept->dev != st.st_dev || kept->ino != st.st_ino) return nullptr;
  // Only now the kernel's latest reports: a walk meets many directories that have none.
  Drain(cache);
  return StillCurrent(*kept) ? kept : nullptr;
}

uint32_t DirectoryIdOf(const std::string& hostDir) { return IdOf(hostDir); }

uint64_t ReportsTaken(uint32_t dirId, bool takeNew) {
  Cache& cache = TheCache();
  if (takeNew) {
    // From here on the watch also reports files written and attributes set, which a
    // listing's watch leaves out (see Watch): the count is asked for them.
    if (cache.watchOfDir.count(dirId)) Watch(cache, dirId, cache.dirs[dirId], true);
    Drain(cache);
  }
  return dirId < cache.changes.size() ? cache.changes[dirId] : 0;
}

std::shared_ptr<Snapshot> CachedSnapshot(uint32_t dirId, uint8_t generation) {
  Cache& cache = TheCache();
  for (auto it = cache.recent.begin(); it != cache.recent.end(); ++it) {
    if ((*it)->dirId == dirId && (*it)->generation == generation) {
      cache.recent.splice(cache.recent.begin(), cache.recent, it);
      return cache.recent.front();
    }
  }
  return nullptr;
}

const std::string* DirectoryOfId(uint32_t dirId) {
  const Cache& cache = TheCache();
  if (dirId == 0 || dirId >= cache.dirs.size()) return nullptr;
  return &cache.dirs[dirId];
}

void ForgetDirectory(const std::string& hostDir) {
  Cache& cache = TheCache();
  auto found = cache.ids.find(hostDir);
  if (found == cache.ids.end()) return;
  for (auto& s : cache.recent)
    if (s->dirId == found->second) s->stale = true;
}

std::optional<uint32_t> KnownDirectoryId(const std::string& hostDir) {
  const Cache& cache = TheCache();
  auto found = cache.ids.find(hostDir);
  if (found == cache.ids.end()) return std::nullopt;
  return found->second;
}

namespace {

// One change this process made in a directory: an entry gone or come, by delete,
// create or rename.
struct OwnChange {
  const std::string& parentHost;
  std::string_view name;
  uint32_t mask;  // the kernel's report of it
  uint8_t type = DT_UNKNOWN;
};

bool Adds(const OwnChange& change) { return (change.mask & (IN_CREATE | IN_MOVED_TO)) != 0; }

// The upper-case forms a long name typed in another case is matched against.
std::vector<std::string> FoldedKeys(const std::string& name) {
  std::vector<std::string> keys{UpperAscii(ExactLongName(name))};
  std::string shown = UpperAscii(term::Utf8ToCp437(name));
  if (shown != keys.front()) keys.push_back(std::move(shown));
  return keys;
}

void IndexFolded(Snapshot& s, uint32_t index) {
  for (auto& key : FoldedKeys(s.entries[index].name)) s.byFolded.emplace(std::move(key), index);
}

// The entry leaves the listing; the others keep their places and aliases.
void DropEntry(Snapshot& s, uint32_t index) {
  Entry& entry = s.entries[index];
  if (s.aliasIndexBuilt && !entry.alias.empty()) s.byAlias.erase(entry.alias);
  if (s.nameIndexBuilt) s.byName.erase(entry.name);
  if (s.foldedIndexBuilt) {
    for (const auto& key : FoldedKeys(entry.name)) {
      auto [first, last] = s.byFolded.equal_range(key);
      for (auto it = first; it != last;) it = it->second == index ? s.byFolded.erase(it) : std::next(it);
    }
  }
  entry.alias.clear();
  entry.name.clear();
}

// The choices remembered for the listed directory; nullopt when it cannot be opened.
std::optional<AliasChoices> RememberedChoices(const Snapshot& s) {
  const int fd = open(s.hostDir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  st.st_dev = s.dev;
  st.st_ino = s.ino;
  AliasChoices choices = MemoryOf(st, fd).recall();
  close(fd);
  return choices;
}

// Whether every entry has the alias it asks for first: its own 8.3 form, else its
// remembered or first generated variant. Where generated aliases met, the meeting's
// outcome is remembered, so that its names ask for what they hold from then on; a
// listing made anew with one more name that asks for a free alias then gives every
// other name its alias again. Looked at once a listing, kept by the entries added.
bool EveryAliasAFirstChoice(Snapshot& s) {
  if (!s.aliasesMet || s.firstChoicesChecked) return !s.aliasesMet;
  s.firstChoicesChecked = true;
  for (const Entry& entry : s.entries) {
    if (entry.name.empty()) continue;
    const std::string upper = UpperAscii(entry.name);
    if (entry.alias == upper && entry.name.size() <= 12 && IsValid83(upper)) continue;
    if (entry.alias.empty() || entry.alias != FirstChoiceAlias(entry.name, *s.remembered)) return false;
  }
  s.aliasesMet = false;
  return true;
}

// Adds the variants names took where they met to what the listed directory remembers:
// after it (the later line of a name holds), or in a file begun anew where nothing is
// remembered yet.
bool RememberMet(const Snapshot& s, int dirFd, const AliasChoices& met) {
  const std::string path = MemoryPathOf(s.dev, s.ino);
  const int fd = s.remembered->empty() ? -1 : open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) {
    AliasChoices all = *s.remembered;
    all.insert(met.begin(), met.end());
    const std::string born = BornLine(dirFd);
    return WriteWhole(path, (born.empty() ? "" : born + "\n") + ChoiceLines(all));
  }
  const std::string lines = ChoiceLines(met);
  const bool whole = write(fd, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
  close(fd);
  return whole;
}

// The alias of a name just added whose first generated alias another entry holds, as
// a listing made anew gives it while every other entry has its first choice: each
// holder of a variant it passes is older (or remembered, or has the variant as its own
// 8.3 name) and keeps it, and the new name takes the first variant no entry has. The
// meeting is remembered as such a listing remembers it: the new name's variant and the
// first holder's. "" where the new name would win (it is remembered itself, or older
// than a holder: a file renamed into the directory) or no variant is free.
std::string AliasPastHoldersIn(Snapshot& s, const std::string& name, int dirFd) {
  if (s.remembered->count(name)) return "";
  const uint64_t age = AgeOf(dirFd, name);
  AliasChoices met;
  for (uint32_t probe = 0; probe < kMaxProbes; ++probe) {
    std::string alias = GeneratedAlias(name, probe);
    const auto holder = FindAlias(s, alias);
    if (!holder) {
      met[name] = probe;
      if (!RememberMet(s, dirFd, met)) return "";
      for (const auto& [metName, variant] : met) s.remembered->insert_or_assign(metName, variant);
      return alias;
    }
    const Entry& other = s.entries[*holder];
    if (other.alias == UpperAscii(other.name)) continue;  // its own 8.3 name
    auto kept = s.remembered->find(other.name);
    if (kept == s.remembered->end()) {
      const uint64_t otherAge = AgeOf(dirFd, other.name);
      if (otherAge > age || (otherAge == age && other.name > name)) return "";
    }
    if (probe == 0) met[other.name] = kept == s.remembered->end() ? 0 : kept->second;
  }
  return "";
}

std::string AliasPastHolders(Snapshot& s, const std::string& name) {
  const int dirFd = open(s.hostDir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return "";
  struct stat st;
  std::string alias;
  if (fstat(dirFd, &st) == 0 && st.st_dev == s.dev && st.st_ino == s.ino) alias = AliasPastHoldersIn(s, name, dirFd);
  close(dirFd);
  return alias;
}

// The alias a listing made now would give `name`, just added by this process, while
// every other entry keeps its own (as the alias rules give them); "" where only a new
// listing can tell. A valid upper-case 8.3 name is its own alias unless another entry
// has it already (a lower-case variant that took that form). A name of that form in
// another case keeps the form when it is the only one of it; beside the upper-case
// name it is given a generated alias; beside another such variant both would change.
// A generated alias is the first choice of the name while every other name has its own
// first choice and no entry has that alias.
std::string AliasOfAdded(Snapshot& s, const std::string& name) {
  const std::string upper = UpperAscii(name);
  const bool form83 = name.size() <= 12 && IsValid83(upper);
  if (form83 && name == upper) return FindAlias(s, upper) ? "" : upper;
  if (form83) {
    bool ambiguous = false;
    auto same = FindFolded(s, upper, ambiguous);
    if (ambiguous) return "";
    if (!same) return FindAlias(s, upper) ? "" : upper;
    if (s.entries[*same].name != upper) return "";
  }
  if (!s.remembered) s.remembered = RememberedChoices(s);
  if (!s.remembered || !EveryAliasAFirstChoice(s)) return "";
  std::string alias = FirstChoiceAlias(name, *s.remembered);
  return FindAlias(s, alias) ? AliasPastHolders(s, name) : alias;
}

// A name already listed (a finished copy put in its place) stays where it is, its
// attributes to be read again; a new one is added with its alias, or the listing is
// made anew where its alias cannot be told.
bool AddEntry(Snapshot& s, const OwnChange& change, size_t& cachedEntries) {
  if (auto index = FindName(s, change.name)) {
    s.entries[*index].attributesCtimeNs = -1;
    s.entries[*index].type = change.type;
    return true;
  }
  const std::string name(change.name);
  std::string alias = AliasOfAdded(s, name);
  if (alias.empty()) return false;
  const auto index = static_cast<uint32_t>(s.entries.size());
  const bool moves = s.entries.size() == s.entries.capacity();
  s.entries.push_back(Entry{name, std::move(alias), 0, -1, 0, change.type});
  ++cachedEntries;
  if (s.foldedIndexBuilt) IndexFolded(s, index);
  if (moves) {
    // The indexes hold views of the names, which the grown vector has moved: they are
    // built again when next needed.
    s.byAlias.clear();
    s.byName.clear();
    s.aliasIndexBuilt = s.nameIndexBuilt = false;
    return true;
  }
  const Entry& added = s.entries.back();
  if (s.aliasIndexBuilt) s.byAlias.emplace(added.alias, index);
  if (s.nameIndexBuilt) s.byName.emplace(added.name, index);
  return true;
}

// The entry of a name gone leaves the listing; false where the listing must be made
// anew. The others keep their aliases (a name that lost a meeting to it keeps its
// remembered variant), except a case variant of its 8.3 form, which takes that form
// again where it is the only one left.
bool RemoveEntry(Snapshot& s, std::string_view name) {
  const auto index = FindName(s, name);
  if (!index) return false;
  DropEntry(s, *index);
  const std::string upper = UpperAscii(name);
  if (name.size() > 12 || !IsValid83(upper)) return true;
  bool ambiguous = false;
  return !FindFolded(s, upper, ambiguous) && !ambiguous;
}

// Asked of listings this process changed itself: each change is made in them, and they
// stay in use (the kernel's reports of these very changes are expected), so that a copy
// or prune does not list a large directory anew after every file. A listing that cannot
// be kept so is dropped as by ForgetDirectory.
void NoteOwnChanges(std::initializer_list<OwnChange> changes) {
  Cache& cache = TheCache();
  std::vector<std::optional<uint32_t>> ids;
  for (const OwnChange& change : changes) {
    auto found = cache.ids.find(change.parentHost);
    ids.push_back(found == cache.ids.end() ? std::nullopt : std::optional<uint32_t>(found->second));
    if (!ids.back()) continue;
    auto watch = cache.watchOfDir.find(*ids.back());
    // The kernel has queued the reports of the changes by now; every other report
    // taken in with them still makes the listings stale.
    if (watch != cache.watchOfDir.end())
      cache.expected.push_back(Cache::Expected{watch->second, *ids.back(), change.mask, std::string(change.name)});
  }
  if (!cache.expected.empty()) Drain(cache);
  size_t i = 0;
  for (const OwnChange& change : changes) {
    const std::optional<uint32_t> id = ids[i++];
    if (!id) continue;
    bool seen = false;
    for (const auto& expected : cache.expected)
      seen = seen || (expected.seen && expected.dirId == *id && expected.name == change.name &&
                      expected.mask == change.mask);
    for (auto& s : cache.recent) {
      if (s->dirId != *id) continue;
      bool kept = seen && s->watched && !s->stale && s->reported.empty() && !s->remote &&
                  s->generation == cache.generations[*id];
      if (kept && Adds(change)) kept = AddEntry(*s, change, cache.entries);
      else if (kept) kept = RemoveEntry(*s, change.name);
      if (!kept) s->stale = true;
    }
  }
  cache.expected.clear();
}

// A new listing of its directory becomes the current one.
std::shared_ptr<Snapshot> Install(Cache& cache, std::shared_ptr<Snapshot> snapshot) {
  const uint32_t id = snapshot->dirId;
  snapshot->generation = ++cache.generations[id];
  // An older listing of this directory with the same generation number would be
  // mistaken for this one by a search that began on it.
  cache.recent.remove_if([&](const std::shared_ptr<Snapshot>& s) {
    bool drop = s->dirId == id && s->generation == snapshot->generation;
    if (drop) cache.entries -= s->entries.size();
    return drop;
  });
  cache.recent.push_front(snapshot);
  cache.entries += snapshot->entries.size();
  Evict(cache);
  return snapshot;
}

// A listing that only other programs' names made or gone have changed since, renewed
// from the kernel's reports of them: a copy with each change made in it as this
// process's own changes are made (the other names keep their aliases, a new one gets
// the alias a listing made anew would give it), so that a busy directory on the way
// (/tmp, a home) is not read again at every look. nullptr where only a new listing can
// tell, or the path leads to another directory now.
std::shared_ptr<Snapshot> Renewed(const Snapshot& s, const struct stat* seen) {
  if (s.reported.empty() || s.stale || s.remote || !s.watched) return nullptr;
  struct stat st;
  if (seen) st = *seen;
  else if (stat(s.hostDir.c_str(), &st) != 0) return nullptr;
  if (st.st_dev != s.dev || st.st_ino != s.ino) return nullptr;
  auto renewed = std::make_shared<Snapshot>();
  renewed->dirId = s.dirId;
  renewed->hostDir = s.hostDir;
  renewed->dev = s.dev;
  renewed->ino = s.ino;
  renewed->mtime = s.mtime;
  renewed->ctime = s.ctime;
  renewed->takenNs = s.takenNs;
  renewed->watched = true;
  renewed->aliasesMet = s.aliasesMet;
  renewed->firstChoicesChecked = s.firstChoicesChecked;
  renewed->remembered = s.remembered;
  renewed->entries.reserve(s.entries.size() + s.reported.size());
  for (const Entry& entry : s.entries)
    if (!entry.name.empty()) renewed->entries.push_back(entry);  // (not those gone)
  size_t added = 0;
  for (const Snapshot::Report& report : s.reported) {
    const OwnChange change{s.hostDir, report.name, report.mask,
                           static_cast<uint8_t>(report.mask & IN_ISDIR ? DT_DIR : DT_UNKNOWN)};
    if (!(Adds(change) ? AddEntry(*renewed, change, added) : RemoveEntry(*renewed, report.name))) return nullptr;
  }
  return renewed;
}

}  // namespace

void NoteRemoved(const std::string& parentHost, std::string_view name) {
  NoteOwnChanges({{parentHost, name, IN_DELETE}});
}

void NoteAdded(const std::string& parentHost, std::string_view name, uint8_t type) {
  NoteOwnChanges({{parentHost, name, IN_CREATE, type}});
}

void NoteMoved(const std::string& fromParent, std::string_view fromName, const std::string& toParent,
               std::string_view toName, uint8_t type) {
  NoteOwnChanges({{fromParent, fromName, IN_MOVED_FROM}, {toParent, toName, IN_MOVED_TO, type}});
}

std::optional<uint32_t> FindAlias(Snapshot& snapshot, std::string_view alias) {
  if (!snapshot.aliasIndexBuilt) {
    snapshot.byAlias.reserve(snapshot.entries.size());
    for (uint32_t i = 0; i < snapshot.entries.size(); ++i)
      if (!snapshot.entries[i].alias.empty()) snapshot.byAlias.emplace(snapshot.entries[i].alias, i);
    snapshot.aliasIndexBuilt = true;
  }
  auto found = snapshot.byAlias.find(alias);
  if (found == snapshot.byAlias.end()) return std::nullopt;
  return found->second;
}

std::optional<uint32_t> FindName(Snapshot& snapshot, std::string_view name) {
  if (!snapshot.nameIndexBuilt) {
    snapshot.byName.reserve(snapshot.entries.size());
    for (uint32_t i = 0; i < snapshot.entries.size(); ++i)
      snapshot.byName.emplace(snapshot.entries[i].name, i);
    snapshot.nameIndexBuilt = true;
  }
  auto found = snapshot.byName.find(name);
  if (found == snapshot.byName.end()) return std::nullopt;
  return found->second;
}

std::optional<uint32_t> FindFolded(Snapshot& snapshot, const std::string& upper, bool& ambiguous) {
  if (!snapshot.foldedIndexBuilt) {
    snapshot.byFolded.reserve(snapshot.entries.size());
    for (uint32_t i = 0; i < snapshot.entries.size(); ++i)
      if (!snapshot.entries[i].name.empty()) IndexFolded(snapshot, i);
    snapshot.foldedIndexBuilt = true;
  }
  ambiguous = false;
  std::optional<uint32_t> found;
  auto [first, last] = snapshot.byFolded.equal_range(upper);
  for (auto it = first; it != last; ++it) {
    if (found && *found != it->second) ambiguous = true;
    found = it->second;
  }
  return ambiguous ? std::nullopt : found;
}

}  // namespace dosfs::detail

namespace dosfs {

void EndWatches() {
  detail::Cache& cache = detail::TheCache();
  if (cache.handed) detail::DropWatches(cache);
}

uint64_t DirectoryStamp(std::string_view path) {
  std::string host;
  if (HostPathOf(path, host) != 0) return 0;
  return detail::DirectoryStamp(host);
}

int SessionWatches() {
  // One instance per interpreter process: a forked piece of a pipeline makes its own,
  // so that two programs running at once never share one.
  static int instance = -1;
  static pid_t owner = 0;
  if (owner != getpid()) {
    owner = getpid();
    instance = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  }
  return instance;
}

std::string HandWatchesEntry(int instance) {
  if (instance < 0 || fcntl(instance, F_SETFD, 0) != 0) return "";
  return "NX_WATCHES=" + std::to_string(instance) + ":" + std::to_string(getpid());
}

}  // namespace dosfs
