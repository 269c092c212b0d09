// One walk over a directory: a DOS directory search owned by a handle, and the walks
// built on it, for every part of the system that lists the entries of a directory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/dos_services.h"

// A directory search under way: begun by the constructor (find first), moved on by
// Next (find next), ended with the handle. The search's whole state is the record the
// handle owns, so nothing stays open after it and no copy of it can go on.
class DirSearch {
 public:
  DirSearch(std::string_view pattern, int attributeMask);
  ~DirSearch() = default;
  DirSearch(const DirSearch&) = delete;
  DirSearch& operator=(const DirSearch&) = delete;

  bool found() const { return status_ == 0; }
  // 0 while an entry is found, else the DOS error that ended the search: 18 after the
  // last entry, or what the first search met (2 no such file, 3 no such path, ...).
  int status() const { return status_; }
  const FindRecord& record() const { return record_; }
  // The next entry; false at the end.
  bool Next();

 private:
  FindRecord record_;
  int status_;
};

// Calls `visit` with every entry the pattern finds, until it returns false. Returns
// the search's end (18 after the last entry, or the first search's error), or 0 when
// `visit` stopped the walk.
int ListEntries(std::string_view pattern, int attributeMask,
                const std::function<bool(const FindRecord&)>& visit);

// One entry of a directory listed by ListDirectory.
struct DirEntry {
  std::string name;  // "NAME.EXT", no padding
  uint8_t attributes = 0;
  // As the search gives it: a file's size, clamped to 2^31 - 1; 0 for anything else.
  int32_t size = 0;
  bool directory() const { return (attributes & kAttrDirectory) != 0; }
};
// The entries of `directory` (without a trailing "\") that the mask lets through,
// "." and ".." left out, in the order of the search; taken whole before the caller
// changes anything in the directory.
std::vector<DirEntry> ListDirectory(std::string_view directory, int attributeMask);

// One directory of a tree walk (the tree scan, the global search), read once and held
// open while the walk is in it or below it: each entry's 8.3 name as a directory search
// gives it and whether it shows as a directory, from the directory itself; the rest of
// an entry (attributes, date, size) only when asked for. A subdirectory is opened from
// its parent, never through a link. "." and ".." are not among the entries, nor is the
// volume label.
class WalkDirectory {
 public:
  // The start of a walk ("C:\", "C:\WORK").
  explicit WalkDirectory(std::string_view path);
  // The subdirectory `index` of `parent`.
  WalkDirectory(const WalkDirectory& parent, size_t index);
  ~WalkDirectory();
  WalkDirectory(const WalkDirectory&) = delete;
  WalkDirectory& operator=(const WalkDirectory&) = delete;

  // 0 when the directory was read, else the DOS error that kept it from being read.
  int error() const { return error_; }
  // The device of its file system (that of WalkKind).
  uint64_t device() const;
  size_t size() const;
  const std::string& Name(size_t index) const;  // "NAME.EXT"
  // Links followed, as a directory search shows the entry.
  bool IsDirectory(size_t index);
  // What WalkKindOf tells of the entry `index`, a directory.
  WalkKind KindOf(size_t index) const;
  // The entry as a directory search finds it; false when it has gone meanwhile.
  bool Record(size_t index, FindRecord& record) const;

 private:
  struct Listing;
  std::unique_ptr<Listing> listing_;
  int error_ = 0;
};
