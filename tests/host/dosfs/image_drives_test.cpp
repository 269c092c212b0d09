// Diskette drives over image files, checked against mtools and dosfstools: what the
// image holds is what the drive shows, every change of the DOS services is in the image
// at once, a change the image cannot take fails and leaves drive and image as they were,
// and a change made to the image outside shows on the drive.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/dosfs/dosfs.h"
#include "tests/support/disk_image.h"
#include "tests/support/temp_tree.h"

namespace {

using nxtest::MdirFree;
using nxtest::Output;

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Slurp(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ImageDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!nxtest::ImageToolsThere())
      GTEST_SKIP() << "dosfstools or mtools missing (tools/deps test installs them)";
    setenv("MTOOLS_SKIP_CHECK", "1", 1);
    image = t.path("disk.img");
  }
  void TearDown() override { unsetenv("NX_DRIVES"); }
  void Format(int kilobytes) {
    std::filesystem::remove(image);
    ASSERT_TRUE(Holds(Output("/usr/sbin/mkfs.fat -C '" + image + "' " + std::to_string(kilobytes)), "exit 0"));
  }
  void Map() {
    setenv("NX_DRIVES", ("C=" + t.root() + ";A,image=" + image).c_str(), 1);
    unsetenv("NX_SESSION");
    dosfs::Init();
  }
  std::string Listing() { return nxtest::ImageListing(image); }
  bool Clean() { return nxtest::ImageClean(image); }
  std::string Type(const std::string& path) { return nxtest::ImageFile(image, path); }
  // Writes a file through the DOS handles: the error of the close (or of the write).
  int WriteFile(const std::string& dosPath, const std::string& data, bool create = true) {
    int handle = 0;
    int error = create ? dosfs::Create(dosPath, handle) : dosfs::Open(dosPath, 2, 0, handle);
    if (error) return error;
    size_t put = 0;
    error = dosfs::Write(handle, data.data(), data.size(), put);
    const int closed = dosfs::Close(handle);
    return error ? error : put != data.size() ? 29 : closed;
  }
  std::string ReadFile(const std::string& dosPath) {
    int handle = 0;
    if (dosfs::Open(dosPath, 0, 0, handle) != 0) return "(cannot open)";
    std::string data(1 << 20, '\0');
    size_t got = 0;
    dosfs::Read(handle, data.data(), data.size(), got);
    dosfs::Close(handle);
    data.resize(got);
    return data;
  }
  nxtest::TempTree t;
  std::string image;
};

// Files put into the image with mtools are the drive's files, with their long names,
// directories, attributes and contents; the drive's size and free space are the image's.
TEST_F(ImageDrive, ShowsWhatTheImageHolds) {
  Format(1440);
  t.write("src/Long name file.txt", "long contents\n");
  t.write("src/IN.TXT", "inside\n");
  ASSERT_TRUE(Holds(Output("mcopy -i '" + image + "' '" + t.path("src/Long name file.txt") + "' ::/"), "exit 0"));
  ASSERT_TRUE(Holds(Output("mmd -i '" + image + "' ::/SUB && mcopy -i '" + image + "' '" + t.path("src/IN.TXT") +
                           "' ::/SUB/IN.TXT && mattrib -i '" + image + "' +h +r ::/SUB/IN.TXT"),
                    "exit 0"));
  Map();
  EXPECT_EQ(ReadFile("A:\\SUB\\IN.TXT"), "inside\n");
  auto shortPath = dosfs::ShortPathOf("A:\\Long name file.txt");
  ASSERT_TRUE(shortPath.has_value());
  EXPECT_EQ(ReadFile(*shortPath), "long contents\n");
  uint8_t attributes = 0;
  ASSERT_EQ(dosfs::GetAttributes("A:\\SUB\\IN.TXT", attributes), 0);
  EXPECT_EQ(attributes & 0x27, 0x23);  // read-only, hidden, archive
  ASSERT_EQ(dosfs::GetAttributes("A:\\SUB", attributes), 0);
  EXPECT_EQ(attributes, 0x10);

  dosfs::FreeSpace space;
  ASSERT_EQ(dosfs::DiskFree('A', space), 0);
  const int64_t cluster = int64_t{space.bytesPerSector} * space.sectorsPerCluster;
  EXPECT_EQ(int64_t{space.freeClusters} * cluster, MdirFree(image));
  EXPECT_EQ(int64_t{space.totalClusters} * cluster, 1457664);  // what mkfs.fat leaves of 1.44 MB for data
  int64_t free = 0;
  ASSERT_EQ(dosfs::FreeBytesAt("A:\\SUB", free), 0);
  EXPECT_EQ(free, MdirFree(image));
  std::string type;
  ASSERT_EQ(dosfs::FileSystemType('A', type), 0);
  EXPECT_EQ(type, "FAT12");
}

