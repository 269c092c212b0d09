#include <algorithm>
#include <cstdio>
#include <new>

#include "common/dos_services.h"
#include "player/play_file.h"

namespace {

constexpr int32_t kHeaderBufferBytes = 16384;
// The longest DOS path the player takes; a longer one is not cut, since the cut path
// could name another file.
constexpr size_t kLongestName = 79;

// Reads the header through a window of the header buffer's size, so that walking a
// file's chunks and blocks costs few reads; sample data is read straight.
SoundFile DosSoundFile(int handle, int64_t length, std::string& window, int64_t& windowStart) {
  SoundFile file;
  file.length = length;
  auto readAt = [handle](int64_t offset, int32_t count) {
    std::string bytes(static_cast<size_t>(count), '\0');
    if (SeekTo(handle, offset + 1) != offset + 1) return std::string();
    int shortRead = 0;
    int32_t got = ReadBlock(handle, bytes, shortRead);
    bytes.resize(static_cast<size_t>(std::max(got, 0)));
    return bytes;
  };
  file.read = [readAt, &window, &windowStart](int64_t offset, int32_t count) {
    if (offset < 0 || count <= 0) return std::string();
    if (count > kHeaderBufferBytes) return readAt(offset, count);
    int64_t end = windowStart + static_cast<int64_t>(window.size());
    bool inside = windowStart >= 0 && offset >= windowStart &&
                  (offset + count <= end || static_cast<int64_t>(window.size()) < kHeaderBufferBytes);
    if (!inside) {
      window = readAt(offset, kHeaderBufferBytes);
      windowStart = offset;
    }
    size_t from = static_cast<size_t>(offset - windowStart);
    if (from >= window.size()) return std::string();
    return window.substr(from, static_cast<size_t>(count));
  };
  return file;
}

}  // namespace

int PlayFile(const std::string& name, PlayerOptions& options, PlaybackState& state) {
  if (options.info) std::printf("\nSound File %s Information\n", name.c_str());
  std::string window;
  try {
    window.reserve(kHeaderBufferBytes);
  } catch (const std::bad_alloc&) {
    std::printf("Malloc could not allocate.\n");
    return kNoHeaderMemory;
  }
  OpenResult opened = name.size() <= kLongestName ? OpenFile(name, kAccessRead, kShareCompat)
                                                  : OpenResult{0, kErrPathNotFound};
  if (opened.handle == 0) {
    std::printf("Couldn't open sound file %s\n", name.c_str());
    return kNotOpened;
  }
  int64_t windowStart = -1;
  SoundFile file = DosSoundFile(opened.handle, FileLengthOf(opened.handle), window, windowStart);
  int result = PlayOpenedFile(name, file, options, state);
  CloseFile(opened.handle);
  return result;
}
