// The listing a tree walk reads: names and kinds from the directory itself, the rest
// only when asked. Where the directory gives no kind (DT_UNKNOWN, as some file systems
// do), the walk asks the host and must come to what the directory search and find say.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "common/dos_services.h"
#include "host/dosfs/dosfs.h"
#include "tests/support/shell.h"
#include "tests/support/temp_tree.h"

namespace {

namespace fs = std::filesystem;

class WalkListing : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("NX_DRIVES", ("C=" + t.root()).c_str(), 1);
    unsetenv("NX_SESSION");
    dosfs::Init();
    // Every kind of entry a walk meets, links of each kind among them.
    t.write("W/FILE.TXT", "12345");
    t.write("W/A long file name.text", "abc");
    t.mkdir("W/SUB/INNER");
    t.mkdir("W/A long directory name");
    fs::create_directory_symlink(t.path("W/SUB"), t.path("W/DIRLINK"));
    fs::create_symlink(t.path("W/FILE.TXT"), t.path("W/FILELINK"));
    fs::create_symlink(t.path("W/NOWHERE"), t.path("W/DANGLING"));
    mkfifo(t.path("W/PIPE").c_str(), 0644);
  }
  // The host names find lists in W with the test given ("-xtype d": directories, links
  // to directories among them).
  std::set<std::string> Find(const std::string& test) {
    std::set<std::string> names;
    const std::string out = nxtest::Shell("find '" + t.path("W") + "' -mindepth 1 -maxdepth 1 " + test + " -printf '%f\\n'");
    size_t at = 0;
    for (size_t end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) names.insert(out.substr(at, end - at));
    return names;
  }
  // What the directory search gives for each alias in W (bytes 21 on: attributes, time,
  // date, size, name).
  std::map<std::string, std::string> Searched() {
    std::map<std::string, std::string> found;
    FindRecord record;
    for (int e = FindFirst(record, "C:\\W\\*.*", 255); e == 0; e = FindNext(record)) {
      const std::string name = FoundName(record);
      if (name != "." && name != "..") found[name] = std::string(record.bytes.begin() + 21, record.bytes.end());
    }
    return found;
  }
  nxtest::TempTree t;
};

TEST_F(WalkListing, KindsAndRecordsAreWhatTheSearchAndFindSayWithOrWithoutTheDirectorysWord) {
  for (const bool unknown : {false, true}) {
    SCOPED_TRACE(unknown ? "DT_UNKNOWN" : "d_type");
    dosfs::WalkListing listing;
    ASSERT_EQ(dosfs::ListWalkStart("C:\\W", listing), 0);
    if (unknown)
      for (dosfs::WalkEntry& entry : listing.entries) entry.type = DT_UNKNOWN;
    std::set<std::string> names, directories;
    std::map<std::string, std::string> records;
    for (size_t i = 0; i < listing.entries.size(); ++i) {
      const dosfs::WalkEntry& entry = listing.entries[i];
      names.insert(entry.name);
      if (dosfs::WalkEntryIsDirectory(listing, i)) directories.insert(entry.name);
      dosfs::FindBytes record;
      ASSERT_EQ(dosfs::WalkEntryRecord(listing, i, record), 0) << entry.name;
      records[entry.alias] = std::string(record.begin() + 21, record.end());
      // A record handed out carries no search to go on with.
      EXPECT_EQ(dosfs::FindNext(record), 18);
      const dosfs::WalkKind kind = dosfs::WalkKindAt(listing, i);
      EXPECT_EQ(kind.link, entry.name.find("LINK") != std::string::npos || entry.name == "DANGLING") << entry.name;
      EXPECT_FALSE(kind.virtualFs) << entry.name;
      EXPECT_EQ(kind.device, listing.device) << entry.name;
    }
    EXPECT_EQ(names, Find(""));
    EXPECT_EQ(directories, Find("-xtype d"));
    // Aliases, attributes, dates and sizes as the panes show them (the link to a file
    // with its target's size, the dangling link as itself).
    EXPECT_EQ(records, Searched());
  }
}

TEST_F(WalkListing, ASubdirectoryIsOpenedFromItsParentAndNeverThroughALink) {
  dosfs::WalkListing top;
  ASSERT_EQ(dosfs::ListWalkStart("C:\\W", top), 0);
  auto indexOf = [&](const std::string& name) {
    for (size_t i = 0; i < top.entries.size(); ++i)
      if (top.entries[i].name == name) return i;
    ADD_FAILURE() << name;
    return size_t{0};
  };
  dosfs::WalkListing sub;
  ASSERT_EQ(dosfs::ListWalkChild(top, indexOf("SUB"), sub), 0);
  EXPECT_EQ(sub.host, t.path("W/SUB"));
  ASSERT_EQ(sub.entries.size(), 1u);
  EXPECT_EQ(sub.entries[0].alias, "INNER");
  dosfs::WalkListing linked;
  EXPECT_EQ(dosfs::ListWalkChild(top, indexOf("DIRLINK"), linked), 3);
  // A directory that another program swaps for a link after the listing is not entered.
  const size_t longDir = indexOf("A long directory name");
  ASSERT_EQ(rename(t.path("W/A long directory name").c_str(), t.path("ASIDE").c_str()), 0);
  fs::create_directory_symlink(t.path("W/SUB"), t.path("W/A long directory name"));
  dosfs::WalkListing swapped;
  EXPECT_EQ(dosfs::ListWalkChild(top, longDir, swapped), 3);
  EXPECT_TRUE(swapped.entries.empty());
  // A directory that cannot be read says so (the tests run as root, so it is gone).
  const size_t inner = 0;
  fs::remove(t.path("W/SUB/INNER"));
  dosfs::WalkListing gone;
  EXPECT_EQ(dosfs::ListWalkChild(sub, inner, gone), 3);
  EXPECT_EQ(dosfs::ListWalkStart("C:\\NONE", gone), 3);
}

TEST_F(WalkListing, FileSystemsOfTheirOwnAreToldWhereTheDeviceChanges) {
  t.mkdir("W/MEM");
  t.mkdir("W/KERNEL");
  if (mount("tmpfs", t.path("W/MEM").c_str(), "tmpfs", 0, "size=1m") != 0) GTEST_SKIP() << "no mounts here";
  const bool proc = mount("proc", t.path("W/KERNEL").c_str(), "proc", 0, nullptr) == 0;
  dosfs::WalkListing listing;
  ASSERT_EQ(dosfs::ListWalkStart("C:\\W", listing), 0);
  for (size_t i = 0; i < listing.entries.size(); ++i) {
    const std::string& name = listing.entries[i].name;
    const dosfs::WalkKind kind = dosfs::WalkKindAt(listing, i);
    if (name == "MEM") {
      EXPECT_NE(kind.device, listing.device);
      EXPECT_FALSE(kind.virtualFs);
    } else if (name == "KERNEL" && proc) {
      EXPECT_TRUE(kind.virtualFs);  // by its kind, wherever it is mounted
    }
  }
  if (proc) umount(t.path("W/KERNEL").c_str());
  umount(t.path("W/MEM").c_str());
}

}  // namespace
