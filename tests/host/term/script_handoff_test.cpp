// A key script runs across programs: a child program started in the middle (the help
// viewer, a relaunch) takes the next steps, and the parent goes on after them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "host/machine/clock.h"
#include "host/term/term.h"

namespace {

std::string KeyNames(int n) {
  std::string got;
  while (n > 0) {
    if (auto k = term::ReadKey()) {
      got += static_cast<char>(k->ascii);
      --n;
    }
  }
  return got;
}

// The child's half: run as a separate program by the test below.
TEST(ScriptHandoff, Child) {
  if (!std::getenv("NX_HANDOFF_CHILD")) GTEST_SKIP() << "run by ScriptHandoff.ParentAndChild";
  ASSERT_TRUE(term::Start());
  std::ofstream(std::getenv("NX_HANDOFF_CHILD")) << KeyNames(2) << ' ' << machine::ScriptClockElapsedMs();
  term::Stop();
}

// Starts the terminal on a fresh key script in a directory of its own.
std::string StartScript(const std::string& name, const std::string& keys) {
  std::string dir = testing::TempDir() + "/" + name;
  std::system(("rm -rf " + dir + " && mkdir -p " + dir).c_str());
  std::ofstream(dir + "/keys") << keys;
  setenv("NX_KEYS", (dir + "/keys").c_str(), 1);
  setenv("NX_SCREEN", (dir + "/screen").c_str(), 1);
  setenv("NX_KEYS_STATE", (dir + "/state").c_str(), 1);
  term::Stop();
  EXPECT_TRUE(term::Start());
  return dir;
}

TEST(ScriptHandoff, ParentAndChild) {
  const std::string dir = StartScript("handoff", "\"a\"\nwait 5\n\"bc\"\n\"d\"\n");
  EXPECT_EQ(KeyNames(1), "a");
  term::Suspend();
  std::string child = "NX_HANDOFF_CHILD=" + dir + "/child " + NX_BUILD_DIR +
                      "/test_host_term --gtest_filter=ScriptHandoff.Child >/dev/null";
  ASSERT_EQ(std::system(child.c_str()), 0);
  term::Resume();
  std::ifstream in(dir + "/child");
  std::string keys;
  long long elapsed = 0;
  in >> keys >> elapsed;
  EXPECT_EQ(keys, "bc");
  EXPECT_GE(elapsed, 5000);  // the child's clock went on through the wait
  EXPECT_EQ(KeyNames(1), "d");
  EXPECT_GE(machine::ScriptClockElapsedMs(), elapsed);  // and the parent's clock after it
  term::Stop();
  unsetenv("NX_KEYS");
}

// A child that takes no step (an outside screen saver, a sound command) leaves the
// parent where it stood: the clock and a wait under way go on, never back to the
// moment the wait began.
TEST(ScriptHandoff, ChildInTheMiddleOfAWait) {
  StartScript("handoff-wait", "wait 5\n\"b\"\n");
  EXPECT_FALSE(term::ReadKey());  // takes the wait step
  for (int i = 0; i < 20; ++i) term::WaitForInput(200);
  const long long before = machine::ScriptClockElapsedMs();
  ASSERT_GE(before, 4000);
  term::Suspend();
  ASSERT_EQ(std::system("true"), 0);
  term::Resume();
  EXPECT_GE(machine::ScriptClockElapsedMs(), before);
  EXPECT_EQ(KeyNames(1), "b");
  EXPECT_LT(machine::ScriptClockElapsedMs(), 5500);
  term::Stop();
  unsetenv("NX_KEYS");
}

}  // namespace