// Each change of the DOS services is in the image as soon as the service returns.
TEST_F(ImageDrive, ChangesGoIntoTheImageAtOnce) {
  Format(1440);
  Map();
  ASSERT_EQ(WriteFile("A:\\NEW.TXT", "hello\r\n"), 0);
  EXPECT_EQ(Type("::/NEW.TXT"), "hello\r\nexit 0\n");
  ASSERT_EQ(dosfs::MakeDirectoryLong("A:\\Long directory"), 0);
  ASSERT_EQ(dosfs::RenameLong("A:\\NEW.TXT", "A:\\Long directory\\Moved file.txt"), 0);
  EXPECT_EQ(Type("::/Long directory/Moved file.txt"), "hello\r\nexit 0\n");
  ASSERT_EQ(dosfs::MakeDirectory("A:\\GONE"), 0);
  ASSERT_EQ(WriteFile("A:\\KEEP.TXT", "keep"), 0);
  ASSERT_EQ(WriteFile("A:\\DEL.TXT", "delete me"), 0);
  ASSERT_EQ(dosfs::SetAttributes("A:\\KEEP.TXT", 0x01 | 0x04), 0);
  EXPECT_TRUE(Holds(Output("mattrib -i '" + image + "' ::/KEEP.TXT"), "S R")) << Output("mattrib -i '" + image + "' ::/KEEP.TXT");
  ASSERT_EQ(dosfs::DeleteFile("A:\\DEL.TXT"), 0);
  ASSERT_EQ(dosfs::RemoveDirectory("A:\\GONE"), 0);
  ASSERT_EQ(WriteFile("A:\\README.TXT", "r"), 0);
  ASSERT_EQ(dosfs::Rename("A:\\README.TXT", "A:\\RENAMED.TXT"), 0);
  // A change of case only is a rename too.
  ASSERT_EQ(dosfs::RenameLong("A:\\Long directory", "A:\\LONG DIRECTORY"), 0);
  EXPECT_EQ(Listing(), "::/KEEP.TXT\n::/LONG DIRECTORY/\n::/LONG DIRECTORY/Moved file.txt\n::/RENAMED.TXT\nexit 0\n");
  EXPECT_TRUE(Clean()) << Output("/usr/sbin/fsck.fat -n '" + image + "'");
  // An overwritten file is overwritten in the image.
  ASSERT_EQ(dosfs::SetAttributes("A:\\KEEP.TXT", 0x20), 0);
  ASSERT_EQ(WriteFile("A:\\KEEP.TXT", "changed"), 0);
  EXPECT_EQ(Type("::/KEEP.TXT"), "changedexit 0\n");
  // FAT holds files and directories only.
  t.write("target", "x");
  symlink(t.path("target").c_str(), t.path("link").c_str());
  EXPECT_EQ(dosfs::CopyNode("C:\\LINK", "A:\\LINK"), 5);
}

// A file that does not fit fails with the write fault, and the drive then shows what the
// image holds: a new file is gone, an overwritten one has its old contents.
TEST_F(ImageDrive, WhatDoesNotFitFailsAndLeavesImageAndDriveAgreeing) {
  Format(360);
  Map();
  const int64_t free = MdirFree(image);
  ASSERT_GT(free, 300000);
  const std::string fits(200000, 'a'), tooMuch(200000, 'b');
  ASSERT_EQ(WriteFile("A:\\FIRST.DAT", fits), 0);
  EXPECT_NE(WriteFile("A:\\SECOND.DAT", tooMuch), 0);
  std::string host;
  EXPECT_EQ(dosfs::HostPathOf("A:\\SECOND.DAT", host), 2);
  EXPECT_NE(WriteFile("A:\\FIRST.DAT", fits + tooMuch, false), 0);
  EXPECT_EQ(ReadFile("A:\\FIRST.DAT"), fits);
  EXPECT_EQ(Listing(), "::/FIRST.DAT\nexit 0\n");
  EXPECT_TRUE(Clean()) << Output("/usr/sbin/fsck.fat -n '" + image + "'");
  int64_t left = 0;
  ASSERT_EQ(dosfs::FreeBytesAt("A:\\", left), 0);
  EXPECT_EQ(left, MdirFree(image));
  EXPECT_LT(left, static_cast<int64_t>(tooMuch.size()));
}

// A file put into the image outside (mcopy) shows on the drive at its next use; so does
// a fresh format, which empties it.
TEST_F(ImageDrive, ChangesMadeOutsideShow) {
  Format(720);
  Map();
  std::string host;
  EXPECT_EQ(dosfs::HostPathOf("A:\\OUTSIDE.TXT", host), 2);
  t.write("OUTSIDE.TXT", "from mcopy\n");
  ASSERT_TRUE(Holds(Output("mcopy -i '" + image + "' '" + t.path("OUTSIDE.TXT") + "' ::/"), "exit 0"));
  EXPECT_EQ(ReadFile("A:\\OUTSIDE.TXT"), "from mcopy\n");
  ASSERT_EQ(WriteFile("A:\\MINE.TXT", "mine"), 0);
  Format(720);
  EXPECT_EQ(dosfs::HostPathOf("A:\\MINE.TXT", host), 2);
  EXPECT_EQ(dosfs::HostPathOf("A:\\", host), 0);
}

