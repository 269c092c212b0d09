// The directory search over a large directory, whose entries it reads ahead of its place
// in several threads: every record must be what a look-up of that one entry gives, in
// the directory's order, and changes made while the search goes on must show.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/dosfs/dosfs.h"
#include "tests/support/shell.h"
#include "tests/support/temp_tree.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 6000;
constexpr int kAll = 0x37;  // hidden, system and directories too; no label
constexpr uint8_t kHidden = 2, kSystem = 4, kDirectory = 16;

// One entry as a search shows it: its alias and bytes 21 on (attributes, time, date,
// size, name).
struct Shown {
  std::string alias, bytes;
  bool operator==(const Shown&) const = default;
};

Shown ShownOf(const dosfs::FindBytes& record) {
  return {std::string(reinterpret_cast<const char*>(&record[30])), std::string(record.begin() + 21, record.end())};
}

class Search : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("NX_DRIVES", ("C=" + t.root()).c_str(), 1);
    unsetenv("NX_SESSION");
    dosfs::Init();
    t.write("probe", "");
    xattrs = setxattr(t.path("probe").c_str(), "user.test", "1", 1, 0) == 0;
    // Every kind of entry, each with a size and a date of its own.
    const uint8_t stored[] = {0x02, 0x04, 0x06, 0x20, 0x00, 0x21};
    for (int i = 0; i < kEntries; ++i) {
      const std::string n = std::to_string(i);
      std::string name;
      switch (i % 10) {
        case 0: name = "a long file name " + n + ".text"; break;
        case 1: name = "FILE" + n + ".TXT"; break;
        case 2: name = "low" + n + ".txt"; break;
        case 3: name = "DIR" + n; t.mkdir("BIG/" + name); break;
        case 4:
          name = "LNK" + n;
          fs::create_symlink(t.path("BIG/FILE" + std::to_string(i - 3) + ".TXT"), t.path("BIG/" + name));
          break;
        case 5:
          name = "DLN" + n;
          fs::create_directory_symlink(t.path("BIG/DIR" + std::to_string(i - 2)), t.path("BIG/" + name));
          break;
        case 6: name = "DNG" + n; fs::create_symlink(t.path("BIG/NOWHERE"), t.path("BIG/" + name)); break;
        case 7: name = ".hidden " + n; break;
        case 8: name = "RO" + n + ".DAT"; break;
        case 9: name = "ATT" + n + ".DAT"; break;
      }
      const std::string host = t.path("BIG/" + name);
      if (!fs::exists(fs::symlink_status(host))) t.write("BIG/" + name, std::string(static_cast<size_t>(i % 500), 'x'));
      const timespec when = {time_t{500'000'000} + time_t{i} * 604'837, 0};
      const timespec times[2] = {when, when};
      utimensat(AT_FDCWD, host.c_str(), times, AT_SYMLINK_NOFOLLOW);
      if (i % 10 == 8) chmod(host.c_str(), 0444);
      if (i % 10 == 9 && xattrs) {
        char text[8];
        std::snprintf(text, sizeof text, "0x%02X", stored[(i / 10) % 6]);
        setxattr(host.c_str(), "user.DOSATTRIB", text, 4, 0);
      }
    }
  }

  // The whole search in the order it gives the entries, "." and ".." left out;
  // `meanwhile`, when given, is told how many it has given after each one.
  std::vector<Shown> Searched(int mask, const std::function<void(size_t)>& meanwhile = {}) {
    std::vector<Shown> found;
    dosfs::FindBytes record{};
    for (int e = dosfs::FindFirst(record, "C:\\BIG\\*.*", mask); e == 0; e = dosfs::FindNext(record)) {
      Shown shown = ShownOf(record);
      if (shown.alias == "." || shown.alias == "..") continue;
      found.push_back(shown);
      if (meanwhile) meanwhile(found.size());
    }
    return found;
  }
  // The entry as a search for its own name gives it, which reads that entry alone; and
  // its attributes as asked of the file itself.
  Shown LookedUp(const std::string& alias, int mask) {
    dosfs::FindBytes record{};
    if (dosfs::FindFirst(record, "C:\\BIG\\" + alias, mask) != 0) return {alias, "none"};
    Shown shown = ShownOf(record);
    uint8_t attributes = 0;
    if (dosfs::GetAttributes("C:\\BIG\\" + alias, attributes) != 0 || attributes != record[21])
      shown.bytes += " attributes differ";
    return shown;
  }

  // The link made beside each plain file, which points to it.
  static std::string LinkTo(const std::string& file) { return "LNK" + std::to_string(std::stoi(file.substr(4)) + 3); }
  // The first `count` plain files a search shows from position `from` on whose links it
  // also shows from there on: both are met after a change made at `from`.
  static std::vector<size_t> PlainFilesAhead(const std::vector<Shown>& shown, size_t from, size_t count) {
    auto at = [&](const std::string& alias) {
      auto named = [&](const Shown& entry) { return entry.alias == alias; };
      return static_cast<size_t>(std::find_if(shown.begin(), shown.end(), named) - shown.begin());
    };
    std::vector<size_t> files;
    for (size_t k = from; files.size() < count && k < shown.size(); ++k)
      if (shown[k].alias.starts_with("FILE") && at(LinkTo(shown[k].alias)) >= from) files.push_back(k);
    return files;
  }

  nxtest::TempTree t;
  bool xattrs = false;
};

