// DOS file and directory services: the only doors through which the file manager and
// the help viewer reach files, directories, drives and volumes. Every path is a DOS
// path (drive letter, backslashes, 8.3 names); errors are DOS extended error numbers
// (0 success, 2 file not found, 3 path not found, 4 too many open files, 5 access
// denied, 15 invalid drive, 18 no more files, 19-31 device errors). No operation here
// throws, prompts or reports a host failure as success.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/packed_date.h"

// DOS attribute bits.
enum : uint8_t {
  kAttrReadOnly = 1,
  kAttrHidden = 2,
  kAttrSystem = 4,
  kAttrVolume = 8,
  kAttrDirectory = 16,
  kAttrArchive = 32,
};

// Error numbers the callers compare against.
enum : int {
  kErrNone = 0,
  kErrFileNotFound = 2,
  kErrPathNotFound = 3,
  kErrTooManyFiles = 4,
  kErrAccessDenied = 5,
  kErrInvalidDrive = 15,
  kErrNoMoreFiles = 18,
  kErrWriteProtect = 19,
  kErrNotReady = 21,
  kErrWriteFault = 29,
  kErrReadFault = 30,
  kErrGeneralFailure = 31,
  kErrSharingViolation = 32,
  kErrFileExists = 80,
};

// The caller-owned 43-byte DOS find record. Bytes 0-20 hold the search state, so any
// number of searches may be under way at once; the rest is the entry found:
// 21 attribute, 22 packed time, 24 packed date, 26 size, 30 "NAME.EXT" + NUL.
struct FindRecord {
  std::array<uint8_t, 43> bytes;
  FindRecord() { bytes.fill(' '); }
};

// --- Directory search ---------------------------------------------------------------
int FindFirst(FindRecord& record, std::string_view pattern, int attributeMask);
int FindNext(FindRecord& record);
std::string FoundName(const FindRecord& record);
uint8_t FoundAttr(const FindRecord& record);
int32_t FoundSize(const FindRecord& record);
uint16_t FoundPackedDate(const FindRecord& record);
uint16_t FoundPackedTime(const FindRecord& record);
std::string FoundDate(const FindRecord& record);  // "MM-DD-YYYY"
std::string FoundTime(const FindRecord& record);  // "HH:MM:SS"
// Counts the entries matching; a negative attribute counts exact matches of
// (attribute & 31) == -attribute. Error 18 at the end reads as 0.
int32_t CountMatches(std::string_view pattern, int attribute, int& error);

// --- Questions about one file or directory -----------------------------------------
bool FileExists(std::string_view path);
bool DirExists(std::string_view path);
bool CanWriteInto(std::string_view directory);  // files can be made and replaced there
uint8_t GetAttributes(std::string_view path);  // 0 when it cannot be asked
int32_t FileSizeOf(std::string_view path);     // 0 when it cannot be opened
// The real size of a file (links followed), beyond what DOS can tell; 0 for anything
// that is no regular file, which is never opened.
int64_t FullFileSize(std::string_view path);
DosDate FileDateOf(std::string_view path);
DosTime FileTimeOf(std::string_view path);

// A number that changes whenever the directory changes: an entry made, removed or
// renamed, a file written or given other attributes (by this program or any other),
// or the directory itself gone or replaced. 0 when it is no directory. A pane keeps
// the stamp it read its directory under and reads it again when the stamp moves.
uint64_t DirectoryStamp(std::string_view directory);

// What an entry is, a link at its end not followed. A copy reads only files as data:
// links, FIFOs, sockets and device nodes are made anew on the other side.
enum class EntryKind { Missing, File, Directory, Link, Fifo, Socket, CharDevice, BlockDevice };
EntryKind EntryKindOf(std::string_view path);
// The same, with the attributes of a file or directory (as GetAttributes gives them;
// 0 for a link, FIFO, socket, device node or missing entry) from the same look.
EntryKind EntryKindAndAttributes(std::string_view path, uint8_t& attributes);
// The free bytes of the file system that holds a directory (not clamped); -1 when it
// cannot be told.
int64_t FreeBytesOf(std::string_view directory);
// The same for the file system that holds the file open as `handle`.
int64_t FreeBytesBeside(int handle);

