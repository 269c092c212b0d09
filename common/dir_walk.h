// One walk over a directory: a DOS directory search owned by a handle, and the walks
// built on it, for every part of the system that lists the entries of a directory.
#pragma once

#include <cstdint>
#include <functional>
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
  bool directory() const { return (attributes & kAttrDirectory) != 0; }
};
// The entries of `directory` (without a trailing "\") that the mask lets through,
// "." and ".." left out, in the order of the search; taken whole before the caller
// changes anything in the directory.
std::vector<DirEntry> ListDirectory(std::string_view directory, int attributeMask);
