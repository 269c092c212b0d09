// ALT+O in the real program with a stand-in catalogue program that records what it was
// given: the command lines, the list file, and what ESC and an empty setting do.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/fm/main/installation.h"

namespace fs = std::filesystem;

namespace {

struct CatalogueInstallation : nxtest::Installation {
  fs::path log = root / "catalogue.log", list = root / "list.txt";
  explicit CatalogueInstallation(bool setUp = true) {
    if (setUp) {
      nxtest::Write(home / "NX4.CFG", nxtest::Read(home / "NX4.CFG") + "[Archive]\r\nCAT Command=CATPROG\r\n", false);
    }
    // One argument a line; the list file kept before the final exit removes it.
    nxtest::MakeExecutable(home / "catprog", "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done >> " + log.string() +
                                                 "\ncp " + (session / "NX4.TMP").string() + " " + list.string() +
                                                 " 2>/dev/null\nexit 0\n");
  }
};

TEST(Catalogue, ListTakesTheTypedTextAsItIs) {
  CatalogueInstallation t;
  // List, file size, a text holding a template, ";" and "|", sorted by size.
  nxtest::Outcome r = t.Drive("ALT+O\nENTER\nDOWN\nDOWN\nENTER\n\"%F;ECHO HI|X\"\nENTER\nUP\nUP\nUP\nUP\nENTER\nALT+Q\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(nxtest::Read(t.log), "[L]\n[+%F;ECHO HI|X]\n[/S=S]\n") << r.screens.substr(0, 3000);
}

TEST(Catalogue, CopyAndCompressWriteTheListFile) {
  CatalogueInstallation t;
  // Everything tagged, the cursor on <UP-DIR>: the tagged entries, ALPHA as "\*.*".
  nxtest::Outcome r = t.Drive("CTRL+ALT+T\nALT+O\nDOWN\nENTER\nALT+Q\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string list = nxtest::Read(t.list);
  EXPECT_TRUE(nxtest::Holds(list, "\\ALPHA\\*.*\r\n")) << list;
  EXPECT_TRUE(nxtest::Holds(list, "\\ZEBRA.TXT\r\n")) << list;
  EXPECT_FALSE(nxtest::Holds(list, "UP-DIR")) << list;
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 8) << list;
  EXPECT_TRUE(nxtest::Holds(nxtest::Read(t.log), "[C]\n[@")) << nxtest::Read(t.log);
  // Compress the file under the cursor (FOO.C) into the archive named.
  fs::remove(t.log);
  r = t.Drive("DOWN\nDOWN\nDOWN\nALT+O\nEND\nENTER\nCTRL+Y\n\"BACKUP\"\nENTER\nALT+Q\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(nxtest::Holds(nxtest::Read(t.log), "[A]\n[BACKUP]\n[@")) << nxtest::Read(t.log) << r.screens.substr(0, 3000);
  EXPECT_TRUE(nxtest::Read(t.list).ends_with("\\FOO.C\r\n")) << nxtest::Read(t.list);
}

TEST(Catalogue, EscapeOrNoSettingRunsNothing) {
  const char* scripts[] = {
      "ALT+O\nESC\nALT+Q\n",
      "ALT+O\nENTER\nESC\nALT+Q\n",
      "ALT+O\nENTER\nENTER\nESC\nALT+Q\n",
      "ALT+O\nENTER\nENTER\n\"X\"\nENTER\nESC\nALT+Q\n",
      "ALT+O\nEND\nENTER\nESC\nALT+Q\n",
  };
  for (const char* keys : scripts) {
    CatalogueInstallation t;
    nxtest::Outcome r = t.Drive(keys);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(fs::exists(t.log)) << keys;
  }
  CatalogueInstallation t(false);
  nxtest::Outcome r = t.Drive("ALT+O\nSPACE\nALT+Q\n");
  EXPECT_TRUE(nxtest::Holds(r.screens, "CATalogue command not setup, check configuration ( ALT+C )"));
  EXPECT_FALSE(fs::exists(t.log));
  EXPECT_FALSE(fs::exists(t.session / "NX4.TMP"));
}

}  // namespace