// --- Changes -----------------------------------------------------------------------
// Told how far a copy of one file has come (bytes done, of size); false stops it.
using CopyProgress = std::function<bool(int64_t done, int64_t size)>;
// The block copy of one file (links followed), of any size, holes kept: 5 for a
// device, FIFO or socket (never read), -4 when `progress` stopped it. The target holds
// a part after a failure; the caller deletes it.
int CopyFileRaw(std::string_view source, std::string_view target, const CopyProgress& progress = {});
// The same, telling besides whether the copy is whole: `whole` is false when the target
// came out of another length than the source has at the end, or the source's name
// leads to another file by then (another program put one in its place).
int CopyFileRaw(std::string_view source, std::string_view target, const CopyProgress& progress, bool& whole);
// The same between files the caller opened: from `source` (OpenFileToCopy; it stays
// open) named `sourcePath`, into `target` (made anew), which it closes.
int CopyOpenFileRaw(int source, std::string_view sourcePath, int target, const CopyProgress& progress, bool& whole);
// Makes the missing `target` a copy of the link, FIFO, socket or device node `source`
// without reading it (a link keeps its text); 80 when the target exists, 5 where the
// host does not allow it.
int CopyEntryNode(std::string_view source, std::string_view target);
int RenameFile(std::string_view oldPath, std::string_view newPath);
int DeleteFile(std::string_view path);
// Deletes a file that is not marked read-only, hidden or system, in one step: `marks`
// gets those of its attributes (0 for a link: what it points to is not the link's), and
// a marked file is left as it is with the answer 5. What DeleteFile checks it checks too.
int DeleteFileUnlessMarked(std::string_view path, uint8_t& marks);
void SetAttributes(std::string_view path, uint8_t attributes);
bool SetFileDateTime(std::string_view path, int month, int day, int year, int hour, int minute,
                     int second);
