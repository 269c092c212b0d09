// The archive commands end to end: the file manager in a session of nx, driven by a key
// script, writes the archiver's command into the relaunch batch; the adapters in the
// home directory run Debian's zip, unzip, arj and LHA archivers; the results are read
// back with those archivers' own listings and compared with diff.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "fm/archive/archive_commands.h"
#include "tests/host/shell/nx_run.h"

namespace {

namespace fs = std::filesystem;
using nxtest::Read;
using nxtest::Write;

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The output of a host command line (the test's own, made of its temporary paths).
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

struct Installation : nxtest::Tree {
  Installation() {
    nxtest::CopyInstallation(home);
    std::string config = Read(home / "NX4.CFG");
    config.replace(config.find("Confirm Mode=1"), 14, "Confirm Mode=2");  // shipped: 1
    config.replace(config.find("Pause After Execution=1"), 23, "Pause After Execution=0");
    Write(home / "NX4.CFG", config, false);
    fs::create_directories(session);
    // The files an archive is made of: two names that share their 8.3 cut, a long
    // name, a directory.
    fs::create_directories(src / "sub");
    Write(src / "a.txt", "one\n", false);
    Write(src / "sub" / "index.html", "<html>long</html>\n", false);
    Write(src / "sub" / "index.htm", "<html>short</html>\n", false);
    Write(src / "long name.txt", "a long name\n", false);
  }
  nxtest::Result Drive(const std::string& keys, const fs::path& cwd) {
    auto r = nxtest::RunScripted(*this, keys, screens,
                                 {{"NX_SESSION_DIR", session.string()}, {"NX_DRIVES", "C=" + root.string()}}, cwd);
    return r;
  }
  // Runs a Debian archiver in `dir`.
  void Make(const fs::path& dir, const std::string& command) {
    ASSERT_EQ(std::system(("cd '" + dir.string() + "' && " + command + " >/dev/null 2>&1").c_str()), 0) << command;
  }
  std::string ZipNames(const fs::path& zip) { return Output("unzip -Z1 '" + zip.string() + "' | sort"); }
  fs::path session = root / "session";
  fs::path src = root / "src";
  std::string screens;
};

TEST(ArchiveCommandPieces, BaseNamesEndingsAndTheWayBack) {
  struct Case {
    std::string path, base, ending;
  };
  const Case cases[] = {
      {"C:\\WORK.OLD\\DATA.ZIP", "C:\\WORK.OLD\\DATA", ".ZIP"},  // the dot of the last component
      {"C:\\WORK\\DATA", "C:\\WORK\\DATA", ""},
      {"A:DISK.arj", "A:DISK", ".ARJ"},
      {"C:\\OLD.V2\\PACK.TAR.LZH", "C:\\OLD.V2\\PACK", ".LZH"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArchiveBase(c.path), c.base) << c.path;
    EXPECT_EQ(ArchiveEnding(c.path), c.ending) << c.path;
  }
  // A root pane goes back with "CD \"; a directory with blanks or "%" stays one word.
  using Lines = std::vector<std::string>;
  EXPECT_EQ(ReturnCommands("C:"), (Lines{"C:", "CD \\"}));
  EXPECT_EQ(ReturnCommands("D:\\WORK"), (Lines{"D:", "CD \\WORK"}));
  EXPECT_EQ(ReturnCommands("C:\\MY DIR\\100%"), (Lines{"C:", "CD \"\\MY DIR\\100%%\""}));
}

// Opening DATA.ZIP in the left pane: the work directory lists <UP-DIR> and DATA.ZIP.
const std::string kOpen = "DOWN\nO\n";

TEST(ArchiveCommands, ExtractsTheCurrentMemberAndTheTaggedOnesByTheirFullNames) {
  Installation t;
  t.Make(t.src, "zip -qr '" + (t.work / "DATA.ZIP").string() + "' .");
  // Members sorted by name: a.txt, the two index.htm entries, long nam.txt. C on the
  // first extracts it to the other pane's directory (the work directory).
  auto r = t.Drive(kOpen + "C\nENTER\nALT+Q\n", t.work);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Read(t.work / "a.txt"), "one\n");
  EXPECT_FALSE(fs::exists(t.work / "index.html"));
  // Both entries shown as "index.htm" tagged: each member comes out as itself.
  fs::remove(t.work / "a.txt");
  r = t.Drive(kOpen + "DOWN\nT\nT\nCTRL+C\nENTER\nALT+Q\n", t.work);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Read(t.work / "index.html"), "<html>long</html>\n");
  EXPECT_EQ(Read(t.work / "index.htm"), "<html>short</html>\n");
  EXPECT_FALSE(fs::exists(t.work / "a.txt"));
  const std::string log = Read(t.session / "NX.BAT");
  EXPECT_FALSE(Holds(log, "PKUNZIP")) << "the batch is idle again";
}

