// NET USE: a configured share becomes a drive for the rest of the session, and goes
// again on /DELETE; the drive map's kind marks.
#include <gtest/gtest.h>

#include "tests/host/shell/nx_run.h"

namespace {

using nxtest::Read;
using nxtest::RunNx;
using nxtest::Tree;
using nxtest::Write;

struct NetTree : Tree {
  std::filesystem::path share = root / "server-c";
  std::map<std::string, std::string> env;
  NetTree() {
    std::filesystem::create_directories(share);
    Write(share / "HELLO.TXT", "hello from the share\n", false);
    env = {{"NX_DRIVES", "C=/;E,cdrom=" + (root / "cd").string()},
           {"NX_SHARES", "\\\\SERVER\\C=" + share.string() + ";\\\\OTHER\\X=/nonexistent"},
           {"NX_SESSION", (root / "session").string()}};
  }
};

TEST(NetUse, ConnectsForTheSessionAndDisconnects) {
  NetTree t;
  auto connect = RunNx(t, {"/C", "NET", "USE", "*", "\\\\server\\c"}, t.env);
  EXPECT_EQ(connect.code, 0) << connect.err;
  // D is the first free letter: C is mapped, and E is the CD-ROM drive of the map.
  EXPECT_NE(connect.out.find("Drive D: is now connected to \\\\SERVER\\C."), std::string::npos)
      << connect.out;
  // A later program of the same session sees the drive.
  auto type = RunNx(t, {"/C", "TYPE", "D:\\HELLO.TXT"}, t.env);
  EXPECT_EQ(type.out, "hello from the share\n") << type.err;
  auto list = RunNx(t, {"/C", "NET", "USE"}, t.env);
  EXPECT_NE(list.out.find("D:        \\\\SERVER\\C"), std::string::npos) << list.out;
  // The letter is taken.
  auto again = RunNx(t, {"/C", "NET", "USE", "D:", "\\\\SERVER\\C"}, t.env);
  EXPECT_NE(again.err.find("already in use"), std::string::npos) << again.err;
  auto drop = RunNx(t, {"/C", "NET USE D: /DELETE > NUL"}, t.env);
  EXPECT_EQ(drop.code, 0) << drop.err;
  EXPECT_EQ(drop.out, "");
  auto gone = RunNx(t, {"/C", "TYPE", "D:\\HELLO.TXT"}, t.env);
  EXPECT_EQ(gone.out, "");
  EXPECT_NE(gone.err, "");
}

TEST(NetUse, RefusesWhatItCannotConnect) {
  NetTree t;
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"NET USE * \\\\NOBODY\\C", "The network name cannot be found."},
      {"NET USE * \\\\OTHER\\X", "The network path was not found."},
      {"NET USE C: \\\\SERVER\\C", "The local device name is already in use."},
      {"NET USE C: /DELETE", "The network connection could not be found."},  // not a network drive
      {"NET VIEW", "The syntax of this command is:"},
  };
  for (const Case& c : cases) {
    auto r = RunNx(t, {"/C", c.line}, t.env);
    EXPECT_NE(r.code, 0) << c.line;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << c.line << ": " << r.err;
  }
  // Nothing was connected by the failures.
  EXPECT_EQ(RunNx(t, {"/C", "NET USE"}, t.env).out.find("SERVER"), std::string::npos);
}

}  // namespace
