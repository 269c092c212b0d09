// The DOS file system over a Linux tree: drive letters over host directories, 8.3
// aliases for host names, DOS attributes and error numbers. Only the DOS services and
// the other host stand-ins (the command interpreter) include this header.
//
// The operations below stand in for the DOS kernel's own file functions: they take DOS
// paths, answer with DOS error numbers, and keep the DOS state (current drive, each
// drive's current directory, open handles). The service layer of common/ builds the
// system's contract on top of them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dosfs {

// What a drive letter stands for, as the drive map marks it ("E,cdrom=/media/cdrom");
// an unmarked drive is told from the host file system that holds its root.
enum class DriveType { Unmarked, Floppy, Fixed, Cdrom, Remote };

// Reads the drive map (NX_DRIVES, default "C=/") and takes over the session's DOS
// state from the file named by NX_SESSION, when there is one. Called once per process
// before any DOS service; calling it again reloads.
void Init();
// Hands the DOS state (current drive, each drive's current directory) back to the
// session file, when there is one.
void SaveSession();
// A write past the process's file-size limit (ulimit -f) then fails as a full disk does
// (a short write, or error 29) instead of ending the program with SIGXFSZ in the middle
// of a copy. The system's programs call it at start; the children they start inherit it.
void WritesStopAtTheSizeLimit();

// Resolves a DOS path (relative or absolute, with or without drive) to the one host
// entry it names. For a path whose last component does not exist, the host path of
// the parent joined with that component as typed is returned with error 2, so that
// callers creating a file know where it goes. 3 when a parent is missing or the path
// is longer than DOS can name, 15 for an unmapped drive, 21 for a missing drive root.
int HostPathOf(std::string_view dosPath, std::string& hostPath);
// Closes the directories held open for the calls on their entries (the program is
// about to wait: an open directory keeps its file system from being unmounted).
void LetGoOfDirectories();

// The DOS path ("C:\HOME\ANN\NOTES.TXT", aliases, upper case) of a host path, through
// the drive map; nullopt when no drive reaches it or DOS cannot name it.
std::optional<std::string> DosPathOf(std::string_view hostPath);

// The current drive letter ('C') and a drive's current directory ("\" or "\A\B").
char CurrentDriveLetter();
std::string CurrentDirectoryOf(char drive);
// The host path of the current directory of the current drive.
std::string CurrentHostDirectory();

// --- Drives ---------------------------------------------------------------------------
// The host directory a drive letter stands for; nullopt when the letter is not mapped.
std::optional<std::string> DriveRoot(char drive);
// Makes a mapped drive current: 0, or 15 for a letter that is not mapped.
int SetCurrentDrive(char drive);
// A drive's current directory without the drive ("\" or "\A\B"): 0, 15 unmapped,
// 21 when the drive's root is missing or unreadable.
int CurrentDirectoryChecked(char drive, std::string& directory);
// Makes the named directory the current directory of its drive (DOS keeps one per
// drive): 0, 3 missing or no directory, 5 a directory one may not enter, 15, 21. A
// directory its drive cannot name within DOS's limits becomes current on a substitute
// drive, which becomes the current drive; so does ".." above a substitute drive's root,
// which goes on to the parent directory on a drive that can name it.
int ChangeDirectory(std::string_view path);

// --- Directory search ------------------------------------------------------------------
// Bytes 0-20 of the record hold the search, so searches are independent of each other.
using FindBytes = std::array<uint8_t, 43>;
int FindFirst(FindBytes& record, std::string_view pattern, int attributeMask);
int FindNext(FindBytes& record);

