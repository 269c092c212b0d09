// The screen saver in the real program, through the scripted terminal: it starts after
// the configured idle time and not before, or only from the top-right corner with time
// 0; the panes come back byte for byte at 80 x 25 and 80 x 50; the key that ends it
// does nothing else; outside saver commands run in their order around the animation,
// and not at all under NOSHELL.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fm/main/installation.h"
#include "tests/support/scripted_screen.h"

namespace {

namespace fs = std::filesystem;
using nxtest::Frame;
using nxtest::Installation;
using nxtest::Outcome;

const Frame& Snap(const std::vector<Frame>& frames, const std::string& label) {
  for (const Frame& f : frames)
    if (f.label.find("snap " + label) != std::string::npos) return f;
  static const Frame none;
  ADD_FAILURE() << "no frame " << label;
  return none;
}

// Two screens are the same but for the clock's seconds (columns 72-79 of the bottom
// row, which go on while the saver runs): every character, every host character (a
// wide one fills two cells but is one cell of the frame's text) and every attribute.
void ExpectSameScreen(const Frame& a, const Frame& b, const std::string& what) {
  ASSERT_EQ(a.cells.size(), b.cells.size()) << what;
  ASSERT_EQ(a.attributes, b.attributes) << what;
  const int bottom = static_cast<int>(a.cells.size());
  for (int r = 1; r < bottom; ++r) EXPECT_EQ(a.Text(r, 1, 80), b.Text(r, 1, 80)) << what << " row " << r;
  EXPECT_EQ(a.Text(bottom, 1, 71), b.Text(bottom, 1, 71)) << what;
}

// A frame of the saver: nothing of the panes, something drawn.
bool ShowsSaver(const Frame& f) {
  if (f.Holds("readme") || f.Holds("NXFM V3.74  Copyright")) return false;
  for (size_t r = 0; r < f.cells.size(); ++r)
    if (f.Text(static_cast<int>(r) + 1, 1, 80) != std::string(80, ' ')) return true;
  return false;
}

class SaverSession : public ::testing::Test {
 protected:
  Outcome Drive(const std::string& keys, const std::string& words = "NOMOUSE") {
    t.env["NX_SCREEN_ATTRS"] = "1";
    Outcome r = t.Drive(keys, "", words);
    frames = nxtest::FramesOf(r.screens);
    return r;
  }
  Installation t;
  std::vector<Frame> frames;
};

TEST_F(SaverSession, StartsAfterTheIdleTimeAndPutsThePanesBack) {
  t.SetConfig("Screen Saver Time", "5");
  for (const char* lines : {"0", "1"}) {
    t.SetConfig("EGA Lines", lines);
    // The ending key is T: it would tag README.TXT if it reached the panes.
    Outcome r = Drive("wait 1\nsnap before\nwait 3\nsnap early\nwait 3\nsnap during\nT\nsnap after\nALT+Q\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const size_t rows = lines[0] == '1' ? 50 : 25;
    const Frame& before = Snap(frames, "before");
    ASSERT_EQ(before.cells.size(), rows);
    ASSERT_TRUE(before.Holds("readme"));
    // Four idle seconds: no saver yet.
    ExpectSameScreen(before, Snap(frames, "early"), std::string("early, EGA Lines ") + lines);
    EXPECT_TRUE(ShowsSaver(Snap(frames, "during"))) << lines;
    ExpectSameScreen(before, Snap(frames, "after"), std::string("after, EGA Lines ") + lines);
    EXPECT_FALSE(fs::exists(t.session / "SCRNSAVE.TMP"));
  }
}

TEST_F(SaverSession, LongNamesInTheTerminalsOwnCharactersComeBack) {
  // The long-name view shows names code page 437 cannot hold in the terminal's own
  // characters; a screen file holds only code page 437, yet they come back.
  const std::string name = "\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80 notes.txt";
  nxtest::Write(t.work / name, "x", false);
  t.SetConfig("Information", "5");
  t.SetConfig("Screen Saver Time", "5");
  Outcome r = Drive("wait 1\nsnap before\nwait 10\nT\nsnap after\nALT+Q\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const Frame& before = Snap(frames, "before");
  ASSERT_TRUE(before.Holds(name)) << r.screens;
  ExpectSameScreen(before, Snap(frames, "after"), "long-name view");
}

TEST_F(SaverSession, OutsideCommandsRunInOrderAroundTheAnimation) {
  t.SetConfig("Screen Saver Time", "5");
  // The stand-in notes its word, the script step the session has reached (the state
  // file's first number) and the size of the kept screen.
  nxtest::MakeExecutable(t.home / "saverec",
                         "#!/bin/sh\nread step rest < " + (t.root / "state").string() + "\nsize=$(wc -c < " +
                             (t.session / "SCRNSAVE.TMP").string() + ")\necho \"$1 $step $size\" >> " +
                             (t.root / "saver.log").string() + "\n");
  // The second runs from the home directory that "%Q" names.
  t.SetConfig("Screen Saver Command", "SAVEREC A;%saver;%QSAVEREC B");
  const std::string keys = "wait 1\nsnap before\nwait 10\nT\nsnap after\nALT+Q\n";
  for (const char* lines : {"0", "1"}) {
    t.SetConfig("EGA Lines", lines);
    fs::remove(t.root / "saver.log");
    Outcome r = Drive(keys);
    ASSERT_EQ(r.code, 0) << r.err;
    // A ran while step 3 (the wait) was under way, B after the animation took step 4.
    const std::string size = lines[0] == '1' ? "8007" : "4007";
    EXPECT_EQ(nxtest::Read(t.root / "saver.log"), "A 3 " + size + "\nB 4 " + size + "\n") << lines;
    ExpectSameScreen(Snap(frames, "before"), Snap(frames, "after"), std::string("EGA Lines ") + lines);
    EXPECT_FALSE(fs::exists(t.session / "SCRNSAVE.TMP"));
  }
  // NOSHELL: no outside command, the animation all the same.
  t.SetConfig("EGA Lines", "0");
  fs::remove(t.root / "saver.log");
  Outcome r = Drive(keys, "NOMOUSE NOSHELL");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(fs::exists(t.root / "saver.log"));
  ExpectSameScreen(Snap(frames, "before"), Snap(frames, "after"), "NOSHELL");
}

TEST_F(SaverSession, SoundsBeforeAndAfter) {
  t.SetConfig("Screen Saver Time", "5");
  const fs::path log = t.root / "saver.log";
  nxtest::MakeExecutable(t.home / "sndrec", "#!/bin/sh\necho \"sound $(basename \"$1\")\" >> " + log.string() + "\n");
  nxtest::MakeExecutable(t.home / "saverec", "#!/bin/sh\necho saver >> " + log.string() + "\n");
  ASSERT_TRUE(t.ReplaceInConfig("Sounds Enabled=0\r\nSound Command=SNDOUT\r\n",
                                "Sounds Enabled=1\r\nSound Command=SNDREC\r\n"));
  ASSERT_TRUE(t.ReplaceInConfig("Sound Before Screen Saver=NO SOUND\r\nSound After Screen Saver=NO SOUND",
                                "Sound Before Screen Saver=BEFORE.WAV\r\nSound After Screen Saver=AFTER.WAV"));
  t.SetConfig("Screen Saver Command", "SAVEREC");
  // An outside saver that ends at once is run again after the next idle time.
  Outcome r = Drive("wait 1\nsnap before\nwait 7\nsnap once\nwait 5\nsnap after\nALT+Q\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string once = "sound BEFORE.WAV\nsaver\nsound AFTER.WAV\n";
  EXPECT_EQ(nxtest::Read(log), "sound START.WAV\n" + once + once + "sound EXIT.WAV\n");
  ExpectSameScreen(Snap(frames, "before"), Snap(frames, "once"), "sounds");
  ExpectSameScreen(Snap(frames, "before"), Snap(frames, "after"), "sounds");
}

TEST_F(SaverSession, TimeZeroStartsOnlyFromTheTopRightCorner) {
  t.SetConfig("Screen Saver Time", "0");
  Outcome r = Drive("wait 1\nsnap before\nwait 60\nsnap idle\nmove 79 0\nsnap during\nmove 20 5\nsnap after\nALT+Q\n",
                    "NOSOUND");
  ASSERT_EQ(r.code, 0) << r.err;
  const Frame& before = Snap(frames, "before");
  ExpectSameScreen(before, Snap(frames, "idle"), "a minute idle");
  EXPECT_TRUE(ShowsSaver(Snap(frames, "during")));
  ExpectSameScreen(before, Snap(frames, "after"), "after the corner");
}

TEST_F(SaverSession, APointerInTheTopLeftCornerKeepsItAway) {
  t.SetConfig("Screen Saver Time", "5");
  Outcome r = Drive("move 0 0\nwait 1\nsnap before\nwait 20\nsnap idle\nALT+Q\n", "NOSOUND");
  ASSERT_EQ(r.code, 0) << r.err;
  ExpectSameScreen(Snap(frames, "before"), Snap(frames, "idle"), "pointer at 0,0");
}

}  // namespace
