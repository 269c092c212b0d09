// The DOS state handed from program to program through the session file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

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

// Every save leaves the file holding the state saved: a state that is already there is
// left as it is (the same file), one the file does not hold is written, also when
// another process wrote the file after this one's last save.
TEST(Session, EachSaveLeavesTheStateItHolds) {
  nxtest::TempTree t;
  t.mkdir("c/a");
  t.mkdir("c/b");
  setenv("NX_DRIVES", ("C=" + t.path("c")).c_str(), 1);
  setenv("NX_SESSION", t.path("session").c_str(), 1);
  const auto inode = [&t] {
    struct stat st {};
    return stat(t.path("session").c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const auto holds = [&t](const std::string& dir) { return t.read("session").find("dir C " + dir + "\n"); };
  dosfs::Init();
  ASSERT_EQ(dosfs::ChangeDirectory("C:\\A"), 0);
  dosfs::SaveSession();
  EXPECT_NE(holds(t.path("c/a")), std::string::npos) << t.read("session");
  const ino_t first = inode();
  dosfs::SaveSession();
  EXPECT_EQ(inode(), first);
  const std::string other = "NX4 SESSION 1\ndrive C\ndir C " + t.path("c/b") + "\n";
  t.write("session", other);
  dosfs::SaveSession();
  EXPECT_NE(holds(t.path("c/a")), std::string::npos) << t.read("session");
  ASSERT_EQ(dosfs::ChangeDirectory("C:\\B"), 0);
  dosfs::SaveSession();
  EXPECT_NE(holds(t.path("c/b")), std::string::npos) << t.read("session");
  ASSERT_EQ(dosfs::ChangeDirectory("C:\\A"), 0);
  dosfs::SaveSession();
  dosfs::Init();
  EXPECT_EQ(dosfs::CurrentDirectoryOf('C'), "\\A");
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

// The files of one session, named in the home directory, are the session's own: every
// way of reaching them (open, create, search for the one name, rename, the home reached
// through a link) lands in the session directory; other names and other directories,
// and everything outside a session, stay where they are.
TEST(Session, FilesOfTheSessionAreItsOwn) {
  nxtest::TempTree t;
  t.mkdir("c/home");
  t.mkdir("c/other");
  t.mkdir("run");
  t.write("c/home/NX4.CFG", "shared\n");
  t.write("c/home/NX4.INI", "stale\n");  // an older system's, in the home directory
  ASSERT_EQ(symlink(t.path("c/home").c_str(), t.path("c/link").c_str()), 0);
  setenv("NX_DRIVES", ("C=" + t.path("c")).c_str(), 1);
  setenv("NX_HOME", t.path("c/home").c_str(), 1);
  setenv("NX_SESSION_DIR", t.path("run").c_str(), 1);
  dosfs::Init();
  const auto put = [](const std::string& path, const std::string& text) {
    int handle = 0;
    size_t done = 0;
    int error = dosfs::Create(path, handle);
    if (error == 0) error = dosfs::Write(handle, text.data(), text.size(), done);
    if (handle) dosfs::Close(handle);
    return error;
  };
  EXPECT_EQ(put("C:\\HOME\\NX.BAT", "batch"), 0);
  EXPECT_EQ(put("C:\\home\\nx40.tag", "tags"), 0);
  EXPECT_EQ(put("C:\\LINK\\TEMP.003", "slot"), 0);
  EXPECT_EQ(put("C:\\HOME\\NX4.INI", "own"), 0);
  EXPECT_EQ(put("C:\\OTHER\\NX.BAT", "other"), 0);
  EXPECT_EQ(put("C:\\HOME\\NX4.LOG", "log"), 0);
  EXPECT_EQ(t.read("run/NX.BAT"), "batch");
  EXPECT_EQ(t.read("run/NX40.TAG"), "tags");
  EXPECT_EQ(t.read("run/TEMP.003"), "slot");
  EXPECT_EQ(t.read("run/NX4.INI"), "own");
  EXPECT_EQ(t.read("c/home/NX4.INI"), "stale\n");
  EXPECT_EQ(t.read("c/other/NX.BAT"), "other");
  EXPECT_EQ(t.read("c/home/NX4.LOG"), "log");
  EXPECT_FALSE(t.exists("c/home/NX.BAT"));

  std::string host;
  EXPECT_EQ(dosfs::HostPathOf("C:\\HOME\\NX4.INI", host), 0);
  EXPECT_EQ(host, t.path("run/NX4.INI"));
  EXPECT_EQ(dosfs::HostPathOf("C:\\HOME\\DIR0.DIR", host), 2);  // where it would be made
  EXPECT_EQ(host, t.path("run/DIR0.DIR"));
  EXPECT_EQ(dosfs::HostPathOf("C:\\HOME\\NX4.CFG", host), 0);
  EXPECT_EQ(host, t.path("c/home/NX4.CFG"));
  EXPECT_EQ(dosfs::HostPathOf("C:\\HOME\\NX.BAT\\X", host), 3);
  dosfs::FindBytes record{};
  EXPECT_EQ(dosfs::FindFirst(record, "C:\\HOME\\NX.BAT", 0), 0);
  EXPECT_EQ(dosfs::FindFirst(record, "C:\\HOME\\NX41.TAG", 0), 2);
  // A listing of the home directory shows what is there, not the session's files.
  EXPECT_EQ(dosfs::FindFirst(record, "C:\\HOME\\*.BAT", 0), 18);
  EXPECT_EQ(dosfs::Rename("C:\\HOME\\NX40.TAG", "C:\\HOME\\NX41.TAG"), 0);
  EXPECT_TRUE(t.exists("run/NX41.TAG"));
  EXPECT_EQ(dosfs::DeleteFile("C:\\HOME\\NX41.TAG"), 0);
  EXPECT_FALSE(t.exists("run/NX41.TAG"));

  // Outside a session the home directory holds them.
  unsetenv("NX_SESSION_DIR");
  dosfs::Init();
  EXPECT_EQ(dosfs::HostPathOf("C:\\HOME\\NX4.INI", host), 0);
  EXPECT_EQ(host, t.path("c/home/NX4.INI"));
  unsetenv("NX_HOME");
}

}  // namespace
