// Reading, building and writing tree files.
#include "fm/tree/tree_file.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <set>

#include "common/dos_services.h"
#include "common/names.h"
#include "common/text_helpers.h"

namespace {

// Each is one byte in code page 437, so a line's length in bytes is its width in columns and
// cutting it at 38 never splits a character.
constexpr char kBranch = static_cast<char>(0xC3);      // ├
constexpr char kLastBranch = static_cast<char>(0xC0);  // └
constexpr char kRule = static_cast<char>(0xC4);        // ─
constexpr char kBar = static_cast<char>(0xB3);         // │

std::string Fit(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

// The sort key of a path: upper case, with "\" below every character, so that byte
// order is the order of the components one by one and a directory comes before
// everything in it.
std::string OrderKey(std::string_view path) {
  std::string key = UpperCase(path);
  for (char& c : key) {
    // Plain byte order would put "C:\A-B\" before "C:\A\", as "-" is below "\". With the value 1
    // instead, "A" and everything in it come first.
    if (c == '\\') c = '\x01';
  }
  return key;
}

// Components below the root: "C:\A\B\" has depth 2.
int DepthOf(std::string_view path) {
  int depth = static_cast<int>(std::count(path.begin(), path.end(), '\\')) - 1;
  return depth < 0 ? 0 : depth;
}

std::string WithSlash(std::string_view path) {
  // Also turns the path to upper case, the form the comparisons below rely on. An empty path
  // becomes "\", which the callers turn away as too short.
  std::string p = UpperCase(path);
  if (p.empty() || p.back() != '\\') p += '\\';
  return p;
}

// The drive letter is part of the name, so updates of two drives' tree files do not share a
// temporary file.
std::string TreeTemporary(char drive) { return HomeDir() + "\\NXTREE-" + std::string(1, drive) + ".TM$"; }

std::string BytesOf(const std::vector<TreeRecord>& records) {
  std::string bytes;
  bytes.reserve(records.size() * kTreeRecordSize);
  for (const TreeRecord& r : records) bytes += TreeRecordToBytes(r);
  return bytes;
}

// Right only when both paths end in "\" and have the same case: "C:\DOS\" then covers
// "C:\DOS\UTIL\" but not "C:\DOSX\".
bool IsBelowOrSame(std::string_view path, std::string_view top) {
  return path.size() >= top.size() && path.compare(0, top.size(), top) == 0;
}

}  // namespace

std::string TreeFileName(char drive) { return HomeDir() + "\\NXTREE-" + std::string(1, drive) + ".TRE"; }

std::string TreeRecordToBytes(const TreeRecord& record) {
  return Fit(record.line, kTreeLineWidth) + Fit(record.path, kTreePathWidth);
}

std::vector<TreeRecord> TreeRecordsFromBytes(std::string_view bytes) {
  std::vector<TreeRecord> records;
  records.reserve(bytes.size() / kTreeRecordSize);
  for (size_t at = 0; at + kTreeRecordSize <= bytes.size(); at += kTreeRecordSize) {
    // The line keeps its padding, while the path loses its trailing blanks so that it can be
    // compared and extended.
    records.push_back({std::string(bytes.substr(at, kTreeLineWidth)),
                       TrimRight(bytes.substr(at + kTreeLineWidth, kTreePathWidth))});
  }
  return records;
}

std::vector<TreeRecord> ReadTreeFile(char drive, int& error) {
  std::string bytes;
  error = ReadWholeFile(TreeFileName(drive), bytes);
  if (error != 0) return {};
  return TreeRecordsFromBytes(bytes);
}

// Each ancestor below the root takes two columns, a bar while it has later siblings and blanks
// once it was the last. With ancestors {false, true} and a last directory "BIN" the line is "│
// └─BIN".
std::string TreeLine(const std::vector<bool>& ancestorsLast, bool last, std::string_view name) {
  std::string line;
  for (bool ancestorLast : ancestorsLast) {
    if (ancestorLast) line += "  ";
    else line += std::string{kBar, ' '};
  }
  line += last ? kLastBranch : kBranch;
  line += kRule;
  line += name;
  return line;
}

// Sorts indexes by key rather than the paths themselves, so the paths keep their spelling. Paths
// that differ only in case have equal keys, and one of them is kept.
std::vector<TreeRecord> BuildTree(std::vector<std::string> paths) {
  std::vector<std::string> keys(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) keys[i] = OrderKey(paths[i]);
  std::vector<size_t> order(paths.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
  order.erase(std::unique(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] == keys[b]; }),
              order.end());
  // Whether each directory is the last of its siblings: walking backwards, a directory
  // is last when no later one has stood at its depth since its parent's subtree began.
  std::vector<int> depth(order.size());
  std::vector<bool> last(order.size());
  std::vector<bool> laterSibling;
  for (size_t i = order.size(); i-- > 0;) {
    const int d = DepthOf(paths[order[i]]);
    depth[i] = d;
    // Two more than the depth, so that the fill below, which starts at d + 1, stays within the
    // vector.
    if (laterSibling.size() < static_cast<size_t>(d) + 2) laterSibling.resize(static_cast<size_t>(d) + 2, false);
    // For "C:\", "C:\A\", "C:\A\X\", "C:\B\", taken from the end: B is last, X is last at depth 2,
    // and A is not, because B has already marked depth 1.
    last[i] = !laterSibling[static_cast<size_t>(d)];
    laterSibling[static_cast<size_t>(d)] = true;
    // Deeper directories met from here on belong to another parent, so the marks of this one's
    // subtree must not count against them.
    std::fill(laterSibling.begin() + d + 1, laterSibling.end(), false);
  }
  std::vector<TreeRecord> records;
  records.reserve(order.size());
  std::vector<bool> lastAt;  // lastAt[g - 1]: the directory at depth g above this one is last
  for (size_t i = 0; i < order.size(); ++i) {
    const std::string& path = paths[order[i]];
    const int d = depth[i];
    if (d == 0) {
      // The root has no branch; its line is its own path.
      records.push_back({path, path});
      continue;
    }
    // Shrinking drops the flags of a deeper subtree just left. Levels added for a parent missing
    // from the set count as last and are drawn as blanks.
    lastAt.resize(static_cast<size_t>(d), true);
    lastAt[static_cast<size_t>(d) - 1] = last[i];
    // Leaves out the directory's own level, which TreeLine gets as `last`; at depth 1 there are no
    // ancestors to draw.
    std::vector<bool> ancestors(lastAt.begin(), lastAt.begin() + d - 1);
    records.push_back({TreeLine(ancestors, last[i], LastComponent(path)), path});
  }
  return records;
}