TEST_F(Search, ALargeDirectoryShowsEveryEntryAsALookUpOfItsOwn) {
  // The first search reads the attributes; the second finds them kept.
  const std::vector<Shown> first = Searched(kAll), second = Searched(kAll);
  ASSERT_EQ(first.size(), static_cast<size_t>(kEntries));
  EXPECT_EQ(second, first);
  std::set<std::string> aliases;
  for (const Shown& shown : first) {
    EXPECT_EQ(shown, LookedUp(shown.alias, kAll));
    aliases.insert(shown.alias);
  }
  EXPECT_EQ(aliases.size(), first.size()) << "an alias shown twice";
  // Without hidden, system and directories, as the attributes shown say.
  std::vector<Shown> plain;
  for (const Shown& shown : first)
    if (!(static_cast<uint8_t>(shown.bytes[0]) & (kHidden | kSystem | kDirectory))) plain.push_back(shown);
  EXPECT_EQ(Searched(0), plain);
  EXPECT_LT(plain.size(), first.size());
  // What the search showed is what a delete finds: links too, by their own identity.
  int deleted = 0;
  for (const Shown& shown : first)
    if (shown.alias.starts_with("LNK") || shown.alias.starts_with("DNG")) {
      EXPECT_EQ(dosfs::DeleteFile("C:\\BIG\\" + shown.alias), 0) << shown.alias;
      ++deleted;
    }
  EXPECT_EQ(deleted, kEntries / 5);
}

