// Helpers of the archive tests: fixtures, byte-built archives and the listing of an
// outside lister to compare against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fm/archive/archive_list.h"

std::string FixturePath(const std::string& name);
std::string ReadFixture(const std::string& name);
ArchiveBytes BytesOf(const std::string& data);

struct Listing {
  std::vector<FileEntry> entries;
  ArchiveListResult result;
  int64_t totalBytes = 0;
};
Listing ListBytes(const std::string& data, int kind, const char* pattern = "*.*", int count = 0);

// Little-endian pieces for building headers by hand.
std::string Le16(uint32_t value);
std::string Le32(uint32_t value);

// What `lsar -j` lists of a file, as pane entries: files only, deleted members left
// out, in archive order.
std::vector<FileEntry> OutsideListing(const std::string& path);

// A ZIP of `members` stored empty files named F0000000.TXT on, built in memory.
std::string ManyMemberZip(int members);