TEST(ArchiveCommands, ViewingAMemberShowsItsOwnFileAndLeavesNoCopy) {
  Installation t;
  t.Make(t.src, "zip -qr '" + (t.work / "DATA.ZIP").string() + "' .");
  // The viewer keeps what it was given, so the test can see it.
  std::string config = Read(t.home / "NX4.CFG");
  config.replace(config.find("viewer=NXVIEW %F"), 16, "viewer=COPY %F C:\\SEEN.TXT");
  config.replace(config.find("Keep Log=0"), 10, "Keep Log=1");
  Write(t.home / "NX4.CFG", config, false);
  // The second and third entries both show as index.htm; either is shown as itself.
  auto r = t.Drive(kOpen + "DOWN\nV\nALT+Q\n", t.work);
  EXPECT_EQ(r.code, 0) << r.err;
  const std::string seen = Read(t.root / "SEEN.TXT");
  EXPECT_TRUE(seen == "<html>long</html>\n" || seen == "<html>short</html>\n") << seen << r.out;
  fs::remove(t.root / "SEEN.TXT");
  r = t.Drive(kOpen + "DOWN\nDOWN\nV\nALT+Q\n", t.work);
  const std::string other = Read(t.root / "SEEN.TXT");
  EXPECT_NE(other, seen);
  EXPECT_TRUE(other == "<html>long</html>\n" || other == "<html>short</html>\n") << other;
  // A member already named in 8.3 is viewed as it is, with no failed rename on the way.
  fs::remove(t.root / "SEEN.TXT");
  r = t.Drive(kOpen + "V\nALT+Q\n", t.work);
  EXPECT_EQ(Read(t.root / "SEEN.TXT"), "one\n");
  EXPECT_FALSE(Holds(r.err, "Duplicate file name")) << r.err;
  // Nothing is left in the home directory's TEMP.
  size_t left = 0;
  if (fs::exists(t.home / "TEMP")) {
    for (const auto& e : fs::recursive_directory_iterator(t.home / "TEMP")) {
      ++left;
      ADD_FAILURE() << e.path();
    }
  }
  EXPECT_EQ(left, 0u) << Read(t.home / "NX4.LOG");
  // The pane is back in the archive, in the work directory.
  EXPECT_TRUE(Holds(t.screens, "C:\\WORK\\DATA.ZIP")) << t.screens;
}

TEST(ArchiveCommands, CopyingOneArchiveOffersToExtractItIntoTheTarget) {
  Installation t;
  t.Make(t.src, "zip -qr '" + (t.work / "DATA.ZIP").string() + "' .");
  fs::create_directories(t.work / "OUT");
  // <UP-DIR>, OUT, DATA.ZIP: C on the archive, the target OUT, "Extract archive".
  auto r = t.Drive("DOWN\nDOWN\nC\nCTRL+Y\n\"\\WORK\\OUT\"\nENTER\nDOWN\nENTER\nALT+Q\n", t.work);
  EXPECT_EQ(r.code, 0) << r.err;
  // PKUNZIP takes no directories without -d.
  for (const char* name : {"a.txt", "index.html", "index.htm", "long name.txt"}) {
    EXPECT_TRUE(fs::exists(t.work / "OUT" / name)) << name << t.screens;
  }
  EXPECT_FALSE(fs::exists(t.work / "OUT" / "DATA.ZIP"));
}

TEST(ArchiveCommands, ArcAndZooArchivesAreListedButNeverChanged) {
  for (const char* fixture : {"tree.arc", "tree.zoo"}) {
    Installation t;
    fs::copy(fs::path(NX_SOURCE_DIR) / "tests" / "fixtures" / "archive" / fixture,
             t.work / (std::string("DATA.") + (fixture + 5)));
    const std::string before = Read(t.work / (std::string("DATA.") + (fixture + 5)));
    // C and D on the first member: a message each, no prompt, nothing run.
    auto r = t.Drive("DOWN\nO\nC\nD\nALT+Q\n", t.work);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(Holds(t.screens, "Extract to directory")) << fixture;
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(t.work)) entries += e.exists();
    EXPECT_EQ(entries, 1u) << fixture;
    EXPECT_EQ(Read(t.work / (std::string("DATA.") + (fixture + 5))), before) << fixture;
  }
}

