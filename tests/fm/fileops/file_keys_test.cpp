// The copy, move and delete keys in the real file manager: nx runs NX4MAIN on a work
// tree with keys from a script, and the files show what the keys did (checked with cmp,
// cp -R and find).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/host/shell/nx_run.h"
#include "tests/support/shell.h"

namespace {

namespace fs = std::filesystem;
using nxtest::Read;
using nxtest::Write;

struct Installation : nxtest::Tree {
  Installation() {
    nxtest::CopyInstallationAskingNothing(home);
    fs::create_directories(work / "ALPHA");
    Write(work / "A.TXT", "copied\n");
    Write(work / "B.TXT", "moved\n");
    Write(work / "C.TXT", "deleted\n");
  }
  ~Installation() {
    for (const fs::path& at : mounted) umount(at.c_str());
  }
  // Runs nx with the key script, the pane in `cwd` (the work directory when not said);
  // the screens it showed are in `screens` afterwards.
  nxtest::Result Drive(const std::string& keys, const std::string& moreDrives = "", const fs::path& cwd = {}) {
    return nxtest::RunScripted(*this, keys, screens, {{"NX_DRIVES", "C=" + root.string() + moreDrives}}, cwd);
  }
  bool Saw(const std::string& text) const { return screens.find(text) != std::string::npos; }
  // A file system of its own at `at` (a tmpfs of `size`), when one can be mounted here.
  bool Mount(const fs::path& at, const std::string& size) {
    fs::create_directories(at);
    if (mount("tmpfs", at.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0) return false;
    mounted.push_back(at);
    return true;
  }
  std::vector<fs::path> mounted;
  void AppendToConfig(const std::string& text) {
    Write(home / "NX4.CFG", Read(home / "NX4.CFG") + text, false);
  }
  // Every entry below the work tree, as "path" (directories with a "/"), sorted.
  std::string Listing() const {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(work)) {
      std::string name = e.path().lexically_relative(work).string();
      names.insert(e.is_directory() && !e.is_symlink() ? name + "/" : name);
    }
    std::string out;
    for (const std::string& name : names) out += name + "\n";
    return out;
  }
  std::string screens;
};

using nxtest::Shell;

// A file of 4.2 GiB that is all hole but for a few bytes at its start and a marker at
// its very end, beyond every 32-bit size.
constexpr off_t kLargeSize = 4509715660;
void MakeLargeSparseFile(const fs::path& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  std::string marker = "the end of a 4.2 GiB image";
  ASSERT_EQ(pwrite(fd, "start", 5, 0), 5);
  ASSERT_EQ(pwrite(fd, marker.data(), marker.size(), kLargeSize - static_cast<off_t>(marker.size())),
            static_cast<ssize_t>(marker.size()));
  close(fd);
}

// Bytes a file really takes on its file system.
int64_t AllocatedBytes(const fs::path& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? int64_t{st.st_blocks} * 512 : -1;
}

// Every entry below a directory as find tells it: kind, name and a link's text.
std::string KindListing(const fs::path& dir) {
  return Shell("cd '" + dir.string() + "' && find . -mindepth 1 -printf '%y %P %l\\n' | sort");
}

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

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// C:\WORK\DATA is secured alone ("YES"); D: is the same directory under another letter
// and LNK a link to it. No way round the setting reaches its file or its name, nor
// renames or prunes the directory above it. The pane lists <UP-DIR>, ALPHA, DATA,
// LNK, A.TXT, B.TXT, C.TXT.
TEST(FileKeys, ASecuredDirectoryHasNoWayRound) {
  Installation t;
  fs::create_directories(t.work / "DATA");
  Write(t.work / "DATA" / "KEEP.TXT", "kept\n");
  fs::create_directory_symlink("DATA", t.work / "LNK");
  t.AppendToConfig("\r\n[Secure Paths]\r\nC:\\WORK\\DATA=YES\r\n");
  const std::string drives = ";D=" + (t.work / "DATA").string();
  const std::string before = t.Listing();
  struct Case {
    const char* what;
    const char* keys;
    const char* message;
  } cases[] = {
      {"a delete on D:", "PLUS\n\"d\"\n", "Current directory is secured!"},
      {"a move out of D:", "PLUS\n\"m\"\nCTRL+Y\n\"C:\\WORK\\ALPHA\"\nENTER\n", "Current directory is secured!"},
      {"a copy onto D:", "END\n\"c\"\nCTRL+Y\n\"D:\\\"\nENTER\n", "Target directory is secured!"},
      {"a delete through the link", "DOWN\nDOWN\nDOWN\nENTER\nDOWN\n\"d\"\n", "Current directory is secured!"},
      {"a rename of the directory", "DOWN\nDOWN\n\"r\"\nCTRL+Y\n\"SAFE\"\nENTER\n", "is secured!"},
      {"a move of the directory", "DOWN\nDOWN\n\"m\"\nCTRL+Y\n\"C:\\WORK\\ALPHA\"\nENTER\n", "is secured!"},
      {"a rename of its parent", "CTRL+HOME\nSHIFT+W\n\"r\"\nCTRL+Y\n\"MOVED\"\nENTER\n", "is secured!"},
      {"a prune of its parent", "CTRL+HOME\nSHIFT+W\n\"d\"\n\"PRUNE\"\nENTER\n", "is secured!"},
  };
  for (const Case& c : cases) {
    auto r = t.Drive(std::string(c.keys) + "ESC\nALT+Q\n", drives);
    EXPECT_EQ(r.code, 0) << c.what << "\n" << r.err;
    EXPECT_TRUE(Holds(t.screens, c.message)) << c.what;
    EXPECT_EQ(t.Listing(), before) << c.what;
    EXPECT_EQ(Read(t.work / "DATA" / "KEEP.TXT"), "kept\r\n") << c.what;
  }
}

// Host names that code page 437 cannot hold (an en dash, Japanese, a byte that is no
// UTF-8) are copied, moved, renamed and deleted under their own bytes. Each case starts
// from ALPHA, A.TXT, B.TXT, C.TXT and N holding `files`, and runs `keys` inside N.
TEST(FileKeys, NamesBeyondCodePage437) {
  const std::string dash = "en\xe2\x80\x93" "dash.txt", japanese = "\xe6\x97\xa5\xe6\x9c\xac.txt",
                    bad = "bad\xff.txt", jdir = "\xe6\x97\xa5\xe6\x9c\xac";
  struct Case {
    const char* what;
    std::vector<std::string> files;  // below N; a directory ends with "/"
    std::string keys;
    std::vector<std::string> expected;  // besides the fixed entries, below the work tree
  } cases[] = {
      {"copy", {dash, japanese, bad}, "CTRL+T\nHOME\n\"c\"\nCTRL+Y\n\"C:\\WORK\\ALPHA\"\nENTER\n",
       {"ALPHA/" + dash, "ALPHA/" + japanese, "ALPHA/" + bad, "N/" + dash, "N/" + japanese, "N/" + bad}},
      {"move", {dash, japanese, bad}, "CTRL+T\nHOME\n\"m\"\nCTRL+Y\n\"C:\\WORK\\ALPHA\"\nENTER\n",
       {"ALPHA/" + dash, "ALPHA/" + japanese, "ALPHA/" + bad}},
      {"copy of a directory", {jdir + "/", jdir + "/X.TXT"}, "DOWN\n\"c\"\nCTRL+Y\n\"C:\\WORK\\ALPHA\"\nENTER\n",
       {"ALPHA/" + jdir + "/", "ALPHA/" + jdir + "/X.TXT", "N/" + jdir + "/", "N/" + jdir + "/X.TXT"}},
      {"rename", {japanese}, "DOWN\n\"r\"\nCTRL+Y\n\"nihon.txt\"\nENTER\n", {"N/nihon.txt"}},
      {"rename to another case, the dash kept", {dash}, "DOWN\n\"r\"\nCTRL+Y\n\"EN<e28093>DASH.TXT\"\nENTER\n",
       {"N/EN\xe2\x80\x93" "DASH.TXT"}},
      {"rename of the bad byte's file", {bad}, "DOWN\n\"r\"\nHOME\nDEL\nDEL\nDEL\n\"good\"\nENTER\n",
       {"N/good\xff.txt"}},
      {"delete", {japanese}, "DOWN\n\"d\"\n", {}},
  };
  for (const Case& c : cases) {
    Installation t;
    fs::create_directories(t.work / "N");
    std::set<std::string> expected;
    for (const std::string& line : {"A.TXT", "ALPHA/", "B.TXT", "C.TXT", "N/"}) expected.insert(line);
    for (const std::string& name : c.files) {
      if (name.back() == '/') fs::create_directories(t.work / "N" / name);
      else Write(t.work / "N" / name, name + "\n", false);
    }
    for (const std::string& name : c.expected) expected.insert(name);
    std::string listing;
    for (const std::string& name : expected) listing += name + "\n";
    auto r = t.Drive("DOWN\nDOWN\nENTER\n" + c.keys + "ESC\nALT+Q\n");
    EXPECT_EQ(r.code, 0) << c.what << "\n" << r.err;
    EXPECT_EQ(t.Listing(), listing) << c.what;
  }
}

// The target forms of DOS mean what DOS means: a drive-relative name is in that drive's
// current directory, a trailing dot ends a name without extension, "." and ".." are
// the directory and its parent. A.TXT (third in the pane) is copied.
TEST(FileKeys, DosTargetForms) {
  struct Case {
    const char* typed;
    const char* made;  // below the tree's root
  } cases[] = {
      {"C:README.TXT", "work/README.TXT"}, {"README.", "work/README"},     {"C:ALPHA", "work/ALPHA/A.TXT"},
      {"..", "A.TXT"},                     {"ALPHA\\..\\D.TXT", "work/D.TXT"}, {"C:..\\E.TXT", "E.TXT"},
  };
  for (const Case& c : cases) {
    Installation t;
    const std::string before = t.Listing();
    auto r = t.Drive(std::string("DOWN\nDOWN\n\"c\"\nCTRL+Y\n\"") + c.typed + "\"\nENTER\nESC\nALT+Q\n");
    EXPECT_EQ(r.code, 0) << c.typed << "\n" << r.err;
    EXPECT_EQ(Read(t.root / c.made), "copied\r\n") << c.typed;
    // Nothing else is made: the listing grows by the one copy at most.
    std::string made = c.made;
    std::string listing = t.Listing();
    if (made.starts_with("work/")) {
      size_t at = listing.find(made.substr(5) + "\n");
      ASSERT_NE(at, std::string::npos) << c.typed << "\n" << listing;
      listing.erase(at, made.size() - 5 + 1);
    }
    EXPECT_EQ(listing, before) << c.typed;
  }
}

// A target directory that cannot be made (a file stands where a directory of its path
// would go) is said at once, and nothing is copied anywhere.
TEST(FileKeys, ATargetDirectoryThatCannotBeMadeIsSaid) {
  Installation t;
  const std::string before = t.Listing();
  auto r = t.Drive("DOWN\nDOWN\n\"c\"\nCTRL+Y\n\"C:\\WORK\\B.TXT\\NEW\\\"\nENTER\nESC\nALT+Q\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(t.Saw("Error making directory C:\\WORK\\B.TXT\\NEW")) << t.screens;
  EXPECT_EQ(t.Listing(), before);
  EXPECT_EQ(Read(t.work / "B.TXT"), "moved\r\n");
}

// A rename that changes only the case or the blanks of a name renames; a copy onto the
// same file under another spelling is still refused.
TEST(FileKeys, RenamesOfCaseAndBlanks) {
  struct Case {
    const char* keys;
    const char* after;    // the name readme.txt has afterwards
    const char* message;  // what the screen says, if anything
  } cases[] = {
      {"END\n\"r\"\nCTRL+Y\n\"read me.txt\"\nENTER\n", "read me.txt", nullptr},
      {"END\n\"r\"\nCTRL+Y\n\"README.TXT\"\nENTER\n", "README.TXT", nullptr},
      {"END\n\"r\"\nCTRL+Y\n\"Readme.Txt\"\nENTER\n", "Readme.Txt", nullptr},
      {"END\n\"c\"\nCTRL+Y\n\"C:\\WORK\\README.TXT\"\nENTER\n", "readme.txt", "Cannot copy to itself!"},
      // The DOS forms of a rename: "NAME." has no extension; "." and ".." are no name.
      {"END\n\"r\"\nCTRL+Y\n\"readme.\"\nENTER\n", "readme", nullptr},
      {"END\n\"r\"\nCTRL+Y\n\".\"\nENTER\n", "readme.txt", "Rename cannot change the directory!"},
      {"END\n\"r\"\nCTRL+Y\n\"..\"\nENTER\n", "readme.txt", "Rename cannot change the directory!"},
  };
  for (const Case& c : cases) {
    Installation t;
    Write(t.work / "readme.txt", "read me\n", false);
    auto r = t.Drive(std::string(c.keys) + "ESC\nALT+Q\n");
    EXPECT_EQ(r.code, 0) << c.keys << "\n" << r.err;
    EXPECT_EQ(t.Listing(), std::string("A.TXT\nALPHA/\nB.TXT\nC.TXT\n") + c.after + "\n") << c.keys;
    EXPECT_EQ(Read(t.work / c.after), "read me\n") << c.keys;
    if (c.message) EXPECT_TRUE(Holds(t.screens, c.message)) << c.keys;
    else EXPECT_FALSE(Holds(t.screens, "Cannot copy to itself!")) << c.keys;
  }
}

// Three names whose generated short names meet: the first two want the same one, and
// the second's next choice is the third's first. Made in this order, they show as
// FIL~F7TX.TXT (the third), FIL~R493.TXT (the first) and FIL~W429.TXT (the second).
constexpr const char* kColliding[] = {"file0000416.txt", "file0001403.txt", "filx0447735.txt"};

void MakeInOrder(const fs::path& dir, std::initializer_list<std::string> names) {
  fs::create_directories(dir);
  for (const std::string& name : names) {
    Write(dir / name, name, false);
    usleep(20000);  // a birth time of its own, so that the ages are plain
  }
}

TEST(FileKeys, ShortNamesHoldWhileTaggedFilesGo) {
  Installation t;
  fs::path dir = t.work / "N";
  MakeInOrder(dir, {kColliding[0], kColliding[1], kColliding[2]});
  // The pane: <UP-DIR>, the third, the first, the second. Tag the first and the
  // second, delete the tagged files.
  auto r = t.Drive("DOWN\nDOWN\n\"t\"\n\"t\"\nCTRL+D\nALT+Q\n", "", dir);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(fs::exists(dir / kColliding[0]));
  EXPECT_FALSE(fs::exists(dir / kColliding[1]));
  EXPECT_EQ(Read(dir / kColliding[2]), kColliding[2]) << "the untagged file went";
}

TEST(FileKeys, PruneRemovesEveryLongNameItListed) {
  Installation t;
  fs::path big = t.work / "ALPHA";
  for (int i = 0; i < 2000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "file%07d.txt", i);
    Write(big / name, name, false);
  }
  // The pane: <UP-DIR>, ALPHA, A.TXT, B.TXT, C.TXT.
  auto r = t.Drive("DOWN\n\"d\"\n\"PRUNE\"\nENTER\nALT+Q\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(fs::exists(big));
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) EXPECT_TRUE(fs::exists(t.work / name)) << name;
  EXPECT_EQ(t.screens.find("Error deleting file"), std::string::npos);
}

TEST(FileKeys, PruningALinkRemovesTheLinkOnly) {
  struct Case {
    const char* keys;  // with the cursor on ALPHA
    const char* what;
  } cases[] = {
      {"\"d\"\n\"PRUNE\"\nENTER\nALT+Q\n", "the link itself"},
      {"\"t\"\nCTRL+D\n\"PRUNE\"\nENTER\nALT+Q\n", "the link, tagged"},
  };
  for (const Case& c : cases) {
    Installation t;
    fs::path outside = t.root / "outside";
    fs::create_directories(outside / "SUB");
    Write(outside / "KEEP.TXT", "keep\n");
    Write(outside / "SUB" / "DEEP.TXT", "deep\n");
    fs::remove(t.work / "ALPHA");
    fs::create_directory_symlink(outside, t.work / "ALPHA");
    auto r = t.Drive(std::string("DOWN\n") + c.keys);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(fs::is_symlink(t.work / "ALPHA")) << c.what;
    EXPECT_EQ(Read(outside / "KEEP.TXT"), "keep\r\n") << c.what;
    EXPECT_EQ(Read(outside / "SUB" / "DEEP.TXT"), "deep\r\n") << c.what;
  }
  // A link met inside a pruned directory goes as a link too.
  Installation t;
  fs::path outside = t.root / "outside";
  fs::create_directories(outside);
  Write(outside / "KEEP.TXT", "keep\n");
  fs::create_directory_symlink(outside, t.work / "ALPHA" / "LINK");
  Write(t.work / "ALPHA" / "F.TXT", "f\n");
  auto r = t.Drive("DOWN\n\"d\"\n\"PRUNE\"\nENTER\nALT+Q\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(fs::exists(t.work / "ALPHA"));
  EXPECT_EQ(Read(outside / "KEEP.TXT"), "keep\r\n");
}

TEST(FileKeys, ALargeSparseFileIsCopiedAndMovedWholeAndSparse) {
  // Onto another file system where a tmpfs can be mounted (roomy: no question), else
  // within this one. The move across file systems is a copy and a delete.
  Installation t;
  fs::path big = t.root / "BIG";
  fs::create_directories(big);
  MakeLargeSparseFile(big / "IMAGE.IMG");
  fs::path out = t.root / "OUT";
  if (!t.Mount(out, "8g")) {
    std::printf("no tmpfs can be mounted here: copied within one file system\n");
    fs::create_directories(out);
  }
  Shell("cp --sparse=always '" + (big / "IMAGE.IMG").string() + "' '" + (t.root / "REF.IMG").string() + "'");
  auto r = t.Drive("DOWN\n\"c\"\nCTRL+Y\n\"C:\\OUT\"\nENTER\nALT+Q\n", "", big);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(t.Saw("Insufficient"));
  EXPECT_EQ(Shell("cmp '" + (t.root / "REF.IMG").string() + "' '" + (out / "IMAGE.IMG").string() + "' && echo same"),
            "same\n");
  EXPECT_LT(AllocatedBytes(out / "IMAGE.IMG"), 1 << 20);
  EXPECT_EQ(fs::file_size(big / "IMAGE.IMG"), static_cast<uintmax_t>(kLargeSize));

  r = t.Drive("DOWN\n\"m\"\nCTRL+Y\n\"C:\\OUT\\MOVED\"\nENTER\nALT+Q\n", "", big);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(fs::exists(big / "IMAGE.IMG"));
  EXPECT_EQ(Shell("cmp '" + (t.root / "REF.IMG").string() + "' '" + (out / "MOVED" / "IMAGE.IMG").string() +
                  "' && echo same"),
            "same\n");
  EXPECT_LT(AllocatedBytes(out / "MOVED" / "IMAGE.IMG"), 1 << 20);
  EXPECT_FALSE(t.Saw("Insufficient"));
}

TEST(FileKeys, ATargetTooSmallAsksAndThenReportsTheFile) {
  // A directory of a 4.2 GiB image and a note, copied and moved onto a 16 MiB file
  // system: the question, then an error for the image alone; the note goes, and the
  // command ends saying that one file did not. The pane lists <UP-DIR>, BIG, SMALL.
  Installation t;
  fs::path place = t.root / "PLACE", big = place / "BIG", small = place / "SMALL";
  fs::create_directories(big);
  MakeLargeSparseFile(big / "IMAGE.IMG");
  Write(big / "NOTE.TXT", "note\n", false);
  if (!t.Mount(small, "16m")) GTEST_SKIP() << "no tmpfs can be mounted here";
  for (const char* key : {"c", "m"}) {
    auto r = t.Drive("DOWN\n\"" + std::string(key) +
                         "\"\nCTRL+Y\n\"C:\\PLACE\\SMALL\"\nENTER\n"
                         "\"y\"\n"     // go on anyway
                         "\"c\"\n"     // the error for the image: continue
                         "ENTER\n"     // the command's word on what it did not do
                         "ALT+Q\n",
                     "", place);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(t.Saw("Insufficient space to copy all files")) << key;
    EXPECT_TRUE(t.Saw("Insufficient disk space for")) << key;
    EXPECT_TRUE(t.Saw(std::string("1 file was not ") + (key[0] == 'c' ? "copied" : "moved"))) << key;
    EXPECT_EQ(fs::file_size(big / "IMAGE.IMG"), static_cast<uintmax_t>(kLargeSize));
    EXPECT_EQ(Shell("tail -c 26 '" + (big / "IMAGE.IMG").string() + "'"), "the end of a 4.2 GiB image");
    EXPECT_EQ(Shell("cd '" + small.string() + "' && find . -type f"), "./BIG/NOTE.TXT\n") << key;
    EXPECT_EQ(Read(small / "BIG" / "NOTE.TXT"), "note\n");
    EXPECT_EQ(fs::exists(big / "NOTE.TXT"), key[0] == 'c') << key;
    fs::remove_all(small / "BIG");
  }
}

// A tree that holds, beside two files, a link to a device, a link to a directory, a
// dangling link, a FIFO and a socket.
void MakeSpecialTree(const fs::path& tree) {
  fs::create_directories(tree / "SUB");
  Write(tree / "A.TXT", "regular\n", false);
  Write(tree / "SUB" / "B.TXT", "below\n", false);
  fs::create_symlink("/dev/zero", tree / "ZERO");
  fs::create_symlink("SUB", tree / "DIRLINK");
  fs::create_symlink("nowhere", tree / "SUB" / "DANGLE");
  ASSERT_EQ(mkfifo((tree / "FIFO").c_str(), 0640), 0);
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string where = (tree / "SOCK").string();
  ASSERT_LT(where.size(), sizeof address.sun_path);
  where.copy(address.sun_path, where.size());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(sock);
}

TEST(FileKeys, LinksFifosAndSocketsAreCopiedAsCpRDoes) {
  // The pane lists <UP-DIR>, OUT, TREE. Nothing is read through a link or from a FIFO,
  // so nothing larger than the files is written; each entry arrives as cp -R makes it.
  for (bool otherFileSystem : {false, true}) {
    for (const char* key : {"c", "m"}) {
      Installation t;
      fs::path place = t.root / "PLACE";
      MakeSpecialTree(place / "TREE");
      Shell("cp -R '" + (place / "TREE").string() + "' '" + (t.root / "REF").string() + "'");
      if (otherFileSystem && !t.Mount(place / "OUT", "8m")) GTEST_SKIP() << "no tmpfs can be mounted here";
      fs::create_directories(place / "OUT");
      auto r = t.Drive("END\n\"" + std::string(key) + "\"\nCTRL+Y\n\"C:\\PLACE\\OUT\"\nENTER\nALT+Q\n", "", place);
      EXPECT_EQ(r.code, 0) << r.err;
      std::string what = std::string(key) + (otherFileSystem ? " onto a tmpfs" : " within one file system");
      EXPECT_EQ(KindListing(place / "OUT" / "TREE"), KindListing(t.root / "REF")) << what;
      EXPECT_EQ(Shell("find '" + (place / "OUT").string() + "' -type f -size +8c"), "") << what;
      EXPECT_EQ(Read(place / "OUT" / "TREE" / "A.TXT"), "regular\n");
      EXPECT_EQ(fs::exists(place / "TREE"), std::string(key) == "c") << what;
      EXPECT_FALSE(t.Saw("not copied") || t.Saw("not moved")) << what;
    }
  }
}

TEST(FileKeys, AnAbortStopsALongCopyAndLeavesNoTemporaryFile) {
  // A file of 4 GiB with data in every megabyte, so each of its 4,096 pieces is
  // written; ESC half a second (of the script's clock) into the copy, and Y.
  Installation t;
  fs::path big = t.root / "BIG";
  fs::create_directories(big);
  {
    int fd = open((big / "DATA.IMG").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    std::string piece(4096, 'd');
    for (off_t at = 0; at < (off_t{4} << 30); at += 1 << 20)
      ASSERT_EQ(pwrite(fd, piece.data(), piece.size(), at), 4096);
    close(fd);
  }
  fs::create_directories(t.root / "OUT");
  auto r = t.Drive("DOWN\n\"c\"\nCTRL+Y\n\"C:\\OUT\"\nENTER\nwait 0.5\nESC\n\"y\"\nALT+Q\n", "", big);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(t.Saw("Abort copy?"));
  // Stopped before the end: no copy, and nothing of one left behind.
  EXPECT_TRUE(fs::is_empty(t.root / "OUT")) << Shell("ls -l '" + (t.root / "OUT").string() + "'");
  EXPECT_EQ(fs::file_size(big / "DATA.IMG"), (uintmax_t{4} << 30) - (1 << 20) + 4096);
}

}  // namespace

// A copy that runs into the file-size limit (ulimit -f) fails as on a full disk: the
// program is not ended by SIGXFSZ, reports the error, leaves the old target whole and
// no temporary file beside it.
TEST(FileKeys, ACopyPastTheFileSizeLimitFailsAsOnAFullDisk) {
  Installation t;
  Write(t.work / "A.TXT", std::string(3 << 20, 'x'), false);
  Write(t.work / "ALPHA" / "A.TXT", "old\n");
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limit = saved;
  limit.rlim_cur = 1 << 20;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  // (The block's own box first, then the command's.)
  auto r = t.Drive("DOWN\nDOWN\n\"c\"\nCTRL+Y\n\"C:\\WORK\\ALPHA\"\nENTER\nY\nF1\nsnap why\nESC\nA\nA\nALT+Q\n");
  setrlimit(RLIMIT_FSIZE, &saved);
  const std::string screens = Read(t.root / "screens");
  EXPECT_EQ(r.code, 0) << r.err;
  const size_t at = screens.find("snap why");
  ASSERT_NE(at, std::string::npos) << r.err;
  const std::string why = screens.substr(at);
  EXPECT_TRUE(why.find("Message : Write fault error") != std::string::npos) << screens;
  EXPECT_EQ(Read(t.work / "ALPHA" / "A.TXT"), "old\r\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(t.work / "ALPHA")) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"A.TXT"});
}
