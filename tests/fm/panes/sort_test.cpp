// The sort keys and the index sort, checked against keys made by awk and ordered by
// LC_ALL=C sort, and against the orders a user expects of each method.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "common/names.h"
#include "fm/panes/sorting.h"

namespace {

// Builds an entry in the form a pane holds it: the name in lower case and padded to 8.3 columns,
// so "A.TXT" ends up with its dot in column 9. Callers may pass names in either case. The
// attribute value 16 marks a directory and 32 a plain file, and kEntryTagged can be combined with
// either.
FileEntry Entry(std::string name83, int32_t size, std::string date, std::string time,
                uint16_t attributes) {
  FileEntry e;
  std::string lower = name83;
  // The cast to unsigned char is needed because RandomEntries makes names with bytes above 0x7F,
  // and std::tolower is undefined for negative values.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The parent entry's text is 12 characters long, like a padded 8.3 name, so code that cuts
  // fields by column can treat both alike.
  e.name = lower == ".." ? std::string("<up-dir>    ") : PadName83(lower);
  e.size = size;
  e.date = std::move(date);
  e.time = std::move(time);
  e.attributes = attributes;
  e.directory = "\\";
  return e;
}

// The names of the entries in the order the method shows them.
std::vector<std::string> Sorted(const std::vector<FileEntry>& entries, const char* method) {
  std::vector<std::string> keys;
  std::vector<int> index;
  for (size_t k = 0; k < entries.size(); ++k) {
    // Entries are numbered from 1. The number goes into SortKey as well as the index, since
    // UNSORTED has nothing else to order by.
    keys.push_back(SortKey(entries[k], static_cast<int>(k + 1), method));
    index.push_back(static_cast<int>(k + 1));
  }
  // The sort rearranges only the index. The keys and entries stay where they are, which is why the
  // names are then looked up through n - 1.
  SortKeys(index, keys, static_cast<int>(entries.size()), false);
  std::vector<std::string> names;
  for (int n : index) names.push_back(Unpad83(entries[static_cast<size_t>(n - 1)].name));
  return names;
}

using Names = std::vector<std::string>;

TEST(SortMethods, OrdersAUserExpects) {
  // The list is built around close calls. "A" padded with spaces comes before "A-B" because a
  // space (0x20) is below '-' (0x2D). The extension "ba" is only the beginning of "bat", so X.BA
  // must not count as a program. Sizes 9, 10 and 100 go wrong if they are compared as unpadded
  // text.
  const std::vector<FileEntry> entries = {
      Entry("B.TXT", 10, "01/01/00", "00:00", 32),
      Entry("A.TXT", 9, "31/12/99", "23:59", 32),
      Entry("DOS", 0, "01/01/95", "10:00", 16),
      Entry("..", 0, "01/01/95", "10:00", 16),
      Entry("README", 500, "15/06/05", "12:00", 32),
      Entry("RUN.EXE", 102, "15/06/05", "12:00", 32),
      Entry("GO.BAT", 101, "15/06/05", "12:00", 32 | kEntryTagged),
      Entry("CMD.COM", 100, "15/06/05", "12:01", 32),
      Entry("X.BA", 1, "15/06/05", "12:00", 32),
      Entry("A-B.TXT", 7, "15/06/85", "12:00", 32),
  };
  struct Case {
    const char* method;
    Names expected;
  };
  const Case cases[] = {
      {"NAME", {"<up-dir>", "dos", "a.txt", "a-b.txt", "b.txt", "cmd.com", "go.bat", "readme",
                "run.exe", "x.ba"}},
      {"EXT", {"<up-dir>", "dos", "readme", "x.ba", "go.bat", "cmd.com", "run.exe", "a.txt",
               "a-b.txt", "b.txt"}},
      {"SIZE", {"<up-dir>", "dos", "x.ba", "a-b.txt", "a.txt", "b.txt", "cmd.com", "go.bat",
                "run.exe", "readme"}},
      {"PROGRAM", {"<up-dir>", "dos", "go.bat", "cmd.com", "run.exe", "a.txt", "a-b.txt",
                   "b.txt", "readme", "x.ba"}},
      {"TAGS", {"<up-dir>", "dos", "go.bat", "a.txt", "a-b.txt", "b.txt", "cmd.com", "readme",
                "run.exe", "x.ba"}},
      {"UNSORTED", {"b.txt", "a.txt", "dos", "<up-dir>", "readme", "run.exe", "go.bat",
                    "cmd.com", "x.ba", "a-b.txt"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Sorted(entries, c.method), c.expected) << c.method;

  // Equal dates and sizes may come in either order; the rest is fixed.
  Names byDate = Sorted(entries, "DATE");
  // This has to be an ASSERT: the checks below use begin() + 4 and the elements 4 and 9, which
  // must exist.
  ASSERT_EQ(byDate.size(), 10u);
  // Directories go by name and not by date, so "dos" stays ahead of a-b.txt although 1995 is later
  // than 1985.
  EXPECT_EQ(Names(byDate.begin(), byDate.begin() + 4),
            (Names{"<up-dir>", "dos", "a-b.txt", "a.txt"}));
  EXPECT_EQ(byDate[4], "b.txt") << "2000 sorts after 1999";
  // Four files share 15/06/05 12:00 and fill places 5 to 8 in some order. CMD.COM is one minute
  // later, so its place is certain.
  EXPECT_EQ(byDate[9], "cmd.com");
}

// With the last argument true, case counts: the byte values A (65), B (66), a (97), b (98) give
// the order. With false, letters are compared without regard to case.
TEST(SortKeys, ExactComparesAsTheKeysStand) {
  std::vector<std::string> keys = {"b", "B", "a", "A"};
  std::vector<int> index = {1, 2, 3, 4};
  SortKeys(index, keys, 4, true);
  EXPECT_EQ(keys[static_cast<size_t>(index[0] - 1)], "A");
  EXPECT_EQ(keys[static_cast<size_t>(index[1] - 1)], "B");
  EXPECT_EQ(keys[static_cast<size_t>(index[2] - 1)], "a");
  // A text that begins a longer one sorts first.
  std::vector<std::string> prefixes = {"abc", "ab", "abcd", "a"};
  index = {1, 2, 3, 4};
  SortKeys(index, prefixes, 4, false);
  // The index lists entry numbers, not places: "a" is number 4, "ab" 2, "abc" 1 and "abcd" 3.
  EXPECT_EQ(index, (std::vector<int>{4, 2, 1, 3}));
}

// --- Against awk and sort --------------------------------------------------------

std::vector<FileEntry> RandomEntries(int count, unsigned seed) {
  std::mt19937 random(seed);
  // The punctuation shows which way case is folded. '_' (95) lies after 'Z' (90) but before 'a'
  // (97), so keys folded to lower case would sort differently from the upper-case keys awk prints.
  const std::string chars = "abcdefghijklmnopqrstuvwxyz0123456789!#$%&'()-@^_`{}~\x82\x8e\x9a";
  auto pick = [&](int from, int to) {
    return std::uniform_int_distribution<int>(from, to)(random);
  };
  auto word = [&](int length) {
    std::string w;
    for (int i = 0; i < length; ++i) w += chars[static_cast<size_t>(pick(0, static_cast<int>(chars.size()) - 1))];
    return w;
  };
  const char* exts[] = {"", "bat", "com", "exe", "ba", "txt", "c", "e", "zip", "!x"};
  std::vector<FileEntry> entries;
  for (int k = 0; k < count; ++k) {
    std::string name = word(pick(1, 8));
    // Three extensions in four come from the list, which mixes the program extensions with pieces
    // of them such as "ba", "c" and "e".
    std::string ext = pick(0, 3) == 0 ? word(pick(1, 3)) : exts[pick(0, 9)];
    if (!ext.empty()) name += "." + ext;
    uint16_t attributes = static_cast<uint16_t>(pick(0, 9) == 0 ? 16 : 32);
    if (pick(0, 4) == 0) attributes |= kEntryTagged;
    // Lists of more than three entries get exactly one parent entry, as number 4. Assigning 16
    // also drops a tag set just before.
    if (k == 3 && count > 3) name = "..", attributes = 16;
    char date[9], time[6];
    std::snprintf(date, sizeof date, "%02d/%02d/%02d", pick(1, 28), pick(1, 12), pick(0, 99));
    std::snprintf(time, sizeof time, "%02d:%02d", pick(0, 23), pick(0, 59));
    // A quarter of the files get a size from 0 to 20, so equal sizes turn up often. The rest range
    // up to the largest int32_t.
    int32_t size = (attributes & 16) ? 0 : pick(0, 3) == 0 ? pick(0, 20) : pick(0, 2147483647);
    entries.push_back(Entry(name, size, date, time, attributes));
  }
  return entries;
}

// awk builds the keys from the fields as the methods describe them.
const char* kAwkKeys = R"AWK(
BEGIN { FS = "\t" }
{
  name = $1; size = $2; date = $3; time = $4; attr = $5; rec = $6
  isdir = int(attr / 16) % 2
  tagged = int(attr / 64) % 2
  if (substr(name, 9, 1) == ".") ext = substr(name, 10, 3); else ext = "   "
  base = substr(name, 1, 8)
  if (method == "UNSORTED") key = "2" sprintf("%4d", rec)
  else if (isdir) key = (toupper(substr(name, 1, 8)) == "<UP-DIR>" ? "0" : "1") name
  else if (method == "NAME") key = "2" name
  else if (method == "EXT") key = "2" ext base
  else if (method == "SIZE") key = "2" sprintf("%12s", " " size)
  else if (method == "DATE") {
    yy = substr(date, 7, 2)
    key = "2" (yy + 0 >= 80 ? "19" : "20") yy substr(date, 4, 2) substr(date, 1, 2) substr(time, 1, 2) substr(time, 4, 2)
  }
  else if (method == "TAGS") key = "2" (tagged ? "0" : "1") name
  else if (method == "PROGRAM") {
    if (index(".BAT.COM.EXE", "." toupper(ext)) > 0) key = "20" substr(ext, 1, 1) base
    else key = "21" name
  }
  print toupper(key)
}
)AWK";

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(SortKeys, AgreeWithAwkAndSortAtTheLimits) {
  // A directory of this run's own: other test runs may be going on beside it.
  char pattern[] = "/tmp/nxsort-XXXXXX";
  // mkdtemp writes the final name over the X's, so pattern has to be a writable array and not a
  // pointer to a literal.
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string dir = pattern;
  std::string fields = dir + "/sort_fields.tsv", script = dir + "/keys.awk",
              expected = dir + "/sort_expected.txt";
  std::ofstream(script) << kAwkKeys;
  for (int count : {1, 2, 999, 1000, 1001}) {
    std::vector<FileEntry> entries = RandomEntries(count, static_cast<unsigned>(count));
    {
      // The stream lives in its own block so that it is flushed and closed before awk opens the
      // file.
      std::ofstream out(fields, std::ios::binary);
      for (size_t k = 0; k < entries.size(); ++k) {
        const FileEntry& e = entries[k];
        // The order of the fields must match $1 to $6 in the awk script. Tabs separate them
        // because padded names contain spaces.
        out << e.name << '\t' << e.size << '\t' << e.date << '\t' << e.time << '\t'
            << e.attributes << '\t' << k + 1 << '\n';
      }
    }
    for (const auto& m : kSortMethods) {
      // LC_ALL=C is set for both commands, as each takes its own environment. It makes sort
      // compare plain bytes, whatever the locale of the machine.
      std::string command = "LC_ALL=C awk -v method=" + std::string(m.method) + " -f " + script +
                            " " + fields + " | LC_ALL=C sort > " + expected;
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
      std::vector<std::string> keys;
      std::vector<int> index;
      for (size_t k = 0; k < entries.size(); ++k) {
        keys.push_back(SortKey(entries[k], static_cast<int>(k + 1), m.method));
        index.push_back(static_cast<int>(k + 1));
      }
      SortKeys(index, keys, count, false);
      std::vector<std::string> ours;
      for (int n : index) {
        // Keys are compared rather than names, because entries with equal keys may come in either
        // order. Upper-casing matches the toupper in the awk script.
        std::string key = keys[static_cast<size_t>(n - 1)];
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        ours.push_back(key);
      }
      EXPECT_EQ(ours, Lines(expected)) << m.method << " at " << count;
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