// --- One entry ----------------------------------------------------------------------
int GetAttributes(std::string_view path, uint8_t& attributes);
int SetAttributes(std::string_view path, uint8_t attributes);
// True when files can be made and replaced in the directory: the host allows it, and
// its owner's write bit is set (which does not stop root, so it is judged here, as
// read-only files are).
bool CanWriteInto(std::string_view directory);
// True for a symbolic link (it shows as what it points to, but recursive walks must
// not descend through it).
bool IsSymbolicLink(std::string_view path);
// What a tree walk asks of a directory before it goes in (one lstat and statfs): a
// link, the device of its file system, or a virtual file system of the kernel (/proc,
// /sys, /dev and their kind anywhere).
struct WalkKind {
  int error = 0;
  bool link = false;
  bool virtualFs = false;
  uint64_t device = 0;
};
WalkKind WalkKindOf(std::string_view path);
// A directory a tree walk is in, read once and held open while the walk is in it or
// below it: every entry's host name, its alias as a directory search shows it (a
// listing the panes' searches keep gives its own), and the kind the directory itself
// tells (DT_DIR, DT_REG, DT_LNK, DT_UNKNOWN...). Nothing else is asked of an entry
// until the walk asks for it, and each subdirectory is opened from this one, never
// through a link and without a path resolved from the drive's root again.
struct WalkEntry {
  std::string name, alias;
  uint8_t type = 0;
};
struct WalkListing {
  int fd = -1;
  std::string host;
  uint64_t device = 0, inode = 0;
  std::vector<WalkEntry> entries;  // without "." and "..", and without names DOS cannot show
  WalkListing() = default;
  WalkListing(const WalkListing&) = delete;
  WalkListing& operator=(const WalkListing&) = delete;
  ~WalkListing();
};
// The directory a DOS path names (links followed), as the start of a walk: 0, or the
// DOS error that kept it from being read (3 no directory, 5 not readable...).
int ListWalkStart(std::string_view path, WalkListing& out);
// The subdirectory `index` of `parent`: 0, 3 when it is no directory any more or has
// become a link, 5 when it cannot be read.
int ListWalkChild(const WalkListing& parent, size_t index, WalkListing& out);
// Whether the entry shows as a directory (a link to a directory does): asked of the
// host only where the directory did not tell (a link, DT_UNKNOWN), then kept.
bool WalkEntryIsDirectory(WalkListing& listing, size_t index);
// WalkKindOf for the entry `index`, without resolving its path: the file system's kind
// is asked only where the device changes (a virtual file system is always a mount of
// its own), and no automounter is woken.
WalkKind WalkKindAt(const WalkListing& listing, size_t index);
// The entry as a directory search finds it (attributes, date, time, size, alias), and
// noted as shown as a search notes it: 0, or 2 when it has gone since the listing.
// The record's search is ended (find next gives 18).
int WalkEntryRecord(const WalkListing& listing, size_t index, FindBytes& record);
// True when both paths reach the same host file (through links as well).
bool SameEntry(std::string_view a, std::string_view b);
int DeleteFile(std::string_view path);
// DeleteFile for a file without marks, in one look: `marks` gets its read-only, hidden
// and system bits (0 for a link and a directory), and when there are any the file is
// left as it is and the answer is 5.
int DeleteFileUnlessMarked(std::string_view path, uint8_t& marks);
// True when `path`, or the directory holding it, or any directory above that, is the
// very host entry `directory` names (device and inode, links followed): the test a
// copy makes before it could write over its own source. A path whose last component
// is missing is judged by its parent; false when either cannot be resolved.
bool IsSameOrInside(std::string_view path, std::string_view directory);
// Who an entry really is, as the host tells entries apart.
struct Identity {
  uint64_t device = 0, inode = 0;
  bool operator==(const Identity&) const = default;
};
struct IdentityChain {
  std::vector<Identity> identities;  // the entry, then every directory above it up to "/"
  int missing = 0;                   // last components that do not exist (not in the list)
  bool throughLink = false;          // a symbolic link lies on the way
};
// The identity of the entry a path names and of each directory above it, links
// followed, nearest first: every drive letter, spelling or link that reaches one
// directory gives the same list. Where the last components do not exist yet, the list
// starts at the nearest one that does. Empty when no part of the path resolves.
IdentityChain IdentityChainOf(std::string_view path);
// What tells one state of a file from another: its identity, size and change times, and
// whether its last change lay far enough back when it was taken that any later change
// moves them (file systems keep change times coarsely, FAT in 2 seconds).
struct FileStamp {
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modifiedNs = 0, changedNs = 0;
  bool settled = false;
};
std::optional<FileStamp> StampOf(std::string_view path);  // nullopt when it is not there
// Puts a finished file in place of an existing one in one step: `temporary` takes the
// place of `target` (same directory, long or short names), so that `target` holds its
// old contents or the new ones, never a part. 2 when either is missing, 5 when the
// target is a directory or read-only, 17 when they are not in the same directory.
int ReplaceEntry(std::string_view temporary, std::string_view target);
// Never replaces an existing target (5); 17 across drives or host file systems.
int Rename(std::string_view oldPath, std::string_view newPath);
int MakeDirectory(std::string_view path);
// 16 for a directory that is the current directory of a drive, 5 when not empty.
// A symbolic link to a directory is removed as a link.
int RemoveDirectory(std::string_view path);