int MakeDir(std::string_view path);
// Makes every missing directory of `path`, outermost first: 0 when the whole path is a
// directory at the end, else the error of the first one that could not be made (2 for
// an empty path); the directories made before it stay.
int MakePath(std::string_view path);
int ChangeDir(std::string_view path);
int RemoveDir(std::string_view path);
// True when `path` (or, when it does not exist yet, the directory that would hold it)
// is the directory or file `directory` names or lies anywhere below it, judged on the
// real files (device and inode), whatever the texts look like.
bool IsSameOrInside(std::string_view path, std::string_view directory);
// Who a file or directory really is: the host's identity of the entry a path names and
// of every directory above it, links followed, nearest first, so that every drive
// letter, spelling or link reaching one directory gives the same list. For a path
// whose last components do not exist yet (`missing` of them) the list starts at the
// nearest directory that does; empty when nothing of the path can be found.
struct FileIdentity {
  uint64_t device = 0, inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
struct IdentityChain {
  std::vector<FileIdentity> identities;
  int missing = 0;
  bool throughLink = false;  // a symbolic link lies on the way to the entry
};
IdentityChain IdentityChainOf(std::string_view path);
// What tells one state of a file from another (identity, size, change times), so that
// what was read of it can be kept until it changes; `settled` when the stamp was taken
// long enough after the last change that any later change shows in it.
struct FileStamp {
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modifiedNs = 0, changedNs = 0;
  bool settled = false;
  bool SameFile(const FileStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modifiedNs == other.modifiedNs && changedNs == other.changedNs;
  }
};
std::optional<FileStamp> FileStampOf(std::string_view path);  // nullopt when it is not there
// Puts the complete file `temporary` in place of the existing file `target` in the
// same directory, in one step (long or short names): `target` never holds a part.
// 5 when the target is read-only or a directory, 17 across directories.
int ReplaceFile(std::string_view temporary, std::string_view target);
// True for a symbolic link: it shows as what it points to, so a user can enter a
// linked directory, but recursive walks (copy, delete, prune, tree scan, search) must
// not descend through it. Removing it (DeleteFile, RemoveDir) removes the link only.
bool IsSymbolicLink(std::string_view path);
// What a tree walk (scan, search) asks of a directory before it descends: a link, the
// device of its file system (a mount point has another), or one of the kernel's virtual
// file systems (/proc, /sys, /dev), never walked. `error` 0 or the DOS error.
struct WalkKind {
  int error = 0;
  bool link = false;
  bool virtualFs = false;
  uint64_t device = 0;
};
WalkKind WalkKindOf(std::string_view path);

// --- Deep directories --------------------------------------------------------------
// Where the DOS path of a directory would pass DOS's limits (64 characters for a current
// directory, 79 for a path), the host gives one of its ancestors a drive letter of its
// own for the session, as SUBST does; ChangeDir goes there by itself. A DOS path of the
// directory `path` names that leaves room for every name inside it: `path` when it fits,
// else one on such a drive; `error` 0, 3 when it is no directory or no letter can be
// had. Tree walks take each directory they enter through it, so that no depth stops
// them. Only the directories a walk is entering keep their drive letters: while the walk
// works below one, its letter may go to a deeper directory, so each use of the directory
// asks Name again (which names it on another letter where needed), and no number of free
// letters stops a walk either.
class DirectoryInReach {
 public:
  explicit DirectoryInReach(std::string_view path);
  ~DirectoryInReach();
  DirectoryInReach(const DirectoryInReach&) = delete;
  DirectoryInReach& operator=(const DirectoryInReach&) = delete;
  // 0 with the DOS path that names the directory now, else the error that keeps it from
  // being named (the constructor's, or 3).
  int Name(std::string& path) const;
  int error() const { return error_; }

