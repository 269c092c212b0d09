// The DOS state handed from program to program through the session file.
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/dosfs/dosfs.h"
#include "tests/support/temp_tree.h"

namespace {

TEST(Session, ConnectedDriveStaysCurrent) {
  nxtest::TempTree t;
  t.mkdir("c");
  t.mkdir("share/docs");
  setenv("NX_DRIVES", ("C=" + t.path("c")).c_str(), 1);
  setenv("NX_SESSION", t.path("session").c_str(), 1);
  dosfs::Init();
  char letter = 0;
  ASSERT_EQ(dosfs::ConnectDrive('N', t.path("share"), letter), 0);
  ASSERT_EQ(dosfs::SetCurrentDrive('N'), 0);
  ASSERT_EQ(dosfs::ChangeDirectory("N:\\DOCS"), 0);
  dosfs::SaveSession();
  dosfs::Init();
  EXPECT_EQ(dosfs::CurrentDriveLetter(), 'N');
  EXPECT_EQ(dosfs::CurrentDirectoryOf('N'), "\\DOCS");
  EXPECT_EQ(dosfs::CurrentHostDirectory(), t.path("share/docs"));
  unsetenv("NX_SESSION");
}

TEST(Session, BrokenFileIsIgnored) {
  nxtest::TempTree t;
  t.mkdir("c/dir");
  setenv("NX_DRIVES", ("C=" + t.path("c")).c_str(), 1);
  setenv("NX_SESSION", t.path("session").c_str(), 1);
  for (const char* text : {"", "garbage\n", "NX4 SESSION 1\ndrive Q\ndir C /etc\ndir\ndir Z /\n",
                           "NX4 SESSION 1\ndir C %\n"}) {
    t.write("session", text);
    dosfs::Init();
    EXPECT_EQ(dosfs::CurrentDriveLetter(), 'C') << text;
    EXPECT_EQ(dosfs::CurrentDirectoryOf('C'), "\\") << text;
  }
  unsetenv("NX_SESSION");
}

}  // namespace