// --- Handles ------------------------------------------------------------------------
// Access 0 read, 1 write, 2 both; sharing as DOS 3 (1 deny all is enforced between
// all openers that take part, the rest open shared). Handles start at 5; 0 is never
// a handle. Where no file has the name, NUL and CON open the null device and the
// terminal; PRN, LPT1-LPT3, AUX and COM1-COM4 answer 21 (not ready).
int Open(std::string_view path, int access, int sharing, int& handle);
// Creates or truncates with plain attributes; a read-only file is refused with 5.
int Create(std::string_view path, int& handle);
// Creates a new file only: 80 when the name is taken (by any entry, or a device's),
// and then nothing is opened or changed.
int CreateNew(std::string_view path, int& handle);
// The same under a long name (the last component as the long-name functions take it).
int CreateNewLong(std::string_view path, int& handle);
// Who the file open as `handle` is (its device and inode); 6 for no handle.
int HandleIdentity(int handle, Identity& identity);
// Deletes the file `path` names (short or long components) only when it is still the
// file `made` (device and inode): a name another program took meanwhile is left to it
// with the answer 5. What DeleteFile checks it checks too.
int DeleteMadeFile(std::string_view path, const Identity& made);
int OpenOrCreate(std::string_view path, int& handle);
int Read(int handle, char* data, size_t size, size_t& got);
int Write(int handle, const char* data, size_t size, size_t& put);
// whence: 0 from the start, 1 from the position, 2 from the end; position 0-based.
int Seek(int handle, int64_t offset, int whence, int64_t& position);
int Length(int handle, int64_t& length);
int Close(int handle);
int GetHandleDateTime(int handle, uint16_t& date, uint16_t& time);
int SetHandleDateTime(int handle, uint16_t date, uint16_t time);
// How many handles are open now.
int OpenHandleCount();

// --- Copies (copies.cpp) ---------------------------------------------------------------
// What an entry is, its last component not followed: a copy reads only files as data.
enum class EntryKind { Missing, File, Directory, Link, Fifo, Socket, CharDevice, BlockDevice };
EntryKind KindOf(std::string_view path);
// The same, and for a file or directory (no link) its attributes as GetAttributes tells
// them (0 for anything else, and for a root), in one look at the entry.
EntryKind KindAndAttributes(std::string_view path, uint8_t& attributes);
// Makes the missing entry `target` a copy of the link, FIFO, socket or device node
// `source` without reading it: a link with the same text, a node of the same kind,
// device number and permissions. 80 when the target exists, 5 for a file or directory
// or where the host does not allow the node.
int CopyNode(std::string_view source, std::string_view target);
// Opens a file for a copy to read (links followed, deny write): 5 for anything but a
// regular file, which is never opened, so no device, FIFO or socket is read as data.
int OpenToCopy(std::string_view path, int& handle);
// Whether `path` (links followed, as OpenToCopy takes it) still names the file open
// under `handle`: the same device and inode.
bool NamesOpenFile(std::string_view path, int handle);
// Whether the copy from the open `source` into the open `target` is whole: both of one
// length now, and `sourcePath` still names the file open as `source`.
bool CopyIsWhole(std::string_view sourcePath, int source, int target);
// Copies the next stretch of data of an open file to the same place in another, in
// the kernel where it can: from `position`, holes skipped, at most `most` bytes, never
// beyond `end`. `position` ends after what was copied (at `end` when only a hole was
// left). A target written this way needs SetLength at the end, so a trailing hole
// stays a hole. 0, or the error (a full disk too); 30 when the source came out shorter.
int CopyStretch(int in, int out, int64_t& position, int64_t end, size_t most);
// Sets an open file's length; a longer file gains a hole.
int SetLength(int handle, int64_t length);
// The free bytes for the program of the file system that holds `path`, unclamped.
int FreeBytesAt(std::string_view path, int64_t& bytes);
// The same for the file system that holds the file open as `handle`.
int FreeBytesOfHandle(int handle, int64_t& bytes);

