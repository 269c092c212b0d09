// The copy, move and delete keys in the real file manager: nx runs NX4MAIN on a work
// tree with keys from a script, and the files show what the keys did.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/host/shell/nx_run.h"

namespace {

namespace fs = std::filesystem;
using nxtest::Read;
using nxtest::Write;

struct Installation : nxtest::Tree {
  Installation() {
    for (const auto& entry : fs::directory_iterator(NX_HOME_BUILD))
      fs::copy(entry.path(), home / entry.path().filename(), fs::copy_options::recursive);
    std::string config = Read(home / "NX4.CFG");
    size_t at = config.find("Confirm Mode=0");
    if (at != std::string::npos) config.replace(at, 14, "Confirm Mode=2");
    Write(home / "NX4.CFG", config, false);
    fs::create_directories(work / "ALPHA");
    Write(work / "A.TXT", "copied\n");
    Write(work / "B.TXT", "moved\n");
    Write(work / "C.TXT", "deleted\n");
  }
  nxtest::Result Drive(const std::string& keys) {
    Write(root / "keys", keys, false);
    fs::remove(root / "state");
    return nxtest::RunNx(*this, {"NOMOUSE"},
                         {{"NX_KEYS", (root / "keys").string()},
                          {"NX_SCREEN", (root / "screens").string()},
                          {"NX_KEYS_STATE", (root / "state").string()},
                          {"NX_CLOCK", "2026-12-22 10:00:00"},
                          {"NX_DRIVES", "C=" + root.string()}});
  }
};

// The pane lists <UP-DIR>, ALPHA, A.TXT, B.TXT, C.TXT.
TEST(FileKeys, CopyMoveAndDeleteFromThePane) {
  Installation t;
  auto r = t.Drive(
      "DOWN\nDOWN\n\"c\"\nCTRL+Y\n\"C:\\WORK\\ALPHA\"\nENTER\n"  // A.TXT copied into ALPHA
      "DOWN\n\"m\"\nCTRL+Y\n\"C:\\WORK\\ALPHA\"\nENTER\n"         // B.TXT moved there
      "END\n\"d\"\n"                                              // C.TXT deleted
      "ALT+Q\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Read(t.work / "ALPHA" / "A.TXT"), "copied\r\n");
  EXPECT_EQ(Read(t.work / "A.TXT"), "copied\r\n");
  EXPECT_EQ(Read(t.work / "ALPHA" / "B.TXT"), "moved\r\n");
  EXPECT_FALSE(fs::exists(t.work / "B.TXT"));
  EXPECT_FALSE(fs::exists(t.work / "C.TXT"));
}

}  // namespace
