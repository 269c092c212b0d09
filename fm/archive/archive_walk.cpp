#include "fm/archive/archive_walk.h"

#include <algorithm>
#include <ctime>

#include "common/names.h"
#include "common/packed_date.h"
#include "common/text_helpers.h"
#include "fm/archive/match_name83.h"

namespace {

// Bytes read for a header before its kind says how long it really is.
constexpr size_t kHeaderRead = 128;

// Offsets at which self-extracting programs carry their archive.
constexpr int64_t kSfxLzhAt = 1636;
constexpr int64_t kSfxZipAt = 12784;
constexpr int64_t kSfxZipLaterAt = 15770;
constexpr int64_t kSfxArjAt = 14858;

constexpr char kZooTag[] = "\xDC\xA7\xC4\xFD";
constexpr uint32_t kZip64Marker = 0xFFFFFFFF;

uint8_t Byte(std::string_view h, size_t at) {
  return at < h.size() ? static_cast<uint8_t>(h[at]) : 0;
}

uint32_t Le16(std::string_view h, size_t at) {
  return static_cast<uint32_t>(Byte(h, at)) | static_cast<uint32_t>(Byte(h, at + 1)) << 8;
}

uint32_t Le32(std::string_view h, size_t at) { return Le16(h, at) | Le16(h, at + 2) << 16; }

uint64_t Le64(std::string_view h, size_t at) {
  return static_cast<uint64_t>(Le32(h, at)) | static_cast<uint64_t>(Le32(h, at + 4)) << 32;
}

// The bytes before the first NUL of a fixed name field, or `noNul` bytes when the field
// holds none.
std::string CutAtNul(std::string_view field, size_t noNul) {
  size_t nul = field.find('\0');
  return std::string(field.substr(0, nul == std::string_view::npos ? noNul : nul));
}

// Reads up to `count` bytes at `position`; `out` holds what came (nothing at or past the
// end). Returns 0 or the DOS error of the read.
int ReadAt(const ArchiveBytes& bytes, int64_t position, size_t count, std::string& out) {
  out.clear();
  if (position < 0 || position >= bytes.length || count == 0) return 0;
  out.resize(count);
  int error = bytes.readAt(position, out);
  if (error != 0) out.clear();
  return error;
}

// Ends the walk with a problem.
int Fail(ArchiveState& state, ArchiveProblem problem) {
  state.problem = problem;
  state.member = {};
  return kArcNotArchive;
}

// A header whose signature failed: the first one says "not an archive", a later one
// says the archive is damaged.
int Mismatch(ArchiveState& state) {
  if (state.steps == 0) {
    state.member = {};
    return kArcNotArchive;
  }
  return Fail(state, ArchiveProblem::kBadHeader);
}

// The header's kind-specific end mark was met: a clean end.
int EndMark(ArchiveState& state) {
  state.member = {};
  return kArcNotArchive;
}

// The first `count` bytes of the current header: `header` when the first read reached
// so far, else `more`, read afresh. False when the file ends first.
bool Reach(const ArchiveBytes& bytes, const ArchiveState& state, size_t count,
           const std::string*& header, std::string& more, int& error) {
  if (header->size() >= count) return true;
  error = ReadAt(bytes, state.position, count, more);
  header = &more;
  return error == 0 && more.size() >= count;
}

bool IsDirectoryName(std::string_view name) {
  return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

// A Unix time as DOS packs it, in local time; DOS dates run from 1980 to 2107.
void UnixToDos(uint32_t seconds, ArchiveMember& member) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return;
  int year = local.tm_year + 1900;
  if (year < 1980) {
    member.date = PackDate(1980, 1, 1);
    member.time = 0;
    return;
  }
  if (year > 2107) year = 2107;
  member.date = PackDate(year, local.tm_mon + 1, local.tm_mday);
  member.time = PackTime(local.tm_hour, local.tm_min, local.tm_sec);
}

// --- ARC and PAK -------------------------------------------------------------------
int TakeArcHeader(ArchiveState& state) {
  const std::string& h = state.header;
  if (Byte(h, 0) != 0x1A) return Mismatch(state);
  if (h.size() < 2) return Fail(state, ArchiveProblem::kHeaderCut);
  int method = Byte(h, 1);
  if (method == 0) return EndMark(state);
  // Method 1 is the oldest stored form, whose header has no uncompressed size.
  size_t length = method == 1 ? 25 : 29;
  if (h.size() < length) return Fail(state, ArchiveProblem::kHeaderCut);
  ArchiveMember& m = state.member;
  m.name = CutAtNul(std::string_view(h).substr(2, 13), 12);
  m.compressedSize = Le32(h, 15);
  m.uncompressedSize = method == 1 ? m.compressedSize : Le32(h, 25);
  m.date = static_cast<uint16_t>(Le16(h, 19));
  m.time = static_cast<uint16_t>(Le16(h, 21));
  state.next = state.position + static_cast<int64_t>(length) + m.compressedSize;
  return kArcFound;
}

// --- LZH ---------------------------------------------------------------------------
// The extended headers of level 1 and 2 members: a chain of blocks, each holding its
// type, its data and the size of the block after it. Type 1 carries the file name,
// type 2 the directory with 0xFF between its parts. The chain must stay inside
// [start, end); a chain that leaves it is not followed further. False when the file
// ends inside the chain, so that the member's name is not known.
bool TakeLzhExtensions(const ArchiveBytes& bytes, int64_t start, int64_t end, uint32_t size,
                       std::string& name, std::string& directory) {
  int64_t at = start;
  std::string block;
  for (int guard = 0; size != 0 && guard < 256; ++guard) {
    if (size < 3 || at + size > end) return at + size <= bytes.length;
    if (ReadAt(bytes, at, size, block) != 0 || block.size() < size) return false;
    std::string_view data = std::string_view(block).substr(1, size - 3);
    if (Byte(block, 0) == 1) name = std::string(data);
    if (Byte(block, 0) == 2) {
      directory.clear();
      for (char c : data) directory += (static_cast<uint8_t>(c) == 0xFF) ? '\\' : c;
      if (!directory.empty() && !IsDirectoryName(directory)) directory += '\\';
    }
    at += size;
    size = Le16(block, size - 2);
  }
  return true;
}

int TakeLzhHeader(const ArchiveBytes& bytes, ArchiveState& state) {
  std::string& h = state.header;
  int level = Byte(h, 20);
  bool method = Byte(h, 2) == '-';
  // A level-2 header's size is 16 bits, so its low byte may be 0 without ending the
  // archive; for the older levels a 0 there is the end mark.
  if (!(method && level == 2) && Byte(h, 0) == 0 && !h.empty()) return EndMark(state);
  if (!method) return h.size() < 3 ? Fail(state, ArchiveProblem::kHeaderCut) : Mismatch(state);
  if (h.size() < 22) return Fail(state, ArchiveProblem::kHeaderCut);
  ArchiveMember& m = state.member;
  m = {};
  m.compressedSize = Le32(h, 7);
  m.uncompressedSize = Le32(h, 11);
  bool isDirectory = std::string_view(h).substr(2, 5) == "-lhd-";
  std::string name, directory;
  int64_t headerLength = 0;
  int error = 0;
  if (level == 0 || level == 1) {
    headerLength = Byte(h, 0) + 2;
    size_t nameLength = Byte(h, 21);
    // Name, CRC and (level 1) the size of the first extended header follow the name.
    if (22 + nameLength > static_cast<size_t>(headerLength)) return Fail(state, ArchiveProblem::kBadHeader);
    const std::string* whole = &h;
    std::string more;
    if (!Reach(bytes, state, static_cast<size_t>(headerLength), whole, more, error)) {
      return error != 0 ? error : Fail(state, ArchiveProblem::kHeaderCut);
    }
    name = whole->substr(22, nameLength);
    m.time = static_cast<uint16_t>(Le16(h, 15));
    m.date = static_cast<uint16_t>(Le16(h, 17));
    if (level == 1) {
      // The extended headers sit inside the compressed size.
      int64_t start = state.position + headerLength;
      if (!TakeLzhExtensions(bytes, start, start + m.compressedSize,
                             Le16(*whole, static_cast<size_t>(headerLength) - 2), name, directory)) {
        return Fail(state, ArchiveProblem::kHeaderCut);
      }
    }
  } else if (level == 2) {
    headerLength = Le16(h, 0);
    if (headerLength < 26) return Fail(state, ArchiveProblem::kBadHeader);
    if (h.size() < 26) return Fail(state, ArchiveProblem::kHeaderCut);
    if (state.position + headerLength > bytes.length) return Fail(state, ArchiveProblem::kHeaderCut);
    UnixToDos(Le32(h, 15), m);
    if (!TakeLzhExtensions(bytes, state.position + 26, state.position + headerLength,
                           Le16(h, 24), name, directory)) {
      return Fail(state, ArchiveProblem::kHeaderCut);
    }
  } else {
    return Fail(state, ArchiveProblem::kBadHeader);
  }
  m.name = isDirectory ? std::string() : directory + name;
  if (IsDirectoryName(m.name)) m.name.clear();
  state.next = state.position + headerLength + m.compressedSize;
  return kArcFound;
}

// --- ZIP ---------------------------------------------------------------------------
// Where the fields of a member sit in a local header and in a central directory entry.
struct ZipLayout {
  const char* signature;
  size_t fixed, time, date, compressed, uncompressed, nameLength, extraLength, commentLength;
};
constexpr ZipLayout kZipLocal{"PK\x03\x04", 30, 10, 12, 18, 22, 26, 28, 0};
constexpr ZipLayout kZipCentral{"PK\x01\x02", 46, 12, 14, 20, 24, 28, 30, 32};

// The first central directory entry, found through the end record that closes the
// archive; -1 when there is none. The directory is taken to end where the end record
// starts, which holds also when a program stub stands in front of the archive.
int64_t ZipCentralStart(const ArchiveBytes& bytes) {
  constexpr int64_t kEndRecord = 22, kLongestComment = 65535;
  int64_t from = std::max<int64_t>(0, bytes.length - kEndRecord - kLongestComment);
  std::string tail;
  if (ReadAt(bytes, from, static_cast<size_t>(bytes.length - from), tail) != 0) return -1;
  for (size_t at = tail.size() >= kEndRecord ? tail.size() - kEndRecord + 1 : 0; at-- > 0;) {
    if (tail.compare(at, 4, "PK\x05\x06") == 0) {
      return from + static_cast<int64_t>(at) - Le32(tail, at + 12);
    }
  }
  return -1;
}

// A member whose local header leaves its compressed size to a data descriptor (ZIP
// written to a pipe, Java archives) gives no way to the next header: the walk goes on
// in the central directory, at the entry of the same member.
// `switched` tells whether a central directory was found.
int SwitchToZipCentral(const ArchiveBytes& bytes, ArchiveState& state, bool& switched);

int TakeZipHeader(const ArchiveBytes& bytes, ArchiveState& state) {
  const std::string& h = state.header;
  const ZipLayout& z = state.zipCentral ? kZipCentral : kZipLocal;
  if (h.size() < 4) return Fail(state, ArchiveProblem::kHeaderCut);
  if (h.compare(0, 2, "PK") == 0 && (state.steps > 0 || state.zipCentral)) {
    // The central directory, or the end records of an archive without members.
    int a = Byte(h, 2), b = Byte(h, 3);
    bool central = a == 1 && b == 2;
    if ((central && !state.zipCentral) || (a == 5 && (b == 5 || b == 6)) || (a == 6 && (b == 6 || b == 7))) {
      return EndMark(state);
    }
  }
  if (h.compare(0, 4, z.signature) != 0) return Mismatch(state);
  if (h.size() < z.fixed) return Fail(state, ArchiveProblem::kHeaderCut);
  ArchiveMember& m = state.member;
  m = {};
  uint32_t flags = Le16(h, 6);
  m.time = static_cast<uint16_t>(Le16(h, z.time));
  m.date = static_cast<uint16_t>(Le16(h, z.date));
  uint64_t compressed = Le32(h, z.compressed);
  uint64_t uncompressed = Le32(h, z.uncompressed);
  size_t nameLength = Le16(h, z.nameLength);
  size_t extraLength = Le16(h, z.extraLength);
  size_t commentLength = z.commentLength != 0 ? Le16(h, z.commentLength) : 0;
  if (!state.zipCentral && (flags & 8) != 0 && compressed == 0) {
    bool switched = false;
    int status = SwitchToZipCentral(bytes, state, switched);
    if (switched) return status;
    // No central directory to be found: the descriptor is looked for behind the data.
  }
  const std::string* whole = &h;
  std::string more;
  int error = 0;
  bool wantExtra = compressed == kZip64Marker || uncompressed == kZip64Marker;
  size_t need = z.fixed + nameLength + (wantExtra ? extraLength : 0);
  if (!Reach(bytes, state, need, whole, more, error)) {
    return error != 0 ? error : Fail(state, ArchiveProblem::kHeaderCut);
  }
  if (wantExtra) {
    // Members of 4 GiB and more keep their sizes in a ZIP64 extra block, the
    // uncompressed size first, each only where the header holds the marker.
    std::string_view extra = std::string_view(*whole).substr(z.fixed + nameLength, extraLength);
    for (size_t at = 0; at + 4 <= extra.size();) {
      uint32_t id = Le16(extra, at), size = Le16(extra, at + 2);
      if (id == 1) {
        size_t field = at + 4;
        if (uncompressed == kZip64Marker && field + 8 <= extra.size()) {
          uncompressed = Le64(extra, field);
          field += 8;
        }
        if (compressed == kZip64Marker && field + 8 <= extra.size()) compressed = Le64(extra, field);
        break;
      }
      at += 4 + size;
    }
  }
  m.name = whole->substr(z.fixed, nameLength);
  if (IsDirectoryName(m.name)) m.name.clear();
  m.compressedSize = compressed > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(compressed);
  m.uncompressedSize = uncompressed > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(uncompressed);
  int64_t headerEnd =
      state.position + static_cast<int64_t>(z.fixed + nameLength + extraLength + commentLength);
  if (state.zipCentral) {
    state.next = headerEnd;
    return kArcFound;
  }
  ++state.zipIndex;
  int64_t dataEnd = headerEnd + static_cast<int64_t>(std::min<uint64_t>(compressed, INT64_MAX / 2));
  state.next = dataEnd;
  if ((flags & 8) != 0 && dataEnd < bytes.length) {
    // A data descriptor follows the data: 12 bytes, or 16 with its own signature.
    std::string mark;
    if ((error = ReadAt(bytes, dataEnd, 4, mark)) != 0) return error;
    state.next = dataEnd + (mark == "PK\x07\x08" ? 16 : 12);
  }
  return kArcFound;
}

// --- ZOO ---------------------------------------------------------------------------
int TakeZooEntry(ArchiveState& state) {
  const std::string& h = state.header;
  if (h.size() < 4) return h.empty() ? kArcEndOfFile : Fail(state, ArchiveProblem::kHeaderCut);
  if (h.compare(0, 4, kZooTag, 4) != 0) return Fail(state, ArchiveProblem::kBadHeader);
  if (h.size() < 51) return Fail(state, ArchiveProblem::kHeaderCut);
  ArchiveMember& m = state.member;
  m = {};
  int64_t next = Le32(h, 6);
  // The directory ends with an empty entry that points nowhere.
  if (next == 0) return EndMark(state);
  if (Byte(h, 30) != 1) m.name = CutAtNul(std::string_view(h).substr(38, 13), 12);
  m.date = static_cast<uint16_t>(Le16(h, 14));
  m.time = static_cast<uint16_t>(Le16(h, 16));
  m.uncompressedSize = Le32(h, 20);
  m.compressedSize = Le32(h, 24);
  state.next = next;
  return kArcFound;
}

// --- ARJ ---------------------------------------------------------------------------
// Where the header starting at `position` with basic size `size` ends: the basic header,
// its CRC, then extended headers (each a size, its bytes and their CRC) until a size of
// 0. Most archives have none, which makes size + 10.
int64_t ArjHeaderEnd(const ArchiveBytes& bytes, int64_t position, size_t size) {
  int64_t at = position + 4 + static_cast<int64_t>(size) + 4;
  std::string length;
  for (int guard = 0; guard < 16; ++guard) {
    if (ReadAt(bytes, at, 2, length) != 0 || length.size() < 2) return at + 2;
    uint32_t extended = Le16(length, 0);
    if (extended == 0) return at + 2;
    at += 2 + extended + 4;
  }
  return at;
}

int TakeArjHeader(const ArchiveBytes& bytes, ArchiveState& state) {
  const std::string& h = state.header;
  if (h.size() < 4) return h.empty() ? kArcEndOfFile : Fail(state, ArchiveProblem::kHeaderCut);
  if (Byte(h, 0) != 0x60 || Byte(h, 1) != 0xEA) return Mismatch(state);
  size_t size = Le16(h, 2);
  if (size == 0) return EndMark(state);
  // The name follows the fixed part of the header, whose length the header gives; ARJ
  // versions differ in it.
  size_t fixed = Byte(h, 4);
  if (size < 30 || fixed < 30 || fixed >= size) return Fail(state, ArchiveProblem::kBadHeader);
  const std::string* whole = &h;
  std::string more;
  int error = 0;
  if (!Reach(bytes, state, 4 + size, whole, more, error)) {
    return error != 0 ? error : Fail(state, ArchiveProblem::kHeaderCut);
  }
  ArchiveMember& m = state.member;
  m = {};
  std::string_view names = std::string_view(*whole).substr(4 + fixed, size - fixed);
  size_t nul = names.find('\0');
  // Comments, directories and volume labels are no files to list.
  if (Byte(h, 10) <= 1 && nul != std::string_view::npos) m.name = std::string(names.substr(0, nul));
  // ARJ keeps the time stamp in its host's own form: Unix time from Unix and NeXT.
  int host = Byte(h, 7);
  if (host == 2 || host == 8) {
    UnixToDos(Le32(h, 12), m);
  } else {
    m.time = static_cast<uint16_t>(Le16(h, 12));
    m.date = static_cast<uint16_t>(Le16(h, 14));
  }
  m.compressedSize = Le32(h, 16);
  m.uncompressedSize = Le32(h, 20);
  state.next = ArjHeaderEnd(bytes, state.position, size) + m.compressedSize;
  return kArcFound;
}

// Reads the header at state.position and makes it current.
int TakeHeader(const ArchiveBytes& bytes, ArchiveState& state) {
  if (int error = ReadAt(bytes, state.position, kHeaderRead, state.header); error != 0) {
    state.member = {};
    return error;
  }
  if (state.header.empty()) {
    // The file ended where a header was due, before the archive's end mark.
    state.member = {};
    if (state.steps > 0) state.problem = ArchiveProblem::kHeaderCut;
    return kArcEndOfFile;
  }
  switch (state.kind) {
    case kArchiveArc: return TakeArcHeader(state);
    case kArchiveLzh: return TakeLzhHeader(bytes, state);
    case kArchiveZip: return TakeZipHeader(bytes, state);
    case kArchiveZoo: return TakeZooEntry(state);
    case kArchiveArj: return TakeArjHeader(bytes, state);
    default: return kArcNotArchive;
  }
}

// Moves to `next`, which must lie after the current header and inside the file.
int MoveTo(const ArchiveBytes& bytes, ArchiveState& state, int64_t next) {
  if (next <= state.position) return Fail(state, ArchiveProblem::kBackwards);
  if (next > bytes.length) return Fail(state, ArchiveProblem::kPastEnd);
  state.position = next;
  return TakeHeader(bytes, state);
}

int SwitchToZipCentral(const ArchiveBytes& bytes, ArchiveState& state, bool& switched) {
  int64_t at = ZipCentralStart(bytes);
  if (at < 0) return kArcNotArchive;
  switched = true;
  int64_t local = state.position;
  state.zipCentral = true;
  // Skip the entries of the members already listed from their local headers.
  std::string entry;
  for (int32_t i = 0; i < state.zipIndex; ++i) {
    if (int error = ReadAt(bytes, at, kZipCentral.fixed, entry); error != 0) return error;
    if (entry.size() < kZipCentral.fixed || entry.compare(0, 4, kZipCentral.signature) != 0) {
      return Fail(state, ArchiveProblem::kBadHeader);
    }
    at += static_cast<int64_t>(kZipCentral.fixed + Le16(entry, kZipCentral.nameLength) +
                               Le16(entry, kZipCentral.extraLength) +
                               Le16(entry, kZipCentral.commentLength));
  }
  if (at <= local) return Fail(state, ArchiveProblem::kBackwards);
  if (at >= bytes.length) return Fail(state, ArchiveProblem::kPastEnd);
  state.position = at;
  return TakeHeader(bytes, state);
}

bool Starts(const ArchiveBytes& bytes, int64_t at, std::string_view text) {
  std::string got;
  return ReadAt(bytes, at, text.size(), got) == 0 && got == text;
}

// Which archive a program carries, and where: the offsets at which the usual
// self-extracting stubs end.
int ProbeProgram(const ArchiveBytes& bytes, int64_t& start) {
  if (!Starts(bytes, 0, "MZ")) return kArchiveNone;
  std::string lzh;
  if (ReadAt(bytes, kSfxLzhAt, 8, lzh) == 0 && lzh.size() >= 5 && lzh.compare(2, 3, "-lh") == 0) {
    start = kSfxLzhAt;
    return kArchiveLzh;
  }
  for (int64_t at : {kSfxZipAt, kSfxZipLaterAt}) {
    if (Starts(bytes, at, "PK\x03\x04")) {
      start = at;
      return kArchiveZip;
    }
  }
  if (Starts(bytes, kSfxArjAt, "\x60\xEA")) {
    start = kSfxArjAt;
    return kArchiveArj;
  }
  return kArchiveNone;
}

bool CurrentMatches(const ArchiveState& state) {
  if (state.member.name.empty()) return false;
  std::string pattern = TrimRight(state.pattern);
  std::string_view name = MemberFileName(state.member.name);
  return !name.empty() && MatchName83(pattern, name);
}

}  // namespace

