// INSTALL.EXE in a real session: ALT+C runs it through the relaunch batch, the changes
// it saves are what the file manager shows when it comes back, its one write keeps every
// other byte of NX4.CFG, and a refused value or ESC without saving changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/host/shell/nx_run.h"
#include "tests/support/scripted_screen.h"

namespace {

namespace fs = std::filesystem;
using nxtest::Read;
using nxtest::Write;

struct Session : nxtest::Tree {
  std::string screens;
  Session() {
    nxtest::CopyInstallation(home);
    Write(work / "A.TXT", "kept\n");
    Write(work / "C.TXT", "deleted\n");
  }
  nxtest::Result Drive(const std::string& keys) {
    return nxtest::RunScripted(*this, keys, screens,
                               {{"NX_DRIVES", "C=" + root.string()}, {"NX_SCREEN_ATTRS", "1"}});
  }
  std::string Config() const { return Read(home / "NX4.CFG"); }
  bool Saw(const std::string& text) const { return screens.find(text) != std::string::npos; }
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The frame with the label; nullptr when there is none.
const nxtest::Frame* FrameLabelled(const std::vector<nxtest::Frame>& frames, const std::string& label) {
  for (const nxtest::Frame& frame : frames) {
    if (frame.label.find(label) != std::string::npos) return &frame;
  }
  return nullptr;
}

// Whether some row shows a run of at least `length` cells in the attribute.
bool ShowsRun(const nxtest::Frame& frame, int attribute, int length) {
  for (const auto& row : frame.attributes) {
    int run = 0;
    for (int a : row) {
      run = a == attribute ? run + 1 : 0;
      if (run >= length) return true;
    }
  }
  return false;
}

// The keys that set CURSOR to black on green and Confirm Mode to `mode` in INSTALL and
// save them: the main menu lists Colours first (CURSOR is its third row), then the
// confirmations page, whose first setting is Confirm Mode.
std::string SetCursorAndConfirmMode(const std::string& mode) {
  return "ALT+C\n"
         "ENTER\nDOWN\nDOWN\nENTER\nCTRL+Y\n\"0,2\"\nENTER\nESC\n"
         "DOWN\nENTER\nENTER\nCTRL+Y\n\"" + mode + "\"\nENTER\nESC\n"
         "ESC\n\"y\"\n"
         "snap back in the panes\n";
}

// The shipped file asks once before a delete (Confirm Mode=1); INSTALL makes it ask
// nothing, or twice, and the cursor bar black on green (attribute 20 hex instead of 70).
TEST(InstallSession, AltCComesBackWithTheNewColourAndConfirmMode) {
  struct Case {
    const char* mode;
    const char* deleteKeys;  // C.TXT is the last entry
    bool asks, asksLastChance;
  } cases[] = {
      {"2", "END\n\"d\"\n", false, false},
      {"0", "END\n\"d\"\n\"y\"\n\"y\"\n", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Session t;
    const std::string before = t.Config();
    ASSERT_NE(before.find("\r\nConfirm Mode=1\r\n"), std::string::npos);
    ASSERT_EQ(before.find("COLOURS"), std::string::npos);
    ASSERT_TRUE(before.ends_with("\r\n\r\n")) << "the shipped file ends in an empty line";
    auto r = t.Drive(SetCursorAndConfirmMode(c.mode) + c.deleteKeys + "ALT+Q\n");
    EXPECT_EQ(r.code, 0) << r.err;
    // One line changed where it stood, the colour section added at the end; nothing else.
    const std::string expected = Replaced(before, "\r\nConfirm Mode=1\r\n",
                                          std::string("\r\nConfirm Mode=") + c.mode + "\r\n") +
                                 "[COLOURS]\r\nCURSOR=0,2\r\n";
    EXPECT_EQ(t.Config(), expected);

    const auto frames = nxtest::FramesOf(t.screens);
    const nxtest::Frame* panes = FrameLabelled(frames, "back in the panes");
    ASSERT_NE(panes, nullptr) << t.screens;
    EXPECT_TRUE(panes->Holds("<UP-DIR>")) << "not the panes";
    EXPECT_TRUE(ShowsRun(*panes, 0x20, 10)) << "the cursor bar is not black on green";
    EXPECT_FALSE(ShowsRun(*panes, 0x70, 10)) << "the old cursor colour is still shown";
    EXPECT_FALSE(panes->Holds("any key")) << "the configuration program left a pause behind";

    EXPECT_FALSE(fs::exists(t.work / "C.TXT"));
    EXPECT_TRUE(fs::exists(t.work / "A.TXT"));
    EXPECT_EQ(t.Saw("Delete C.TXT? (Y/N)"), c.asks);
    EXPECT_EQ(t.Saw("Last chance, delete"), c.asksLastChance);
  }
}

// A file edited by hand: comments, an unknown section and key, blank lines, LF endings
// in part, a key spelled in lower case, a second line of the same key and no line end
// at the end. A change rewrites only its own line; a second line of the key goes, since
// it would contradict the first.
TEST(InstallSession, KeepsEveryOtherByteOfTheFile) {
  Session t;
  const std::string handmade =
      "; my settings, by hand\r\n"
      "\r\n"
      "[Copy Options]\r\n"
      "confirm mode=1\n"
      "Confirm Mode=0\r\n"
      "Frobnicate=yes please\r\n"
      "\r\n"
      "\r\n"
      "[My Own Section]\n"
      "  indented free text\n"
      "Confirm Mode=1\n"
      "[General]\r\n"
      "Pause After Execution=0";
  Write(t.home / "NX4.CFG", handmade, false);
  auto r = t.Drive("ALT+C\nDOWN\nENTER\nENTER\nCTRL+Y\n\"2\"\nENTER\nESC\nESC\n\"y\"\nALT+Q\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(t.Config(),
            "; my settings, by hand\r\n"
            "\r\n"
            "[Copy Options]\r\n"
            "confirm mode=2\n"
            "Frobnicate=yes please\r\n"
            "\r\n"
            "\r\n"
            "[My Own Section]\n"
            "  indented free text\n"
            "Confirm Mode=1\n"
            "[General]\r\n"
            "Pause After Execution=0");
}

// Nothing reaches the file from a refused value, nor from changes left with ESC and N.
TEST(InstallSession, ARefusedValueOrLeavingWithoutSavingChangesNothing) {
  struct Case {
    const char* what;
    const char* keys;     // from the main menu of INSTALL, ending back in the panes
    const char* message;  // what the user is told; "" for none
  } cases[] = {
      {"a confirm mode out of range", "DOWN\nENTER\nENTER\nCTRL+Y\n\"7\"\nENTER\nESC\nESC\nESC\n",
       "Confirm Mode takes a number from 0 to 2"},
      {"a number with letters", "DOWN\nENTER\nENTER\nCTRL+Y\n\"1x\"\nENTER\nESC\nESC\nESC\n",
       "Confirm Mode takes a number from 0 to 2"},
      {"a colour pair that hides the text", "ENTER\nENTER\nCTRL+Y\n\"17,1\"\nENTER\nESC\nESC\nESC\n",
       "Foreground and background are the same"},
      {"a background beyond 7", "ENTER\nENTER\nCTRL+Y\n\"0,8\"\nENTER\nESC\nESC\nESC\n",
       "A colour is fg,bg: foreground 0-15 (16-31 blink), background 0-7"},
      {"a choice pick list left with ESC", "END\nUP\nUP\nUP\nUP\nENTER\nEND\nUP\nENTER\nESC\nESC\nESC\n", ""},
      {"changes left with ESC and N", "ENTER\nRIGHT\nESC\nDOWN\nENTER\nENTER\nCTRL+Y\n\"2\"\nENTER\nESC\nESC\n\"n\"\n",
       "Save the changes to NX4.CFG?"},
      {"changes left through the menu's last entry", "ENTER\nRIGHT\nESC\nEND\nENTER\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session t;
    const std::string before = t.Config();
    auto r = t.Drive(std::string("ALT+C\n") + c.keys + "snap back in the panes\nALT+Q\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(t.Config(), before);
    if (*c.message) EXPECT_TRUE(t.Saw(c.message)) << t.screens;
    const auto frames = nxtest::FramesOf(t.screens);
    const nxtest::Frame* panes = FrameLabelled(frames, "back in the panes");
    ASSERT_NE(panes, nullptr);
    EXPECT_TRUE(panes->Holds("<UP-DIR>")) << "the file manager did not come back";
  }
}

// The secured paths are edited where the file manager reads them; the drive map is
// shown as the host has it and said to be the environment's.
TEST(InstallSession, SecuredPathsAndTheDriveMap) {
  Session t;
  const std::string before = t.Config();
  ASSERT_NE(before.find("\r\nC:\\BIN=YES/S\r\nC:\\BOOT=YES/S\r\n"), std::string::npos);
  // The main menu: Colours, 5 more pages, Secured paths (7th), Drive map (8th). C:\WORK,
  // typed in lower case with a trailing backslash, is kept as the file manager compares
  // it; YES is above the YES/S the pick list starts on.
  auto r = t.Drive(
      "ALT+C\n"
      "DOWN\nDOWN\nDOWN\nDOWN\nDOWN\nDOWN\nENTER\n"
      "DEL\n"                                               // C:\BIN goes
      "INS\n\"c:\\work\\\"\nENTER\nUP\nENTER\n"                 // C:\WORK as YES
      "INS\n\"data\"\nENTER\n\"x\"\n"                         // refused: no drive
      "ESC\nDOWN\nENTER\nsnap drive map\nENTER\n\"x\"\nESC\n"
      "ESC\n\"y\"\n"
      "END\n\"d\"\n\"x\"\nALT+Q\n");
  EXPECT_EQ(r.code, 0) << r.err;
  std::string expected = Replaced(before, "\r\nC:\\BIN=YES/S\r\n", "\r\n");
  expected = Replaced(expected, "C:\\VAR=YES/S\r\n", "C:\\VAR=YES/S\r\nC:\\WORK=YES\r\n");
  EXPECT_EQ(t.Config(), expected);
  EXPECT_TRUE(t.Saw("A secured path is a full path with its drive"));
  const auto frames = nxtest::FramesOf(t.screens);
  const nxtest::Frame* map = FrameLabelled(frames, "drive map");
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(map->Holds("C:          " + t.root.string())) << t.screens;
  EXPECT_TRUE(map->Holds("NX_DRIVES=C=" + t.root.string()));
  EXPECT_TRUE(map->Holds("Shown only: set NX_DRIVES in the environment"));
  EXPECT_TRUE(t.Saw("The drive map is NX_DRIVES of the environment"));
  // Back in the panes the new entry holds: the work directory is secured.
  EXPECT_TRUE(t.Saw("Current directory is secured!"));
  EXPECT_TRUE(fs::exists(t.work / "C.TXT"));
}

}  // namespace
