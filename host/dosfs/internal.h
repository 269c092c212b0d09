// Pieces shared by the files of host/dosfs; not for use outside it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/dosfs/dosfs.h"

namespace dosfs::detail {

// Longest path DOS can name (a 79-character text plus its NUL fills DOS's buffers),
// longest current directory, and the long-name form's limit.
constexpr size_t kMaxPath = 79;
constexpr size_t kMaxCurrentDir = 64;
constexpr size_t kMaxLongPath = 259;

// --- Drives and current directories (drives.cpp) -------------------------------------
inline uint64_t NextDriveSerial() {
  static uint64_t serial = 0;
  return ++serial;
}
struct Drive {
  std::string root;     // host directory, absolute, no trailing "/" except for "/"
  std::string current;  // host path of the drive's current directory
  DriveType type = DriveType::Unmarked;
  bool connected = false;  // mapped by NET USE for the session, not by the drive map
  bool substitute = false;  // given to a deep directory by the layer, for the session
  uint64_t used = 0;        // a substitute's last use, on the session's clock
  uint64_t serial = NextDriveSerial();  // DriveSerial
  std::string image;        // a diskette drive's disk image file (the root is then its mirror)
  std::string imageStamp;   // the image's state the mirror was last seen to hold (ReadyImage)
};
// A directory a tree walk is in (EnterReach): the DOS path that named it, with the
// letter and that drive's root at the time; the host path when the letter is a
// substitute's, which may go to another directory meanwhile.
struct Reach {
  uint64_t id = 0;
  char letter = 0;
  std::string root, named, host;
};
struct State {
  std::array<std::optional<Drive>, 26> drives;
  char current = 'C';
  bool initialized = false;
  uint64_t clock = 0;   // counts the uses of substitute drives
  uint32_t shown = 0;   // the drives the panes show (bit 0 for A:)
  std::vector<Reach> reaches;  // the walks under way, the newest last
  uint64_t reachCount = 0;
};
State& TheState();
Drive* DriveOf(char letter);  // nullptr when not mapped
// 21 when the drive's root is not there; else 0, with the current directory moved up
// to the nearest directory that still exists.
int ReadyCurrent(Drive& drive);
std::string JoinHost(std::string_view dir, std::string_view name);
std::string HostParent(std::string_view path);
std::string_view HostNameOf(std::string_view path);  // the last component
bool IsDirectory(const std::string& path);           // links followed
// The DOS directory ("\A\B") of a host directory under a drive's root; nullopt when
// DOS cannot name it.
std::optional<std::string> DosDirectoryOf(const Drive& drive, const std::string& host);
// The aliases of the components of `host` below the drive's root, as "\\A\\B" ("\\" for
// the root); nullopt when one of them has no alias or the text grows beyond `maxLength`.
// With `listings`, the listings the aliases came from are added there (ListingsKept).
struct Snapshot;
std::optional<std::string> AliasPath(const Drive& drive, const std::string& host, size_t maxLength,
                                     std::vector<std::weak_ptr<Snapshot>>* listings = nullptr);
bool IsUnder(std::string_view path, std::string_view root);
// The drive whose root holds the host path, the deepest root first; 0 when none.
// Substitute drives only when `substitutes`.
char DriveHolding(const State& state, std::string_view host, bool substitutes = true);
// The drive that names the host directory within DOS's limit of a current directory:
// `preferred` when it does, else the user's drive with the deepest root that does, else
// a substitute drive that does, else a new substitute drive over one of its ancestors;
// with `belowRoot`, never one whose root it is. 0 when no letter can be had.
char NameDirectory(const std::string& host, char preferred, bool belowRoot);
// The drive of the drive map that a substitute drive's directory lies on; any other
// letter stands for itself.
char BaseDriveOf(char letter);
// The substitute drive was used (kept from being given back before older ones).
void TouchDrive(char letter);
// Gives back every substitute drive over `host` or below it (the directory has gone or
// moved away) that is not the current drive.
void DropSubstitutesAt(const std::string& host);

// --- DOS paths (resolve.cpp) ----------------------------------------------------------
enum class NameForm { Short, Long };
// A host directory held open (O_PATH) while its path is known to lead to it, so that
// the calls on its entries need not walk the whole path again.
// Whether a host path is deep enough (8 components or more) that a call relative to a
// directory held open costs the kernel less than the walk of the whole path.
bool IsDeep(std::string_view host);
struct OpenDirectory {
  int fd = -1;
  std::string path;
  OpenDirectory(int f, std::string p) : fd(f), path(std::move(p)) {}
  OpenDirectory(const OpenDirectory&) = delete;
  OpenDirectory& operator=(const OpenDirectory&) = delete;
  ~OpenDirectory();
};
struct Resolved {
  char drive = 'C';
  std::string host;        // the entry, or parent + "/" + last component when missing
  std::string parentHost;  // the directory holding it
  std::string lastName;    // last component as typed (a long name in UTF-8; empty for a root)
  bool isRoot = false;     // the path names the drive's root
  // ".." went above a substitute drive's root: `drive` is then the drive that holds the
  // entry, which may not name it within DOS's limits.
  bool leftDrive = false;
  // `parentHost` open, when the resolve found its path leading to that very directory
  // (device and inode), with what that directory's stat gave then.
  std::shared_ptr<const OpenDirectory> parent;
  struct stat parentStat {};
  // The entry's lstat data, when the resolve found it by its own lstat (no listing).
  std::optional<struct stat> entry;
};
// 0 (the entry exists), 2 (only the last component is missing), 3, 15, 21.
int Resolve(std::string_view path, NameForm form, Resolved& out);
// Where a host call reaches an entry of a resolved path's directory: relative to the
// directory held open (`dir`, `name`), else by the whole path (AT_FDCWD). The calls of
// one service made right after its resolve thus reach what the path named then.
struct HostAt {
  int dir = AT_FDCWD;
  std::string name;
  const char* c_str() const { return name.c_str(); }
};
HostAt At(const Resolved& resolved);                         // the entry itself
HostAt AtIn(const Resolved& resolved, std::string_view name);  // a name in its directory
// The stat data of the resolved entry, links at its end followed or not: what the
// resolve's own look at it gave, where it had one (a link followed is looked at again).
// False with errno set when the entry cannot be looked at.
bool StatOf(const Resolved& resolved, struct stat& st, bool follow);
// The path that reaches the entry for the calls that have no form relative to a
// directory (extended attributes): through the directory held open where that is
// shorter than the whole path.
std::string ReachPathOf(const Resolved& resolved);

// The descriptor of the directory held open for `host`; -1 when none is.
int HeldFd(const std::string& host);
// The same, only when the route to it stands (so that `host` still leads to it).
int StandingFd(const std::string& host);
// stat() of a directory's path: 0 or -1. Through the directory held open while its
// route stands.
int StatDirectory(const std::string& host, struct stat& st);

// --- Routes to deep directories (routes.cpp) ------------------------------------------
// Whether the route made for `host` still stands (no change of a name on the way, of a
// directory on it or of the mount table reported since it was made), so that `host`
// still leads to the directory of that device and inode it led to then.
bool RouteKept(const std::string& host, dev_t dev, ino_t ino);
// Whether the route made for `host` still stands (whichever directory it leads to).
bool RouteStands(const std::string& host);
// Makes the route of `host`, whose whole path was found leading to the directory of
// `st` since the last RouteKept; false when none can be made (a link or a remote file
// system on the way, no watch to be had) or the path leads elsewhere now.
bool MakeRoute(const std::string& host, const struct stat& st);
// Drops every route and its watches.
void DropRoutes();

// --- Directory snapshots (snapshots.cpp) ----------------------------------------------
struct Entry {
  std::string name;   // host name
  std::string alias;  // "NAME.EXT"; empty when none could be given
  // The attributes last read, valid while the inode and its change time are the same
  // (a change of mode or extended attributes moves the change time).
  ino_t attributesIno = 0;
  int64_t attributesCtimeNs = -1;
  uint8_t attributes = 0;
  uint8_t type = 0;  // the directory's word on its kind (DT_*; DT_UNKNOWN when it gave none)
  // The table of shown files that holds this entry, and the inode it holds (NoteShown).
  uint32_t shownIn = 0;
  ino_t shownIno = 0;
};
struct ReadAhead;  // stat data a search read ahead (search.cpp)
struct Snapshot {
  uint32_t dirId = 0;
  uint8_t generation = 0;
  std::string hostDir;
  int dirFd = -1;  // the directory, open while a search walks it (DirectoryFd)
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{}, ctime{};
  int64_t takenNs = 0;
  std::vector<Entry> entries;
  // Built on first use.
  std::unordered_map<std::string_view, uint32_t> byAlias, byName;
  // Each entry under its long name and its shown name in upper case (a long name typed
  // in another case); the keys are copies, so growing the entries leaves it valid.
  std::unordered_multimap<std::string, uint32_t> byFolded;
  bool aliasIndexBuilt = false, nameIndexBuilt = false, foldedIndexBuilt = false;
  // Whether generated aliases met in the listing (some name did not get its first
  // choice), whether that was looked at again with the choices the meeting left
  // remembered, and the directory's remembered choices once they were asked for.
  bool aliasesMet = true, firstChoicesChecked = false;
  std::optional<AliasChoices> remembered;
  bool watched = false;  // the kernel reports changes to the directory
  bool remote = false;  // never reused: the change times may not be known here yet
  bool stale = false;   // this process changed the directory since
  // Names other programs made or removed since (the kernel's reports, in order): the
  // next look renews the listing from them (a copy with the changes made in it).
  struct Report {
    uint32_t mask = 0;
    std::string name;
  };
  std::vector<Report> reported;
  std::shared_ptr<ReadAhead> readAhead;
  ~Snapshot();
};
// The current listing of a host directory (from the cache when it cannot have
// changed); error 3 when it is no directory, 5 when it cannot be read.
// `seen`, when given, is a stat of hostDir made in the same service (saving another).
std::shared_ptr<Snapshot> SnapshotOf(const std::string& hostDir, int& error, const struct stat* seen = nullptr);
// A listing made earlier, as long as the cache still holds it.
std::shared_ptr<Snapshot> CachedSnapshot(uint32_t dirId, uint8_t generation);
const std::string* DirectoryOfId(uint32_t dirId);
// Drops what is known of a directory after this process changed it.
void ForgetDirectory(const std::string& hostDir);
// The listed directory opened for stat calls relative to it, held for a few searches
// at a time; -1 when it is gone or another directory has taken its place.
int DirectoryFd(Snapshot& snapshot);
void ReleaseDirectory(Snapshot& snapshot);
// Watches through the inotify instance the command interpreter handed to this process,
// when it did (NX_WATCHES).
void TakeHandedWatches();
// A number that changes whenever the directory changes (see DirectoryStamp in dosfs.h).
uint64_t DirectoryStamp(const std::string& hostDir);
std::optional<uint32_t> FindAlias(Snapshot& snapshot, std::string_view alias);
// Whether each listing is still the one in use for its directory and the kernel has
// reported no change of the directory's names since (its watch still on): a name found
// in it would be found again.
bool ListingsKept(const std::vector<std::weak_ptr<Snapshot>>& listings);
std::optional<uint32_t> FindName(Snapshot& snapshot, std::string_view name);
// Counts what this process did to files that the watches report without a change of
// names: a written file closed, attributes or dates set.
inline uint64_t& OwnFileChanges() {
  static uint64_t count = 0;
  return count;
}
// The count of the kernel's reports taken in for the directory so far, of any kind;
// with `takeNew`, after taking in what the kernel reported since the last look.
uint64_t ReportsTaken(uint32_t dirId, bool takeNew);
// The entry whose long name or shown name is `upper` in upper case: nullopt when none
// is, error 2 (through `ambiguous`) when more than one is.
std::optional<uint32_t> FindFolded(Snapshot& snapshot, const std::string& upper, bool& ambiguous);

// Asked of listings this process changed itself: the change is made in them (an entry
// dropped, or added under its own name as alias) and they stay in use (the kernel's
// reports of this very change are expected), so that a copy or prune does not list a
// large directory anew after every file. Where a listing cannot be kept so, it is
// dropped as by ForgetDirectory. `type` is the entry's kind as a directory gives it
// (DT_REG, DT_DIR...).
void NoteRemoved(const std::string& parentHost, std::string_view name);
void NoteAdded(const std::string& parentHost, std::string_view name, uint8_t type);
void NoteMoved(const std::string& fromParent, std::string_view fromName, const std::string& toParent,
               std::string_view toName, uint8_t type);
// The key of a directory listed before; nullopt for one never listed.
std::optional<uint32_t> KnownDirectoryId(const std::string& hostDir);
// The key of a directory, given to it now when it had none.
uint32_t DirectoryIdOf(const std::string& hostDir);
// The listing of a directory the cache keeps while it is still current, the directory
// (device, inode) being `st`; nullptr when there is none (none is made for it).
std::shared_ptr<Snapshot> KeptSnapshot(const std::string& hostDir, const struct stat& st);
// The aliases of a directory's host names (ComputeAliases with the directory's ages and
// remembered choices); `dirFd` is the directory open, `st` its stat data.
std::vector<std::string> AliasesOf(const std::vector<std::string>& names, int dirFd, const struct stat& st,
                                   bool* met = nullptr);
// How many variants of its generated alias a name may take, and variant `probe`.
constexpr uint32_t kMaxProbes = 64;
std::string GeneratedAlias(std::string_view name, uint32_t probe);
// The generated alias a name asks for first: its remembered variant, else the first.
std::string FirstChoiceAlias(std::string_view name, const AliasChoices& remembered);

// --- What the searches showed (identities.cpp) ----------------------------------------
// The error of a step whose name no longer leads to the file the search showed: the
// file shown is not found under that name.
constexpr int kNotAsShown = 2;
// A wildcard search showed the entry (device and inode, links not followed) under its
// alias in the directory of `snapshot`.
void NoteShown(const Snapshot& snapshot, Entry& entry, dev_t dev, ino_t ino);
// The name a step was asked under and the file it found there, for NoteGone.
struct ShownAs {
  std::string alias;
  dev_t dev = 0;
  ino_t ino = 0;
};
// 0 when `target` leads to the file a search showed under its name (or no search
// showed one, or this process made it since), else kNotAsShown.
int CheckShown(const Resolved& target, NameForm form, ShownAs& as);
// The same for a step that has just taken the entry's lstat data itself (`st`).
int CheckShown(const Resolved& target, NameForm form, ShownAs& as, const struct stat& st);
// The file found by CheckShown has gone (deleted, renamed) through this process.
void NoteGone(const std::string& parentHost, const ShownAs& as);
// This process made the entry (created, renamed or moved it there); `made` is its stat
// (links not followed) when the caller has it.
void NoteMade(const std::string& hostPath, const struct stat* made = nullptr);
// The directory itself has gone.
void ForgetShown(const std::string& hostDir);

// --- Attributes, dates (attributes.cpp) -----------------------------------------------
// Attributes of a host entry whose stat data (links followed) is `st`.
uint8_t AttributesOf(const std::string& hostPath, const struct stat& st, std::string_view name);
struct PackedDateTime {
  uint16_t date = 0, time = 0;
};
PackedDateTime PackDateTime(const timespec& when);
std::optional<timespec> UnpackDateTime(uint16_t date, uint16_t time);
bool IsReadOnly(const std::string& hostPath, const struct stat& st);
// Back to plain attributes (a file made anew); sets archive after a change.
void ClearStoredAttributes(const std::string& hostPath);
// Gives a host entry the DOS attributes (read-only as the write bit on a file).
int StoreAttributes(const std::string& hostPath, uint8_t attributes);
void MarkArchive(const std::string& hostPath);

// --- Names (aliases.cpp) ---------------------------------------------------------------
std::string UpperAscii(std::string_view text);
// The 8.3 name DOS reads in a typed component: upper case, and "NAME." taken as "NAME".
std::string DosName(std::string_view component);
// A pattern component in its 11-character padded form ("*" fills with "?").
std::string PadPattern(std::string_view component);
bool MatchPadded(std::string_view pattern11, std::string_view alias);
std::string Padded83(std::string_view alias);

// --- Long names (long_names.cpp) ------------------------------------------------------
// The exact long form of a host name: code page 437, each character it lacks (and each
// byte that is no UTF-8, each control character, each of " * / : < > ? \ |) written as
// "<" + the hexadecimal digits of its host bytes + ">".
std::string ExactLongName(std::string_view hostName);
// The host name a long name stands for: "<hh..>" gives its bytes, every other
// character its UTF-8 form. nullopt for a name no host entry can have ("/", NUL, "." and ".."), and,
// when `strict`, for a "<" or ">" outside that form (the name a change would create).
std::optional<std::string> HostNameOfLong(std::string_view longName, bool strict);

// --- Files of the layer's own (state_files.cpp) -----------------------------------------
std::string StateDirectory();  // $XDG_STATE_HOME/nx4, else ~/.local/state/nx4
// One text a line: "%" as "%25", line feed "%0A", carriage return "%0D".
std::string EscapeLine(std::string_view text);
std::string UnescapeLine(std::string_view text);
// Writes a file whole through a temporary beside it; false when that failed.
bool WriteWhole(const std::string& path, std::string_view text);

// --- The files of one session (session_files.cpp) -------------------------------------
// Takes NX_SESSION_DIR and NX_HOME from the environment (called by Init).
void ReadSessionFiles();
// Where `component` of the host directory `directory` is kept when it names one of the
// files of a session in the home directory: the file of that name (upper case) in the
// session directory. nullopt for every other name, and outside a session.
std::optional<std::string> SessionFileOf(const std::string& directory, std::string_view component);

// --- Handles (handles.cpp) --------------------------------------------------------------
int HandleFd(int handle);  // the host descriptor of an open DOS handle; -1 for none
std::string HandleHost(int handle);  // the host path it was opened under; "" for none

// --- Diskette images (image_drives.cpp) -----------------------------------------------
// The directory that stands for the image as the drive's root (its mirror).
std::string MirrorOf(const std::string& image);
// 0 when the drive's mirror holds what its image holds (unpacked again when the image
// changed since); 21 for an image that is missing, unreadable or not formatted, which
// then has no mirror.
int ReadyImage(Drive& drive);
// One change a DOS service made in a mirror, to be made in the image as well.
struct MirrorStep {
  enum Kind { Put, Remove, RemoveDirectory, RemoveTree, MakeDirectory, Move, Attributes, Label } kind;
  std::string host;  // the entry in the mirror (for Move, where it was; for Label, the root)
  std::string to;    // for Move: where it is now; for Label: the label ("" removes it)
};
// Makes the steps (all on one drive) in the image: 0, or when the image could not take
// them (a full disk, a name FAT cannot hold, an image that cannot be rewritten) the DOS
// error, with the entries the steps touched put back in the mirror as the image has
// them. 0 at once when the entries are on no image drive.
// With `keepIn`, a file a failed Put step would have written is moved there first (under
// its path below the drive's root), so that no one's work is lost with the mirror's.
int WriteThrough(const std::vector<MirrorStep>& steps, const std::string& keepIn = "");
// Whether `host` lies in the mirror of an image drive.
bool OnImageDrive(const std::string& host);
// The free bytes of the image drive whose mirror holds `host`; nullopt on other drives.
std::optional<int64_t> ImageFreeBytes(const std::string& host);
// The geometry of the image of a drive: 0, or 21 when it is no formatted image.
int ImageSpace(const Drive& drive, FreeSpace& space, std::string& fileSystem);

// --- Host file systems (volumes.cpp) --------------------------------------------------
bool IsRemoteFileSystem(int64_t type);

}  // namespace dosfs::detail