TEST(ArchiveCommands, ExtractingToADirectoryThatCannotBeMadeRunsNothing) {
  Installation t;
  t.Make(t.src, "zip -qr '" + (t.work / "DATA.ZIP").string() + "' .");
  Write(t.work / "FILE", "a file where the directory would go\n", false);
  // The target typed is below a file: it cannot be made; the archiver never runs.
  auto r = t.Drive(kOpen + "C\nCTRL+Y\n\"\\WORK\\FILE\\SUB\"\nENTER\nwait 1\nESC\nwait 1\nESC\nALT+Q\n", t.work);
  EXPECT_TRUE(Holds(t.screens, "Error making directory")) << t.screens;
  EXPECT_FALSE(fs::exists(t.work / "a.txt"));
  EXPECT_FALSE(fs::exists(t.work / "sub"));
}

TEST(ArchiveCommands, DeletesOneMemberThenTheTaggedOnesAndNoOther) {
  Installation t;
  const fs::path zip = t.work / "DATA.ZIP";
  t.Make(t.src, "zip -qr '" + zip.string() + "' .");
  auto r = t.Drive(kOpen + "D\nALT+Q\n", t.work);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(t.ZipNames(zip), "long name.txt\nsub/\nsub/index.htm\nsub/index.html\n");
  // Now index.htm, index.html, long nam.txt: tag the second only (index.html or
  // index.htm, whichever sorts second) and delete it; the other stays.
  r = t.Drive(kOpen + "DOWN\nT\nCTRL+D\nALT+Q\n", t.work);
  EXPECT_EQ(r.code, 0) << r.err;
  const std::string names = t.ZipNames(zip);
  EXPECT_TRUE(names == "long name.txt\nsub/\nsub/index.htm\n" || names == "long name.txt\nsub/\nsub/index.html\n")
      << names;
}

TEST(ArchiveCommands, AddsFilesToTheOtherPanesArchiveAndCreatesNewOnes) {
  Installation t;
  const fs::path zip = t.work / "DATA.ZIP";
  t.Make(t.src, "zip -qr '" + zip.string() + "' a.txt");
  Write(t.work / "NEW.TXT", "new\n", false);
  // The right pane opens the archive; C on NEW.TXT in the left pane adds it.
  // Left pane: <UP-DIR>, DATA.ZIP, NEW.TXT.
  auto r = t.Drive("TAB\nDOWN\nO\nTAB\nDOWN\nDOWN\nC\nALT+Q\n", t.work);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(t.ZipNames(zip), "NEW.TXT\na.txt\n");

  // CTRL+O in the source tree, "Default Archiver" empty: SRC.ARJ of every entry, the
  // directory with everything below it.
  r = t.Drive("CTRL+O\nENTER\nALT+Q\n", t.src);
  EXPECT_EQ(r.code, 0) << r.err;
  ASSERT_TRUE(fs::exists(t.src / "SRC.ARJ")) << t.screens;
  const std::string listing = Output("arj l '" + (t.src / "SRC.ARJ").string() + "'");
  for (const char* name : {"a.txt", "index.html", "index.htm", "long name.txt"}) {
    EXPECT_TRUE(Holds(listing, name)) << name << "\n" << listing;
  }
  // Every member of the new archive tagged and extracted into an empty directory:
  // the same tree as the files it was made of.
  fs::create_directories(t.root / "back");
  fs::copy(t.src / "SRC.ARJ", t.work / "SRC.ARJ");
  fs::remove(t.work / "DATA.ZIP");
  fs::remove(t.work / "NEW.TXT");
  r = t.Drive("DOWN\nO\nCTRL+T\nCTRL+C\nCTRL+Y\n\"\\BACK\"\nENTER\nALT+Q\n", t.work);
  EXPECT_EQ(r.code, 0) << r.err;
  fs::remove(t.src / "SRC.ARJ");
  EXPECT_EQ(std::system(("diff -r '" + t.src.string() + "' '" + (t.root / "back").string() + "'").c_str()), 0)
      << t.screens;
}

