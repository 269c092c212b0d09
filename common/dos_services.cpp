// The DOS file and directory services over the host's DOS file system. Each operation
// keeps the system's conventions: DOS error numbers, the failure values callers test
// (0 size, 0 attributes, -1 month or hour, empty text), 32-bit sizes clamped to the
// largest positive value, and no host failure ever read as success.
#include "common/dos_services.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "common/text_helpers.h"
#include "host/dosfs/dosfs.h"

namespace {

// Held in 64 bits so that file lengths and byte counts are compared with it before they are
// narrowed to 32 bits.
constexpr int64_t kMaxSize32 = 0x7FFFFFFF;
// The block copy goes in stretches of this many bytes: few enough calls for a fast
// copy, short enough to tell its progress several times a second.
constexpr int32_t kCopyStretch = 4 << 20;

// The drive a designation names: its first character, or the current drive.
char DriveLetter(std::string_view drive) {
  // The first character is not checked to be a letter: "c:" gives 'C', while "1:" gives '1' and is
  // left for the host call to judge.
  if (drive.empty()) return dosfs::CurrentDriveLetter();
  char c = drive[0];
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string TwoDigits(int value) {
  char text[4];
  // The remainder bounds the text to what the four bytes can hold: 7 gives "07", 1994 gives "94",
  // and even "-99" fits with its NUL.
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

// The low byte comes first: 0x21 at `at` and 0x1C after it give 0x1C21. `at` + 1 must lie inside
// the 43 bytes.
uint16_t Word(const FindRecord& record, size_t at) {
  return static_cast<uint16_t>(record.bytes[at] | (record.bytes[at + 1] << 8));
}

}  // namespace

// --- Directory search ---------------------------------------------------------------

int FindFirst(FindRecord& record, std::string_view pattern, int attributeMask) {
  return dosfs::FindFirst(record.bytes, pattern, attributeMask);
}

int FindNext(FindRecord& record) { return dosfs::FindNext(record.bytes); }

std::string FoundName(const FindRecord& record) {
  std::string name;
  // The name ends at its NUL or at the end of the record, whichever comes first, so a record that
  // no search has filled yet is not read past its last byte.
  for (size_t i = 30; i < 43 && record.bytes[i] != 0; ++i) name += static_cast<char>(record.bytes[i]);
  return name;
}

uint8_t FoundAttr(const FindRecord& record) { return record.bytes[21]; }

int32_t FoundSize(const FindRecord& record) {
  uint32_t size = 0;
  // Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more does not run
  // into the sign bit of an int.
  for (size_t i = 0; i < 4; ++i) size |= uint32_t{record.bytes[26 + i]} << (8 * i);
  // The limit is applied while the value is still unsigned: 0xFFFFFFFF becomes 0x7FFFFFFF, where a
  // plain cast would give -1.
  return static_cast<int32_t>(std::min<uint32_t>(size, kMaxSize32));
}

uint16_t FoundPackedTime(const FindRecord& record) { return Word(record, 22); }
uint16_t FoundPackedDate(const FindRecord& record) { return Word(record, 24); }

std::string FoundDate(const FindRecord& record) {
  DosDate date = UnpackDate(FoundPackedDate(record));
  // The year is written in two halves because TwoDigits keeps only two places: 2005 gives "20" and
  // "05".
  return TwoDigits(date.month) + "-" + TwoDigits(date.day) + "-" + TwoDigits(date.year / 100) +
         TwoDigits(date.year % 100);
}

std::string FoundTime(const FindRecord& record) {
  DosTime time = UnpackTime(FoundPackedTime(record));
  return TwoDigits(time.hour) + ":" + TwoDigits(time.minute) + ":" + TwoDigits(time.second);
}

int32_t CountMatches(std::string_view pattern, int attribute, int& error) {
  if (pattern.empty()) {
    error = kErrFileNotFound;
    return 0;
  }
  FindRecord own;  // the caller's search stays where it is
  // The search itself takes the positive mask; the sign only decides how strictly the entries
  // found are counted. With -16 the mask is 16 and the test below asks for the directory bit
  // alone.
  int mask = attribute < 0 ? -attribute : attribute;
  int32_t count = 0;
  error = FindFirst(own, pattern, mask);
  while (error == 0) {
    // With -16 an entry of attribute 48 (directory and archive) counts, since 48 & 31 is 16, but
    // one of 18 (directory and hidden) does not.
    if (attribute >= 0 || (FoundAttr(own) & 31) == -attribute) ++count;
    error = FindNext(own);
  }
  // Only running out of entries makes the count valid. After any other end, a first search that
  // finds nothing (2) included, the count is 0 and `error` keeps the reason.
  if (error != kErrNoMoreFiles) return 0;
  error = 0;
  return count;
}

// --- Questions about one file or directory -----------------------------------------

bool CanWriteInto(std::string_view directory) { return dosfs::CanWriteInto(directory); }

bool FileExists(std::string_view path) {
  if (path.empty()) return false;
  // Existence is proved by opening for reading, so a file that is there but cannot be opened also
  // answers false.
  OpenResult file = OpenFile(path, kAccessRead, kDenyNone);
  if (!file.handle) return false;
  CloseFile(file.handle);
  return true;
}

uint64_t DirectoryStamp(std::string_view directory) {
  if (directory.empty() || HasWildcard(directory)) return 0;
  // A pane's "C:" is the drive's root, where DOS would read "C:" as its current directory.
  if (directory.size() == 2 && directory[1] == ':') return dosfs::DirectoryStamp(std::string(directory) + "\\");
  return dosfs::DirectoryStamp(directory);
}

bool DirExists(std::string_view path) {
  if (path.empty() || HasWildcard(path)) return false;
  if (path == "\\") return true;
  if ((path.size() == 2 || (path.size() == 3 && path[2] == '\\')) && path[1] == ':') {
    // A drive root cannot be found by a search; it is proved by making the drive
    // current, and the current drive is put back.
    char drive = DriveLetter(path);
    if (drive == dosfs::CurrentDriveLetter()) return true;
    std::string ignored;
    // A letter without a root in the drive map is turned down first; only a mapped one is asked
    // for its current directory, whose text is of no interest here.
    return dosfs::DriveRoot(drive) && dosfs::CurrentDirectoryChecked(drive, ignored) == 0;
  }
  FindRecord record;
  // The directory bit in a DOS search mask adds directories to the ordinary files and does not
  // exclude those, so the entry found must be tested for the bit as well.
  return FindFirst(record, path, kAttrDirectory) == 0 && (FoundAttr(record) & kAttrDirectory);
}

uint8_t GetAttributes(std::string_view path) {
  uint8_t attributes = 0;
  return dosfs::GetAttributes(path, attributes) == 0 ? attributes : 0;
}

int32_t FileSizeOf(std::string_view path) {
  OpenResult file = OpenFile(path, kAccessRead, kDenyNone);
  if (!file.handle) return 0;
  int64_t length = FileLengthOf(file.handle);
  CloseFile(file.handle);
  // FileLengthOf answers -1 when it fails, which becomes 0 here; a file of 3,000,000,000 bytes is
  // told as 2,147,483,647.
  return static_cast<int32_t>(std::clamp<int64_t>(length, 0, kMaxSize32));
}

int64_t FullFileSize(std::string_view path) {
  // Opening through OpenFileToCopy, not OpenFile, is what keeps devices and FIFOs from being
  // opened just to learn a size.
  OpenResult file = OpenFileToCopy(path);
  if (!file.handle) return 0;
  int64_t length = FileLengthOf(file.handle);
  CloseFile(file.handle);
  return std::max<int64_t>(length, 0);
}

namespace {

bool PackedDateTimeOf(std::string_view path, uint16_t& date, uint16_t& time) {
  OpenResult file = OpenFile(path, kAccessRead, kDenyNone);
  if (!file.handle) return false;
  // The error is kept until the handle is closed, so a failed question leaks no handle. The
  // caller's date and time count only when the answer is true.
  int error = dosfs::GetHandleDateTime(file.handle, date, time);
  CloseFile(file.handle);
  return error == 0;
}

}  // namespace

DosDate FileDateOf(std::string_view path) {
  uint16_t date = 0, time = 0;
  if (!PackedDateTimeOf(path, date, time)) return DosDate{};
  return UnpackDate(date);
}

DosTime FileTimeOf(std::string_view path) {
  uint16_t date = 0, time = 0;
  if (!PackedDateTimeOf(path, date, time)) return DosTime{};
  return UnpackTime(time);
}

// --- Changes -----------------------------------------------------------------------

int CopyFileRaw(std::string_view source, std::string_view target, const CopyProgress& progress) {
  bool whole = true;
  // For callers that do not ask whether the copy is whole: the answer goes into the local variable
  // and is dropped.
  return CopyFileRaw(source, target, progress, whole);
}

namespace {

// The block copy from the open `in` into the open `out`, which it closes; `in` stays
// open. `whole` as CopyFileRaw tells it.
int CopyBetween(int in, std::string_view source, int out, const CopyProgress& progress, bool& whole) {
  uint16_t date = 0, time = 0;
  // The source's date and time are taken before any data moves, to be put on the target at the
  // end; if they cannot be read, the loop below does not start.
  int error = dosfs::GetHandleDateTime(in, date, time);
  // The length is asked once, so data added to the source during the copy is not followed;
  // CopiedWhole finds the difference at the end. A failed question gives -1, which skips the loop
  // and comes back from SetFileLength as error 1.
  int64_t size = FileLengthOf(in);
  for (int64_t position = 0; position < size && !error;) {
    // CopyNextStretch moves `position` itself, which is why the loop has no step of its own. A
    // file of 10 MiB without holes takes at least three rounds, as one round copies at most 4 MiB.
    error = CopyNextStretch(in, out, position, size, kCopyStretch);
    // Progress is told after each stretch that succeeded, so an empty file never reports any. A
    // refusal gives -4, which no DOS error number can be mistaken for, and it counts even after
    // the last stretch.
    if (!error && progress && !progress(position, size)) error = -4;
  }
  if (!error) error = SetFileLength(out, size);
  // Asked only once the target has its final length, because the lengths are compared. After an
  // earlier error `whole` keeps the false its callers set.
  if (!error) whole = CopiedWhole(source, in, out);
  if (error) {
    // The partial target stays, as it would on DOS; the caller reports the error.
    CloseFile(out);
    return error;
  }
  // The stamp follows the last change to the data, since writing would move the time again. Its
  // result is not looked at: a target that does not take the date is still a copy.
  dosfs::SetHandleDateTime(out, date, time);
  // An error that shows only at the close becomes the result of the copy, so `whole` can be true
  // beside a nonzero return; callers must look at both.
  return CloseFile(out);
}

}  // namespace

int CopyFileRaw(std::string_view source, std::string_view target, const CopyProgress& progress, bool& whole) {
  // Set before the first return, so that no refusal leaves the caller's old value standing.
  whole = false;
  if (source.empty() || target.empty()) return kErrFileNotFound;
  OpenResult in = OpenFileToCopy(source);
  if (!in.handle) return in.error;
  // DOS's sharing rules stop a file from being created over itself while it is open
  // for the copy; here the same file under two names is refused outright.
  if (dosfs::SameEntry(source, target)) {
    CloseFile(in.handle);
    return kErrSharingViolation;
  }
  // Creating empties an existing target, so it waits until the source is open and known to be
  // another file; a source that cannot be opened leaves the target as it was.
  OpenResult out = CreateFile(target);
  // CopyBetween closes the target on every path, so only the source is closed here.
  int error = out.handle ? CopyBetween(in.handle, source, out.handle, progress, whole) : out.error;
  CloseFile(in.handle);
  return error;
}

int CopyOpenFileRaw(int source, std::string_view sourcePath, int target, const CopyProgress& progress, bool& whole) {
  // The caller must not close `target` afterwards, whatever the result, and must itself make sure
  // that the two handles are not the same file: the check of CopyFileRaw is not made here.
  whole = false;
  return CopyBetween(source, sourcePath, target, progress, whole);
}

int CopyEntryNode(std::string_view source, std::string_view target) {
  if (source.empty() || target.empty()) return kErrFileNotFound;
  return dosfs::CopyNode(source, target);
}

EntryKind EntryKindOf(std::string_view path) {
  if (path.empty()) return EntryKind::Missing;
  // The kind is carried over by its number, so EntryKind and the host's enumeration must keep the
  // same values in the same order; a kind added to one belongs in the other.
  return static_cast<EntryKind>(dosfs::KindOf(path));
}

EntryKind EntryKindAndAttributes(std::string_view path, uint8_t& attributes) {
  attributes = 0;
  if (path.empty()) return EntryKind::Missing;
  return static_cast<EntryKind>(dosfs::KindAndAttributes(path, attributes));
}

int64_t FreeBytesOf(std::string_view directory) {
  int64_t bytes = 0;
  // A full file system answers 0, so -1 is left to mean that nothing could be learned.
  return !directory.empty() && dosfs::FreeBytesAt(directory, bytes) == 0 ? bytes : -1;
}

int64_t FreeBytesBeside(int handle) {
  int64_t bytes = 0;
  return dosfs::FreeBytesOfHandle(handle, bytes) == 0 ? bytes : -1;
}

int RenameFile(std::string_view oldPath, std::string_view newPath) {
  if (oldPath.empty() || newPath.empty()) return kErrFileNotFound;
  return dosfs::Rename(oldPath, newPath);
}

int DeleteFile(std::string_view path) {
  if (path.empty()) return kErrFileNotFound;
  return dosfs::DeleteFile(path);
}

int DeleteFileUnlessMarked(std::string_view path, uint8_t& marks) {
  marks = 0;
  if (path.empty()) return kErrFileNotFound;
  return dosfs::DeleteFileUnlessMarked(path, marks);
}

void SetAttributes(std::string_view path, uint8_t attributes) { dosfs::SetAttributes(path, attributes); }

bool SetFileDateTime(std::string_view path, int month, int day, int year, int hour, int minute, int second) {
  // A short year gets its century here: 94 becomes 1994, 80 becomes 1980 and 5 becomes 2005. A
  // value such as 1950 becomes 3850 and is refused by the range below.
  if (year < 1980) year += year >= 80 ? 1900 : 2000;
  // A packed DOS date holds the year as seven bits counted from 1980, which gives 1980 to 2107.
  // Everything is checked before the file is opened, so a refused value changes nothing.
  if (year < 1980 || year > 2107 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
      minute < 0 || minute > 59 || second < 0 || second > 59)
    return false;
  uint16_t date = PackDate(year, month, day);
  uint16_t time = PackTime(hour, minute, second);
  OpenResult file = OpenFile(path, kAccessWrite, kShareCompat);
  if (!file.handle) return false;
  int error = dosfs::SetHandleDateTime(file.handle, date, time);
  int closeError = CloseFile(file.handle);
  // The new date is kept at the close, so both steps must succeed before it is reported as set.
  return error == 0 && closeError == 0;
}

int MakeDir(std::string_view path) {
  if (path.empty()) return kErrFileNotFound;
  return dosfs::MakeDirectory(path);
}

int MakePath(std::string_view path) {
  if (path.empty()) return kErrFileNotFound;
  // Counting starts behind "C:\" and stops at each backslash and at the end of the text: "C:\A\B"
  // gives the steps "C:\A" at 4 and "C:\A\B" at 6.
  for (size_t at = 3; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '\\') continue;
    std::string_view step = path.substr(0, at);
    // A step that ends in a backslash comes from a root, a doubled or a trailing backslash and
    // names no further directory. Directories that exist are passed over, so the call can be
    // repeated.
    if (step.empty() || step.back() == '\\' || DirExists(step)) continue;
    // Another program may make the same directory meanwhile: that is no failure.
    int error = MakeDir(step);
    if (error != kErrNone && !DirExists(step)) return error;
  }
  return kErrNone;
}

int ChangeDir(std::string_view path) {
  if (path.empty()) return kErrFileNotFound;
  return dosfs::ChangeDirectory(path);
}

DirectoryInReach::DirectoryInReach(std::string_view path) {
  std::string named;
  error_ = path.empty() ? kErrPathNotFound : dosfs::EnterReach(path, reach_, named);
}

DirectoryInReach::~DirectoryInReach() {
  // Only a reach that was entered is left; after a failed constructor `reach_` is still 0 and
  // belongs to nobody.
  if (error_ == 0) dosfs::LeaveReach(reach_);
}

int DirectoryInReach::Name(std::string& path) const {
  path.clear();
  // The path is asked for on each call and not stored, because the letter it begins with can
  // change between two calls.
  return error_ ? error_ : dosfs::ReachPath(reach_, path);
}

uint64_t DriveSerialOf(std::string_view path) {
  return dosfs::DriveSerial(path.size() >= 2 && path[1] == ':' ? path[0] : dosfs::CurrentDriveLetter());
}

std::string SubstitutedName(std::string_view drive) {
  if (drive.empty()) return "";
  return dosfs::SubstitutedName(drive[0]).value_or("");
}

void ShowDrives(std::string_view letters) { dosfs::ShowDrives(letters); }

int RemoveDir(std::string_view path) {
  if (path.empty()) return kErrFileNotFound;
  return dosfs::RemoveDirectory(path);
}

bool IsSymbolicLink(std::string_view path) { return dosfs::IsSymbolicLink(path); }

WalkKind WalkKindOf(std::string_view path) {
  const dosfs::WalkKind host = dosfs::WalkKindOf(path);
  return {host.error, host.link, host.virtualFs, host.device};
}

std::optional<FileStamp> FileStampOf(std::string_view path) {
  if (path.empty()) return std::nullopt;
  auto stamp = dosfs::StampOf(path);
  if (!stamp) return std::nullopt;
  // The fields are filled by position, so their order here must match the declaration of
  // FileStamp; two swapped 64-bit numbers would compile without complaint.
  return FileStamp{stamp->device, stamp->inode, stamp->size, stamp->modifiedNs, stamp->changedNs, stamp->settled};
}

IdentityChain IdentityChainOf(std::string_view path) {
  IdentityChain out;
  if (path.empty()) return out;
  dosfs::IdentityChain host = dosfs::IdentityChainOf(path);
  // The host's order is kept, because callers rely on the nearest directory standing first.
  for (const dosfs::Identity& id : host.identities) out.identities.push_back({id.device, id.inode});
  out.missing = host.missing;
  out.throughLink = host.throughLink;
  return out;
}

bool IsSameOrInside(std::string_view path, std::string_view directory) {
  return !path.empty() && !directory.empty() && dosfs::IsSameOrInside(path, directory);
}

int ReplaceFile(std::string_view temporary, std::string_view target) {
  if (temporary.empty() || target.empty()) return kErrFileNotFound;
  return dosfs::ReplaceEntry(temporary, target);
}

// --- Drives and volumes ------------------------------------------------------------

std::string CurrentDrive() { return std::string(1, dosfs::CurrentDriveLetter()); }

void SelectDrive(std::string_view drive) {
  if (!drive.empty()) dosfs::SetCurrentDrive(DriveLetter(drive));
}

std::string CurrentDirOf(std::string_view drive) {
  std::string directory;
  // The root is "\", so an empty text can only mean an error; CurrentDirOfChecked tells which one.
  return CurrentDirOfChecked(drive, directory) == 0 ? directory : std::string();
}

int CurrentDirOfChecked(std::string_view drive, std::string& directory) {
  return dosfs::CurrentDirectoryChecked(DriveLetter(drive), directory);
}

int DriveStatus(std::string_view drive) {
  std::string directory;
  // The current directory is asked only for its error: 15 gives 3, 21 and 92 give 2, and every
  // other failure gives 1.
  int error = dosfs::CurrentDirectoryChecked(DriveLetter(drive), directory);
  if (error == 0) return 0;
  if (error == kErrInvalidDrive) return 3;
  if (error == kErrNotReady || error == 92) return 2;
  return 1;
}

DiskSpace DiskFreeSpace(std::string_view drive) {
  dosfs::FreeSpace space;
  // A failure returns the default DiskSpace, whose sectorsPerCluster of -1 is the mark
  // DiskFreeBytes tests; the zero cluster counts alone would look like a full disk.
  if (dosfs::DiskFree(DriveLetter(drive), space) != 0) return DiskSpace{};
  return DiskSpace{space.freeClusters, space.totalClusters, space.bytesPerSector, space.sectorsPerCluster};
}

int32_t DiskFreeBytes(std::string_view drive) {
  DiskSpace space = DiskFreeSpace(drive);
  if (space.sectorsPerCluster < 0) return -1;
  // The first factor is widened, so the whole product is formed in 64 bits: 2,000,000 clusters of
  // 8 sectors of 512 bytes are 8,192,000,000 bytes, which the next line cuts to the limit.
  int64_t bytes = int64_t{space.freeClusters} * space.sectorsPerCluster * space.bytesPerSector;
  return static_cast<int32_t>(std::min<int64_t>(bytes, kMaxSize32));
}

DriveKindInfo DriveKind(std::string_view drive) {
  dosfs::DriveKindInfo kind;
  if (dosfs::DriveKind(DriveLetter(drive), kind) != 0) return DriveKindInfo{};
  return DriveKindInfo{kind.removable, kind.remote, 0};
}

std::vector<MappedDrive> MappedDrives() {
  std::vector<MappedDrive> drives;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::optional<std::string> root = dosfs::DriveRoot(letter);
    // Letters the session lent to deep directories also have a root, so they must be left out by
    // name of their kind, not by a missing root.
    if (!root || dosfs::IsSubstituteDrive(letter)) continue;
    const std::string image = dosfs::DriveImage(letter);
    std::string kind;
    switch (dosfs::DriveTypeOf(letter)) {
      // Only a floppy is told apart by its image; the other kinds keep their own word, although
      // hostRoot below names the image wherever there is one.
      case dosfs::DriveType::Floppy: kind = image.empty() ? "floppy" : "image"; break;
      case dosfs::DriveType::Fixed: kind = "fixed"; break;
      case dosfs::DriveType::Cdrom: kind = "cdrom"; break;
      case dosfs::DriveType::Remote: kind = "remote"; break;
      case dosfs::DriveType::Unmarked: break;
    }
    drives.push_back({std::string(1, letter), image.empty() ? *root : image, kind});
  }
  return drives;
}

