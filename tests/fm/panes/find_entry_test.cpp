// The bisection search over a name-sorted list of entries.
#include <gtest/gtest.h>

#include "common/names.h"
#include "fm/panes/pane.h"
#include "fm/panes/sorting.h"

namespace {

// Entries in the order that the "NAME" method gives them.
std::vector<FileEntry> NameSorted(const std::vector<std::pair<std::string, uint16_t>>& names) {
  std::vector<FileEntry> entries;
  std::vector<std::string> keys;
  std::vector<int> index;
  for (const auto& [name, attributes] : names) {
    FileEntry e;
    e.name = name == ".." ? std::string("<up-dir>    ") : PadName83(name);
    // The cast matters for names with bytes above 127, such as "\x82t\x82.doc": a negative char is
    // not a valid argument to tolower.
    for (char& c : e.name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    e.attributes = attributes;
    entries.push_back(e);
    // Taken after the push_back, the size is the entry's record number counted from 1, which is
    // why the loop over the sorted index subtracts 1.
    keys.push_back(SortKey(e, static_cast<int>(entries.size()), "NAME"));
    index.push_back(static_cast<int>(entries.size()));
  }
  SortKeys(index, keys, static_cast<int>(entries.size()), false);
  std::vector<FileEntry> sorted;
  for (int n : index) sorted.push_back(entries[static_cast<size_t>(n - 1)]);
  return sorted;
}

int Find(const std::vector<FileEntry>& entries, std::string_view name, int form) {
  // The search sees the list only through this callback, which takes positions from 1 and answers
  // nullopt outside the list.
  return FindEntryIn(static_cast<int>(entries.size()), name, form,
                     [&](int position) -> std::optional<FileEntry> {
                       if (position < 1 || position > static_cast<int>(entries.size()))
                         return std::nullopt;
                       return entries[static_cast<size_t>(position - 1)];
                     });
}

TEST(FindEntry, FindsEveryFileInBothForms) {
  // As plain text "a!.txt" and "a-b.txt" come before "a.txt", because both signs are below the
  // dot; padded to 8.3, the blank after "a" puts "a.txt" first. The search must compare names in
  // the order the list was sorted by.
  std::vector<FileEntry> entries = NameSorted({
      {"..", 16}, {"dos", 16}, {"a.txt", 32}, {"a-b.txt", 32}, {"a!.txt", 32},
      {"b", 32}, {"b.c", 32}, {"readme", 32}, {"z~1.zip", 32}, {"_x", 32}, {"\x82t\x82.doc", 32},
  });
  for (size_t k = 0; k < entries.size(); ++k) {
    if (entries[k].attributes & 16) continue;
    int position = static_cast<int>(k + 1);
    std::string nameExt = Unpad83(entries[k].name);
    EXPECT_EQ(Find(entries, nameExt, kFormNameExt), position) << nameExt;
    std::string upper = nameExt;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(Find(entries, upper, kFormNameExt), position) << upper;
    // Form 0 takes the name padded, just as the record holds it.
    EXPECT_EQ(Find(entries, entries[k].name, 0), position) << entries[k].name;
  }
}

TEST(FindEntry, MissingNamesGiveTheNextGreaterOrTheCount) {
  std::vector<FileEntry> entries = NameSorted({{"..", 16}, {"b.txt", 32}, {"d.txt", 32}, {"f.txt", 32}});
  struct Case {
    const char* name;
    int expected;
  };
  // The positions are 1 for the parent, then b.txt 2, d.txt 3 and f.txt 4. C.TXT stops at d.txt,
  // and G.TXT has nothing greater, so it gets the count. A result alone therefore does not prove a
  // match: the caller has to compare the name found there.
  const Case cases[] = {{"A.TXT", 2}, {"C.TXT", 3}, {"E", 4}, {"E.TXT", 4}, {"G.TXT", 4}};
  for (const auto& c : cases) EXPECT_EQ(Find(entries, c.name, kFormNameExt), c.expected) << c.name;
}

TEST(FindEntry, EmptyAndDirectoryOnlyLists) {
  EXPECT_EQ(Find({}, "A.TXT", kFormNameExt), 0);
  std::vector<FileEntry> dirs = NameSorted({{"..", 16}, {"a", 16}, {"b", 16}});
  // Directories are passed over even though "b" sorts after "A.TXT", so the answer is the count.
  EXPECT_EQ(Find(dirs, "A.TXT", kFormNameExt), 3);
}

}  // namespace
