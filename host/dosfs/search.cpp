// The DOS directory search over host directories.
//
// The search record belongs to the caller, and DOS keeps a search's state in it, so
// that any number of searches can run at once (the recursive walks keep one record
// per level). Bytes 0-20 of the record hold:
//   0-3   directory key (little-endian; keys are never reused by this process)
//   4     generation of the directory listing the search runs on
//   5-7   index of the next listing entry to look at (0 ".", 1 "..", then the entries)
//   8     attribute mask
//   9-19  the name pattern, 8 + 3 characters, "?" for any character
//   20    bit 7: the directory is a drive root (no "." and ".."); bit 6: the volume
//         label is still to come; bit 5: a name without wildcards, looked up at once
//         and so the only entry to look at; bits 0-4: the drive (0 = A)
// Entries are matched on their aliases first and only then asked for their stat data,
// so a search walks a directory in one pass.
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

#include "host/dosfs/dosfs.h"
#include "host/dosfs/internal.h"

namespace dosfs {
namespace detail {

// Most of a search over a large directory is the kernel's work on one stat (and, the
// first time, one attribute read) per entry, which a few threads can share: the search
// reads the entries ahead of its place in blocks, each block in several threads at once,
// and gives them out in the listing's order as before. What a search shows is what the
// entry was as the search reached it: a block serves only while it is young (a file
// another program still holds open for writing shows no report) and while the
// directory's watch reports nothing; else the rest of the search reads each entry as it
// comes, as a search of a small directory does.
struct ReadAhead {
  struct Slot {
    bool asked = false;  // the entry matched the search that read the block
    bool found = false;  // its stat data (links followed, else the link itself) was had
    bool attributesRead = false;  // its attributes were read here, the kept ones being old
    bool ownFound = false;  // a possible link: the entry itself (not followed) was had
    uint8_t attributes = 0;
    struct stat st {};
    dev_t ownDev = 0;
    ino_t ownIno = 0;
  };
  uint32_t first = 0;  // the listing index of slots[0]
  uint32_t span = 0;   // of listing entries
  uint32_t aloneUntil = 0;  // from `first` to here too few matched: read one by one
  uint32_t checked = 0;  // the index at which the watch's reports were last asked for
  int64_t checkedNs = 0;  // and when
  uint64_t reports = 0;  // ReportsTaken when the block was read
  uint64_t ownChanges = 0;  // OwnFileChanges when the reports were last asked for
  int64_t takenNs = 0;   // on the monotonic clock
  // Reports came in during the search, or a block grew old before the search was done
  // with it (a slow search gains nothing by reading ahead): no more blocks for it.
  bool alone = false;
  std::vector<Slot> slots;
};

}  // namespace detail

namespace {

using detail::Snapshot;

// Only a listing of kReadAheadFrom entries or more is read ahead: below that the threads'
// start costs about what they save, and on a busy machine (threads waiting for a
// processor) more. A search's first block spans this many listing entries, each next
// one twice as many up to the last figure (fewer threads started for a large
// directory, little read for nothing when a search stops early); a block is read when
// it holds at least kBlockFrom entries the search matches: fewer are read one by one as
// they come.
constexpr uint32_t kReadAheadFirstBlock = 4096, kReadAheadLargestBlock = 16384;
constexpr size_t kReadAheadFrom = 4096, kBlockFrom = 1024;
constexpr unsigned kReadAheadThreads = 4;  // with the search's own
constexpr int64_t kReadAheadAgeNs = 50'000'000;
constexpr uint32_t kReportsEvery = 64;  // entries
constexpr int64_t kReportsAfterNs = 100'000;
constexpr size_t kReadAheadHolders = 4;

int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// What a search shows of one entry: links as what they point to, a dangling one as
// itself. A listing never mounts what an automounter would mount on a look.
bool StatEntry(int dirFd, const std::string& name, struct stat& st) {
  return fstatat(dirFd, name.c_str(), &st, AT_NO_AUTOMOUNT) == 0 ||
         fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) == 0;
}

bool MaybeLink(const detail::Entry& entry) { return entry.type == DT_LNK || entry.type == DT_UNKNOWN; }

int64_t ChangeTimeNs(const struct stat& st) { return int64_t{st.st_ctim.tv_sec} * 1'000'000'000 + st.st_ctim.tv_nsec; }

bool KeptAttributesHold(const detail::Entry& entry, const struct stat& st) {
  return entry.attributesIno == st.st_ino && entry.attributesCtimeNs == ChangeTimeNs(st);
}

// Runs `work(k)` for k in 0..count-1 on the calling thread and a few others; each k
// writes only its own results, so the outcome does not depend on which thread ran it.
void ShareOut(size_t count, const std::function<void(size_t)>& work) {
  std::atomic<size_t> next{0};
  constexpr size_t kPiece = 8;
  auto run = [&] {
    for (size_t at; (at = next.fetch_add(kPiece)) < count;)
      for (size_t k = at; k < std::min(count, at + kPiece); ++k) work(k);
  };
  std::vector<std::thread> helpers;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const unsigned wanted = std::min(kReadAheadThreads, cores) - 1;
  // Signals stay with the program's own thread.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  for (unsigned t = 0; t < wanted; ++t) {
    try {
      helpers.emplace_back(run);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the others do the work
    }
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  run();
  for (std::thread& helper : helpers) helper.join();
}

// The slot read ahead for the listing entry `index` (which the search matches), reading
// a new block from there when none serves and the block is worth it; nullptr when the
// entry is to be read on its own.
const detail::ReadAhead::Slot* ReadAheadFor(Snapshot& snapshot, uint32_t index, std::string_view pattern,
                                            int dirFd) {
  const size_t entries = snapshot.entries.size();
  if (entries < kReadAheadFrom || !snapshot.watched || snapshot.stale || snapshot.remote) return nullptr;
  auto& kept = snapshot.readAhead;
  if (kept && (kept->alone || (index >= kept->first && index < kept->aloneUntil))) return nullptr;
  const int64_t now = MonotonicNs();
  if (kept && index >= kept->first && index - kept->first < kept->slots.size()) {
    // The watch is asked every few entries, after every pause of the search and at once
    // after this process changed a file.
    if (index - kept->checked >= kReportsEvery || now - kept->checkedNs >= kReportsAfterNs ||
        detail::OwnFileChanges() != kept->ownChanges) {
      kept->checked = index;
      kept->checkedNs = now;
      kept->ownChanges = detail::OwnFileChanges();
      detail::ReportsTaken(snapshot.dirId, true);
    }
    if (detail::ReportsTaken(snapshot.dirId, false) != kept->reports ||
        now - kept->takenNs >= kReadAheadAgeNs) {
      // The rest is read entry by entry.
      kept->alone = true;
      std::vector<detail::ReadAhead::Slot>().swap(kept->slots);
      return nullptr;
    }
    const auto& slot = kept->slots[index - kept->first];
    if (slot.asked) return &slot;
  }
  const uint32_t span = kept ? std::min(kReadAheadLargestBlock, 2 * kept->span) : kReadAheadFirstBlock;
  const uint32_t end = static_cast<uint32_t>(std::min<size_t>(entries, size_t{index} + span));
  std::vector<uint32_t> asked;
  for (uint32_t i = index; i < end; ++i) {
    const detail::Entry& entry = snapshot.entries[i];
    if (!entry.alias.empty() && detail::MatchPadded(pattern, entry.alias)) asked.push_back(i);
  }
  if (!kept) kept = std::make_shared<detail::ReadAhead>();
  kept->first = index;
  kept->span = span;
  if (asked.size() < kBlockFrom) {
    // Not counted again for each of these entries.
    kept->aloneUntil = end;
    std::vector<detail::ReadAhead::Slot>().swap(kept->slots);
    return nullptr;
  }
  kept->aloneUntil = 0;
  {
    // A few listings hold blocks at a time (a walk's levels), not every listing kept.
    static std::vector<std::weak_ptr<detail::ReadAhead>> holders;
    std::erase_if(holders, [&](const auto& held) { return held.expired() || held.lock() == kept; });
    holders.push_back(kept);
    if (holders.size() > kReadAheadHolders) {
      if (auto oldest = holders.front().lock()) std::vector<detail::ReadAhead::Slot>().swap(oldest->slots);
      holders.erase(holders.begin());
    }
  }
  detail::ReadAhead& ahead = *kept;
  ahead.checked = index;
  ahead.reports = detail::ReportsTaken(snapshot.dirId, true);
  ahead.ownChanges = detail::OwnFileChanges();
  ahead.slots.assign(end - index, {});
  const std::string& dir = snapshot.hostDir;
  ShareOut(asked.size(), [&](size_t k) {
    const detail::Entry& entry = snapshot.entries[asked[k]];
    auto& slot = ahead.slots[asked[k] - index];
    slot.asked = true;
    slot.found = StatEntry(dirFd, entry.name, slot.st);
    if (!slot.found) return;
    if (!KeptAttributesHold(entry, slot.st)) {
      slot.attributes = detail::AttributesOf(detail::JoinHost(dir, entry.name), slot.st, entry.name);
      slot.attributesRead = true;
    }
    struct stat own;
    if (MaybeLink(entry) && fstatat(dirFd, entry.name.c_str(), &own, AT_SYMLINK_NOFOLLOW) == 0) {
      slot.ownFound = true;
      slot.ownDev = own.st_dev;
      slot.ownIno = own.st_ino;
    }
  });
  // Its age counts from here: a block read slowly (a cold disk) is not old at once.
  ahead.takenNs = ahead.checkedNs = MonotonicNs();
  return &ahead.slots[0];
}

constexpr uint8_t kRootFlag = 0x80, kLabelFlag = 0x40, kExactFlag = 0x20;
constexpr uint8_t kHidden = 2, kSystem = 4, kVolume = 8, kDirectory = 16;

struct SearchState {
  uint32_t dirId = 0;
  uint8_t generation = 0;
  uint32_t index = 0;
  uint8_t mask = 0;
  std::string pattern;  // 11 characters
  uint8_t flags = 0;
};

void Store(const SearchState& s, FindBytes& r) {
  for (int i = 0; i < 4; ++i) r[static_cast<size_t>(i)] = static_cast<uint8_t>(s.dirId >> (8 * i));
  r[4] = s.generation;
  for (int i = 0; i < 3; ++i) r[static_cast<size_t>(5 + i)] = static_cast<uint8_t>(s.index >> (8 * i));
  r[8] = s.mask;
  for (size_t i = 0; i < 11; ++i) r[9 + i] = static_cast<uint8_t>(s.pattern[i]);
  r[20] = s.flags;
}

SearchState Load(const FindBytes& r) {
  SearchState s;
  for (int i = 0; i < 4; ++i) s.dirId |= uint32_t{r[static_cast<size_t>(i)]} << (8 * i);
  s.generation = r[4];
  for (int i = 0; i < 3; ++i) s.index |= uint32_t{r[static_cast<size_t>(5 + i)]} << (8 * i);
  s.mask = r[8];
  s.pattern.assign(reinterpret_cast<const char*>(&r[9]), 11);
  s.flags = r[20];
  return s;
}

void Fill(FindBytes& r, uint8_t attributes, const timespec& when, uint64_t size, std::string_view name) {
  const detail::PackedDateTime packed = detail::PackDateTime(when);
  const uint16_t time = packed.time, date = packed.date;
  r[21] = attributes;
  r[22] = static_cast<uint8_t>(time);
  r[23] = static_cast<uint8_t>(time >> 8);
  r[24] = static_cast<uint8_t>(date);
  r[25] = static_cast<uint8_t>(date >> 8);
  // DOS sizes are 32 bits; a bigger file reads as the largest size a caller can hold.
  uint32_t size32 = static_cast<uint32_t>(std::min<uint64_t>(size, 0x7FFFFFFF));
  for (int i = 0; i < 4; ++i) r[static_cast<size_t>(26 + i)] = static_cast<uint8_t>(size32 >> (8 * i));
  for (size_t i = 30; i < 43; ++i) r[i] = 0;
  for (size_t i = 0; i < name.size() && i < 12; ++i) r[30 + i] = static_cast<uint8_t>(name[i]);
}

// The label as a search shows it: "NAME.EXT" from its 11 characters.
std::string LabelName(const std::string& label11) {
  std::string base = label11.substr(0, 8), ext = label11.substr(8, 3);
  while (!ext.empty() && ext.back() == ' ') ext.pop_back();
  if (ext.empty()) {
    while (!base.empty() && base.back() == ' ') base.pop_back();
    return base;
  }
  return base + "." + ext;
}

bool Included(uint8_t attributes, uint8_t mask) {
  return (attributes & (kHidden | kSystem | kDirectory) & ~mask) == 0;
}

int Advance(FindBytes& record) {
  SearchState s = Load(record);
  const std::string* dir = detail::DirectoryOfId(s.dirId);
  if (!dir || s.pattern.size() != 11) return 18;
  if (s.flags & kLabelFlag) {
    s.flags &= static_cast<uint8_t>(~kLabelFlag);
    Store(s, record);
    std::string label;
    char drive = static_cast<char>('A' + (s.flags & 31));
    if (GetVolumeLabel(drive, label) == 0 && detail::MatchPadded(s.pattern, LabelName(label))) {
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      Fill(record, kVolume, now, 0, LabelName(label));
      return 0;
    }
  }
  if (s.mask == kVolume) return 18;  // a label search finds the label only
  auto snapshot = detail::CachedSnapshot(s.dirId, s.generation);
  if (!snapshot) {
    // The listing went out of the cache: go on in a fresh one from the same place.
    int error = 0;
    snapshot = detail::SnapshotOf(*dir, error);
    if (!snapshot) return 18;
    s.generation = snapshot->generation;
  }
  const size_t end = snapshot->entries.size() + 2;
  const int dirFd = s.index < end ? detail::DirectoryFd(*snapshot) : -1;
  if (dirFd < 0) s.index = 0xFFFFFF;  // the directory has gone
  while (s.index < end && s.index < 0xFFFFFF) {
    uint32_t i = s.index++;
    if (s.flags & kExactFlag) s.index = 0xFFFFFF;
    std::string_view alias;
    std::string host;
    std::string_view name;
    struct stat st;
    detail::Entry* cached = nullptr;
    const detail::ReadAhead::Slot* ahead = nullptr;
    if (i < 2) {
      if (s.flags & kRootFlag) continue;
      alias = i == 0 ? "." : "..";
      if (!detail::MatchPadded(s.pattern, alias)) continue;
      host = i == 0 ? *dir : detail::HostParent(*dir);
      if (stat(host.c_str(), &st) != 0) continue;
      name = alias;
    } else {
      detail::Entry& entry = snapshot->entries[i - 2];
      if (entry.alias.empty() || !detail::MatchPadded(s.pattern, entry.alias)) continue;
      alias = entry.alias;
      name = entry.name;
      ahead = s.flags & kExactFlag ? nullptr : ReadAheadFor(*snapshot, i - 2, s.pattern, dirFd);
      if (ahead) {
        if (!ahead->found) continue;
        st = ahead->st;
      } else if (!StatEntry(dirFd, entry.name, st)) {
        continue;  // gone since the listing was made
      }
      cached = &entry;
    }
    uint8_t attributes = 0;
    if (cached && KeptAttributesHold(*cached, st)) {
      attributes = cached->attributes;
    } else {
      attributes = ahead && ahead->attributesRead
                       ? ahead->attributes
                       : detail::AttributesOf(cached ? detail::JoinHost(*dir, cached->name) : host, st, name);
      if (cached) {
        cached->attributesIno = st.st_ino;
        cached->attributesCtimeNs = ChangeTimeNs(st);
        cached->attributes = attributes;
      }
    }
    if (!Included(attributes, s.mask)) continue;
    if (cached && !(s.flags & kExactFlag)) {
      // What the listing shows is what a later delete or overwrite must still find.
      struct stat own;
      if (!MaybeLink(*cached)) detail::NoteShown(*snapshot, *cached, st.st_dev, st.st_ino);
      else if (ahead ? ahead->ownFound : fstatat(dirFd, cached->name.c_str(), &own, AT_SYMLINK_NOFOLLOW) == 0)
        detail::NoteShown(*snapshot, *cached, ahead ? ahead->ownDev : own.st_dev, ahead ? ahead->ownIno : own.st_ino);
    }
    uint64_t size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    Fill(record, attributes, st.st_mtim, size, alias);
    if (s.index >= end) {
      detail::ReleaseDirectory(*snapshot);
      snapshot->readAhead.reset();
    }
    Store(s, record);
    return 0;
  }
  detail::ReleaseDirectory(*snapshot);
  snapshot->readAhead.reset();
  s.index = 0xFFFFFF;
  Store(s, record);
  return 18;
}

}  // namespace

int FindFirst(FindBytes& record, std::string_view pattern, int attributeMask) {
  size_t nul = pattern.find('\0');
  if (nul != std::string_view::npos) pattern = pattern.substr(0, nul);
  SearchState s;
  s.pattern = std::string(11, ' ');
  Store(s, record);  // a failed search leaves nothing to go on with
  if (pattern.empty()) return 2;
  if (pattern.size() > detail::kMaxPath) return 3;
  size_t cut = pattern.find_last_of("\\/");
  if (cut == std::string_view::npos && pattern.size() >= 2 && pattern[1] == ':') cut = 1;
  std::string directory(cut == std::string_view::npos ? "" : pattern.substr(0, cut + 1));
  std::string_view name = cut == std::string_view::npos ? pattern : pattern.substr(cut + 1);
  if (name.empty()) return 3;
  detail::Resolved where;
  int error = detail::Resolve(directory + ".", detail::NameForm::Short, where);
  if (error == 2) return 3;
  if (error) return error;
  bool wild = name.find_first_of("*?") != std::string_view::npos;
  // One file of the session is looked for where the session keeps it.
  auto own = wild ? std::nullopt : detail::SessionFileOf(where.host, name);
  int snapshotError = 0;
  auto snapshot = detail::SnapshotOf(own ? detail::HostParent(*own) : where.host, snapshotError);
  if (!snapshot) return snapshotError;
  s.pattern = detail::PadPattern(name);
  if (s.pattern.empty()) return wild ? 18 : 2;
  // Each search reads the entries for itself.
  if (wild) snapshot->readAhead.reset();
  s.dirId = snapshot->dirId;
  s.generation = snapshot->generation;
  s.mask = static_cast<uint8_t>(attributeMask);
  s.flags = static_cast<uint8_t>(where.drive - 'A');
  if (where.isRoot) s.flags |= kRootFlag;
  if (where.isRoot && (s.mask & kVolume)) s.flags |= kLabelFlag;
  if (!wild && name != "." && name != "..") {
    // One name: its entry is found through the aliases, not by walking the directory.
    s.flags |= kExactFlag;
    std::string base = s.pattern.substr(0, 8), ext = s.pattern.substr(8);
    base.erase(base.find_last_not_of(' ') + 1);
    ext.erase(ext.find_last_not_of(' ') + 1);
    auto index = detail::FindAlias(*snapshot, ext.empty() ? base : base + "." + ext);
    s.index = index ? *index + 2 : 0xFFFFFF;
  }
  Store(s, record);
  error = Advance(record);
  if (error == 18 && !wild) return 2;
  return error;
}

int FindNext(FindBytes& record) { return Advance(record); }

int WalkEntryRecord(const WalkListing& listing, size_t index, FindBytes& record) {
  const WalkEntry& entry = listing.entries[index];
  SearchState ended;
  ended.pattern = std::string(11, ' ');
  Store(ended, record);
  // As a search gives it: a link as what it points to, a dangling one as itself.
  struct stat st;
  if (!StatEntry(listing.fd, entry.name, st)) return 2;
  const std::string host = detail::JoinHost(listing.host, entry.name);
  const uint8_t attributes = detail::AttributesOf(host, st, entry.name);
  // What a walk shows is what a later delete or overwrite must still find, as for a
  // search.
  Snapshot shown;
  shown.dirId = detail::DirectoryIdOf(listing.host);
  shown.dev = listing.device;
  shown.ino = listing.inode;
  detail::Entry noted{entry.name, entry.alias};
  struct stat own;
  if (entry.type != DT_LNK && entry.type != DT_UNKNOWN) detail::NoteShown(shown, noted, st.st_dev, st.st_ino);
  else if (fstatat(listing.fd, entry.name.c_str(), &own, AT_SYMLINK_NOFOLLOW) == 0)
    detail::NoteShown(shown, noted, own.st_dev, own.st_ino);
  Fill(record, attributes, st.st_mtim, S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0, entry.alias);
  return 0;
}

}  // namespace dosfs
