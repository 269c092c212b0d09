// The body shared by the archive fuzz targets: list the bytes as an archive of one
// kind and check what a pane would receive.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fm/archive/archive_list.h"

inline void FuzzArchive(const uint8_t* data, size_t size, int kind) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  ArchiveBytes source;
  source.length = static_cast<int64_t>(bytes.size());
  source.readAt = [&bytes](int64_t position, std::string& buffer) {
    if (position < 0 || static_cast<size_t>(position) > bytes.size()) std::abort();
    buffer.assign(bytes, static_cast<size_t>(position), buffer.size());
    return 0;
  };
  for (const char* pattern : {"*.*", "A?.T*"}) {
    int count = 0;
    int64_t total = 0;
    ListArchiveBytes(
        source, kind, pattern,
        [&](int position, const FileEntry& entry) {
          if (position != count + 1 || FileEntryToBytes(entry).size() != kFileEntrySize) std::abort();
          if (entry.name.size() != kEntryNameWidth || entry.directory.size() > kEntryDirectoryWidth) std::abort();
          return 0;
        },
        count, total);
    if (count > kMaxPaneEntries || total < 0) std::abort();
  }
}
