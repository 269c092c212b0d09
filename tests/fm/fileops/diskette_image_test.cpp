// A diskette drive over an image file in the real file manager: formatted with CTRL+F,
// then files copied onto it, a directory made, a file renamed and one deleted through the
// keys of the panes. mtools and fsck.fat (which no one here wrote) read the image
// afterwards and must find exactly that, and a clean file system.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "tests/fm/main/installation.h"
#include "tests/support/disk_image.h"

namespace {

namespace fs = std::filesystem;
using nxtest::Holds;

using nxtest::MdirFree;
using nxtest::Output;

// The screen after the label "snap <name>": up to the next screen.
[[maybe_unused]] std::string Snap(const std::string& screens, const std::string& name) {
  const size_t at = screens.find("snap " + name);
  if (at == std::string::npos) return "";
  const size_t end = screens.find("\n=== ", at + 1);
  return screens.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Bytes as the details box shows them: kilobytes of 1000, rounded, with thousands commas.
std::string Kilobytes(int64_t bytes) {
  std::string digits = std::to_string((bytes + 500) / 1000);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  return digits;
}

struct Diskette : nxtest::Installation {
  fs::path image = root / "disk.img";
  std::string drives = "C=" + root.string() + ";A,image=" + image.string();
  Diskette() {
    SetConfig("Confirm Mode", "2");
    setenv("MTOOLS_SKIP_CHECK", "1", 1);
  }
  bool Tools() { return nxtest::ImageToolsThere(); }
  void Format(int kilobytes) {
    fs::remove(image);
    ASSERT_TRUE(Holds(Output("/usr/sbin/mkfs.fat -C '" + image.string() + "' " + std::to_string(kilobytes)), "exit 0"));
  }
  int64_t FreshFree(int kilobytes) {
    const fs::path fresh = root / "fresh.img";
    Output("/usr/sbin/mkfs.fat -C '" + fresh.string() + "' " + std::to_string(kilobytes));
    const int64_t free = MdirFree(fresh.string());
    fs::remove(fresh);
    return free;
  }
  std::string Listing() { return nxtest::ImageListing(image); }
  std::string Type(const std::string& path) { return nxtest::ImageFile(image, path); }
  bool Clean() { return nxtest::ImageClean(image); }
};

// CTRL+F formats the image; the second session copies the seven files of C:\WORK (one
// with a long name) onto A:, puts the right pane on A:, makes NEWDIR there, deletes FOO.C
// and renames README.TXT. (The copy panel reads keys while it works: "wait" lets it end.)
TEST(DisketteImage, FormatCopyMakeRenameDelete) {
  Diskette t;
  if (!t.Tools()) GTEST_SKIP() << "mtools or dosfstools missing (tools/deps test installs them)";
  nxtest::Write(t.work / "Long file name.txt", "a long name\n");
  nxtest::Write(t.image, "", false);
  auto r = t.Drive("CTRL+F\nENTER\nENTER\nALT+Q\n", t.drives);
  ASSERT_EQ(r.code, 0) << r.err;
  r = t.Drive(
      "CTRL+T\n\"c\"\nCTRL+Y\n\"A:\\\"\nENTER\n"          // the seven files onto A:
      "TAB\nL\nA\n"                                            // the right pane on A:
      "INS\n\"NEWDIR\"\nCTRL+ENTER\n"                          // a directory made there
      "HOME\nDOWN\n\"d\"\n"                                    // FOO.C deleted
      "HOME\nDOWN\nDOWN\n\"r\"\nCTRL+Y\n\"RENAMED.TXT\"\nENTER\n"  // README.TXT renamed
      "wait 2\nALT+Q\n",
      t.drives);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(nxtest::LineValue(r.ini, "Directory right"), "A:");
  EXPECT_EQ(t.Listing(),
            "::/Long file name.txt\n::/NEWDIR/\n::/RECIPE.DOC\n::/RENAMED.TXT\n::/REPORT.TXT\n::/RUN.BAT\n"
            "::/ZEBRA.TXT\nexit 0\n");
  EXPECT_EQ(t.Type("::/Long file name.txt"), "a long name\r\nexit 0\n");
  EXPECT_EQ(t.Type("::/RENAMED.TXT"), "contents of README.TXT\r\nexit 0\n");
  EXPECT_TRUE(t.Clean()) << Output("/usr/sbin/fsck.fat -n '" + t.image.string() + "'");
}

// A file mcopy puts into the image while the session runs (a host program started from
// the command line) shows when the pane is read again; a file cp writes on A: goes into
// the image; CTRL+S shows the image's capacity and free space; CTRL+L writes the label
// into the image, where mlabel reads it.
TEST(DisketteImage, OutsideFilesDetailsAndLabel) {
  Diskette t;
  if (!t.Tools()) GTEST_SKIP() << "mtools or dosfstools missing (tools/deps test installs them)";
  t.Format(1440);
  nxtest::Write(t.work / "OUTSIDE.TXT", "put there by mcopy\n");
  const std::string mcopy = "/usr/bin/mcopy -i " + t.image.string() + " " + (t.work / "OUTSIDE.TXT").string() + " ::/LATE.TXT";
  // cp, a host program, writes into the drive's mirror: nx writes that into the image.
  const std::string cp = "/usr/bin/cp C:\\WORK\\OUTSIDE.TXT A:\\BYCP.TXT";
  const auto r = t.Drive("L\nA\nsnap before\nX\n\"" + mcopy + "\"\nENTER\nSHIFT+HOME\nsnap after\n"
                         "X\nCTRL+Y\n\"" + cp + "\"\nENTER\n"
                         "CTRL+S\nsnap list\nENTER\nsnap details\nESC\nESC\n"
                         "CTRL+L\nsnap label\n\"FLOPPY1\"\nENTER\nALT+Q\n",
                         t.drives);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(Holds(Snap(r.screens, "before"), "late")) << Snap(r.screens, "before");
  EXPECT_TRUE(Holds(Snap(r.screens, "after"), "late    .txt")) << Snap(r.screens, "after");
  // The details in KB of 1000 bytes, as mdir counts the free bytes (the label takes no
  // cluster); the capacity is what a fresh image of the size has free.
  const std::string details = Snap(r.screens, "details");
  EXPECT_TRUE(Holds(details, "Drive     : A:")) << details;
  EXPECT_TRUE(Holds(details, "File sys. : FAT12"));
  EXPECT_TRUE(Holds(details, "Capacity  : " + Kilobytes(t.FreshFree(1440)) + " KB")) << details;
  EXPECT_TRUE(Holds(details, "Available : " + Kilobytes(MdirFree(t.image.string())) + " KB")) << details;
  EXPECT_TRUE(Holds(Output("mlabel -s -i " + t.image.string() + " ::"), "Volume label is FLOPPY1"))
      << Output("mlabel -s -i " + t.image.string() + " ::");
  EXPECT_EQ(t.Type("::/BYCP.TXT"), "put there by mcopy\r\nexit 0\n") << r.err;
  EXPECT_TRUE(t.Clean());
}

// Two files of 200,000 bytes onto a 360 KB diskette: the program says the space is short
// (the image's own free space, not the host's), the first file goes on, the second is
// refused with "Insufficient disk space", and the image holds the first, whole and clean.
TEST(DisketteImage, CopyingMoreThanFitsKeepsTheImageConsistent) {
  Diskette t;
  if (!t.Tools()) GTEST_SKIP() << "mtools or dosfstools missing (tools/deps test installs them)";
  t.Format(360);
  fs::create_directories(t.work / "BIG");
  const std::string first(200000, '1'), second(200000, '2');
  nxtest::Write(t.work / "BIG" / "BIG1.DAT", first, false);
  nxtest::Write(t.work / "BIG" / "BIG2.DAT", second, false);
  const auto r = t.Drive("HOME\nDOWN\nDOWN\nDOWN\nENTER\nCTRL+T\n\"c\"\nCTRL+Y\n\"A:\\\"\nENTER\nsnap asked\n\"Y\"\n"
                         "wait 1\nsnap refused\n\"C\"\nwait 2\nsnap done\nENTER\nALT+Q\n",
                         t.drives);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Holds(Snap(r.screens, "asked"), "Insufficient space to copy all files")) << Snap(r.screens, "asked");
  EXPECT_TRUE(Holds(Snap(r.screens, "refused"), "Insufficient disk space")) << Snap(r.screens, "refused");
  EXPECT_TRUE(Holds(Snap(r.screens, "done"), "1 file was not copied")) << Snap(r.screens, "done");
  EXPECT_EQ(t.Listing(), "::/BIG1.DAT\nexit 0\n");
  EXPECT_EQ(Output("mtype -i '" + t.image.string() + "' ::/BIG1.DAT | cmp - '" + (t.work / "BIG" / "BIG1.DAT").string() + "'"),
            "exit 0\n");
  EXPECT_TRUE(t.Clean()) << Output("/usr/sbin/fsck.fat -n '" + t.image.string() + "'");
}

}  // namespace
