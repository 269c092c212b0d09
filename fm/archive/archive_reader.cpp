#include "fm/archive/archive_reader.h"

#include <memory>

#include "common/names.h"

namespace {

// The one walk of the program.
ArchiveState gArchive;
ArchiveBytes gBytes;

constexpr int kSeekError = 25;

// Headers are small and close together: the archive is read in blocks of this size and
// the headers taken from the block in hand, a few DOS reads for thousands of members.
constexpr size_t kReadAhead = 1 << 16;

struct ReadAheadBlock {
  int64_t start = 0;
  std::string bytes;
};

// Reads `buffer.size()` bytes at `position` straight from the file.
int ReadFromFile(int handle, int64_t position, std::string& buffer) {
  if (SeekTo(handle, position + 1) != position + 1) return kSeekError;
  int shortRead = 0;
  int32_t got = ReadBlock(handle, buffer, shortRead);
  if (shortRead > 0) return shortRead;
  buffer.resize(got < 0 ? 0 : static_cast<size_t>(got));
  return 0;
}

ArchiveBytes BytesOfHandle(int handle) {
  ArchiveBytes bytes;
  bytes.length = FileLengthOf(handle);
  auto block = std::make_shared<ReadAheadBlock>();
  bytes.readAt = [handle, block](int64_t position, std::string& buffer) {
    size_t want = buffer.size();
    if (want > kReadAhead) return ReadFromFile(handle, position, buffer);
    int64_t end = block->start + static_cast<int64_t>(block->bytes.size());
    bool inBlock = position >= block->start && position + static_cast<int64_t>(want) <= end;
    if (!inBlock) {
      block->start = position;
      block->bytes.resize(kReadAhead);
      if (int error = ReadFromFile(handle, position, block->bytes); error != 0) {
        block->bytes.clear();
        return error;
      }
    }
    buffer.assign(block->bytes, static_cast<size_t>(position - block->start), want);
    return 0;
  };
  return bytes;
}

// A name given without an ending is looked for with each archive ending in turn.
std::string WithEnding(std::string name) {
  size_t last = name.find_last_of("\\:");
  if (name.find('.', last == std::string::npos ? 0 : last + 1) != std::string::npos) return name;
  for (const char* ending : {".ZIP", ".LZH", ".ARC", ".PAK", ".ZOO", ".ARJ", ".EXE", ".COM"}) {
    if (FileExists(name + ending)) return name + ending;
  }
  return name + ".";
}

}  // namespace

int ArcFindFirst(std::string_view archiveName, std::string_view pattern) {
  ArcClose();
  gArchive = {};
  std::string name = WithEnding(UpperCase(archiveName));
  int kind = ArchiveKindOfName(name);
  if (kind == kArchiveNone) return kArcNotArchive;
  OpenResult opened = OpenFile(name, kAccessRead, kDenyWrite);  // others may read it meanwhile
  if (opened.handle == 0) return opened.error;
  gBytes = BytesOfHandle(opened.handle);
  gArchive.handle = opened.handle;
  return WalkFirstMatch(gBytes, kind, pattern, gArchive);
}

int ArcFindNext() {
  if (gArchive.handle == 0) return kArcEndOfFile;
  return WalkNextMatch(gBytes, gArchive);
}

std::string ArcEntryName() { return gArchive.member.name; }

ArchiveSizes ArcEntrySizes() {
  return {gArchive.member.uncompressedSize, gArchive.member.compressedSize};
}

DosDate ArcEntryDate() {
  return UnpackDate(gArchive.member.date);
}

DosTime ArcEntryTime() {
  return UnpackTime(gArchive.member.time);
}

const ArchiveState& ArcCurrent() { return gArchive; }

void ArcClose() {
  if (gArchive.handle != 0) CloseFile(gArchive.handle);
  gArchive.handle = 0;
  gBytes = {};
}

int IsArchive(std::string_view fileName) {
  int status = ArcFindFirst(fileName, "*.*");
  ArcClose();
  return status;
}
