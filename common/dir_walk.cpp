// The directory walk over the find first / find next services.
#include "common/dir_walk.h"

#include "common/names.h"
#include "host/dosfs/dosfs.h"

DirSearch::DirSearch(std::string_view pattern, int attributeMask)
    : status_(FindFirst(record_, pattern, attributeMask)) {}

// Once the status is nonzero the host is not asked again, so a further call still answers false
// and status() keeps the error that ended the search.
bool DirSearch::Next() {
  if (status_ == 0) status_ = FindNext(record_);
  return status_ == 0;
}

int ListEntries(std::string_view pattern, int attributeMask,
                const std::function<bool(const FindRecord&)>& visit) {
  DirSearch search(pattern, attributeMask);
  // Next overwrites the one record the search owns, so a visitor that needs an entry later must
  // copy what it wants before it returns.
  for (; search.found(); search.Next())
    if (!visit(search.record())) return 0;
  return search.status();
}

std::vector<DirEntry> ListDirectory(std::string_view directory, int attributeMask) {
  std::vector<DirEntry> entries;
  ListEntries(std::string(directory) + "\\*.*", attributeMask, [&](const FindRecord& record) {
    std::string name = Unpad83(FoundName(record));
    // Testing the first character drops "." and ".." alike; an empty name is caught before name[0]
    // is read.
    if (!name.empty() && name[0] != '.') entries.push_back({name, FoundAttr(record), FoundSize(record)});
    return true;
  });
  return entries;
}

struct WalkDirectory::Listing : dosfs::WalkListing {};

WalkDirectory::WalkDirectory(std::string_view path) : listing_(std::make_unique<Listing>()) {
  error_ = dosfs::ListWalkStart(path, *listing_);
}

WalkDirectory::WalkDirectory(const WalkDirectory& parent, size_t index) : listing_(std::make_unique<Listing>()) {
  // An unread parent passes its own error down and its listing is not consulted, so one failure
  // marks the whole branch below it.
  error_ = parent.error_ ? parent.error_ : dosfs::ListWalkChild(*parent.listing_, index, *listing_);
}

// Defined here, where Listing is a complete type, because unique_ptr cannot delete it from the
// header's forward declaration.
WalkDirectory::~WalkDirectory() = default;

uint64_t WalkDirectory::device() const { return listing_->device; }

// After an error the count is 0, so a loop up to size() asks for no entry.
size_t WalkDirectory::size() const { return error_ ? 0 : listing_->entries.size(); }

const std::string& WalkDirectory::Name(size_t index) const { return listing_->entries[index].alias; }

bool WalkDirectory::IsDirectory(size_t index) { return dosfs::WalkEntryIsDirectory(*listing_, index); }

WalkKind WalkDirectory::KindOf(size_t index) const {
  const dosfs::WalkKind host = dosfs::WalkKindAt(*listing_, index);
  return {host.error, host.link, host.virtualFs, host.device};
}

bool WalkDirectory::Record(size_t index, FindRecord& record) const {
  return dosfs::WalkEntryRecord(*listing_, index, record.bytes) == 0;
}