TEST(ArchiveCommands, CreatesAnLzhArchiveAndExtractsFromIt) {
  Installation t;
  // The type row: LZH; then CONTINUE.
  auto r = t.Drive("CTRL+O\nUP\nUP\nUP\nUP\nENTER\nDOWN\nENTER\nDOWN\nDOWN\nDOWN\nDOWN\nENTER\nALT+Q\n", t.src);
  EXPECT_EQ(r.code, 0) << r.err;
  ASSERT_TRUE(fs::exists(t.src / "SRC.LZH")) << t.screens;
  const std::string listing = Output("lhasa l '" + (t.src / "SRC.LZH").string() + "'");
  for (const char* name : {"a.txt", "sub/index.html", "sub/index.htm", "long name.txt"}) {
    EXPECT_TRUE(Holds(listing, name)) << name << "\n" << listing;
  }
  fs::rename(t.src / "SRC.LZH", t.work / "SRC.LZH");
  fs::create_directories(t.root / "back");
  r = t.Drive("DOWN\nO\nCTRL+T\nCTRL+C\nCTRL+Y\n\"\\BACK\"\nENTER\nALT+Q\n", t.work);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(std::system(("diff -r '" + t.src.string() + "' '" + (t.root / "back").string() + "'").c_str()), 0)
      << t.screens;
}

TEST(ArchiveCommands, AHostileArchiveWritesNothingOutsideAndRunsNothing) {
  Installation t;
  // Members made by zip's own library in Python: "../evil", an absolute name, and one
  // whose name would be a second command on a batch line.
  const fs::path zip = t.work / "DATA.ZIP";
  const std::string script = "import zipfile\nz = zipfile.ZipFile('" + zip.string() +
                             "', 'w')\nz.writestr('../evil', 'E')\nz.writestr('" + (t.root / "abs").string() +
                             "', 'A')\nz.writestr('a;MD X', 'M')\nz.writestr('ok.txt', 'ok')\nz.close()\n";
  Write(t.root / "make.py", script, false);
  ASSERT_EQ(std::system(("python3 '" + (t.root / "make.py").string() + "'").c_str()), 0);
  fs::create_directories(t.work / "OUT");
  // Every member tagged and extracted into OUT (listed before DATA.ZIP).
  auto r = t.Drive("DOWN\n" + kOpen + "CTRL+T\nCTRL+C\nCTRL+Y\n\"\\WORK\\OUT\"\nENTER\nALT+Q\n", t.work);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Read(t.work / "OUT" / "ok.txt"), "ok");
  EXPECT_FALSE(fs::exists(t.root / "evil"));
  EXPECT_FALSE(fs::exists(t.work / "evil"));
  EXPECT_FALSE(fs::exists(t.root / "abs"));
  EXPECT_FALSE(fs::exists(t.work / "OUT" / "a;MD X"));
  for (const fs::path& dir : {t.work, t.work / "OUT", t.root}) EXPECT_FALSE(fs::exists(dir / "X")) << dir;
  size_t left = 0;
  std::string names;
  for (const auto& e : fs::directory_iterator(t.work / "OUT")) {
    left += e.path().filename() != "ok.txt";
    names += e.path().filename().string() + " ";
  }
  EXPECT_EQ(left, 0u) << "the private directory of the extraction is gone: " << names << r.out;
}

TEST(ArchiveCommands, FiftyThousandMembersOpenTagAndExtractInPart) {
  Installation t;
  const fs::path many = t.root / "many";
  fs::create_directories(many);
  for (int i = 0; i < 50000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "F%05d.TXT", i);
    Write(many / name, std::to_string(i), false);
  }
  t.Make(many, "zip -q -0 '" + (t.work / "DATA.ZIP").string() + "' -r .");
  fs::remove_all(many);
  fs::create_directories(t.work / "OUT");
  // The pane holds the first 32,767; three are tagged and extracted (OUT is listed
  // before DATA.ZIP).
  auto r = t.Drive("DOWN\n" + kOpen + "wait 3\nT\nT\nT\nCTRL+C\nCTRL+Y\n\"\\WORK\\OUT\"\nENTER\nALT+Q\n", t.work);
  EXPECT_EQ(r.code, 0) << r.err;
  // Which members the pane holds depends on the archive's order; each file extracted
  // holds its own number.
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(t.work / "OUT")) {
    ++files;
    EXPECT_EQ(Read(e.path()), std::to_string(std::stoi(e.path().filename().string().substr(1, 5))));
  }
  EXPECT_EQ(files, 3u);
}

}  // namespace