bool IsDisketteImage(std::string_view drive) { return !dosfs::DriveImage(DriveLetter(drive)).empty(); }

std::string FileSystemOf(std::string_view drive) {
  std::string type;
  dosfs::FileSystemType(DriveLetter(drive), type);
  return type;
}

int VolumeLabelOf(std::string_view drive, std::string& label) {
  label.clear();
  // "@" stands for the current drive in this function, but DriveLetter would pass it on as if it
  // were a letter, so it must not reach IsDisketteImage.
  if (!drive.empty() && drive[0] != '@' && IsDisketteImage(drive)) {
    // A diskette image has no directory to search: its label is read from the image.
    const int error = dosfs::GetVolumeLabel(DriveLetter(drive), label);
    // For a label of spaces only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole text is erased.
    label.erase(label.find_last_not_of(' ') + 1);
    return error;
  }
  std::string pattern = drive.empty() || drive[0] == '@' ? "\\*.*" : std::string(1, drive[0]) + ":\\*.*";
  FindRecord record;
  // The search can bring other entries than the label, so it goes on until one carries the volume
  // bit or the entries end.
  int error = FindFirst(record, pattern, kAttrVolume);
  while (error == 0 && !(FoundAttr(record) & kAttrVolume)) error = FindNext(record);
  // A search that finds nothing at once ends with 2, one that runs out with 18; both mean no
  // label, so callers get 18 for either.
  if (error) return error == kErrFileNotFound ? kErrNoMoreFiles : error;
  label = FoundName(record);
  // The label comes in the form of a file name with a dot after the eighth character:
  // "MYVOLUME.LAB" becomes "MYVOLUMELAB". A dot at another place stays.
  if (label.size() > 8 && label[8] == '.') label.erase(8, 1);
  return 0;
}

