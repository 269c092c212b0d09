#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/dos_services.h"
#include "player/play_file.h"
#include "tests/support/drive_c.h"

namespace {

class FindNamedFileTest : public nxtest::DriveCTest {
 protected:
  void SetUp() override {
    nxtest::DriveCTest::SetUp();
    t.write("SOUNDS/WAV_U8_MONO_11025.wav", "RIFF");
    t.write("SOUNDS/Some Sound.wav", "RIFF");
    t.write("SOUNDS/TONE.WAV", "RIFF");
    ASSERT_EQ(ChangeDir("C:\\SOUNDS"), 0);
  }
  NamedFile Find(std::vector<std::string> args, size_t& words) { return FindNamedFile(args, words); }
};

// Every form names the same file; the words after the name are the options.
TEST_F(FindNamedFileTest, EveryFormAUserTypesReachesTheFile) {
  const std::string alias = ShortPathOf("C:\\SOUNDS\\Some Sound.wav");
  ASSERT_NE(alias.find('~'), std::string::npos) << alias;
  struct Case {
    std::vector<std::string> args;
    std::string shown;
    size_t words;
  } cases[] = {
      {{"tone.wav", "/S"}, "TONE.WAV", 1},
      {{"c:\\sounds\\tone.wav"}, "C:\\SOUNDS\\TONE.WAV", 1},
      {{"WAV_U8_MONO_11025.wav", "/S"}, "WAV_U8_MONO_11025.wav", 1},
      {{"wav_u8_mono_11025.WAV"}, "wav_u8_mono_11025.WAV", 1},
      {{"C:\\SOUNDS\\Some Sound.wav"}, "C:\\SOUNDS\\Some Sound.wav", 1},
      {{alias, "x"}, alias, 1},
      {{t.path("SOUNDS/Some Sound.wav"), "/S"}, t.path("SOUNDS/Some Sound.wav"), 1},
      // A host shell split the name without quotes at its blank.
      {{t.path("SOUNDS/Some"), "Sound.wav", "/S"}, t.path("SOUNDS/Some Sound.wav"), 2},
  };
  const std::string expected = ShortPathOf("C:\\SOUNDS\\Some Sound.wav");
  for (const Case& c : cases) {
    size_t words = 0;
    NamedFile file = Find(c.args, words);
    EXPECT_EQ(file.shown, c.shown) << c.args[0];
    EXPECT_EQ(words, c.words) << c.args[0];
    ASSERT_FALSE(file.dosPath.empty()) << c.args[0];
    EXPECT_TRUE(FileExists(file.dosPath)) << c.args[0] << " -> " << file.dosPath;
  }
  size_t words = 0;
  EXPECT_EQ(Find({"Some", "Sound.wav"}, words).dosPath, expected);
}

// A name that reaches nothing is shown as typed (a DOS name in upper case, as DOS
// hands it) and takes one word; the rest stay options.
TEST_F(FindNamedFileTest, AMissingFileIsNamedAsTyped) {
  struct Case {
    std::vector<std::string> args;
    std::string shown;
  } cases[] = {
      {{"c:\\nope.wav", "/S"}, "C:\\NOPE.WAV"},
      {{"No Such Sound.wav"}, "No Such Sound.wav"},
      {{"/tmp/no/such/Sound.wav", "/S"}, "/tmp/no/such/Sound.wav"},
      {{"Some", "Other.wav"}, "SOME"},
  };
  for (const Case& c : cases) {
    size_t words = 0;
    NamedFile file = Find(c.args, words);
    EXPECT_EQ(file.shown, c.shown);
    EXPECT_TRUE(file.dosPath.empty()) << file.dosPath;
    EXPECT_EQ(words, 1u);
  }
}

// A file that exists but cannot be read is reported, not played.
TEST_F(FindNamedFileTest, AnUnreadableFileIsNotReached) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  ASSERT_EQ(chmod(t.path("SOUNDS/Some Sound.wav").c_str(), 0), 0);
  size_t words = 0;
  NamedFile file = Find({"Some Sound.wav"}, words);
  EXPECT_EQ(file.shown, "Some Sound.wav");
  EXPECT_TRUE(file.dosPath.empty());
}

}  // namespace
