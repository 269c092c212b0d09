// Deep directories: the drive letters the layer gives to deep directories' ancestors
// (as SUBST does), so that every directory can be made current and every tree walked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "host/dosfs/dosfs.h"
#include "tests/support/temp_tree.h"

namespace {

// "level01/level02/..." below `base`, `depth` levels.
std::string Chain(const std::string& base, int depth) {
  std::string path = base;
  for (int i = 1; i <= depth; ++i) path += (i < 10 ? "/level0" : "/level") + std::to_string(i);
  return path;
}

int LettersInUse() {
  int n = 0;
  for (char c = 'A'; c <= 'Z'; ++c) n += dosfs::DriveRoot(c) ? 1 : 0;
  return n;
}

class Substitutes : public ::testing::Test {
 protected:
  void SetUp() override {
    t.mkdir(Chain("c", 40));
    t.mkdir("z");
    t.mkdir("x");
    // The user's own letters at the end of the alphabet are never taken.
    setenv("NX_DRIVES", ("C=" + t.path("c") + ";Z=" + t.path("z") + ";X=" + t.path("x")).c_str(), 1);
    setenv("NX_SESSION", t.path("session").c_str(), 1);
    dosfs::Init();
  }
  void TearDown() override {
    unsetenv("NX_SESSION");
    unsetenv("NX_DRIVES");
  }
  nxtest::TempTree t;
};

TEST_F(Substitutes, DownFortyLevelsAndBackUp) {
  std::set<char> used;
  for (int i = 1; i <= 40; ++i) {
    const std::string name = (i < 10 ? "LEVEL0" : "LEVEL") + std::to_string(i);
    ASSERT_EQ(dosfs::ChangeDirectory(name), 0) << i;
    const char drive = dosfs::CurrentDriveLetter();
    used.insert(drive);
    EXPECT_NE(drive, 'Z');
    EXPECT_NE(drive, 'X');
    EXPECT_LE(dosfs::CurrentDirectoryOf(drive).size(), 64u) << i;
    EXPECT_EQ(dosfs::CurrentHostDirectory(), t.path(Chain("c", i))) << i;
    // A file in it has a DOS path that names it.
    t.write(Chain("c", i) + "/file.txt", "x");
    std::string host;
    ASSERT_EQ(dosfs::HostPathOf("FILE.TXT", host), 0);
    auto dos = dosfs::DosPathOf(host);
    ASSERT_TRUE(dos) << i;
    std::string back;
    EXPECT_EQ(dosfs::HostPathOf(*dos, back), 0);
    EXPECT_EQ(back, host);
  }
  EXPECT_GT(used.size(), 2u);
  EXPECT_LT(LettersInUse(), 26);
  for (int i = 40; i >= 1; --i) ASSERT_EQ(dosfs::ChangeDirectory(".."), 0) << i;
  EXPECT_EQ(dosfs::CurrentDriveLetter(), 'C');
  EXPECT_EQ(dosfs::CurrentDirectoryOf('C'), "\\");
  EXPECT_NE(dosfs::ChangeDirectory(".."), 0);
}

TEST_F(Substitutes, KeptForTheSessionAndGivenBackWhenUnused) {
  std::string deep;
  ASSERT_EQ(dosfs::NameableDirectory("C:\\LEVEL01\\LEVEL02\\LEVEL03\\LEVEL04\\LEVEL05\\LEVEL06\\LEVEL07", deep),
            0);
  EXPECT_EQ(deep, "C:\\LEVEL01\\LEVEL02\\LEVEL03\\LEVEL04\\LEVEL05\\LEVEL06\\LEVEL07");  // fits as it is
  std::string path = deep;
  for (int i = 8; i <= 20; ++i) {
    ASSERT_EQ(dosfs::NameableDirectory(path + (i < 10 ? "\\LEVEL0" : "\\LEVEL") + std::to_string(i), path), 0) << i;
    EXPECT_LE(path.size(), 66u);
  }
  const char walked = path[0];
  ASSERT_TRUE(dosfs::IsSubstituteDrive(walked));
  EXPECT_FALSE(dosfs::IsSubstituteDrive('C'));
  ASSERT_EQ(dosfs::ChangeDirectory(path), 0);
  ASSERT_EQ(dosfs::SetCurrentDrive(walked), 0);
  ASSERT_EQ(dosfs::ChangeDirectory("LEVEL21\\LEVEL22\\LEVEL23"), 0);
  const char current = dosfs::CurrentDriveLetter();
  const std::string currentHost = dosfs::CurrentHostDirectory();
  dosfs::SaveSession();
  dosfs::Init();
  // The next program of the session finds the same letters where they were.
  EXPECT_EQ(dosfs::CurrentDriveLetter(), current);
  EXPECT_EQ(dosfs::CurrentHostDirectory(), currentHost);
  // A letter nothing uses any more (not current, not shown, at its root) goes back.
  ASSERT_EQ(dosfs::ChangeDirectory("C:\\"), 0);
  ASSERT_EQ(dosfs::SetCurrentDrive('C'), 0);
  dosfs::ShowDrives(std::string("C") + walked);
  dosfs::SaveSession();
  dosfs::Init();
  EXPECT_TRUE(dosfs::IsSubstituteDrive(walked));
  dosfs::ShowDrives("C");
  dosfs::SaveSession();
  dosfs::Init();
  int substitutes = 0;
  for (char c = 'A'; c <= 'Z'; ++c) substitutes += dosfs::IsSubstituteDrive(c) ? 1 : 0;
  // Only the one whose current directory is not its root stays.
  EXPECT_EQ(substitutes, 1);
}

TEST_F(Substitutes, NeverAllLettersAndTheShownOnesStay) {
  // Thirty deep directories side by side, each needing a letter of its own.
  const std::string base = Chain("c", 9);
  std::string shown, held;
  uint64_t reach = 0;
  for (int i = 0; i < 30; ++i) {
    const std::string leaf = base + "/side" + std::to_string(i) + "/deeper" + std::to_string(i);
    t.mkdir(leaf);
    std::string named;
    std::string dos = "C:\\LEVEL01\\LEVEL02\\LEVEL03\\LEVEL04\\LEVEL05\\LEVEL06\\LEVEL07\\LEVEL08";
    ASSERT_EQ(dosfs::NameableDirectory(dos, named), 0);
    ASSERT_EQ(dosfs::NameableDirectory(named + "\\LEVEL09", named), 0);
    ASSERT_EQ(dosfs::NameableDirectory(named + "\\SIDE" + std::to_string(i), named), 0);
    ASSERT_EQ(dosfs::NameableDirectory(named + "\\DEEPER" + std::to_string(i), named), 0) << i;
    // The first one is shown, the second held by a walk: neither is given back.
    if (i == 0) {
      shown = named.substr(0, 1);
      dosfs::ShowDrives(shown + "C");
    }
    if (i == 1) ASSERT_EQ(dosfs::EnterReach(named, reach, held), 0);
    EXPECT_LE(LettersInUse(), 25) << i;
    EXPECT_TRUE(dosfs::IsSubstituteDrive(shown[0])) << i;
    if (i >= 1) {
      std::string host;
      ASSERT_EQ(dosfs::HostPathOf(held, host), 0) << i;
      EXPECT_EQ(host, t.path(base + "/side1/deeper1"));
    }
    EXPECT_EQ(dosfs::DriveRoot('Z'), t.path("z"));
    std::string host;
    ASSERT_EQ(dosfs::HostPathOf(named, host), 0);
    EXPECT_EQ(host, t.path(leaf));
  }
  dosfs::LeaveReach(reach);
}

TEST_F(Substitutes, StartedDeepStartsThere) {
  const std::string deep = t.path(Chain("c", 30));
  unsetenv("NX_SESSION");
  ASSERT_EQ(chdir(deep.c_str()), 0);
  dosfs::Init();
  EXPECT_TRUE(dosfs::IsSubstituteDrive(dosfs::CurrentDriveLetter()));
  EXPECT_EQ(dosfs::CurrentHostDirectory(), deep);
  ASSERT_EQ(chdir("/"), 0);
}

}  // namespace
