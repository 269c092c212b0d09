// The demo screen capture in the real program: SHIFT+= with DEMO on the command line
// asks for a name and writes the screen as it was before the prompt into the home
// directory; a name that leads elsewhere writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/fm/main/installation.h"

namespace fs = std::filesystem;

namespace {

TEST(DemoCapture, ShiftEqualsSavesTheScreenUnderTheName) {
  nxtest::Installation t;
  nxtest::Outcome r = t.Drive("SPACE\nSHIFT+=\nsnap asked\n\"SHOT\"\nENTER\nALT+Q\n", "", "NOMOUSE DEMO");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(nxtest::Holds(r.screens, "Enter filename for demo screen")) << r.screens.substr(0, 3000);
  const std::string picture = nxtest::Read(t.home / "SHOT.PIC");
  ASSERT_EQ(picture.size(), 4007u);
  EXPECT_EQ(static_cast<unsigned char>(picture[0]), 0xFD);
  // Character and attribute by turns: the panes' names are there, the prompt is not.
  std::string characters;
  for (size_t i = 7; i < picture.size(); i += 2) characters += picture[i];
  EXPECT_TRUE(nxtest::Holds(characters, "readme  .txt")) << characters;
  EXPECT_FALSE(nxtest::Holds(characters, "Enter filename")) << characters;
}

TEST(DemoCapture, WithoutDemoOrWithAPathNothingIsWritten) {
  nxtest::Installation t;
  nxtest::Outcome r = t.Drive("SHIFT+=\nALT+Q\n", "", "NOMOUSE");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(nxtest::Holds(r.screens, "Enter filename for demo screen"));
  r = t.Drive("SPACE\nSHIFT+=\n\"..\\\\OUT\"\nENTER\nALT+Q\n", "", "NOMOUSE DEMO");
  ASSERT_EQ(r.code, 0) << r.err;
  for (const auto& e : fs::recursive_directory_iterator(t.root)) {
    EXPECT_NE(e.path().extension(), ".PIC") << e.path();
  }
}

}  // namespace
