#include <algorithm>
#include <cstdio>
#include <new>

#include "common/dos_services.h"
#include "common/names.h"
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

// A DOS path of 8.3 names, which DOS hands a program in upper case; a long name or a
// host path keeps the case the user typed.
bool IsShortDosPath(std::string_view path) {
  if (path.find_first_of("/ ") != std::string_view::npos) return false;
  if (path.size() >= 2 && path[1] == ':') path.remove_prefix(2);
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = std::min(path.find('\\', start), path.size());
    std::string_view part = path.substr(start, end - start);
    size_t dot = part.find('.');
    std::string_view base = part.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : part.substr(dot + 1);
    bool dots = part == "." || part == "..";
    if (!dots && (base.size() > 8 || ext.size() > 3 || ext.find('.') != std::string_view::npos)) return false;
    start = end + 1;
  }
  return true;
}

bool Opens(const std::string& dosPath) {
  if (dosPath.empty() || dosPath.size() > kLongestName) return false;
  OpenResult opened = OpenFile(dosPath, kAccessRead, kShareCompat);
  if (opened.handle) CloseFile(opened.handle);
  return opened.handle != 0;
}

// The DOS path that opens the file `typed` names: as a DOS path or 8.3 alias, as a
// path holding long names, or as a host path; "" when none does.
std::string ReachingPath(const std::string& typed) {
  std::string upper = UpperCase(typed);
  if (Opens(upper)) return upper;
  if (std::string shortPath = ShortPathOf(typed); Opens(shortPath)) return shortPath;
  if (std::string dosPath = DosPathOfHostPath(typed); Opens(dosPath)) return dosPath;
  return "";
}

}  // namespace

NamedFile FindNamedFile(std::span<const std::string> args, size_t& words) {
  NamedFile file;
  words = 1;
  std::string typed;
  for (size_t count = 1; count <= args.size(); ++count) {
    typed += (count > 1 ? " " : "") + args[count - 1];
    file.dosPath = ReachingPath(typed);
    if (!file.dosPath.empty()) {
      words = count;
      break;
    }
  }
  if (file.dosPath.empty()) typed = args.empty() ? "" : args[0];
  file.shown = IsShortDosPath(typed) ? UpperCase(typed) : typed;
  return file;
}

int PlayFile(const NamedFile& named, PlayerOptions& options, PlaybackState& state) {
  const std::string& name = named.shown;
  if (options.info) std::printf("\nSound File %s Information\n", name.c_str());
  std::string window;
  try {
    window.reserve(kHeaderBufferBytes);
  } catch (const std::bad_alloc&) {
    std::printf("Malloc could not allocate.\n");
    return kNoHeaderMemory;
  }
  OpenResult opened = named.dosPath.empty() ? OpenResult{0, kErrFileNotFound}
                                            : OpenFile(named.dosPath, kAccessRead, kShareCompat);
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
