// Routes to deep directories: what makes one whole-path check stand for many.
//
// A deep directory held open is the one its path leads to as long as no directory on the
// way (from "/") has had the name of the next one on the way renamed, removed, replaced
// or given other permissions, and nothing has been mounted or unmounted. Every directory
// on the way is watched (inotify, an instance of the routes' own: one inode has one watch
// per instance, and the listings' watches come and go on their own) for the changes of
// its names and of itself, and the mount table of the process's namespace for any
// change (poll() of /proc/self/mountinfo). A route is made right after a whole-path check
// found the path leading to the directory, by walking the path again one directory at a
// time from the deepest route that stands (each watch placed before the next name is
// looked up in it); it stands until a report names one of the names on the way, a
// directory on the way changes itself or its watch goes, the queue overflows or the
// mount table changes. Links on the way, remote file systems (whose other clients'
// changes are never reported) and a watch the kernel refuses make no route: the path is
// then checked whole every time, as without routes.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/dosfs/internal.h"

namespace dosfs::detail {
namespace {

constexpr uint32_t kRouteMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// Beyond this many routes (or registrations of routes with the names on their way) all
// are dropped and made again as they are asked for.
constexpr size_t kMostRoutes = 1024;
constexpr size_t kMostRegistrations = 200'000;

struct Step {
  int wd = -1;       // the watch of a directory on the way
  std::string name;  // the name of the next directory in it
};
struct Route {
  uint64_t id = 0;
  dev_t dev = 0;
  ino_t ino = 0;
  int wd = -1;              // the directory's own watch (for the routes below it)
  std::vector<Step> steps;  // from "/" down
};
struct Watched {
  // The routes whose way goes through each name of the directory.
  std::unordered_map<std::string, std::vector<uint64_t>> routesOfName;
};
struct Routes {
  int fd = -1;      // the inotify instance
  int mounts = -1;  // /proc/self/mountinfo
  uint64_t nextId = 1;
  size_t registrations = 0;
  std::unordered_map<std::string, Route> byHost;
  std::unordered_set<uint64_t> standing;
  std::unordered_map<int, Watched> watches;
};

Routes& TheRoutes() {
  static Routes routes;
  return routes;
}

void Reset(Routes& r, bool closeFds) {
  if (closeFds) {
    if (r.fd >= 0) close(r.fd);
    if (r.mounts >= 0) close(r.mounts);
  }
  r = Routes{};
}

// A child of fork() shares the parent's instance: it makes its own rather than take the
// reports meant for the parent (or remove its watches).
void ForgetInChild() {
  Routes& r = TheRoutes();
  Reset(r, true);
}

bool Ready(Routes& r) {
  if (r.fd >= 0) return true;
  static const bool once = pthread_atfork(nullptr, nullptr, ForgetInChild) == 0;
  if (!once) return false;
  r.mounts = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  if (r.mounts < 0) return false;
  r.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (r.fd < 0) {
    Reset(r, true);
    return false;
  }
  return true;
}

void FallAll(Routes& r) {
  r.standing.clear();
  for (auto& [wd, watched] : r.watches) watched.routesOfName.clear();
  r.registrations = 0;
}

void Fall(Routes& r, std::vector<uint64_t>& ids) {
  for (uint64_t id : ids) r.standing.erase(id);
  ids.clear();
}

// Takes in what the kernel reported since the last look; false when the routes cannot
// be relied on (then none stands).
bool TakeReports(Routes& r) {
  pollfd looks[2] = {{r.fd, POLLIN, 0}, {r.mounts, POLLPRI, 0}};
  const int ready = poll(looks, 2, 0);
  if (ready < 0) {
    FallAll(r);
    return false;
  }
  if (ready == 0) return true;
  if (looks[1].revents) FallAll(r);  // a mount or unmount somewhere: every route may lead elsewhere
  if (!(looks[0].revents & POLLIN)) return true;
  alignas(inotify_event) char buffer[8192];
  constexpr ssize_t kFull = sizeof buffer - (sizeof(inotify_event) + NAME_MAX + 1);
  for (ssize_t got = sizeof buffer; got > kFull;) {
    // (A read that left room for another report took every report there was.)
    got = read(r.fd, buffer, sizeof buffer);
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {
        FallAll(r);
        continue;
      }
      auto watched = r.watches.find(event->wd);
      if (watched == r.watches.end()) continue;
      if (event->len == 0 || (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT))) {
        // The directory itself changed (moved, removed, other permissions) or is no
        // longer watched: no route through it stands.
        for (auto& [name, ids] : watched->second.routesOfName) Fall(r, ids);
        if (event->mask & IN_IGNORED) r.watches.erase(watched);
        continue;
      }
      auto named = watched->second.routesOfName.find(std::string(event->name, strnlen(event->name, event->len)));
      if (named != watched->second.routesOfName.end()) Fall(r, named->second);
    }
  }
  return true;
}

