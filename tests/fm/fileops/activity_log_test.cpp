/*
 * Checks the activity log, from the form of a single record up to the bytes in NX4.LOG. The
 * record's form is tested with given stamps, and the file through the full path: write NX4.CFG,
 * call InitUtils, then log lines. That order matters, because the "Keep Log" setting is taken up
 * by InitUtils and not looked at again for each line.
 */
#include "fm/fileops/activity_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "tests/support/drive_c.h"
#include "tests/support/scripted_screen.h"

// The stamp is given as day, month, year, hour, minute, second. CR and LF each become a space, so
// "A\r\nB" turns into "A  B" and a record stays on one line.
TEST(ActivityLog, RecordForm) {
  struct Case {
    LogStamp stamp;
    const char* message;
    const char* expected;
  } cases[] = {
      {{5, 3, 1997, 9, 4, 5}, "Deleted  3 files from C:\\TEMP",
       "05/03/1997 09:04:05 : Deleted  3 files from C:\\TEMP"},
      {{21, 12, 1996, 14, 3, 27}, "", "21/12/1996 14:03:27 : "},
      {{1, 1, 2026, 23, 59, 59}, "A\r\nB", "01/01/2026 23:59:59 : A  B"},
  };
  for (const Case& c : cases) EXPECT_EQ(LogRecord(c.stamp, c.message), c.expected);
}

namespace {

class ActivityLogFile : public nxtest::DriveCTest {};

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

}  // namespace

TEST_F(ActivityLogFile, WrittenOnlyWhenKeepLogIsOne) {
  struct Case {
    const char* config;
    bool written;
  } cases[] = {
      {"[General]\r\nKeep Log=0\r\n", false},
      {"[General]\r\nKeep Log=2\r\n", false},
      {"[General]\r\n", false},
      {"[General]\r\nKeep Log=1\r\n", true},
  };
  for (const Case& c : cases) {
    t.write("NX4.CFG", c.config);
    // Removes the log of the case before, whose presence would otherwise decide this one.
    std::remove(t.path("NX4.LOG").c_str());
    InitUtils();
    LogLine("Deleted  3 files from C:\\TEMP");
    EXPECT_EQ(Exists(t.path("NX4.LOG")), c.written) << c.config;
  }
}

TEST_F(ActivityLogFile, AppendsStampedLines) {
  t.write("NX4.CFG", "[General]\r\nKeep Log=1\r\n");
  t.write("NX4.LOG", "earlier line\r\n");
  InitUtils();
  LogLine("first");
  LogLine("second");
  std::string log = t.read("NX4.LOG");
  ASSERT_TRUE(log.starts_with("earlier line\r\n")) << log;
  // Skips "earlier line" and its CR LF, 12 + 2 characters.
  std::string rest = log.substr(14);
  // "DD/MM/YYYY HH:MM:SS : " is 22 characters.
  ASSERT_EQ(rest.size(), 2 * 22 + 5 + 6 + 4) << rest;
  EXPECT_EQ(rest.substr(19, 3), " : ");
  EXPECT_EQ(rest.substr(22, 7), "first\r\n");
  // The first record takes 22 + 7 = 29 characters, and the second message starts 22 further on.
  EXPECT_EQ(rest.substr(29 + 22), "second\r\n");
  // The "Keep Log" of the start holds for the whole run.
  t.write("NX4.CFG", "[General]\r\nKeep Log=0\r\n");
  LogLine("third");
  EXPECT_NE(t.read("NX4.LOG").find("third"), std::string::npos);
}

// A log that cannot be written costs the work nothing.
TEST_F(ActivityLogFile, UnwritableLogIsSkipped) {
  t.write("NX4.CFG", "[General]\r\nKeep Log=1\r\n");
  // A directory under the log's name makes opening it for writing fail.
  t.mkdir("NX4.LOG");
  InitUtils();
  LogLine("goes nowhere");
  SUCCEED();
}

// The stamp is the system clock's date and time (here the scripted terminal's clock).
TEST(ActivityLogClock, StampFromTheSystemClock) {
  nxtest::ScriptedScreen screen;
  screen.WriteFile("NX4.CFG", "[General]\r\nKeep Log=1\r\n");
  screen.Start("ESC\n");
  InitUtils();
  LogLine("Executed command DIR");
  // The scripted clock stands still, so the whole file can be compared.
  EXPECT_EQ(screen.ReadFile("NX4.LOG"), "22/12/2026 10:00:00 : Executed command DIR\r\n");
}
