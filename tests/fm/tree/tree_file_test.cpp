// Tree files: the records and lines built from a set of directories, and the scan of a
// real tree compared with what find lists of it.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/dos_services.h"
#include "common/names.h"
#include "fm/tree/scan_drive.h"
#include "fm/tree/tree_file.h"
#include "tests/support/drive_c.h"
#include "tests/support/shell.h"

namespace {

namespace fs = std::filesystem;

// The tree lines of records in code page 437, shown with the box characters spelt out.
std::string Drawn(const std::vector<TreeRecord>& records) {
  std::string out;
  for (const TreeRecord& r : records) {
    for (char c : r.line) {
      switch (static_cast<unsigned char>(c)) {
        case 0xC3: out += "+-"; break;
        case 0xC0: out += "`-"; break;
        case 0xC4: break;
        case 0xB3: out += "|"; break;
        default: out += c;
      }
    }
    out += "=" + r.path + "\n";
  }
  return out;
}

TEST(TreeFile, LinesAndOrderOfTheBuiltTree) {
  struct Case {
    const char* what;
    std::vector<std::string> paths;
    const char* drawn;  // the lines with the paths, trailing blanks cut
  } cases[] = {
      {"only the root", {"C:\\"}, "C:\\                                   =C:\\\n"},
      {"the last child's subtree has blanks",
       {"C:\\WORK\\UTIL\\", "C:\\DOS\\", "C:\\", "C:\\WORK\\"},
       "C:\\                                   =C:\\\n"
       "+-DOS                                 =C:\\DOS\\\n"
       "`-WORK                                =C:\\WORK\\\n"
       "  `-UTIL                              =C:\\WORK\\UTIL\\\n"},
      {"a middle child's subtree has a bar",
       {"C:\\C\\", "C:\\A\\B\\", "C:\\A\\", "C:\\"},
       "C:\\                                   =C:\\\n"
       "+-A                                   =C:\\A\\\n"
       "| `-B                                 =C:\\A\\B\\\n"
       "`-C                                   =C:\\C\\\n"},
      // Siblings sort by the whole name: "A" comes before "A B" and "AB", and a
      // directory's subtree before its next sibling, whatever the characters.
      {"names that share a beginning",
       {"C:\\AB\\", "C:\\A\\Z\\", "C:\\A\\", "C:\\", "C:\\A-B\\"},
       "C:\\                                   =C:\\\n"
       "+-A                                   =C:\\A\\\n"
       "| `-Z                                 =C:\\A\\Z\\\n"
       "+-A-B                                 =C:\\A-B\\\n"
       "`-AB                                  =C:\\AB\\\n"},
  };
  for (const Case& c : cases) {
    std::string drawn = Drawn(BuildTree(c.paths));
    // Lines are padded to 38: compare without the padding's exact width.
    std::string expected;
    std::istringstream in(c.drawn);
    for (std::string line; std::getline(in, line);) expected += line + "\n";
    std::string got;
    std::istringstream out(drawn);
    for (std::string line; std::getline(out, line);) {
      const size_t eq = line.find('=');
      std::string head = line.substr(0, eq);
      head.erase(head.find_last_not_of(' ') + 1);
      std::string want = expected.substr(0, expected.find('\n'));
      expected.erase(0, expected.find('\n') + 1);
      std::string wantHead = want.substr(0, want.find('='));
      wantHead.erase(wantHead.find_last_not_of(' ') + 1);
      EXPECT_EQ(head, wantHead) << c.what;
      EXPECT_EQ(line.substr(eq), want.substr(want.find('='))) << c.what;
    }
    EXPECT_TRUE(expected.empty()) << c.what << ": records missing";
  }
}

TEST(TreeFile, RecordBytesAreFixedAndReadBack) {
  TreeRecord deep{std::string(50, 'x'), "C:\\A\\"};
  const std::string bytes = TreeRecordToBytes(deep);
  ASSERT_EQ(bytes.size(), 118u);
  EXPECT_EQ(bytes.substr(0, 38), std::string(38, 'x'));  // a long line is cut
  EXPECT_EQ(bytes.substr(38, 5), "C:\\A\\");
  EXPECT_EQ(bytes.substr(43), std::string(75, ' '));
  // Two records and a part of a third: the part is left out.
  std::vector<TreeRecord> back = TreeRecordsFromBytes(bytes + TreeRecordToBytes({"C:\\", "C:\\"}) + "C:\\ part");
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].path, "C:\\A\\");
  EXPECT_EQ(back[1].line, "C:\\" + std::string(35, ' '));
  EXPECT_TRUE(TreeRecordsFromBytes("").empty());
}