// --- Volumes ------------------------------------------------------------------------
struct FreeSpace {
  uint32_t freeClusters = 0, totalClusters = 0;
  int bytesPerSector = 512, sectorsPerCluster = 0;
};
int DiskFree(char drive, FreeSpace& space);
struct DriveKindInfo {
  bool removable = false, remote = false;
};
int DriveKind(char drive, DriveKindInfo& kind);
// The kind of host file system that holds the drive's root ("ext4", "vfat"); empty when
// the host does not say.
int FileSystemType(char drive, std::string& type);
// The drive map's mark of a drive; Unmarked also for a letter that is not mapped.
DriveType DriveTypeOf(char drive);
// The disk image file of a diskette drive mapped as "A,image=/path/disk.img"; empty for
// every other drive. The drive's root is a mirror of the image in the layer's state
// directory, and every change the services make there goes into the image at once
// (image_drives.cpp); an image that is missing or not formatted is a drive not ready.
std::string DriveImage(char drive);
// A program outside the DOS services (an editor, an archiver) changes the files of an
// image drive's mirror directly. The command interpreter marks the mirrors before it
// starts one and writes what it changed into the images after it ended.
struct MirrorMark {
  bool directory = false;
  uint64_t size = 0;
  int64_t modifiedNs = 0;
  uint8_t attributes = 0;
};
using MirrorMarks = std::map<char, std::map<std::string, MirrorMark>>;
MirrorMarks MarkImageMirrors();
// The drives whose images could not take the changes (full, or write-protected), each
// with the host directory that keeps the files the program wrote there, under their
// paths on the drive; the mirrors then hold what the images hold.
std::map<char, std::string> WriteBackImageMirrors(const MirrorMarks& before);

// --- The host layer's own state --------------------------------------------------------
// Small text files that outlive the session, as a PC keeps its CMOS clock: read whole
// ("" when missing) and written whole, so no reader ever sees half of one.
std::string ReadStateFile(std::string_view name);
bool WriteStateFile(std::string_view name, std::string_view text);

// --- Network drives ----------------------------------------------------------------------
// NET USE: connects a host directory as a remote drive for the rest of the session (the
// session file carries it to every later program). Letter 0 takes the first free letter
// from D on. Returns 0 and the letter, 15 for a letter outside A-Z, 85 when the letter
// is in use, 3 when the directory is missing, 87 when no letter is free.
int ConnectDrive(char letter, std::string_view hostRoot, char& connected);
// Disconnects a drive connected with ConnectDrive: 0, or 15 for any other letter.
int DisconnectDrive(char letter);
// --- Substitute drives ------------------------------------------------------------------
// Where the DOS path of a directory would pass DOS's limits, the layer gives one of its
// ancestors a drive letter of its own, as SUBST does: free letters from Z: down (never
// one of the drive map's or a connected drive's), kept for the session through the
// session file, given back when nothing uses them any more. While every letter is
// taken, the substitute used least recently that is neither current nor shown goes back.
//
// A DOS path of the directory `path` names that leaves room for every name inside it
// (a current directory of at most 64 characters): `path` itself when it fits (given
// back as it stands), else one on a substitute drive. 0; 3 when it is no directory or
// no letter is left.
int NameableDirectory(std::string_view path, std::string& named);
// A tree walk enters each directory through a reach: a DOS path that NameableDirectory
// gives, kept with the directory it names. A walk needs only the names of the directories
// it is entering (source and target) and of the ones their names were made from, so only
// the newest reaches keep their letters; while the walk works below an older one, its
// letter may go to a deeper directory, and ReachPath names that directory again (on
// whatever letter names it then) when the walk comes back up. So no depth and no number
// of free letters stops a walk. EnterReach: 0 with the reach and its path, else the
// error of NameableDirectory.
int EnterReach(std::string_view path, uint64_t& reach, std::string& named);
// The DOS path that names the reach's directory now: 0, or 3 when it cannot be named any
// more (its letter went, and so did the directory, or no letter is left).
int ReachPath(uint64_t reach, std::string& named);
// Every reach is left once, the newest first.
void LeaveReach(uint64_t reach);
// Tells a drive from every other drive its letter stood for before in this program (a
// substitute drive's letter is given to other directories as they are needed): a number
// of its own; 0 for a letter that is not mapped.
uint64_t DriveSerial(char drive);
// True for a letter the layer gave to a deep directory.
bool IsSubstituteDrive(char drive);
// The 8.3 name that a substitute drive's root has in its parent; nullopt for other drives.
std::optional<std::string> SubstitutedName(char drive);
// The drives the panes show ("CZ"): their letters are not given back while shown.
void ShowDrives(std::string_view letters);

