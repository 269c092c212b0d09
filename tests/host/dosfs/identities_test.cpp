// A delete, overwrite, rename or attribute change reaches only the file the directory
// search showed under the name: when another program has put a different file there
// since, the step fails and touches nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "common/dos_services.h"
#include "host/dosfs/dosfs.h"
#include "tests/support/temp_tree.h"

namespace {

class ShownFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("NX_DRIVES", ("C=" + t.root()).c_str(), 1);
    unsetenv("NX_SESSION");
    dosfs::Init();
  }
  // Lists a directory as a pane does.
  int List(const std::string& dir) {
    FindRecord record;
    int n = 0;
    for (int e = FindFirst(record, dir + "\\*.*", 55); e == 0; e = FindNext(record)) ++n;
    return n;
  }
  // What another program does behind the pane's back: the file shown leaves, another
  // file takes its name.
  void Swap(const std::string& relative) {
    ASSERT_EQ(rename(t.path(relative).c_str(), t.path("ASIDE").c_str()), 0);
    t.write(relative, "stranger");
  }
  nxtest::TempTree t;
};

TEST_F(ShownFiles, EveryDestructiveStepChecksTheFileFirst) {
  struct Case {
    const char* what;
    std::function<int(const std::string& dir)> step;
  } cases[] = {
      {"delete", [](const std::string& d) { return dosfs::DeleteFile(d + "F.TXT"); }},
      {"rename", [](const std::string& d) { return dosfs::Rename(d + "F.TXT", d + "G.TXT"); }},
      {"long rename", [](const std::string& d) { return dosfs::RenameLong(d + "F.TXT", d + "new name.txt"); }},
      {"attributes", [](const std::string& d) { return dosfs::SetAttributes(d + "F.TXT", 1); }},
      {"create", [](const std::string& d) {
         int handle = 0;
         int error = dosfs::Create(d + "F.TXT", handle);
         if (handle) dosfs::Close(handle);
         return error;
       }},
      {"open for writing", [](const std::string& d) {
         int handle = 0;
         int error = dosfs::Open(d + "F.TXT", 1, 0, handle);
         if (handle) dosfs::Close(handle);
         return error;
       }},
      {"replace", [](const std::string& d) { return dosfs::ReplaceEntry(d + "NEW.TMP", d + "F.TXT"); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A directory of its own for each step: a directory made anew may get an old one's inode.
    const std::string dir = "D" + std::to_string(n++), dos = "C:\\" + dir + "\\";
    t.write(dir + "/F.TXT", "shown");
    t.write(dir + "/NEW.TMP", "new");
    ASSERT_EQ(List("C:\\" + dir), 4) << c.what;
    ASSERT_EQ(rename(t.path(dir + "/F.TXT").c_str(), t.path(dir + ".ASIDE").c_str()), 0);
    t.write(dir + "/F.TXT", "stranger");
    EXPECT_EQ(c.step(dos), 2) << c.what;
    EXPECT_EQ(t.read(dir + "/F.TXT"), "stranger") << c.what;
    EXPECT_EQ(t.read(dir + ".ASIDE"), "shown") << c.what;
    EXPECT_FALSE(t.exists(dir + "/G.TXT")) << c.what;
    EXPECT_FALSE(t.exists(dir + "/new name.txt")) << c.what;
    uint8_t attributes = 0;
    EXPECT_EQ(dosfs::GetAttributes(dos + "F.TXT", attributes), 0);
    EXPECT_EQ(attributes & 1, 0) << c.what;
    // Listed again, the stranger is what the user sees, and the step goes ahead.
    List("C:\\" + dir);
    EXPECT_EQ(c.step(dos), 0) << c.what;
  }
  // A directory that another directory took the place of stays.
  t.mkdir("E/SUB");
  List("C:\\E");
  ASSERT_EQ(rename(t.path("E/SUB").c_str(), t.path("ASIDE").c_str()), 0);
  t.mkdir("E/SUB");
  EXPECT_EQ(dosfs::RemoveDirectory("C:\\E\\SUB"), 2);
  EXPECT_TRUE(t.exists("E/SUB"));
}

TEST_F(ShownFiles, WhatThisProgramMadeIsNoStranger) {
  t.write("D/F.TXT", "shown");
  List("C:\\D");
  // The copy's way: the old file goes, a new one is made under the name, then its
  // attributes are set; an edited copy is put in place of a file in one step.
  EXPECT_EQ(dosfs::DeleteFile("C:\\D\\F.TXT"), 0);
  EXPECT_EQ(WriteWholeFile("C:\\D\\F.TXT", "made"), 0);
  EXPECT_EQ(dosfs::SetAttributes("C:\\D\\F.TXT", 32), 0);
  t.write("D/F.TMP", "replaced");
  EXPECT_EQ(dosfs::ReplaceEntry("C:\\D\\F.TMP", "C:\\D\\F.TXT"), 0);
  EXPECT_EQ(dosfs::SetAttributes("C:\\D\\F.TXT", 32), 0);
  EXPECT_EQ(dosfs::Rename("C:\\D\\F.TXT", "C:\\D\\G.TXT"), 0);
  EXPECT_EQ(dosfs::DeleteFile("C:\\D\\G.TXT"), 0);
  EXPECT_FALSE(t.exists("D/G.TXT"));
  // A name whose file went through this program is not given to whatever comes next.
  t.write("D/H.TXT", "h");
  List("C:\\D");
  EXPECT_EQ(dosfs::DeleteFile("C:\\D\\H.TXT"), 0);
  t.write("D/H.TXT", "another program's");
  EXPECT_EQ(dosfs::DeleteFile("C:\\D\\H.TXT"), 2);
  EXPECT_EQ(t.read("D/H.TXT"), "another program's");
}

// A file this program made and then replaced by another is no longer its own: should
// its inode come back under a name this program deleted (another link to it moved
// there by another program), a step under that name must not take it for its own.
TEST_F(ShownFiles, AFileThisProgramReplacedIsAStrangerWhenItComesBack) {
  t.write("D/H.TXT", "h");
  List("C:\\D");
  EXPECT_EQ(WriteWholeFile("C:\\D\\F.TXT", "made here"), 0);
  ASSERT_EQ(link(t.path("D/F.TXT").c_str(), t.path("KEPT").c_str()), 0);  // another program's link
  t.write("D/F.TMP", "replacement");
  EXPECT_EQ(dosfs::ReplaceEntry("C:\\D\\F.TMP", "C:\\D\\F.TXT"), 0);
  EXPECT_EQ(dosfs::DeleteFile("C:\\D\\H.TXT"), 0);
  ASSERT_EQ(rename(t.path("KEPT").c_str(), t.path("D/H.TXT").c_str()), 0);
  EXPECT_EQ(dosfs::DeleteFile("C:\\D\\H.TXT"), 2);
  EXPECT_EQ(t.read("D/H.TXT"), "made here");
}

TEST_F(ShownFiles, AWalkElsewhereKeepsWhatThePanesShowed) {
  t.write("P/F.TXT", "pane");
  t.write("Q/G.TXT", "other pane");
  // More directories than the tables kept, each walk starting from a listed directory.
  for (int i = 0; i < 1200; ++i) t.write("P/TREE/D" + std::to_string(i) + "/X", "x");
  for (int i = 0; i < 1200; ++i) t.write("W/D" + std::to_string(i) + "/X", "x");
  List("C:\\P");
  List("C:\\Q");
  List("C:\\W");
  // A walk below the pane, and one through a tree elsewhere.
  for (int i = 0; i < 1200; ++i) List("C:\\P\\TREE\\D" + std::to_string(i));
  for (int i = 0; i < 1200; ++i) List("C:\\W\\D" + std::to_string(i));
  Swap("P/F.TXT");
  EXPECT_EQ(dosfs::DeleteFile("C:\\P\\F.TXT"), 2);
  ASSERT_EQ(rename(t.path("ASIDE").c_str(), t.path("ASIDE2").c_str()), 0);
  Swap("Q/G.TXT");
  EXPECT_EQ(dosfs::DeleteFile("C:\\Q\\G.TXT"), 2);
  EXPECT_EQ(t.read("P/F.TXT"), "stranger");
  EXPECT_EQ(t.read("Q/G.TXT"), "stranger");
}

}  // namespace
