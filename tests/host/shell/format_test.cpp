// FORMAT: its command line, and what it does to a disk image (checked with fsck.fat and
// mdir, from dosfstools and mtools) and to a drive that is not an image (nothing).
#include "host/shell/format.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/host/shell/nx_run.h"

namespace {

namespace fs = std::filesystem;

// Checks FORMAT at two levels. The parser is called directly on lists of words, while the later
// tests run the real nx on a temporary tree and judge it by exit code, output and what is left on
// disk. NX_DRIVES decides what A: stands for in those runs: an image file that may be written, or
// a plain directory that must stay as it is.
TEST(FormatCommand, Arguments) {
  struct Case {
    std::vector<std::string> words;
    char drive;
    // Stays 0 when no switch gives a size; /N and /T multiply out, so 9 sectors x 80 tracks x 2
    // sides x 512 bytes is 720 KB.
    int kilobytes;
    const char* error;  // empty when taken
  };
  const Case cases[] = {
      {{"A:/U"}, 'A', 0, ""},
      {{"b:", "/U"}, 'B', 0, ""},
      {{"A:/N:9/T:80/U"}, 'A', 720, ""},
      {{"A:/4/U"}, 'A', 360, ""},
      {{"A:", "/F:1.44"}, 'A', 1440, ""},
      {{"A:/F:720/Q"}, 'A', 720, ""},
      {{"A:/F:999"}, 0, 0, "Invalid media size - 999"},
      {{"A:/X"}, 0, 0, "Invalid switch - /X"},
      {{"/U"}, 0, 0, "Required parameter missing - drive"},
      {{"A:", "B:"}, 0, 0, "Too many parameters - B:"},
      {{"A:/N:7/T:80"}, 0, 0, "Parameters not supported by drive"},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto request = shell::ParseFormatArguments(c.words, error);
    // Compared for accepted lines too, so a successful parse must leave the error text empty.
    EXPECT_EQ(error, c.error) << c.words[0];
    if (*c.error != 0) {
      EXPECT_FALSE(request) << c.words[0];
      continue;
    }
    ASSERT_TRUE(request) << c.words[0];
    EXPECT_EQ(request->drive, c.drive) << c.words[0];
    EXPECT_EQ(request->kilobytes, c.kilobytes) << c.words[0];
  }
}

// Standard error is merged into the text and the exit status is added as a last line, so one
// string answers both questions. If no pipe opens the result is empty, and a search for "exit 0"
// fails.
std::string Tool(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    const int status = pclose(pipe);
    out += "\nexit " + std::to_string(WEXITSTATUS(status));
  }
  return out;
}

// Each size lays a file system that the host's own tools read back, with its label.
TEST(FormatCommand, FormatsTheImageAtTheSizeAsked) {
  nxtest::Tree t;
  nxtest::CopyInstallation(t.home);
  const fs::path image = t.root / "floppy.img";
  const std::string drives = "C=" + t.root.string() + ";A,image=" + image.string();
  struct Case {
    const char* command;
    uintmax_t bytes;
  };
  // No size switch gives 1440 x 1024 = 1474560 bytes. All rows format the same file, so it has to
  // shrink as well as grow between rounds.
  const Case cases[] = {{"FORMAT A:/U/V:DATA", 1474560}, {"FORMAT A:/N:9/T:80/U/V:DATA", 737280},
                        {"FORMAT A:/F:1.2/V:DATA", 1228800}, {"FORMAT A:/4/U/V:DATA", 368640}};
  for (const Case& c : cases) {
    const auto r = nxtest::RunNx(t, {"/C", c.command}, {{"NX_DRIVES", drives}});
    EXPECT_EQ(r.code, 0) << c.command << "\n" << r.out << r.err;
    EXPECT_NE(r.out.find("Format complete."), std::string::npos) << r.out;
    ASSERT_EQ(fs::file_size(image), c.bytes) << c.command;
    // With -n the checker only reads, so it cannot repair the image it is judging.
    const std::string check = Tool("/usr/sbin/fsck.fat -n '" + image.string() + "'");
    EXPECT_NE(check.find("exit 0"), std::string::npos) << check;
    const std::string listing = Tool("mdir -i '" + image.string() + "' ::");
    EXPECT_NE(listing.find("Volume in drive : is DATA"), std::string::npos) << listing;
    EXPECT_NE(listing.find("exit 0"), std::string::npos) << listing;
  }
}

TEST(FormatCommand, RefusesEveryDriveThatIsNoImage) {
  nxtest::Tree t;
  nxtest::CopyInstallation(t.home);
  fs::create_directories(t.root / "floppy");
  nxtest::Write(t.root / "floppy" / "KEEP.TXT", "kept\n");
  const std::string drives = "C=" + t.root.string() + ";A,floppy=" + (t.root / "floppy").string();
  // A: and C: are mapped to directories and Q: is not mapped at all; all three get the same
  // refusal.
  for (const char* command : {"FORMAT A:/U", "FORMAT C:/U", "FORMAT Q:"}) {
    const auto r = nxtest::RunNx(t, {"/C", command}, {{"NX_DRIVES", drives}});
    EXPECT_EQ(r.code, 4) << command;
    EXPECT_NE(r.out.find("is not a diskette image"), std::string::npos) << command << r.out;
    EXPECT_NE(r.out.find("Format terminated."), std::string::npos) << r.out;
  }
  // Write stored the line end as CR LF and Read returns the raw bytes, hence the "\r\n".
  EXPECT_EQ(nxtest::Read(t.root / "floppy" / "KEEP.TXT"), "kept\r\n");
  // The home directory lies below the root of C:, so this file would be lost if C: had been
  // cleared.
  EXPECT_TRUE(fs::exists(t.home / "NX4.CFG"));
}

}  // namespace