class TreeScanTest : public nxtest::DriveCTest {};

// The directories find lists below the root (links not followed, so never listed as
// directories), as DOS paths of C: with the 8.3 names the scan writes.
std::vector<std::string> FoundDirectories(const std::string& root) {
  std::vector<std::string> paths{"C:\\"};
  std::istringstream in(nxtest::Shell("cd '" + root + "' && find . -mindepth 1 -type d -printf '%P\\n' 2>/dev/null"));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.rfind("[exit", 0) == 0) continue;
    std::string dos = "C:\\" + line;
    std::replace(dos.begin(), dos.end(), '/', '\\');
    const std::string shortPath = ShortPathOf(dos);
    paths.push_back((shortPath.empty() ? dos : shortPath) + "\\");
  }
  return paths;
}

// Pre-order with siblings by name, built here from the components themselves.
std::vector<std::string> InPreOrder(std::vector<std::string> paths) {
  auto parts = [](const std::string& p) {
    std::vector<std::string> out;
    std::istringstream in(p);
    for (std::string part; std::getline(in, part, '\\');) out.push_back(UpperCase(part));
    return out;
  };
  std::sort(paths.begin(), paths.end(), [&](const std::string& a, const std::string& b) { return parts(a) < parts(b); });
  return paths;
}

// The scan of the tree as a user without the rights of root sees it (root reads every
// directory), given back as its paths and counts through a pipe.
struct Scanned {
  std::vector<std::string> paths;
  int unreadable = -1, links = -1;
};
Scanned ScanAsUser(const std::string& root) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    if (geteuid() == 0) {
      for (const auto& e : fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied)) {
        if (!e.is_symlink() && e.path().filename() != "SECRET") chmod(e.path().c_str(), 0755);
      }
      chmod(root.c_str(), 0755);
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    }
    TreeWalkCounts counts;
    std::string out = std::to_string(0) + "\n";
    std::vector<TreeRecord> records = ScanDirectories("C:", counts);
    out = std::to_string(counts.unreadable) + " " + std::to_string(counts.linksSkipped) + "\n";
    for (const TreeRecord& r : records) out += r.path + "\n";
    if (write(fds[1], out.data(), out.size()) != static_cast<ssize_t>(out.size())) _exit(3);
    _exit(0);
  }
  close(fds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  Scanned s;
  std::istringstream in(text);
  in >> s.unreadable >> s.links;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) s.paths.push_back(line);
  return s;
}

TEST_F(TreeScanTest, TheTreeFileIsWhatFindListsInPreOrder) {
  // Long names (which get 8.3 names), names differing in case only, a link to a
  // directory and an unreadable directory with a directory inside.
  for (const char* dir : {"DOS", "WORK/UTIL", "WORK/Long Directory Name/inner", "WORK/long directory name 2",
                          "Zeta/alpha/beta/gamma", "a", "B", "LOCKED/SECRET/HIDDEN"}) {
    t.mkdir(dir);
  }
  t.write("WORK/UTIL/FILE.TXT", "x");
  fs::create_directory_symlink(t.path("WORK"), t.path("DOS/TOWORK"));
  chmod(t.path("LOCKED/SECRET").c_str(), 0);
  const Scanned scan = ScanAsUser(t.root());
  chmod(t.path("LOCKED/SECRET").c_str(), 0755);
  // What find lists, less what lies inside the unreadable directory (find as root
  // reads it; the scan could not).
  std::vector<std::string> expected = FoundDirectories(t.root());
  std::erase_if(expected, [](const std::string& p) { return p.find("\\SECRET\\") != std::string::npos &&
                                                            p.find("\\SECRET\\") + 8 != p.size(); });
  EXPECT_EQ(scan.paths, InPreOrder(expected));
  EXPECT_EQ(scan.unreadable, 1);
  EXPECT_EQ(scan.links, 1);
}