int SetVolumeLabel(std::string_view drive, std::string_view label11) {
  return dosfs::SetVolumeLabel(DriveLetter(drive), label11) == 0 ? 0 : -1;
}

int DeleteVolumeLabel(std::string_view drive) {
  return dosfs::DeleteVolumeLabel(DriveLetter(drive)) == 0 ? 0 : -1;
}

uint32_t VolumeSerialOf(int driveNumber) {
  if (driveNumber < 1 || driveNumber > 26) return 0;
  // Drive 1 is 'A' and 26 is 'Z'; the check above keeps other numbers from turning into characters
  // that are no letters.
  return dosfs::VolumeSerial(static_cast<char>('A' + driveNumber - 1));
}

// --- Files by handle ---------------------------------------------------------------

namespace {

template <typename HostOpen>
OpenResult Opened(std::string_view path, HostOpen open) {
  OpenResult result;
  // All opens share this one rule: an empty path is error 2, the host is not called and the handle
  // stays 0. The callable runs before the return, so it may hold references to the caller's
  // arguments.
  result.error = path.empty() ? kErrFileNotFound : open(result.handle);
  return result;
}

}  // namespace

OpenResult OpenFile(std::string_view path, int access, int sharing) {
  return Opened(path, [&](int& handle) { return dosfs::Open(path, access, sharing, handle); });
}

