// Walking the member headers of an archive: ARC and PAK, LZH, ZIP, ZOO and ARJ, and the
// self-extracting programs that carry them. The walk reads through a small byte source
// so the same code lists a DOS file or, in tests, bytes in memory.
//
// Archives come from anywhere. Every step of a walk moves forward inside the file, the
// number of steps is bounded, names are taken only from bytes that were read, and a
// damaged archive ends the walk with the members found so far and a named problem.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Archive kinds, as kept in the reader state.
enum : int {
  kArchiveNone = 0,
  kArchiveArc = 1,  // ARC and PAK
  kArchiveLzh = 2,
  kArchiveZip = 3,
  kArchiveZoo = 4,
  kArchiveArj = 5,
  kArchiveProbe = -1,  // a program that may carry an archive
};

// Walk statuses; any other value is the DOS error of an open or a read.
enum : int {
  kArcFound = 0,          // a member is current
  kArcNotArchive = 9999,  // not an archive, a header failed its check, or the end mark
  kArcEndOfFile = -1,     // a read returned nothing, or no archive is open
};

// The longest walk: more headers than this in one archive end it.
inline constexpr int32_t kMaxWalkSteps = 1 << 20;

// Why a walk ended early. The members before the damage stay listed.
enum class ArchiveProblem {
  kNone,
  kHeaderCut,      // the file ends inside a header
  kPastEnd,        // a member claims more bytes than the file holds
  kBackwards,      // a header points at or before itself
  kBadHeader,      // a header of the wrong shape where one was due
  kTooManySteps,   // more than kMaxWalkSteps headers
};

// The bytes of an archive. readAt fills `buffer` with up to buffer.size() bytes from the
// 0-based position, shrinks it to what came, and returns 0 or a DOS error number.
struct ArchiveBytes {
  std::function<int(int64_t position, std::string& buffer)> readAt;
  int64_t length = 0;
};

// The current member as its header describes it.
struct ArchiveMember {
  std::string name;  // as stored, "/" or "\" between directories; empty: nothing to list
  uint32_t uncompressedSize = 0;
  uint32_t compressedSize = 0;
  uint16_t date = 0;  // DOS packed date
  uint16_t time = 0;  // DOS packed time
};

struct ArchiveState {
  int handle = 0;  // DOS handle of the open archive; 0 when walking other bytes
  int kind = kArchiveNone;
  std::string pattern;  // the file pattern, cut to 12 characters and blank padded
  std::string header;   // the current header's bytes as last read (fewer at the end)
  int64_t position = 0;  // where the current header starts
  int64_t next = 0;      // where the next one starts, as the current one says
  int32_t steps = 0;
  ArchiveMember member;
  ArchiveProblem problem = ArchiveProblem::kNone;
  // A ZIP walk that had to go on in the central directory, and the number of members
  // it took from local headers before.
  bool zipCentral = false;
  int32_t zipIndex = 0;
};

// The kind chosen by the last three characters of the upper-cased name; kArchiveNone
// for any ending that names no archive.
int ArchiveKindOfName(std::string_view name);

// Starts a walk over `bytes`: probes a program, reads and checks the first header and
// makes the first member current. Returns a walk status.
int WalkFirst(const ArchiveBytes& bytes, int kind, ArchiveState& state);
// Makes the header after the current one current.
int WalkNext(const ArchiveBytes& bytes, ArchiveState& state);

// The same walks, skipping the members whose file name does not match `pattern`.
int WalkFirstMatch(const ArchiveBytes& bytes, int kind, std::string_view pattern,
                   ArchiveState& state);
int WalkNextMatch(const ArchiveBytes& bytes, ArchiveState& state);

// The file-name part of a stored member name (after the last "/", "\" or drive colon).
std::string_view MemberFileName(std::string_view storedName);

// A sentence for the user about a problem, "" for none.
std::string ArchiveProblemText(ArchiveProblem problem);