// A file system mounted inside the drive: its mount point is listed, what is below it
// only with "Scan Other File Systems=1", as find -xdev and find list them.
TEST_F(TreeScanTest, OtherFileSystemsOnlyWhenAsked) {
  t.mkdir("DATA/MNT");
  if (mount("tmpfs", t.path("DATA/MNT").c_str(), "tmpfs", 0, "size=1m") != 0) GTEST_SKIP() << "no tmpfs here";
  t.mkdir("DATA/MNT/INSIDE/DEEPER");
  auto scan = [] {
    TreeWalkCounts counts;
    std::vector<std::string> paths;
    for (const TreeRecord& r : ScanDirectories("C:", counts)) paths.push_back(r.path);
    return std::make_pair(paths, counts.otherFileSystems);
  };
  auto [kept, skipped] = scan();
  auto found = [&](const char* how) {
    std::vector<std::string> paths{"C:\\"};
    std::istringstream in(nxtest::Shell("cd '" + t.root() + "' && find . -mindepth 1 " + how + " -type d -printf '%P\\n'"));
    for (std::string line; std::getline(in, line);) {
      std::replace(line.begin(), line.end(), '/', '\\');
      paths.push_back(UpperCase("C:\\" + line + "\\"));
    }
    return InPreOrder(paths);
  };
  EXPECT_EQ(kept, found("-xdev"));
  EXPECT_EQ(skipped, 1);
  t.write("NX4.CFG", "[General]\r\nScan Other File Systems=1\r\n");
  auto [all, none] = scan();
  EXPECT_EQ(none, 0);
  EXPECT_EQ(all, found(""));
  umount(t.path("DATA/MNT").c_str());
  EXPECT_NE(std::find(all.begin(), all.end(), "C:\\DATA\\MNT\\INSIDE\\DEEPER\\"), all.end());
}

TEST_F(TreeScanTest, ScanWritesTheFileAndEditsKeepItInOrder) {
  t.mkdir("DOS");
  t.mkdir("WORK/UTIL");
  TreeWalkCounts counts;
  ASSERT_EQ(WriteTreeFile('C', ScanDirectories("C:", counts)), 0);
  EXPECT_EQ(fs::file_size(t.path("NXTREE-C.TRE")), 4u * 118);
  auto paths = [] {
    int error = 0;
    std::vector<std::string> out;
    for (const TreeRecord& r : ReadTreeFile('C', error)) out.push_back(r.path);
    return out;
  };
  t.mkdir("WORK/NEW/DEEPER");
  TreeDirectoryMade("C:\\WORK\\NEW\\DEEPER");
  t.mkdir("WORK/a long name");
  TreeDirectoryMade("C:\\WORK\\a long name");  // kept under its 8.3 name
  const std::string alias = ShortPathOf("C:\\WORK\\a long name") + "\\";
  ASSERT_NE(alias, "\\");
  const std::vector<std::string> withLong = paths();
  EXPECT_NE(std::find(withLong.begin(), withLong.end(), alias), withLong.end()) << alias;
  TreeDirectoryRemoved(alias);
  EXPECT_EQ(paths(), (std::vector<std::string>{"C:\\", "C:\\DOS\\", "C:\\WORK\\", "C:\\WORK\\NEW\\",
                                               "C:\\WORK\\NEW\\DEEPER\\", "C:\\WORK\\UTIL\\"}));
  TreeDirectoryRenamed("C:\\WORK", "C:\\AWAY");
  EXPECT_EQ(paths(), (std::vector<std::string>{"C:\\", "C:\\AWAY\\", "C:\\AWAY\\NEW\\", "C:\\AWAY\\NEW\\DEEPER\\",
                                               "C:\\AWAY\\UTIL\\", "C:\\DOS\\"}));
  TreeDirectoryRemoved("C:\\AWAY\\NEW");
  EXPECT_EQ(paths(), (std::vector<std::string>{"C:\\", "C:\\AWAY\\", "C:\\AWAY\\UTIL\\", "C:\\DOS\\"}));
  // The lines follow the edits: AWAY is no longer the last child, DOS is.
  int error = 0;
  std::vector<TreeRecord> records = ReadTreeFile('C', error);
  EXPECT_EQ(static_cast<unsigned char>(records[1].line[0]), 0xC3);
  EXPECT_EQ(static_cast<unsigned char>(records[3].line[0]), 0xC0);
  // A drive without a tree file gets none from an edit.
  fs::remove(t.path("NXTREE-C.TRE"));
  TreeDirectoryMade("C:\\DOS\\X");
  EXPECT_FALSE(t.exists("NXTREE-C.TRE"));
}

}  // namespace
