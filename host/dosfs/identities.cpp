// Which host file each short name stood for when a directory search showed it.
//
// A pane, a tag list or a tree walk holds short names for as long as the user works
// with them, and the directory may change meanwhile: another program renames, deletes
// or creates files there. A delete, an overwrite, a rename or an attribute change
// therefore checks, right before it acts, that the name still leads to the file the
// search showed (device and inode); if not, it touches nothing. What the searches
// showed is kept here per directory, apart from the listings, so that it outlives a
// new listing of the directory, and so that a walk through other directories does not
// push out what the panes showed: a walk lists the directories below the one it
// started from, and tables below another table go first.
//
// A table costs 32 bytes a name; the tables together hold a bounded number of names.
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_set>

#include "host/dosfs/dosfs.h"
#include "host/dosfs/internal.h"

namespace dosfs::detail {
namespace {

constexpr size_t kMaxTables = 1024;
constexpr size_t kMaxShownNames = 600000;
constexpr size_t kMaxMade = 4096;

using Key = std::array<char, 12>;

Key KeyOf(std::string_view alias) {
  Key key{};
  std::memcpy(key.data(), alias.data(), std::min(alias.size(), key.size()));
  return key;
}

struct Shown {
  Key alias;
  dev_t dev = 0;
  ino_t ino = 0;  // 0 with dev 0: the file shown has gone, through this process
};

bool Before(const Shown& a, const Shown& b) { return a.alias < b.alias; }

struct Table {
  uint32_t epoch = 0;  // the tables' count when this one was made or begun anew
  uint32_t dirId = 0;
  dev_t dirDev = 0;
  ino_t dirIno = 0;
  std::vector<Shown> sorted, pending;  // pending: the latest word on a name, unsorted
  // Files this process made in the directory since: never taken for strangers.
  std::deque<std::pair<dev_t, ino_t>> made;
  uint64_t used = 0;