// An image never formatted (or gone) is a drive that is not ready, with no mirror.
TEST_F(ImageDrive, UnformattedImageIsNotReady) {
  std::filesystem::remove(image);
  { std::ofstream(image, std::ios::binary) << std::string(368640, '\0'); }
  Map();
  std::string host;
  EXPECT_EQ(dosfs::HostPathOf("A:\\", host), 21);
  dosfs::FreeSpace space;
  EXPECT_EQ(dosfs::DiskFree('A', space), 21);
  EXPECT_EQ(dosfs::MakeDirectory("A:\\X"), 21);
  EXPECT_FALSE(std::filesystem::exists(*dosfs::DriveRoot('A')));
  Format(360);
  EXPECT_EQ(dosfs::HostPathOf("A:\\", host), 0);
  std::filesystem::remove(image);
  EXPECT_EQ(dosfs::HostPathOf("A:\\", host), 21);
  EXPECT_FALSE(std::filesystem::exists(*dosfs::DriveRoot('A')));
}

// What a program outside the DOS services changed in the mirror goes into the image
// after it ended; what does not fit is reported and taken back.
TEST_F(ImageDrive, ChangesOfOtherProgramsAreWrittenBack) {
  Format(360);
  Map();
  ASSERT_EQ(WriteFile("A:\\OLD.TXT", "old"), 0);
  ASSERT_EQ(WriteFile("A:\\EDIT.TXT", "before"), 0);
  ASSERT_EQ(dosfs::MakeDirectory("A:\\TREE"), 0);
  ASSERT_EQ(WriteFile("A:\\TREE\\IN.TXT", "in"), 0);
  const std::string root = *dosfs::DriveRoot('A');
  auto marks = dosfs::MarkImageMirrors();
  std::filesystem::remove(root + "/OLD.TXT");
  std::filesystem::remove_all(root + "/TREE");
  std::filesystem::create_directories(root + "/made by editor");
  std::ofstream(root + "/made by editor/notes.txt") << "notes";
  std::ofstream(root + "/EDIT.TXT") << "after, longer";
  EXPECT_TRUE(dosfs::WriteBackImageMirrors(marks).empty());
  EXPECT_EQ(Listing(), "::/EDIT.TXT\n::/made by editor/\n::/made by editor/notes.txt\nexit 0\n");
  EXPECT_EQ(Type("::/EDIT.TXT"), "after, longerexit 0\n");
  EXPECT_TRUE(Clean());

  marks = dosfs::MarkImageMirrors();
  std::ofstream(root + "/HUGE.DAT") << std::string(400000, 'h');
  std::ofstream(root + "/made by editor/notes.txt") << "notes, edited";
  const auto failed = dosfs::WriteBackImageMirrors(marks);
  ASSERT_EQ(failed.size(), 1u);
  ASSERT_EQ(failed.begin()->first, 'A');
  EXPECT_FALSE(std::filesystem::exists(root + "/HUGE.DAT"));
  EXPECT_EQ(Slurp(root + "/made by editor/notes.txt"), "notes");
  // What the program wrote is kept, under its path on the drive.
  EXPECT_EQ(std::filesystem::file_size(failed.begin()->second + "/HUGE.DAT"), 400000u);
  EXPECT_EQ(Slurp(failed.begin()->second + "/made by editor/notes.txt"), "notes, edited");
  EXPECT_EQ(Listing(), "::/EDIT.TXT\n::/made by editor/\n::/made by editor/notes.txt\nexit 0\n");
  EXPECT_TRUE(Clean());
}

// An image reached through a link: the file it names takes the changes, the link stays.
TEST_F(ImageDrive, ImageBehindALinkKeepsTheLink) {
  Format(720);
  const std::string link = t.path("link.img");
  ASSERT_EQ(symlink(image.c_str(), link.c_str()), 0);
  setenv("NX_DRIVES", ("C=" + t.root() + ";A,image=" + link).c_str(), 1);
  dosfs::Init();
  ASSERT_EQ(WriteFile("A:\\VIA.TXT", "via the link"), 0);
  struct stat st;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Type("::/VIA.TXT"), "via the linkexit 0\n");
}

// Two sessions on one image: the writes of each stay in it.
TEST_F(ImageDrive, TwoSessionsKeepEachOthersWrites) {
  Format(720);
  Map();
  ASSERT_EQ(WriteFile("A:\\ONE.TXT", "one"), 0);
  const pid_t child = fork();
  if (child == 0) {
    dosfs::Init();
    const int error = WriteFile("A:\\TWO.TXT", "two") | dosfs::MakeDirectory("A:\\SUB");
    _exit(error == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(WriteFile("A:\\SUB\\THREE.TXT", "three"), 0);
  EXPECT_EQ(Listing(), "::/ONE.TXT\n::/SUB/\n::/SUB/THREE.TXT\n::/TWO.TXT\nexit 0\n");
  EXPECT_EQ(ReadFile("A:\\TWO.TXT"), "two");
  EXPECT_TRUE(Clean());
}

}  // namespace
