// The key script a test writes: each kind of step, and lines that are refused with
// their line number rather than taken as something else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/term/key_script.h"

namespace {

TEST(KeyScript, Steps) {
  std::vector<term::ScriptStep> steps;
  int bad = -1;
  std::string reason;
  // The comment and the blank line yield no step, so eleven script lines give nine steps. The last
  // line also shows that spaces around a key and a CR before the line feed are ignored.
  ASSERT_TRUE(term::ParseKeyScript("# comment\n\nALT+Q\n\"h\xc3\xa9!\"\nwait 1.5\nhold SHIFT+CTRL\nrelease\n"
                                   "click 10 5 right\nmove 79 0\nsnap after copy\n  F5  \r\n",
                                   steps, bad, reason))
      << bad << ": " << reason;
  ASSERT_EQ(steps.size(), 9u);
  EXPECT_EQ(steps[0].key, (term::KeyEvent{0, 16, term::kLeftAlt}));
  EXPECT_EQ(steps[1].text, "h\x82!");  // code page 437
  EXPECT_EQ(steps[2].milliseconds, 1500);
  // A plain SHIFT or CTRL in a script means the left key of the pair.
  EXPECT_EQ(steps[3].held, term::kLeftShift | term::kLeftCtrl);
  EXPECT_EQ(steps[4].held, 0);
  EXPECT_EQ(steps[5].buttons, 2);
  EXPECT_EQ(steps[5].column, 10);
  EXPECT_EQ(steps[6].kind, term::ScriptStep::Kind::Move);
  EXPECT_EQ(steps[7].text, "after copy");
  EXPECT_EQ(steps[8].key, (term::KeyEvent{0, 0x3F, 0}));
}

TEST(KeyScript, PasteAndWheel) {
  std::vector<term::ScriptStep> steps;
  int bad = -1;
  std::string reason;
  // After C++ unescaping the script holds C:\TMP\n and two UTF-8 characters: \T stays as written,
  // while \n becomes a line break.
  ASSERT_TRUE(term::ParseKeyScript("paste \"C:\\TMP\\n\xc3\xa9\xe6\x97\xa5\"\nwheel 40 3 up\nwheel 1 2 down\n", steps, bad, reason))
      << bad << ": " << reason;
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].kind, term::ScriptStep::Kind::Paste);
  EXPECT_EQ(steps[0].text, "C:\\TMP\x82<e697a5>");  // the line break dropped as a paste drops it
  EXPECT_EQ(steps[1].wheel, -1);
  EXPECT_EQ(steps[1].column, 40);
  EXPECT_EQ(steps[2].wheel, 1);
}

TEST(KeyScript, RefusedLines) {
  // The grid limits show here: column 80 is refused, while the Steps test accepts 79. Names are
  // case-sensitive, so alt+q fails where ALT+Q parses.
  for (const char* line : {"ALT+WHAT", "alt+q", "\"open", "wait", "wait -1", "wait 1e73", "wait nan",
                           "hold", "hold SHIFT+Q", "paste abc", "paste \"x", "wheel 1 1", "wheel 1 1 left", "click 80 0", "click 1 50", "click 1 1 middle", "move 1",
                           "CTRL+1", "\"\x01\"", "F13"}) {
    std::vector<term::ScriptStep> steps;
    int bad = 0;
    std::string reason;
    // Valid keys on both sides make the middle line the sole cause of failure, and lines count
    // from 1, so it is reported as 2.
    EXPECT_FALSE(term::ParseKeyScript(std::string("F1\n") + line + "\nF2\n", steps, bad, reason)) << line;
    EXPECT_EQ(bad, 2) << line;
    EXPECT_FALSE(reason.empty()) << line;
  }
}

}  // namespace
