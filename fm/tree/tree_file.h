// Tree files: for every drive scanned, "\NXTREE-" + letter + ".TRE" in the home
// directory, a list of all the drive's directories in tree order, each with a
// ready-drawn tree line, so that the tree navigator draws it and the directory search
// searches it without touching the disk.
//
// The file is fixed 118-byte records without a header: 38 bytes of tree line (code page
// 437, cut or blank-padded), then 80 bytes of the directory's full path with a trailing
// "\" ("C:\", "C:\DOS\UTIL\"), blank-padded. Record 1 is the root; the rest follow in
// depth-first pre-order, siblings in ascending name order without regard to case.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kTreeRecordSize = 118;
inline constexpr int kTreeLineWidth = 38;
inline constexpr int kTreePathWidth = 80;
// Record numbers are 16-bit: a tree file holds at most this many directories.
inline constexpr int kMaxTreeRecords = 65535;

struct TreeRecord {
  std::string line;  // the drawn line, cut or padded to 38
  std::string path;  // "C:\DOS\", trailing blanks cut
};

// "C:\NX4\NXTREE-C.TRE": the tree file of the drive letter in the home directory.
std::string TreeFileName(char drive);

// The record's exact 118 bytes.
std::string TreeRecordToBytes(const TreeRecord& record);
// The records of a tree file's bytes; a part record at the end is left out.
std::vector<TreeRecord> TreeRecordsFromBytes(std::string_view bytes);

// The tree file of a drive: its records (none for a missing or empty file) and the
// error of reading it (0, or 2 for a missing file).
std::vector<TreeRecord> ReadTreeFile(char drive, int& error);

// The records of a set of directory paths (each with a trailing "\"; the root, "C:\",
// among them): put in pre-order, siblings sorted, each with its tree line. A path whose
// parent is not in the set still gets a line at its own depth.
std::vector<TreeRecord> BuildTree(std::vector<std::string> paths);
// The tree line of each record, in order: "├─", "└─" and the "│ " continuation pieces
// as the records' depths and later siblings call for.
std::string TreeLine(const std::vector<bool>& ancestorsLast, bool last, std::string_view name);

// Writes a drive's tree file anew (under the shared files' lock). 0 or the error.
int WriteTreeFile(char drive, const std::vector<TreeRecord>& records);

// Changes an existing tree file's directory list (paths with a trailing "\", upper
// case) and writes it again with new tree lines; a drive without a tree file is left
// alone (it is scanned when first shown). 0 or the error.
int EditTreeFile(char drive, const std::function<void(std::vector<std::string>& paths)>& edit);

// What the program does to directories, kept in the drive's tree file so that it does
// not go stale: a directory made (and every missing one above it), a directory removed
// (with everything below it), a directory renamed or moved (everything below it with
// it). Paths are DOS paths with or without a trailing "\".
void TreeDirectoryMade(std::string_view path);
void TreeDirectoryRemoved(std::string_view path);
void TreeDirectoryRenamed(std::string_view oldPath, std::string_view newPath);
