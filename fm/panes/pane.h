// The two directory panes: their state, their pane files, and access to their entries.
//
// A pane's list is not held in memory. Each pane owns two random-access files in the
// home directory: "\DIRn.DIR" with one 111-byte FileEntry per entry in the order of
// reading, and "\DIRn.IDX" with the display order as 16-bit record numbers. Sorting
// rewrites only the order file; tagging rewrites single records.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/dos_services.h"
#include "fm/panes/file_entry.h"

// Counts and positions are 16-bit: a pane lists at most this many entries.
inline constexpr int kMaxPaneEntries = 32767;

// The source of a pane that lists the result of a global file search.
inline constexpr std::string_view kGlobalSource = "[GLOBAL]";

// What tagging a directory added to a pane's totals: one entry, or with "Count Tagged
// Files" the files below it and their bytes.
struct TagAmount {
  int files = 1;
  int64_t bytes = 0;
};

struct Pane {
  std::string directory;  // "C:\DOS", or "C:" for a root; never a trailing backslash
  std::string filespec = "*.*";  // wildcard patterns separated by ";"
  std::string sortMethod = "NAME";
  std::string source;  // "" a directory, "[GLOBAL]" a global list, else an archive's path
  int cursor = 1;      // positions are 1-based; the display keeps them inside 1..count
  int first = 1;
  int last = 20;
  int count = 0;
  int taggedCount = 0;
  int64_t taggedBytes = 0;
  int64_t totalBytes = 0;
  bool showAttributes = false;
  bool reread = false;  // read the pane again before the next key
  int savedCursor = 0;  // the directory's cursor while an archive is shown in the pane
  std::string driveLine;  // drive, label and size, built after every read
  // The directory's stamp (DirectoryStamp) taken before it was read: when it moves,
  // what the pane shows is no longer so and the main loop reads it again.
  uint64_t stamp = 0;
  int parentEntries = 0;  // "<UP-DIR>" entries among count, which the footer leaves out
  // The amounts of the tagged directories, by directory field and name, so that
  // untagging one takes away what tagging it added.
  std::map<std::string, TagAmount> directoryTagAmounts;
};

// The main screen that every command works on.
struct PaneState {
  std::array<Pane, 2> pane;
  int current = 0;       // the active pane, 0 (left) or 1 (right)
  int rowsPerPane = 20;  // the list height L: 20 on 25 lines, 45 on 50; a pane shows L + 1
  int infoMode = 0;      // the display's view mode, 0 to 5
};
extern PaneState gPanes;

// --- The pane files ----------------------------------------------------------------
// Deletes the four pane files in the home directory (a missing one is no error) and
// opens them afresh. Returns 0 or the error of the first open that failed.
int OpenPaneFiles();
// Closes the four files; they stay on disk.
void ClosePaneFiles();

// Reads the entry at the position into the buffer. A position outside 1..count, an
// order record of 0 or less, or a failed read leaves the buffer unchanged and gives
// false.
bool GetEntry(FileEntry& buffer, int position, int pane);
// Writes the buffer back to the record that the position refers to.
bool PutEntry(const FileEntry& buffer, int position, int pane);

// Adds an entry to a list being read: record count + 1, shown at position count + 1,
// and count grows by one. False, with nothing written, once the pane holds
// kMaxPaneEntries entries. Writes are gathered and reach the files in large blocks;
// every other access to the pane files sends them first.
bool AppendEntry(int pane, const FileEntry& entry, int& count);
// Sends gathered writes to the files now.
void FlushPaneFiles(int pane);

// The record numbers of positions 1..count, in display order.
std::vector<int> ReadOrder(int pane, int count);
// Replaces the display order of positions 1..order.size().
void WriteOrder(int pane, const std::vector<int>& order);
// The records 1..count in the order of reading.
std::vector<FileEntry> ReadRecords(int pane, int count);

// --- Reading and finding ---------------------------------------------------------------
// Reads the pane's source (directory, global list or archive) into its pane files,
// sorts them, sets count and total bytes, and builds the drive line.
void ReadPane(int pane);

// Fills the pane's files from a directory: its subdirectories first, then the files
// matching each piece of the filespec in turn. Count and total bytes are updated;
// returns false when the list was cut at kMaxPaneEntries.
bool ReadDirectoryList(int pane, std::string_view directory, std::string_view filespec,
                       int& count, int64_t& totalBytes, int* parentEntries = nullptr);

// The entry that a directory search found, as a pane lists it: the name padded and in
// lower case (".." as "<UP-DIR>"), the date and time as texts, and as directory field
// `prefix` followed by a backslash (`prefix` is empty for a directory read, the
// entry's directory in a global list).
// False for ".", which is never listed.
bool EntryFromFound(const FindRecord& record, std::string_view prefix, FileEntry& entry);

// The reader of global search lists, set by the search when the program starts: it
// asks for its pattern (which replaces the filespec), fills the pane through
// AppendEntry, and returns true when the user cancelled it.
struct PaneSourceReaders {
  std::function<bool(int pane, int& count, int64_t& totalBytes, std::string& filespec)> global;
};
extern PaneSourceReaders gPaneSourceReaders;

// Names in "NAME.EXT" form (form 1) or in padded form (any other form).
inline constexpr int kFormNameExt = 1;

// The position of the file with that name in a name-sorted pane, or where it would
// stand: the first file with a greater name, or count. Names are compared in padded
// form, upper-cased, as the sort orders them.
int FindEntry(int pane, int count, std::string_view name, int form);
// The same search over any source of entries by position.
int FindEntryIn(int count, std::string_view name, int form,
                const std::function<std::optional<FileEntry>(int)>& entryAt);

// Shows a one-line message on the pane's side of the screen for three seconds, or until
// a key is pressed, then puts the screen back.
void ShowPaneMessage(std::string_view text, int pane);

// Puts the directory into the pane that is not current, reads it and draws it.
void SetOtherPaneDirectory(std::string_view directory);

// Removes one trailing backslash from `path`, makes its drive current, then its
// directory (a drive alone means its root). Returns the error of the directory change.
int EnterDirectory(std::string& path);