 private:
  uint64_t reach_ = 0;
  int error_ = 0;
};
// A number that tells the drive of `path` ("Z:...") from every other drive its letter
// stood for before (a deep directory's letter goes to others as they are needed), so
// that DOS paths kept for a while are told apart by it too; 0 when there is no drive.
// A path without a drive is on the current one.
uint64_t DriveSerialOf(std::string_view path);
// For such a drive ("Z:"): the 8.3 name of its root in the parent directory; "" for
// every other drive. ChangeDir(drive + "\..") goes on to that parent directory.
std::string SubstitutedName(std::string_view drive);
// The drives the panes show ("CZ"): their letters are not given back while shown.
void ShowDrives(std::string_view letters);

// --- Drives and volumes ------------------------------------------------------------
std::string CurrentDrive();  // "C"
void SelectDrive(std::string_view drive);
std::string CurrentDirOf(std::string_view drive);  // "\" or "\DIR\SUB"; "" on error
int CurrentDirOfChecked(std::string_view drive, std::string& directory);
int DriveStatus(std::string_view drive);  // 0 ready, 1 other failure, 2 not ready, 3 invalid
struct DiskSpace {
  uint32_t freeClusters = 0, totalClusters = 0;
  int bytesPerSector = 0, sectorsPerCluster = -1;  // -1: invalid drive or device error
};
DiskSpace DiskFreeSpace(std::string_view drive);
int32_t DiskFreeBytes(std::string_view drive);  // -1 invalid drive; clamped to 2^31-1
struct DriveKindInfo {
  bool removable = false, remote = false;
  int status = -1;  // 0 known, -1 cannot be asked, -2 DOS before 3.10
};
DriveKindInfo DriveKind(std::string_view drive);
// The drives the host gives the session (its drive map, and drives connected with NET),
// substitute drives left out: the letter, the host directory (or disk image) it stands
// for, and the kind the map marks ("floppy", "fixed", "cdrom", "remote", "image"; empty
// when unmarked). The configuration program shows them.
struct MappedDrive {
  std::string letter, hostRoot, kind;
};
std::vector<MappedDrive> MappedDrives();
// Whether the drive is a diskette drive whose disk is an image file of the drive map:
// its label and serial are those inside the image, and it has no directories to show.
bool IsDisketteImage(std::string_view drive);
// The host file system that holds the drive ("ext4"); empty when it cannot be told.
std::string FileSystemOf(std::string_view drive);
int VolumeLabelOf(std::string_view drive, std::string& label);  // 18: no label
int SetVolumeLabel(std::string_view drive, std::string_view label11);  // 0 or -1
int DeleteVolumeLabel(std::string_view drive);                         // 0 or -1
uint32_t VolumeSerialOf(int driveNumber);                              // 1 = A; 0 unknown

// --- Files by handle ---------------------------------------------------------------
// Access codes: 0 read, 1 write, 2 read and write. Sharing codes as DOS 3 (0 compat,
// 1 deny all, 2 deny write, 3 deny read, 4 deny none). Handle 0 means failure.
enum : int { kAccessRead = 0, kAccessWrite = 1, kAccessReadWrite = 2 };
enum : int { kShareCompat = 0, kDenyAll = 1, kDenyWrite = 2, kDenyRead = 3, kDenyNone = 4 };
struct OpenResult {
  int handle = 0;
  int error = 0;
};
OpenResult OpenFile(std::string_view path, int access, int sharing);
// Creates or truncates a file with attribute 0 and opens it for reading and writing.
OpenResult CreateFile(std::string_view path);
// Creates a new file and opens it for reading and writing: error 80 when the name is
// taken (a file, directory, link or device of that name), and nothing is changed.
OpenResult CreateNewFile(std::string_view path);
// The same under a long name (the last component as the long-name functions take it).
OpenResult CreateNewFileLong(std::string_view path);
// Who the file open as `handle` is (zero when there is no such handle).
FileIdentity IdentityOfOpenFile(int handle);
// Deletes the file `path` names (short or long components) only when it is still the
// file `made` (IdentityOfOpenFile of the file as it was made): a name another program
// has taken since is left to it (error 5). What DeleteFile checks it checks too.
int DeleteFileMade(std::string_view path, FileIdentity made);
// Opens for reading and writing, creating the file when it is missing (random files).
OpenResult OpenOrCreateFile(std::string_view path);
// Reads buffer.size() bytes into buffer; returns the count read. shortRead is 0 when
// all came, -1 when fewer came, the error number when the read failed.
int32_t ReadBlock(int handle, std::string& buffer, int& shortRead);
// Writes all of data; returns 0 or an error number (a short write is an error).
int WriteBlock(int handle, std::string_view data);
int64_t SeekTo(int handle, int64_t position);  // 1-based; returns the new position
int64_t TellPos(int handle);                    // 1-based
int64_t FileLengthOf(int handle);
// Whether the copy from the open `source` into the open `target` is whole: the same
// length, and `sourcePath` still names the file open as `source`.
bool CopiedWhole(std::string_view sourcePath, int source, int target);
int CloseFile(int handle);  // 0 or the error of the close
// Opens a file that a copy reads (links followed, deny write); error 5 for anything
// but a regular file, which is not even opened.
OpenResult OpenFileToCopy(std::string_view path);
// Copies the next stretch of file data from one handle to the same place in another:
// from `position`, holes skipped, at most `most` bytes, never past `end`; `position`
// ends after it. 0 or the error. A target written so gets its length with
// SetFileLength at the end, which keeps a trailing hole a hole.
int CopyNextStretch(int in, int out, int64_t& position, int64_t end, int32_t most);
int SetFileLength(int handle, int64_t length);
// The packed DOS date and time of an open file, and setting them (kept at the close).
int HandleDateTime(int handle, uint16_t& date, uint16_t& time);
int SetHandleDateTime(int handle, uint16_t date, uint16_t time);

// Whole-file conveniences built on the above.
int ReadWholeFile(std::string_view path, std::string& contents);
int WriteWholeFile(std::string_view path, std::string_view contents);
// Replaces a file's contents in one step: writes them to `temporary` (same directory),
// checking every write, syncs it and renames it over `path`, so that whatever happens
// (a full disk, a crash, a kill) `path` holds its old contents or its new ones, never a
// part. On failure `temporary` is removed and `path` is untouched; 5 when `path` is
// read-only.
int ReplaceWholeFile(std::string_view path, std::string_view temporary, std::string_view contents);
// Changes a file that every session on the home directory shares (the configuration
// file; the menu, hot-key and tree files are to be written the same way): under the
// lock of the file's directory (the hidden file ".nx4-lock" beside it, which every such
// change holds with flock), the file is read afresh, `change` turns its text into the
// new one, and ReplaceWholeFile puts that in place through `temporary`. So a change one
// session makes is never lost to another's made at the same time. `change` gets nullopt
// for a missing file; it returns 0 with the new text to write it, 0 with nullopt to
// leave the file as it is, or an error number (nothing written). Returns 0, the error
// of taking the lock, reading or writing, or that of `change`.
using SharedFileChange = std::function<int(std::optional<std::string>& contents)>;
int UpdateSharedFile(std::string_view path, std::string_view temporary, const SharedFileChange& change);
// Adds `text` at the end of a shared file (the activity log), made when missing, under
// the same lock, so that two sessions' lines never land on the same place. 0 or an error.
int AppendSharedFile(std::string_view path, std::string_view text);
// Removes what a change cut short left of `temporary`, under the same lock, so that a
// change another session is making keeps its temporary file.
void RemoveSharedTemporary(std::string_view temporary);

// --- The long-name functions of the operating system ----------------------------------
// The host's own names are the long names. LongPathOf gives the full path with every
// component in its long form ("C:\home\ann\Notes for Ann.txt"), "" when it cannot be
// told; ShortPathOf the full 8.3 form of a path whose components may be long names,
// "" when there is none. Long names are matched exactly, else without regard to case
// when only one entry fits. MakeDirLong and RenameLong create the last component as
// given; RenameLong never replaces an existing target. Long names are code page 437
// texts like every other; a character of a host name that code page 437 lacks shows as
// "?", and such a name is reached through its short name.
std::string LongPathOf(std::string_view path);
// The long path in the exact form that names the very host entries whatever their
// bytes: a character code page 437 lacks (a byte that is no UTF-8, a control
// character, one of " * / : < > ? \ |) is written "<" + the hexadecimal digits of its
// host bytes + ">" ("C:\docs\en<e28093>dash.txt"). Every long-name function reads the
// form back; a name they create may hold "<" and ">" only that way. "" as LongPathOf.
std::string ExactLongPathOf(std::string_view path);
std::string ShortPathOf(std::string_view path);
int MakeDirLong(std::string_view path);
int RenameLong(std::string_view oldPath, std::string_view newPath);
// The DOS path (aliases, upper case) of a host path, absolute or relative to the host's
// current directory, through the drive map: how a program started from a host shell
// reaches a file named on its command line. "" when no drive reaches it or DOS cannot
// name it.
std::string DosPathOfHostPath(std::string_view hostPath);

// --- The program itself ------------------------------------------------------------
// The DOS path of the running executable, upper case ("C:\NX4\NX4MAIN.EXE").
std::string ProgramPath();
// The program's environment block: its NAME=value strings in their order, as the
// command interpreter handed them down.
std::vector<std::string> EnvironmentStrings();
// How many files the program holds open now.
int OpenFileCount();

// --- Session ------------------------------------------------------------------------
// The shared DOS state (current drive and each drive's current directory) is the
// command interpreter's; a program takes it over when it starts and hands it back
// when it ends, so that the next program starts where this one left.
void StartServices();
void EndServices();
