// The help viewer as the user meets it: F1 in the panes of a fresh installation, the
// topics the file manager opens, links followed and gone back through, and what the
// user is told when the viewer or its file is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/host/shell/nx_run.h"
#include "tests/support/scripted_screen.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPicklistCursor = 0x0F;  // white on black

struct Installation : nxtest::Tree {
  Installation() { nxtest::CopyInstallation(home); }
  // The file manager with a key script, its frames.
  std::vector<nxtest::Frame> Panes(const std::string& keys, const std::vector<std::string>& words = {"NOMOUSE"}) {
    return Run(keys, words);
  }
  // The viewer alone, started as the file manager starts it.
  std::vector<nxtest::Frame> Viewer(const std::string& keys, const std::string& topic) {
    return Run(keys, {"/C", "NX4HELP " + topic + " NOMOUSE"});
  }
  std::vector<nxtest::Frame> Run(const std::string& keys, const std::vector<std::string>& args) {
    nxtest::Write(root / "keys", keys, false);
    fs::remove(root / "screens");
    fs::remove(root / "state");
    result = nxtest::RunNx(*this, args,
                           {{"NX_KEYS", (root / "keys").string()}, {"NX_SCREEN", (root / "screens").string()},
                            {"NX_SCREEN_ATTRS", "1"}, {"NX_KEYS_STATE", (root / "state").string()},
                            {"NX_CLOCK", "2026-12-22 10:00:00"}});
    return nxtest::FramesOf(nxtest::Read(root / "screens"));
  }
  nxtest::Result result;
};

// The frame before the step numbered `step`.
const nxtest::Frame& Before(const std::vector<nxtest::Frame>& frames, int step) {
  static const nxtest::Frame none;
  for (const nxtest::Frame& f : frames) {
    if (f.label.rfind(std::to_string(step) + " ", 0) == 0) return f;
  }
  return none;
}

// The row of the frame that shows `text`, 0 when none does.
int RowOf(const nxtest::Frame& f, const std::string& text) {
  for (int row = 1; row <= 25; ++row) {
    if (f.Text(row, 1, 80).find(text) != std::string::npos) return row;
  }
  return 0;
}

// Whether the line showing `text` is under the bar.
bool UnderTheBar(const nxtest::Frame& f, const std::string& text) {
  const int row = RowOf(f, text);
  if (row == 0 || f.attributes.empty()) return false;
  const std::string line = f.Text(row, 1, 80);
  const int column = static_cast<int>(nxtest::Utf8Cells(line.substr(0, line.find(text))).size()) + 1;
  return f.Attribute(row, column) == kPicklistCursor;
}

TEST(HelpSession, F1ShowsTheContentsFollowsTwoLinksAndEscComesBack) {
  Installation t;
  // CONTENTS opens on its first link; I goes to the index, whose first line is a link.
  const auto frames = t.Panes("F1\nI\nENTER\nENTER\nESC\nESC\nESC\nALT+Q\n");
  const nxtest::Frame& contents = Before(frames, 2);
  EXPECT_TRUE(contents.Holds("NX4 Help System"));
  EXPECT_TRUE(contents.Holds("[ CONTENTS ]"));
  EXPECT_TRUE(UnderTheBar(contents, "<Getting started>"));
  EXPECT_TRUE(UnderTheBar(Before(frames, 3), "<Index of keys and topics>"));
  EXPECT_TRUE(Before(frames, 4).Holds("[ INDEX ]"));
  EXPECT_TRUE(Before(frames, 5).Holds("[ FILE COMMANDS ]"));
  // Back through both, each with the line chosen there under the bar.
  const nxtest::Frame& back1 = Before(frames, 6);
  EXPECT_TRUE(back1.Holds("[ INDEX ]"));
  EXPECT_TRUE(UnderTheBar(back1, "<A / CTRL+A"));
  const nxtest::Frame& back2 = Before(frames, 7);
  EXPECT_TRUE(back2.Holds("[ CONTENTS ]"));
  EXPECT_TRUE(UnderTheBar(back2, "<Index of keys and topics>"));
  // ESC at the contents leaves help, and the panes are back as they were.
  const nxtest::Frame& panes = Before(frames, 8);
  EXPECT_FALSE(panes.Holds("NX4 Help System"));
  EXPECT_TRUE(panes.Holds("F1:HELP  I:INFO  F10:MENU"));
  EXPECT_EQ(panes.Text(2, 1, 80), Before(frames, 1).Text(2, 1, 80));
  EXPECT_EQ(t.result.code, 0) << t.result.err;
}

TEST(HelpSession, TheOtherStartTopicsEndAtOnceOnEsc) {
  for (const char* topic : {"SYSTEM INFORMATION", "MENU"}) {
    Installation t;
    const auto frames = t.Viewer("ESC\n", topic);
    ASSERT_FALSE(frames.empty()) << topic;
    EXPECT_TRUE(Before(frames, 1).Holds("[ " + std::string(topic) + " ]")) << topic;
    EXPECT_FALSE(Before(frames, 1).Holds("Help not found")) << topic;
    EXPECT_EQ(t.result.code, 0) << topic << ": " << t.result.err;
    EXPECT_EQ(t.result.err.find("key script ended"), std::string::npos) << topic;
  }
}

TEST(HelpSession, ATopicThatIsMissingIsSaidSoAndTheViewerGoesBack) {
  Installation t;
  nxtest::Write(t.home / "NX4HELP.HLP", "[CONTENTS]\r\n#Gone,GONE\r\n#Here,HERE\r\n[HERE]\r\nhere\r\n#END\r\n");
  const auto frames = t.Viewer("ENTER\nx\nESC\n", "");
  EXPECT_TRUE(Before(frames, 2).Holds("Help not found - GONE"));
  const nxtest::Frame& back = Before(frames, 3);
  EXPECT_TRUE(back.Holds("[ CONTENTS ]"));
  EXPECT_TRUE(UnderTheBar(back, "<Gone>"));
  EXPECT_EQ(t.result.code, 0) << t.result.err;
}

TEST(HelpSession, AMissingHelpFileIsSaidSo) {
  Installation t;
  fs::remove(t.home / "NX4HELP.HLP");
  const auto frames = t.Viewer("x\n", "MENU");
  EXPECT_TRUE(Before(frames, 1).Holds("Help file NX4HELP.HLP not found"));
  EXPECT_EQ(t.result.code, 0) << t.result.err;
}

// The message itself stands on the screen for its seconds only (a wait the key script
// does not see); what the test sees is that no viewer ran and the panes go on.
TEST(HelpSession, F1WithoutTheViewerOrUnderNoshellLeavesThePanesAsTheyWere) {
  struct Case {
    const char* what;
    bool removeViewer;
    std::vector<std::string> words;
  } cases[] = {
      {"no viewer", true, {"NOMOUSE"}},
      {"NOSHELL", false, {"NOMOUSE", "NOSHELL"}},
  };
  for (const Case& c : cases) {
    Installation t;
    if (c.removeViewer) fs::remove(t.home / "NX4HELP.EXE");
    const auto frames = t.Panes("F1\nDOWN\nALT+Q\n", c.words);
    const nxtest::Frame& after = Before(frames, 2);
    EXPECT_FALSE(after.Holds("NX4 Help System")) << c.what;
    EXPECT_TRUE(after.Holds("F1:HELP  I:INFO  F10:MENU")) << c.what;
    EXPECT_EQ(after.Text(2, 1, 80), Before(frames, 1).Text(2, 1, 80)) << c.what;
    EXPECT_EQ(t.result.code, 0) << c.what << ": " << t.result.err;
  }
}

}  // namespace