OpenResult CreateFile(std::string_view path) {
  return Opened(path, [&](int& handle) { return dosfs::Create(path, handle); });
}

OpenResult CreateNewFile(std::string_view path) {
  return Opened(path, [&](int& handle) { return dosfs::CreateNew(path, handle); });
}

OpenResult CreateNewFileLong(std::string_view path) {
  return Opened(path, [&](int& handle) { return dosfs::CreateNewLong(path, handle); });
}

FileIdentity IdentityOfOpenFile(int handle) {
  dosfs::Identity id;
  // An identity that cannot be read comes back as zeros, which DeleteFileMade refuses by its
  // inode, so it is never taken for a match.
  if (dosfs::HandleIdentity(handle, id) != 0) return {};
  return {id.device, id.inode};
}

int DeleteFileMade(std::string_view path, FileIdentity made) {
  if (path.empty()) return kErrFileNotFound;
  if (!made.inode) return kErrAccessDenied;
  return dosfs::DeleteMadeFile(path, dosfs::Identity{made.device, made.inode});
}

OpenResult OpenOrCreateFile(std::string_view path) {
  return Opened(path, [&](int& handle) { return dosfs::OpenOrCreate(path, handle); });
}

OpenResult OpenFileToCopy(std::string_view path) {
  return Opened(path, [&](int& handle) { return dosfs::OpenToCopy(path, handle); });
}

