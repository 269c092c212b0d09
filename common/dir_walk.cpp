// The directory walk over the find first / find next services.
#include "common/dir_walk.h"

#include "common/names.h"

DirSearch::DirSearch(std::string_view pattern, int attributeMask)
    : status_(FindFirst(record_, pattern, attributeMask)) {}

bool DirSearch::Next() {
  if (status_ == 0) status_ = FindNext(record_);
  return status_ == 0;
}

int ListEntries(std::string_view pattern, int attributeMask,
                const std::function<bool(const FindRecord&)>& visit) {
  DirSearch search(pattern, attributeMask);
  for (; search.found(); search.Next())
    if (!visit(search.record())) return 0;
  return search.status();
}

std::vector<DirEntry> ListDirectory(std::string_view directory, int attributeMask) {
  std::vector<DirEntry> entries;
  ListEntries(std::string(directory) + "\\*.*", attributeMask, [&](const FindRecord& record) {
    std::string name = Unpad83(FoundName(record));
    if (!name.empty() && name[0] != '.') entries.push_back({name, FoundAttr(record)});
    return true;
  });
  return entries;
}