// The label as its 11 blank-padded characters; 18 when the volume has none.
int GetVolumeLabel(char drive, std::string& label11);
int SetVolumeLabel(char drive, std::string_view label11);
int DeleteVolumeLabel(char drive);
uint32_t VolumeSerial(char drive);  // 0 when it cannot be told

// --- Directory watches ------------------------------------------------------------------
// Listings are kept while the kernel reports no change to their directories. Tearing
// down a process's watches costs tens of milliseconds at its exit, so the command
// interpreter keeps one instance of them for the session and hands it to the programs
// it starts, one at a time.
// In the interpreter, before it forks for a program: this process's instance (made on
// first use), -1 when there is none.
int SessionWatches();
// In the child after the fork, before the exec: the environment entry that hands
// `instance` to the program about to run in this process; empty when it cannot.
std::string HandWatchesEntry(int instance);
// At the program's end: removes the watches made through a handed instance and forgets
// the listings they kept. Nothing changes for a program that made its own instance.
void EndWatches();
// A number that changes whenever an entry of the directory `path` names is made,
// removed, renamed, written and closed, or given other attributes, or the directory
// itself goes or is replaced; 0 when it is no directory. The panes compare it to see
// whether what they show is still so; the directory stays watched while it is one of
// the last few asked about.
uint64_t DirectoryStamp(std::string_view path);

// --- The program ---------------------------------------------------------------------
// The DOS path of the running executable (upper case); empty when DOS cannot name it.
std::string ProgramPath();

// --- Long names ----------------------------------------------------------------------
// The host's own names are the long names. LongPathOf gives the full path with the
// host names of every component ("C:\home\ann\Notes for Ann.txt"); ShortPathOf turns a
// path whose components may be long names (matched exactly, else without regard to
// case when only one entry matches) into its full 8.3 form. Long names are code page
// 437 texts; host names are UTF-8 (a character code page 437 lacks shows as "?").
std::optional<std::string> LongPathOf(std::string_view path);
// The long path in the exact form every long-name function reads back as the very
// host names, whatever their bytes: a character code page 437 lacks (a byte that is
// no UTF-8, a control character, a character DOS reserves in paths such as "\" or
// "?", and "<" and ">") is written "<" + the hexadecimal digits of its host bytes +
// ">" ("C:\docs\en<e28093>dash.txt"). Names the long-name functions create are read
// the same way; a "<" or ">" outside that form is refused there (error 3).
std::optional<std::string> ExactLongPathOf(std::string_view path);
std::optional<std::string> ShortPathOf(std::string_view path);
// A text in the exact long form (a long name, a path of them) as the host's UTF-8, for
// showing it: every "<hex>" piece its bytes, every other character its UTF-8.
std::string HostTextOfLong(std::string_view exactLong);
// Make a directory or rename under a long name, created as given.
int MakeDirectoryLong(std::string_view path);
int RenameLong(std::string_view oldPath, std::string_view newPath);

// --- Host errors -----------------------------------------------------------------------
// The DOS error number for a host errno; `writing` tells a write fault from a read fault.
int DosErrorOf(int hostErrno, bool writing);

// --- 8.3 names (shared by the search and the alias rules) ------------------------------
// True when `name` is a valid DOS 8.3 name as it stands (upper case, base 1-8 and
// extension 0-3 of the characters DOS allows in a name).
bool IsValid83(std::string_view name);
// Which variant of its generated alias each file took where generated aliases met
// (host name -> variant). Kept per directory, as a FAT directory keeps its short
// names, so that the choice outlives a change of the files' ages (a file an editor
// saves anew is a new, younger file).
using AliasChoices = std::map<std::string, uint32_t>;
struct AliasMemory {
  std::function<AliasChoices()> recall;           // asked only where aliases are generated
  std::function<void(const AliasChoices&)> keep;  // told when the choices changed
};
// The 8.3 alias of every host name of one directory, in the same order. A remembered
// choice holds for as long as its name is there, met or not; where generated aliases
// meet, the other files take the first free variant, the older first (`age` is asked
// only for such files). A name that cannot be given an alias gets an empty one. `met`,
// when given, tells whether generated aliases met (some name did not get its first choice).
std::vector<std::string> ComputeAliases(const std::vector<std::string>& names,
                                        const std::function<uint64_t(size_t)>& age,
                                        const AliasMemory& memory = {}, bool* met = nullptr);

}  // namespace dosfs