bool CopiedWhole(std::string_view sourcePath, int source, int target) {
  return dosfs::CopyIsWhole(sourcePath, source, target);
}

int CopyNextStretch(int in, int out, int64_t& position, int64_t end, int32_t most) {
  // Checked before the cast, as a negative count would turn into a huge size_t.
  if (most <= 0) return 1;
  return dosfs::CopyStretch(in, out, position, end, static_cast<size_t>(most));
}

int SetFileLength(int handle, int64_t length) { return length < 0 ? 1 : dosfs::SetLength(handle, length); }

int32_t ReadBlock(int handle, std::string& buffer, int& shortRead) {
  size_t got = 0;
  // The size of the buffer is the number of bytes asked for, so the caller sets it beforehand; it
  // is not shrunk when fewer arrive.
  int error = dosfs::Read(handle, buffer.data(), buffer.size(), got);
  // An error wins over a short count. 100 bytes of 512 asked for give -1, and an empty buffer
  // gives 0 because nothing is lacking.
  shortRead = error ? error : got < buffer.size() ? -1 : 0;
  return static_cast<int32_t>(got);
}

int WriteBlock(int handle, std::string_view data) {
  size_t put = 0;
  int error = dosfs::Write(handle, data.data(), data.size(), put);
  if (error) return error;
  return put < data.size() ? kErrWriteFault : 0;  // a full disk
}

