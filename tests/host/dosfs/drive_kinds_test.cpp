// The drive map's marks of a drive's kind.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/device_services.h"
#include "host/dosfs/dosfs.h"
#include "tests/support/temp_tree.h"

namespace {

TEST(DriveMap, KindMarks) {
  nxtest::TempTree t;
  t.mkdir("a");
  t.mkdir("c");
  t.mkdir("e");
  t.mkdir("n");
  const std::string map = "A,floppy=" + t.path("a") + ";C,Fixed=" + t.path("c") + ";E,cdrom=" +
                          t.path("e") + ";N,REMOTE=" + t.path("n") + ";F=" + t.path("c") +
                          ";G,tape=" + t.path("c");
  setenv("NX_DRIVES", map.c_str(), 1);
  unsetenv("NX_SESSION");
  dosfs::Init();
  struct Case {
    char drive;
    dosfs::DriveType type;
    bool removable, remote;
  } cases[] = {
      {'A', dosfs::DriveType::Floppy, true, false},
      {'C', dosfs::DriveType::Fixed, false, false},
      {'E', dosfs::DriveType::Cdrom, true, false},
      {'N', dosfs::DriveType::Remote, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dosfs::DriveTypeOf(c.drive), c.type) << c.drive;
    dosfs::DriveKindInfo kind;
    EXPECT_EQ(dosfs::DriveKind(c.drive, kind), 0) << c.drive;
    EXPECT_EQ(kind.removable, c.removable) << c.drive;
    EXPECT_EQ(kind.remote, c.remote) << c.drive;
  }
  // Unmarked: told by the host. An unknown mark leaves the letter unmapped.
  EXPECT_EQ(dosfs::DriveTypeOf('F'), dosfs::DriveType::Unmarked);
  EXPECT_TRUE(dosfs::DriveRoot('F').has_value());
  EXPECT_FALSE(dosfs::DriveRoot('G').has_value());
  // The device queries see the marks: E is the one CD-ROM drive, A a diskette drive.
  const CdromInfo cdrom = CdromDrives();
  EXPECT_EQ(cdrom.firstDrive, "E");
  EXPECT_EQ(cdrom.count, 1);
  EXPECT_GE(FloppyCount(), 1);
  EXPECT_EQ(FloppyTypes().driveA, 4);
  unsetenv("NX_DRIVES");
  dosfs::Init();
}

}  // namespace