int ArchiveKindOfName(std::string_view name) {
  if (name.size() < 3) return kArchiveNone;
  std::string end = UpperCase(name.substr(name.size() - 3));
  if (end == "ARC" || end == "PAK") return kArchiveArc;
  if (end == "LZH") return kArchiveLzh;
  if (end == "ZIP") return kArchiveZip;
  if (end == "ZOO") return kArchiveZoo;
  if (end == "ARJ") return kArchiveArj;
  if (end == "EXE" || end == "COM") return kArchiveProbe;
  return kArchiveNone;
}

int WalkFirst(const ArchiveBytes& bytes, int kind, ArchiveState& state) {
  std::string pattern = std::move(state.pattern);
  int handle = state.handle;
  state = {};
  state.pattern = std::move(pattern);
  state.handle = handle;
  int64_t start = 0;
  if (kind == kArchiveProbe) kind = ProbeProgram(bytes, start);
  if (kind < kArchiveArc || kind > kArchiveArj) return kArcNotArchive;
  state.kind = kind;
  state.position = start;
  if (kind != kArchiveZoo && kind != kArchiveArj) return TakeHeader(bytes, state);
  // ZOO and ARJ open with an archive header that is no member.
  if (int error = ReadAt(bytes, start, kHeaderRead, state.header); error != 0) return error;
  const std::string& h = state.header;
  if (h.empty()) return kArcEndOfFile;
  int64_t first = 0;
  if (kind == kArchiveZoo) {
    if (h.size() < 28 || h.compare(20, 4, kZooTag, 4) != 0) return kArcNotArchive;
    first = Le32(h, 24);
  } else {
    if (Byte(h, 0) != 0x60 || Byte(h, 1) != 0xEA) return kArcNotArchive;
    if (h.size() < 4) return Fail(state, ArchiveProblem::kHeaderCut);
    first = ArjHeaderEnd(bytes, start, Le16(h, 2));
  }
  ++state.steps;
  return MoveTo(bytes, state, first);
}

