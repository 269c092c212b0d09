// The label and serial number texts of a drive.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/dos_services.h"
#include "fm/sysinfo/volume_label.h"
#include "fm/sysinfo/write_label.h"
#include "tests/support/shell.h"

namespace fs = std::filesystem;

namespace {

// Every test starts from an empty drive C and state directory. The environment is set before
// StartServices runs, and a test that changes NX_DRIVES afterwards calls StartServices again.
class VolumeTexts : public testing::Test {
 protected:
  fs::path root;
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's directories.
    root = fs::path(testing::TempDir()) / ("nxlabel-" + std::to_string(getpid()));
    fs::create_directories(root / "c");
    fs::create_directories(root / "state");
    setenv("NX_DRIVES", ("C=" + (root / "c").string()).c_str(), 1);
    setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
    // Values inherited from the calling shell would otherwise leak into the results.
    unsetenv("NX_SESSION");
    unsetenv("NX_DOS_VERSION");
    StartServices();
  }
  void TearDown() override {
    // SerialText sets this variable, and the environment outlives a test within the same process.
    unsetenv("NX_DOS_VERSION");
    fs::remove_all(root);
  }
};

TEST_F(VolumeTexts, LabelText) {
  EXPECT_EQ(LabelText("C"), "");
  // The label is given padded to 11 characters, DATA and seven blanks, and read back without the
  // padding. ELEVENCHARS fills all 11, so nothing is cut.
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
  // Drives count from A as 1, so C is 3; an empty drive text goes with number 0.
  EXPECT_EQ(serial, SerialDigits(VolumeSerialOf(3)));
  EXPECT_EQ(SerialText("c"), serial);
  EXPECT_EQ(SerialText(""), SerialDigits(VolumeSerialOf(0)));
  EXPECT_EQ(SerialText("Q"), "0000-0000") << "a drive without a serial";
  // Set without another StartServices, so the version has to be looked up after startup.
  setenv("NX_DOS_VERSION", "3.30", 1);
  EXPECT_EQ(SerialText("C"), "");
}

using nxtest::Output;

// A diskette image's label is written into the image itself: mtools reads it back,
// fsck.fat finds the file system sound, and removing it leaves none.
TEST_F(VolumeTexts, ImageLabelsAreWrittenIntoTheImage) {
  const fs::path image = root / "floppy.img";
  // Gets 1440 * 1024 = 1,474,560 zero bytes, the size of the formatted image but with no file
  // system. Its stream is closed before the drives are set up.
  const fs::path blank = root / "blank.img";
  ASSERT_NE(Output("/usr/sbin/mkfs.fat -C -F 12 -i 1A2B3C4D '" + image.string() + "' 1440").find("exit 0"),
            std::string::npos);
  { std::ofstream(blank, std::ios::binary) << std::string(1474560, '\0'); }
  setenv("NX_DRIVES", ("C=" + (root / "c").string() + ";A,image=" + image.string() + ";B,image=" + blank.string()).c_str(), 1);
  StartServices();
  EXPECT_TRUE(IsDisketteImage("A:"));
  EXPECT_FALSE(IsDisketteImage("C:"));
  EXPECT_EQ(LabelText("A:"), "") << "mkfs.fat leaves NO NAME";
  EXPECT_EQ(SerialText("A:"), "1A2B-3C4D");
  // Given in lower case, stored in upper case.
  ASSERT_EQ(WriteLabel("A", "data"), 0);
  EXPECT_EQ(LabelText("A:"), "DATA");
  EXPECT_NE(Output("mdir -i '" + image.string() + "' ::").find("Volume in drive : is DATA"), std::string::npos);
  EXPECT_NE(Output("/usr/sbin/fsck.fat -n '" + image.string() + "'").find("exit 0"), std::string::npos);
  EXPECT_EQ(SerialText("A:"), "1A2B-3C4D") << "the label leaves the serial";
  ASSERT_EQ(WriteLabel("A", ""), 0);
  EXPECT_EQ(LabelText("A:"), "");
  EXPECT_NE(Output("mdir -i '" + image.string() + "' ::").find("has no label"), std::string::npos)
      << Output("mdir -i '" + image.string() + "' ::");
  // A label with a wildcard never reaches the image; a disk never formatted says so.
  EXPECT_EQ(WriteLabel("A", "DA*A"), -1);
  EXPECT_NE(WriteLabel("B", "DATA"), 0);
  // The comparison below stops after 1,474,560 bytes because /dev/zero has no end, so only the
  // size shows appended data.
  EXPECT_EQ(fs::file_size(blank), 1474560u);
  EXPECT_EQ(Output("cmp -n 1474560 '" + blank.string() + "' /dev/zero"), "exit 0\n") << "nothing written";
}

}  // namespace