  void Merge() {
    if (pending.empty()) return;
    std::stable_sort(pending.begin(), pending.end(), Before);
    std::vector<Shown> merged;
    merged.reserve(sorted.size() + pending.size());
    size_t a = 0, b = 0;
    while (a < sorted.size() || b < pending.size()) {
      if (b < pending.size()) {
        // Of several words on one name, the last counts.
        while (b + 1 < pending.size() && pending[b + 1].alias == pending[b].alias) ++b;
        if (a < sorted.size() && sorted[a].alias < pending[b].alias) {
          merged.push_back(sorted[a++]);
          continue;
        }
        if (a < sorted.size() && sorted[a].alias == pending[b].alias) ++a;
        merged.push_back(pending[b++]);
      } else {
        merged.push_back(sorted[a++]);
      }
    }
    sorted = std::move(merged);
    pending.clear();
  }
  Shown* Find(const Key& key) {
    Merge();
    Shown probe{key};
    auto at = std::lower_bound(sorted.begin(), sorted.end(), probe, Before);
    return at != sorted.end() && at->alias == key ? &*at : nullptr;
  }
  void Put(const Key& key, dev_t dev, ino_t ino) {
    if (pending.empty()) {
      Shown probe{key};
      auto at = std::lower_bound(sorted.begin(), sorted.end(), probe, Before);
      if (at != sorted.end() && at->alias == key) {
        at->dev = dev;
        at->ino = ino;
        return;
      }
    }
    pending.push_back(Shown{key, dev, ino});
    // Listed again and again without a look, the words are merged as they come.
    if (pending.size() >= std::max<size_t>(4096, sorted.size())) Merge();
  }
  size_t Size() const { return sorted.size() + pending.size(); }
};

struct Tables {
  std::vector<std::unique_ptr<Table>> all;
  Table* last = nullptr;  // the one a search is filling
  uint64_t clock = 0;
  uint32_t epochs = 0;
  size_t names = 0;      // as of the last count, and what was added since
  size_t countedAt = 0;  // `names` when it was last counted
};

Tables& TheTables() {
  static Tables tables;
  return tables;
}

bool IsBelow(const std::string& path, const std::string& dir) {
  if (dir == "/") return path.size() > 1 && path[0] == '/';
  return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/';
}

std::string DirectoryText(uint32_t dirId) {
  const std::string* dir = DirectoryOfId(dirId);
  return dir ? *dir : std::string();
}

// Makes room, sparing `keep` and the tables of the directories above it. The tables of
// directories below another one go first, then the least recently used. Room is made for
// a quarter of the tables at once: a walk over many directories adds one table for each,
// and choosing the victims compares every table with every other.
void Evict(Tables& tables, const Table* keep) {
  size_t names = 0;
  for (const auto& t : tables.all) names += t->Size();
  tables.names = tables.countedAt = names;
  if (tables.all.size() <= kMaxTables && names <= kMaxShownNames) return;
  const size_t keepTables = tables.all.size() > kMaxTables ? kMaxTables * 3 / 4 : tables.all.size();
  const size_t keepNames = names > kMaxShownNames ? kMaxShownNames * 3 / 4 : names;
  const std::string keepDir = keep ? DirectoryText(keep->dirId) : std::string();
  std::vector<std::string> dirs;
  dirs.reserve(tables.all.size());
  for (const auto& t : tables.all) dirs.push_back(DirectoryText(t->dirId));
  // Whether another table's directory lies above a directory: each directory above it
  // is looked up, not every table compared with every other.
  const std::unordered_set<std::string_view> tabled(dirs.begin(), dirs.end());
  auto belowAnother = [&](std::string_view path) {
    if (path.empty() || path[0] != '/') return false;
    if (path.size() > 1 && tabled.count("/")) return true;
    for (size_t cut = path.rfind('/');; cut = path.rfind('/', cut - 1)) {
      if (tabled.count(path.substr(0, cut))) return true;
      if (cut == 0) return false;
    }
  };
  struct Candidate {
    size_t index;
    bool below;
    uint64_t used;
  };
  std::vector<Candidate> candidates;
  for (size_t i = 0; i < tables.all.size(); ++i) {
    const Table& t = *tables.all[i];
    if (&t == keep || (!keepDir.empty() && IsBelow(keepDir, dirs[i]))) continue;
    candidates.push_back({i, belowAnother(dirs[i]), t.used});
  }
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return a.below != b.below ? a.below : a.used < b.used;
  });
  std::vector<bool> gone(tables.all.size(), false);
  size_t count = tables.all.size();
  for (const Candidate& c : candidates) {
    if (count <= keepTables && names <= keepNames) break;
    gone[c.index] = true;
    --count;
    names -= tables.all[c.index]->Size();
  }
  size_t at = 0;
  for (size_t i = 0; i < tables.all.size(); ++i) {
    if (gone[i]) {
      if (tables.last == tables.all[i].get()) tables.last = nullptr;
      continue;
    }
    tables.all[at++] = std::move(tables.all[i]);
  }
  tables.all.resize(at);
  tables.names = tables.countedAt = names;
}

Table* TableOf(uint32_t dirId) {
  Tables& tables = TheTables();
  if (tables.last && tables.last->dirId == dirId) return tables.last;
  for (const auto& t : tables.all)
    if (t->dirId == dirId) return t.get();
  return nullptr;
}

Table* TableOfHost(const std::string& hostDir) {
  auto id = KnownDirectoryId(hostDir);
  return id ? TableOf(*id) : nullptr;
}

bool Made(const Table& table, const struct stat& st) {
  for (const auto& [dev, ino] : table.made)
    if (dev == st.st_dev && ino == st.st_ino) return true;
  return false;
}

// The alias under which the search would have shown the entry that `target` names.
std::optional<std::string> AliasNamed(const Resolved& target, NameForm form) {
  // A short name given in the long form is the alias the caller holds, whatever the
  // entry is called now; only the entry's own long name asks the listing.
  std::string dosName = DosName(target.lastName);
  if (form == NameForm::Short || (target.lastName != HostNameOf(target.host) && IsValid83(dosName)))
    return dosName;
  int error = 0;
  auto snapshot = SnapshotOf(target.parentHost, error, target.parent ? &target.parentStat : nullptr);
  if (!snapshot) return std::nullopt;
  auto index = FindName(*snapshot, HostNameOf(target.host));
  if (!index) return std::nullopt;
  return snapshot->entries[*index].alias;
}

}  // namespace