// Watches the directory open as `fd` (through the kernel's name of the descriptor, so
// that the watch is on that very directory); -1 when that cannot be had or the directory
// is on a remote file system.
int WatchOpen(Routes& r, int fd) {
  struct statfs fs;
  if (fstatfs(fd, &fs) != 0 || IsRemoteFileSystem(static_cast<int64_t>(fs.f_type))) return -1;
  return inotify_add_watch(r.fd, ("/proc/self/fd/" + std::to_string(fd)).c_str(), kRouteMask);
}

Route* Register(Routes& r, const std::string& host, Route route) {
  route.id = r.nextId++;
  for (const Step& step : route.steps) {
    r.watches[step.wd].routesOfName[step.name].push_back(route.id);
    ++r.registrations;
  }
  r.watches.try_emplace(route.wd);
  r.standing.insert(route.id);
  auto& kept = r.byHost[host];
  kept = std::move(route);
  return &kept;
}

Route* Standing(Routes& r, const std::string& host) {
  auto found = r.byHost.find(host);
  if (found == r.byHost.end() || !r.standing.count(found->second.id)) return nullptr;
  return &found->second;
}

}  // namespace

bool RouteKept(const std::string& host, dev_t dev, ino_t ino) {
  Routes& r = TheRoutes();
  if (r.fd < 0 || !TakeReports(r)) return false;
  const Route* route = Standing(r, host);
  return route && route->dev == dev && route->ino == ino;
}

bool RouteStands(const std::string& host) {
  Routes& r = TheRoutes();
  return r.fd >= 0 && TakeReports(r) && Standing(r, host);
}

bool MakeRoute(const std::string& host, const struct stat& st) {
  Routes& r = TheRoutes();
  if (host.empty() || host[0] != '/' || !Ready(r)) return false;
  if (r.byHost.size() >= kMostRoutes || r.registrations >= kMostRegistrations) {
    Reset(r, true);
    if (!Ready(r)) return false;
  }
  // The deepest directory on the way whose route stands, and the names below it.
  std::vector<std::string> below;
  std::string from = host;
  Route* base = nullptr;
  for (;;) {
    base = Standing(r, from);
    if (base || from == "/") break;
    below.emplace_back(HostNameOf(from));
    from = HostParent(from);
  }
  int fd = -1;
  bool owned = true;
  if (!base) {
    // The root, which every path leads to.
    fd = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat root;
    if (fd < 0 || fstat(fd, &root) != 0) {
      if (fd >= 0) close(fd);
      return false;
    }
    const int wd = WatchOpen(r, fd);
    if (wd < 0) {
      close(fd);
      return false;
    }
    base = Register(r, "/", Route{0, root.st_dev, root.st_ino, wd, {}});
  } else if (below.empty()) {
    return base->dev == st.st_dev && base->ino == st.st_ino;
  } else {
    fd = HeldFd(from);
    if (fd >= 0) owned = false;
    else fd = open(from.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat seen;
    if (fd >= 0 && (fstat(fd, &seen) != 0 || seen.st_dev != base->dev || seen.st_ino != base->ino)) {
      if (owned) close(fd);
      fd = -1;
    }
    if (fd < 0) return false;
  }
  std::string at = from;
  for (auto name = below.rbegin(); name != below.rend(); ++name) {
    const int next = openat(fd, name->c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (owned) close(fd);
    fd = next;
    owned = true;
    struct stat seen;
    int wd = -1;
    if (fd < 0 || fstat(fd, &seen) != 0 || (wd = WatchOpen(r, fd)) < 0) {
      if (fd >= 0) close(fd);
      return false;
    }
    at = JoinHost(at, *name);
    Route route{0, seen.st_dev, seen.st_ino, wd, base->steps};
    route.steps.push_back(Step{base->wd, *name});
    base = Register(r, at, std::move(route));
  }
  if (owned && fd >= 0) close(fd);
  if (base->dev == st.st_dev && base->ino == st.st_ino) return true;
  r.standing.erase(base->id);
  return false;
}

void DropRoutes() { Reset(TheRoutes(), true); }

}  // namespace dosfs::detail