TEST_F(Search, ChangesMadeWhileALargeDirectoryIsSearchedShow) {
  const std::vector<Shown> before = Searched(kAll);
  ASSERT_EQ(before.size(), static_cast<size_t>(kEntries));
  // The host names of the entries as the search will meet them.
  std::vector<std::string> hosts;
  for (const Shown& shown : before) {
    std::string host;
    ASSERT_EQ(dosfs::HostPathOf("C:\\BIG\\" + shown.alias, host), 0);
    hosts.push_back(host);
  }
  auto quoted = [&](size_t at) { return "'" + hosts[at] + "'"; };
  // This process steps in when the search has shown `ownFrom` entries, on files no link
  // points to, at once; another program (which takes a while to start) when it has
  // shown `from`, on plain files it has yet to meet (and whose links it has yet to
  // meet).
  const size_t ownFrom = 50, from = 100;
  const std::vector<size_t> others = PlainFilesAhead(before, from, 4);
  ASSERT_EQ(others.size(), 4u);
  std::vector<size_t> own;
  for (size_t k = ownFrom; own.size() < 3; ++k)
    if (before[k].alias.starts_with("ATT")) own.push_back(k);
  const std::set<std::string> gone = {before[others[2]].alias, before[own[1]].alias};

  const std::vector<Shown> seen = Searched(kAll, [&](size_t given) {
    if (given == from) {
      // Another program, out of this process's sight.
      ASSERT_EQ(nxtest::Shell("printf more >> " + quoted(others[0]) + " && touch -d '2011-06-05 04:03:02' " +
                              quoted(others[1]) + " && rm " + quoted(others[2]) + " && chmod a-w " + quoted(others[3])),
                "");
    }
    if (given == ownFrom) {
      int handle = 0;
      size_t put = 0;
      ASSERT_EQ(dosfs::Open("C:\\BIG\\" + before[own[0]].alias, 2, 0, handle), 0);
      ASSERT_EQ(dosfs::Write(handle, "longer", 6, put), 0);
      ASSERT_EQ(dosfs::Close(handle), 0);
      ASSERT_EQ(dosfs::DeleteFile("C:\\BIG\\" + before[own[1]].alias), 0);
      ASSERT_EQ(dosfs::SetAttributes("C:\\BIG\\" + before[own[2]].alias, xattrs ? kHidden : 1), 0);
    }
  });
  if (HasFatalFailure()) return;
  ASSERT_EQ(seen.size(), before.size() - gone.size());
  // Appended, redated, read-only, and the links to these four files, which show what
  // they point to (the one to the removed file, dangling now, itself); written, marked.
  std::set<std::string> changed, expected = {before[own[0]].alias, before[own[2]].alias};
  for (size_t k : others) {
    if (!gone.count(before[k].alias)) expected.insert(before[k].alias);
    expected.insert(LinkTo(before[k].alias));
  }
  for (const Shown& shown : seen) {
    EXPECT_FALSE(gone.count(shown.alias)) << shown.alias;
    EXPECT_EQ(shown, LookedUp(shown.alias, kAll));
    if (std::find(before.begin(), before.end(), shown) == before.end()) changed.insert(shown.alias);
  }
  EXPECT_EQ(changed, expected);
}

// Another program that only writes, redates or marks files (no name comes or goes)
// while a large directory is searched: those files show as they are now, also in a
// directory searched before any stamp of it was asked (whose watch reported names only).
TEST_F(Search, ContentChangesAloneWhileALargeDirectoryIsSearchedShow) {
  const std::vector<Shown> before = Searched(kAll);
  ASSERT_EQ(before.size(), static_cast<size_t>(kEntries));
  // Three plain files the search meets after the change, and the links to them, which
  // show what they point to.
  std::vector<std::string> hosts;
  std::set<std::string> expected;
  for (size_t k : PlainFilesAhead(before, 100, 3)) {
    std::string host;
    ASSERT_EQ(dosfs::HostPathOf("C:\\BIG\\" + before[k].alias, host), 0);
    hosts.push_back("'" + host + "'");
    expected.insert(before[k].alias);
    expected.insert(LinkTo(before[k].alias));
  }
  ASSERT_EQ(hosts.size(), 3u);
  const std::vector<Shown> seen = Searched(kAll, [&](size_t given) {
    if (given == 100)
      ASSERT_EQ(nxtest::Shell("printf more >> " + hosts[0] + " && touch -d '2011-06-05 04:03:02' " + hosts[1] +
                              " && chmod a-w " + hosts[2]),
                "");
  });
  if (HasFatalFailure()) return;
  ASSERT_EQ(seen.size(), before.size());
  std::set<std::string> changed;
  for (const Shown& shown : seen) {
    EXPECT_EQ(shown, LookedUp(shown.alias, kAll));
    if (std::find(before.begin(), before.end(), shown) == before.end()) changed.insert(shown.alias);
  }
  EXPECT_EQ(changed, expected);
}

}  // namespace
