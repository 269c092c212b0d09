// "O" on a pane entry and the way back, through the pane files and the scripted
// terminal.
#include "fm/archive/open_archive.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/device_services.h"
#include "common/dos_services.h"
#include "fm/panes/pane.h"
#include "tests/fm/archive/archive_test_util.h"
#include "tests/support/temp_tree.h"

namespace {

// Each test gets a fresh temporary tree as drive C:, with pane 0 listing C:\DOCS: a ZIP, two files
// that are no archive and a subdirectory. A test puts the cursor on an entry, calls OpenArchive or
// LeaveArchive and checks the shared gPanes.pane[0]. The new listing is there only after a
// separate ReadPane call. Messages are looked up in the screen file.
class OpenArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("NX_DRIVES", ("C=" + t.root()).c_str(), 1);
    unsetenv("NX_SESSION");
    StartServices();
    // Keys for the boxes that wait for one; the screen before each goes to a file.
    t.write("keys", "ESC\nESC\nESC\n");
    setenv("NX_KEYS", t.path("keys").c_str(), 1);
    setenv("NX_SCREEN", t.path("screen").c_str(), 1);
    setenv("NX_KEYS_STATE", t.path("keys.state").c_str(), 1);
    StopDevices();  // a fresh script and screen file for every test
    ASSERT_TRUE(StartDevices());
    ASSERT_EQ(OpenPaneFiles(), 0);
    t.write("DOCS/TREE.ZIP", ReadFixture("tree.zip"));
    t.write("DOCS/NOTES.TXT", "not an archive");
    t.write("DOCS/NOTES.ZIP", "not an archive either");
    t.mkdir("DOCS/SUB");
    Pane& p = gPanes.pane[0];
    // The panes are global and outlive a test, so source, cursor and savedCursor from the one
    // before are cleared here.
    p = Pane{};
    p.directory = "C:\\DOCS";
    ReadPane(0);
  }
  void TearDown() override {
    ClosePaneFiles();
    unsetenv("NX_KEYS");
    unsetenv("NX_SCREEN");
    unsetenv("NX_KEYS_STATE");
    unsetenv("NX_DRIVES");
  }
  // The position of the entry whose padded name starts with `name`.
  int PositionOf(const std::string& name) {
    // Positions count from 1, so 0 can stand for "not listed".
    for (int at = 1; at <= gPanes.pane[0].count; ++at) {
      FileEntry e;
      if (GetEntry(e, at, 0) && e.name.compare(0, name.size(), name) == 0) return at;
    }
    ADD_FAILURE() << name << " not listed";
    return 0;
  }
  std::string Screens() {
    std::ifstream in(t.path("screen"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  nxtest::TempTree t;
};

TEST_F(OpenArchiveTest, OpensTheArchiveAndComesBackToTheSameEntry) {
  Pane& p = gPanes.pane[0];
  int at = PositionOf("tree    .zip");
  p.cursor = at;
  ASSERT_TRUE(OpenArchive(0));
  EXPECT_EQ(p.source, "C:\\DOCS\\TREE.ZIP");
  EXPECT_EQ(p.cursor, 1);
  // While the archive is open the cursor belongs to its listing; the place in the directory waits
  // in savedCursor for LeaveArchive.
  EXPECT_EQ(p.savedCursor, at);
  EXPECT_TRUE(p.reread);
  ReadPane(0);
  EXPECT_EQ(p.count, 3);
  EXPECT_EQ(p.totalBytes, 53 + 12 + 3000);

  LeaveArchive(0);
  EXPECT_EQ(p.source, "");
  EXPECT_EQ(p.cursor, at);
  EXPECT_TRUE(p.reread);
  ReadPane(0);
  FileEntry e;
  ASSERT_TRUE(GetEntry(e, p.cursor, 0));
  EXPECT_EQ(e.name, "tree    .zip");
}

TEST_F(OpenArchiveTest, AFileThatIsNoArchiveSaysSoAndChangesNothing) {
  Pane& p = gPanes.pane[0];
  // The content decides, not the extension: a text file named .zip is refused as well.
  for (const char* name : {"notes   .txt", "notes   .zip"}) {
    int at = PositionOf(name);
    p.cursor = at;
    EXPECT_FALSE(OpenArchive(0)) << name;
    EXPECT_EQ(p.source, "");
    EXPECT_EQ(p.cursor, at);
  }
  EXPECT_NE(Screens().find("Unknown archive type!"), std::string::npos);
}

TEST_F(OpenArchiveTest, ADirectoryIsNotOpened) {
  Pane& p = gPanes.pane[0];
  p.cursor = PositionOf("sub ");
  // Cleared first, so that the check below shows OpenArchive left it alone.
  p.reread = false;
  EXPECT_FALSE(OpenArchive(0));
  EXPECT_EQ(p.source, "");
  EXPECT_FALSE(p.reread);
  EXPECT_EQ(Screens().find("Unknown archive type!"), std::string::npos);
}

}  // namespace
