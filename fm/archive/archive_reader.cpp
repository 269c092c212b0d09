#include "fm/archive/archive_reader.h"

namespace {

// The one walk of the program.
ArchiveState gArchive;
ArchiveBytes gBytes;

// DOS sharing code "deny write": others may read the archive while it is walked.
constexpr int kDenyWrite = 2;
constexpr int kSeekError = 25;

ArchiveBytes BytesOfHandle(int handle) {
  ArchiveBytes bytes;
  bytes.length = FileLengthOf(handle);
  bytes.readAt = [handle](int64_t position, std::string& buffer) {
    if (SeekTo(handle, position + 1) != position + 1) return kSeekError;
    int shortRead = 0;
    int32_t got = ReadBlock(handle, buffer, shortRead);
    if (shortRead > 0) return shortRead;
    buffer.resize(got < 0 ? 0 : static_cast<size_t>(got));
    return 0;
  };
  return bytes;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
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
  std::string name = WithEnding(Upper(archiveName));
  int kind = ArchiveKindOfName(name);
  if (kind == kArchiveNone) return kArcNotArchive;
  OpenResult opened = OpenFile(name, 0, kDenyWrite);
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
  uint16_t d = gArchive.member.date;
  return {(d >> 5) & 15, d & 31, 1980 + (d >> 9)};
}

DosTime ArcEntryTime() {
  uint16_t t = gArchive.member.time;
  return {t >> 11, (t >> 5) & 63, 2 * (t & 31)};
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