int WalkNext(const ArchiveBytes& bytes, ArchiveState& state) {
  if (state.kind == kArchiveNone) return kArcEndOfFile;
  if (++state.steps > kMaxWalkSteps) return Fail(state, ArchiveProblem::kTooManySteps);
  return MoveTo(bytes, state, state.next);
}

int WalkFirstMatch(const ArchiveBytes& bytes, int kind, std::string_view pattern,
                   ArchiveState& state) {
  std::string kept(pattern.substr(0, 12));
  kept.resize(12, ' ');
  state.pattern = kept;
  int status = WalkFirst(bytes, kind, state);
  if (status == kArcFound && !CurrentMatches(state)) status = WalkNextMatch(bytes, state);
  return status;
}

int WalkNextMatch(const ArchiveBytes& bytes, ArchiveState& state) {
  int status;
  do {
    status = WalkNext(bytes, state);
  } while (status == kArcFound && !CurrentMatches(state));
  return status;
}

std::string_view MemberFileName(std::string_view storedName) {
  size_t slash = storedName.find_last_of("/\\");
  if (slash != std::string_view::npos) return storedName.substr(slash + 1);
  if (storedName.size() >= 2 && storedName[1] == ':') return storedName.substr(2);
  return storedName;
}

std::string ArchiveProblemText(ArchiveProblem problem) {
  switch (problem) {
    case ArchiveProblem::kNone: return "";
    case ArchiveProblem::kHeaderCut: return "Archive is cut short; the list ends where it breaks off";
    case ArchiveProblem::kPastEnd: return "Archive is damaged: a member runs past the end of the file";
    case ArchiveProblem::kBackwards: return "Archive is damaged: its headers point backwards";
    case ArchiveProblem::kBadHeader: return "Archive is damaged: a member header is unreadable";
    case ArchiveProblem::kTooManySteps: return "Archive has too many headers; the list stops here";
  }
  return "";
}