int64_t SeekTo(int handle, int64_t position) {
  int64_t now = 0;
  // Positions count from 1 and host offsets from 0: position 513 seeks to offset 512 and gives 513
  // back. This leaves 0 free to mean failure.
  if (position < 1 || dosfs::Seek(handle, position - 1, 0, now) != 0) return 0;
  return now + 1;
}

int64_t TellPos(int handle) {
  int64_t now = 0;
  // Moving by 0 from the current place (origin 1) only asks where the file stands; the first byte
  // answers 1.
  return dosfs::Seek(handle, 0, 1, now) == 0 ? now + 1 : 0;
}

int64_t FileLengthOf(int handle) {
  int64_t length = 0;
  return dosfs::Length(handle, length) == 0 ? length : -1;
}

int CloseFile(int handle) { return dosfs::Close(handle); }

int HandleDateTime(int handle, uint16_t& date, uint16_t& time) { return dosfs::GetHandleDateTime(handle, date, time); }

int SetHandleDateTime(int handle, uint16_t date, uint16_t time) { return dosfs::SetHandleDateTime(handle, date, time); }

int ReadWholeFile(std::string_view path, std::string& contents) {
  contents.clear();
  OpenResult file = OpenFile(path, kAccessRead, kDenyWrite);
  if (!file.handle) return file.error;
  int64_t length = FileLengthOf(file.handle);
  int error = length < 0 ? kErrReadFault : 0;
  if (!error) {
    contents.resize(static_cast<size_t>(length));
    int shortRead = 0;
    int32_t got = ReadBlock(file.handle, contents, shortRead);
    // Only a positive value is an error. With -1 fewer bytes came than the length promised, which
    // is accepted, and the text is cut to those bytes below.
    if (shortRead > 0) error = shortRead;
    contents.resize(static_cast<size_t>(std::max(got, 0)));
  }
  CloseFile(file.handle);
  return error;
}

