// A command's working directory: when it cannot be entered, the pane's own drive and
// directory stay current, so that the command cannot run anywhere else.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/dos_services.h"
#include "fm/main/loop_helpers.h"
#include "tests/support/temp_tree.h"

namespace {

TEST(WorkingDirectory, FailedChangeLeavesThePaneCurrent) {
  nxtest::TempTree t;
  t.mkdir("c/WORK");
  t.mkdir("d/TOOLS");
  setenv("NX_DRIVES", ("C=" + t.path("c") + ";D=" + t.path("d")).c_str(), 1);
  unsetenv("NX_SESSION");
  StartServices();
  gPanes = PaneState{};
  gPanes.pane[0].directory = "C:\\WORK";
  std::string work = "C:\\WORK";
  ASSERT_EQ(EnterDirectory(work), 0);
  // A missing directory on another drive: DOS would be left on drive D.
  EXPECT_FALSE(EnterWorkingDirectory("D:\\MISSING"));
  EXPECT_EQ(CurrentDrive(), "C");
  EXPECT_EQ(CurrentDirOf("C"), "\\WORK");
  EXPECT_EQ(CurrentDirOf("D"), "\\");
  // One that exists becomes current.
  EXPECT_TRUE(EnterWorkingDirectory("D:\\TOOLS"));
  EXPECT_EQ(CurrentDrive(), "D");
  EXPECT_EQ(CurrentDirOf("D"), "\\TOOLS");
  unsetenv("NX_DRIVES");
}

}  // namespace