void NoteShown(const Snapshot& snapshot, Entry& entry, dev_t dev, ino_t ino) {
  Tables& tables = TheTables();
  Table* table = TableOf(snapshot.dirId);
  if (table && (table->dirDev != snapshot.dev || table->dirIno != snapshot.ino)) {
    // Another directory has taken the place of the one shown before.
    *table = Table{++tables.epochs, snapshot.dirId, snapshot.dev, snapshot.ino};
  }
  if (!table) {
    tables.all.push_back(std::make_unique<Table>());
    table = tables.all.back().get();
    table->epoch = ++tables.epochs;
    table->dirId = snapshot.dirId;
    table->dirDev = snapshot.dev;
    table->dirIno = snapshot.ino;
    Evict(tables, table);
  }
  table->used = ++tables.clock;
  tables.last = table;
  // A listing searched again, or made anew, mostly shows the same files: each is
  // written down once.
  if (entry.shownIn == table->epoch && entry.shownIno == ino) return;
  entry.shownIn = table->epoch;
  entry.shownIno = ino;
  table->Put(KeyOf(entry.alias), dev, ino);
  // Counted again only now and then: a search of a large directory adds many names.
  if (++tables.names > kMaxShownNames && tables.names > tables.countedAt + 65536) Evict(tables, table);
}

int CheckShown(const Resolved& target, NameForm form, ShownAs& as) {
  as = ShownAs{};
  if (target.isRoot || !TableOfHost(target.parentHost)) return 0;
  struct stat st;
  const HostAt at = At(target);
  if (fstatat(at.dir, at.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return 0;  // the step itself reports it
  return CheckShown(target, form, as, st);
}

int CheckShown(const Resolved& target, NameForm form, ShownAs& as, const struct stat& st) {
  as = ShownAs{};
  if (target.isRoot) return 0;
  Table* table = TableOfHost(target.parentHost);
  if (!table) return 0;
  as.dev = st.st_dev;
  as.ino = st.st_ino;
  as.alias = AliasNamed(target, form).value_or("");
  if (as.alias.empty()) return 0;
  const Shown* shown = table->Find(KeyOf(as.alias));
  if (!shown) return 0;
  if (st.st_dev == shown->dev && st.st_ino == shown->ino) return 0;
  if (Made(*table, st)) return 0;
  return kNotAsShown;
}

void NoteGone(const std::string& parentHost, const ShownAs& as) {
  Table* table = TableOfHost(parentHost);
  if (!table) return;
  if (!as.alias.empty()) table->Put(KeyOf(as.alias), 0, 0);
  // Its inode may be given to a file another program makes.
  auto& made = table->made;
  made.erase(std::remove(made.begin(), made.end(), std::make_pair(as.dev, as.ino)), made.end());
}

void NoteMade(const std::string& hostPath, const struct stat* made) {
  Table* table = TableOfHost(HostParent(hostPath));
  if (!table) return;
  struct stat st;
  if (made) st = *made;
  else if (lstat(hostPath.c_str(), &st) != 0) return;
  table->made.emplace_back(st.st_dev, st.st_ino);
  if (table->made.size() > kMaxMade) table->made.pop_front();
}

void ForgetShown(const std::string& hostDir) {
  Tables& tables = TheTables();
  auto id = KnownDirectoryId(hostDir);
  if (!id) return;
  if (tables.last && tables.last->dirId == *id) tables.last = nullptr;
  auto& all = tables.all;
  all.erase(std::remove_if(all.begin(), all.end(), [&](const auto& t) { return t->dirId == *id; }), all.end());
}

}  // namespace dosfs::detail

namespace dosfs {

std::optional<FileStamp> StampOf(std::string_view path) {
  detail::Resolved target;
  if (detail::Resolve(path, detail::NameForm::Long, target) != 0) return std::nullopt;
  struct stat st;
  if (stat(target.host.c_str(), &st) != 0) return std::nullopt;
  auto ns = [](const timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  constexpr int64_t kSettleNs = 3'000'000'000;
  return FileStamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                   static_cast<uint64_t>(st.st_size), ns(st.st_mtim), ns(st.st_ctim),
                   ns(now) > std::max(ns(st.st_mtim), ns(st.st_ctim)) + kSettleNs};
}

}  // namespace dosfs
