// The label and serial number texts of a drive.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "common/dos_services.h"
#include "fm/sysinfo/volume_label.h"

namespace fs = std::filesystem;

namespace {

class VolumeTexts : public testing::Test {
 protected:
  fs::path root;
  void SetUp() override {
    root = fs::path(testing::TempDir()) / ("nxlabel-" + std::to_string(getpid()));
    fs::create_directories(root / "c");
    fs::create_directories(root / "state");
    setenv("NX_DRIVES", ("C=" + (root / "c").string()).c_str(), 1);
    setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
    unsetenv("NX_SESSION");
    unsetenv("NX_DOS_VERSION");
    StartServices();
  }
  void TearDown() override {
    unsetenv("NX_DOS_VERSION");
    fs::remove_all(root);
  }
};

TEST_F(VolumeTexts, LabelText) {
  EXPECT_EQ(LabelText("C"), "");
  ASSERT_EQ(SetVolumeLabel("C", "DATA       "), 0);
  EXPECT_EQ(LabelText("C"), "DATA");
  EXPECT_EQ(LabelText("c:"), "DATA");
  ASSERT_EQ(SetVolumeLabel("C", "ELEVENCHARS"), 0);
  EXPECT_EQ(LabelText("C"), "ELEVENCHARS");
  EXPECT_EQ(LabelText("Q"), "") << "a drive that is not there";
  ASSERT_EQ(DeleteVolumeLabel("C"), 0);
  EXPECT_EQ(LabelText("C"), "");
}

TEST_F(VolumeTexts, SerialText) {
  EXPECT_EQ(SerialDigits(0x1A2B3C4D), "1A2B-3C4D");
  EXPECT_EQ(SerialDigits(0), "0000-0000");
  EXPECT_EQ(SerialDigits(0xFFFFFFFF), "FFFF-FFFF");
  std::string serial = SerialText("C");
  ASSERT_EQ(serial.size(), 9u);
  EXPECT_EQ(serial, SerialDigits(VolumeSerialOf(3)));
  EXPECT_EQ(SerialText("c"), serial);
  EXPECT_EQ(SerialText(""), SerialDigits(VolumeSerialOf(0)));
  EXPECT_EQ(SerialText("Q"), "0000-0000") << "a drive without a serial";
  setenv("NX_DOS_VERSION", "3.30", 1);
  EXPECT_EQ(SerialText("C"), "");
}

}  // namespace