int WriteWholeFile(std::string_view path, std::string_view contents) {
  // The old contents are gone as soon as this succeeds, so a write that fails later leaves a part;
  // ReplaceWholeFile is the one that keeps the old file until the new one is complete.
  OpenResult file = CreateFile(path);
  if (!file.handle) return file.error;
  int error = WriteBlock(file.handle, contents);
  int closeError = CloseFile(file.handle);
  // The write's error is the earlier cause and is told first; the close's error counts only when
  // every byte was accepted.
  return error ? error : closeError;
}

// --- Long names -----------------------------------------------------------------------

std::string LongPathOf(std::string_view path) { return dosfs::LongPathOf(path).value_or(""); }
std::string ExactLongPathOf(std::string_view path) { return dosfs::ExactLongPathOf(path).value_or(""); }
std::string ShortPathOf(std::string_view path) { return dosfs::ShortPathOf(path).value_or(""); }
std::string DosPathOfHostPath(std::string_view hostPath) {
  return hostPath.empty() ? "" : dosfs::DosPathOf(hostPath).value_or("");
}
int MakeDirLong(std::string_view path) {
  return path.empty() ? kErrFileNotFound : dosfs::MakeDirectoryLong(path);
}
int RenameLong(std::string_view oldPath, std::string_view newPath) {
  return oldPath.empty() || newPath.empty() ? kErrFileNotFound : dosfs::RenameLong(oldPath, newPath);
}

// --- The program itself ------------------------------------------------------------

std::string ProgramPath() { return dosfs::ProgramPath(); }

int OpenFileCount() { return dosfs::OpenHandleCount(); }

std::vector<std::string> EnvironmentStrings() {
  std::vector<std::string> strings;
  // The block ends with a null pointer and may itself be null, so both are tested. Each string is
  // copied, so later changes to the environment do not reach the list.
  for (char** e = environ; e && *e; ++e) strings.emplace_back(*e);
  return strings;
}

// --- Session ------------------------------------------------------------------------

void StartServices() {
  dosfs::WritesStopAtTheSizeLimit();
  dosfs::Init();
}
void EndServices() {
  dosfs::SaveSession();
  dosfs::EndWatches();
}
