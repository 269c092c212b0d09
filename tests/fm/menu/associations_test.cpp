// Which extensions have an association, from the configuration file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/dos_services.h"
#include "fm/menu/associations.h"

namespace fs = std::filesystem;

TEST(Associations, WholeKeysOfTheSection) {
  // The program's own directory is on no drive: the configuration file is in C:'s root.
  fs::path root = fs::path(testing::TempDir()) / ("nxassoc-" + std::to_string(getpid()));
  fs::create_directories(root);
  setenv("NX_DRIVES", ("C=" + root.string()).c_str(), 1);
  unsetenv("NX_SESSION");
  StartServices();
  std::ofstream(root / "NX4.CFG") << "[General]\r\nKeep Log=0\r\n[Associations]\r\n.TXT=EDIT %F\r\n"
                                     ".C=CC %F\r\n.htm=VIEW %F\r\n[Other]\r\n.ZIP=UNZIP\r\n";
  LoadAssociationList();
  struct Case {
    const char* extension;
    bool associated;
  };
  const Case cases[] = {{"txt", true}, {"TXT", true}, {"c  ", true}, {"COM", false},
                        {"CO", false}, {"HTML", true}, {"zip", false}, {"   ", false},
                        {"", false}};
  for (const auto& c : cases) EXPECT_EQ(IsAssociated(c.extension), c.associated) << c.extension;
  EXPECT_EQ(AssociationKey("html"), ".HTM");
  EXPECT_EQ(AssociationKey("c  "), ".C");
  EXPECT_EQ(AssociationOf("TXT"), "EDIT %F");
  // The key CTRL+ENTER edits for a file; one holding "=" is refused.
  const std::pair<const char*, std::optional<std::string>> ofFiles[] = {
      {"prog.c", ".C"}, {"page.html", ".HTM"}, {"makefile", "."}, {"a.tar.gz", ".TAR"}, {"x.a=b", std::nullopt},
      {"x.=", std::nullopt}};
  for (const auto& [name, key] : ofFiles) EXPECT_EQ(AssociationKeyOfFile(name), key) << name;
  fs::remove_all(root);
}