int WriteTreeFile(char drive, const std::vector<TreeRecord>& records) {
  const std::string bytes = BytesOf(records);
  return UpdateSharedFile(TreeFileName(drive), TreeTemporary(drive), [&](std::optional<std::string>& contents) {
    // The old contents are ignored, so this also creates a tree file that does not exist yet.
    contents = bytes;
    return 0;
  });
}

int EditTreeFile(char drive, const std::function<void(std::vector<std::string>& paths)>& edit) {
  return UpdateSharedFile(TreeFileName(drive), TreeTemporary(drive), [&](std::optional<std::string>& contents) {
    // A missing or empty file counts as success without `edit` being called, so callers need not
    // check for a tree file first.
    if (!contents || contents->empty()) {
      contents.reset();
      return 0;
    }
    std::vector<std::string> paths;
    // Only the paths are kept. The lines are drawn anew by BuildTree, as adding or removing one
    // directory can change the branches of its siblings and of what is below them.
    for (const TreeRecord& r : TreeRecordsFromBytes(*contents)) paths.push_back(r.path);
    edit(paths);
    // BuildTree sorts and removes duplicates, so `edit` may append paths in any order.
    contents = BytesOf(BuildTree(std::move(paths)));
    return 0;
  });
}

void TreeDirectoryMade(std::string_view path) {
  // The tree holds 8.3 paths, whatever form of the name the maker had.
  const std::string shortPath = ShortPathOf(path);
  const std::string made = WithSlash(shortPath.empty() ? path : std::string_view(shortPath));
  // A path over 80 characters would be cut in its record and name another directory, so it is not
  // entered.
  if (made.size() < 3 || made[1] != ':' || made.size() > kTreePathWidth) return;
  EditTreeFile(made[0], [&](std::vector<std::string>& paths) {
    std::set<std::string> known(paths.begin(), paths.end());
    // The directory and every directory above it that the file does not hold yet.
    for (size_t cut = made.find('\\', 3); cut != std::string::npos; cut = made.find('\\', cut + 1)) {
      // "C:\A\B\" gives "C:\A\" and then "C:\A\B\"; the search starts behind the root, which is
      // not added.
      std::string part = made.substr(0, cut + 1);
      if (known.insert(part).second) paths.push_back(part);
    }
  });
}

void TreeDirectoryRemoved(std::string_view path) {
  const std::string gone = WithSlash(path);
  // The root is refused, since every path on the drive begins with it and the tree would be
  // emptied.
  if (gone.size() <= 3 || gone[1] != ':') return;
  EditTreeFile(gone[0], [&](std::vector<std::string>& paths) {
    std::erase_if(paths, [&](const std::string& p) { return IsBelowOrSame(UpperCase(p), gone); });
  });
}

void TreeDirectoryRenamed(std::string_view oldPath, std::string_view newPath) {
  const std::string from = WithSlash(oldPath), to = WithSlash(newPath);
  if (from.size() <= 3 || to.size() <= 3 || from[1] != ':' || to[1] != ':') return;
  if (from[0] != to[0]) {
    // Moved to another drive: gone from one tree, made in the other.
    TreeDirectoryRemoved(from);
    TreeDirectoryMade(to);
    return;
  }
  EditTreeFile(from[0], [&](std::vector<std::string>& paths) {
    for (std::string& p : paths) {
      // Replaces only the leading part: with "C:\A\" renamed to "C:\X\", "C:\A\B\" becomes
      // "C:\X\B\".
      if (IsBelowOrSame(UpperCase(p), from)) p = to + p.substr(from.size());
    }
    // A longer new name can push paths below it past the record's 80 characters; those are dropped
    // rather than cut.
    std::erase_if(paths, [](const std::string& p) { return p.size() > kTreePathWidth; });
  });
}
