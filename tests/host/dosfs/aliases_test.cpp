// The 8.3 aliases of host names: which names keep their own, what the others get,
// and that every alias leads back to its own entry and stays put.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "common/dos_services.h"
#include "host/dosfs/dosfs.h"
#include "tests/support/temp_tree.h"

namespace {

const std::regex kGenerated(R"([A-Z0-9_!#$%&'()@^`{}~-]{1,3}~[0-9A-Z]{4}(\.[A-Z0-9_!#$%&'()@^`{}~-]{1,3})?)");

std::vector<std::string> Aliases(const std::vector<std::string>& names) {
  return dosfs::ComputeAliases(names, [](size_t i) { return uint64_t{i}; });
}

std::string AliasIn(const std::vector<std::string>& names, const std::string& name) {
  auto aliases = Aliases(names);
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return aliases[i];
  return "";
}

TEST(Aliases, WhichNamesKeepTheirOwn) {
  struct Case {
    const char* name;
    const char* alias;  // nullptr: a generated alias
  } cases[] = {
      {"README.TXT", "README.TXT"}, {"readme.txt", "README.TXT"}, {"Makefile", "MAKEFILE"},
      {"A", "A"},                   {"NX4MAIN.EXE", "NX4MAIN.EXE"}, {"$DATA%.~1~", "$DATA%.~1~"},
      {"ABCDEFGH.IJK", "ABCDEFGH.IJK"}, {"{a}(b)-@.^_`", "{A}(B)-@.^_`"},
      {"ABCDEFGHI", nullptr},       {"name.text", nullptr},       {"a b.txt", nullptr},
      {"semi;colon", nullptr},      {"x+y", nullptr},             {"quote\"d", nullptr},
      {"a.b.c", nullptr},           {".bashrc", nullptr},         {"NAME.", nullptr},
      {"caf\xc3\xa9.txt", nullptr}, {"...", nullptr},             {"[x]", nullptr},
      {"archive.tar.gz", nullptr},  {"=", nullptr},               {" lead", nullptr},
  };
  for (const auto& c : cases) {
    std::string alias = AliasIn({c.name}, c.name);
    if (c.alias) {
      EXPECT_EQ(alias, c.alias) << c.name;
    } else {
      EXPECT_TRUE(std::regex_match(alias, kGenerated)) << c.name << " -> " << alias;
      EXPECT_TRUE(dosfs::IsValid83(alias)) << alias;
    }
  }
  // The basis and extension come from the name.
  EXPECT_EQ(AliasIn({"archive.tar.gz"}, "archive.tar.gz").substr(0, 4), "ARC~");
  EXPECT_EQ(AliasIn({"archive.tar.gz"}, "archive.tar.gz").substr(8), ".GZ");
  EXPECT_EQ(AliasIn({".bashrc"}, ".bashrc").substr(0, 4), "BAS~");
  EXPECT_EQ(AliasIn({"caf\xc3\xa9.txt"}, "caf\xc3\xa9.txt").substr(0, 4), "CAF~");
}

TEST(Aliases, CaseVariantsNeverShareAnAlias) {
  // An exact upper-case name keeps its alias; a variant that would share it yields.
  auto two = Aliases({"readme.txt", "README.TXT"});
  EXPECT_EQ(two[1], "README.TXT");
  EXPECT_TRUE(std::regex_match(two[0], kGenerated)) << two[0];
  // Two variants without an exact name: neither takes the upper-case form.
  auto variants = Aliases({"Readme.txt", "readme.txt"});
  EXPECT_NE(variants[0], "README.TXT");
  EXPECT_NE(variants[1], "README.TXT");
  EXPECT_NE(variants[0], variants[1]);
}

TEST(Aliases, GeneratedAliasesDependOnTheNameAlone) {
  std::vector<std::string> names = {"Long File Name.txt", "another long one.doc", ".profile"};
  auto alone = Aliases(names);
  std::vector<std::string> crowd = names;
  for (int i = 0; i < 300; ++i) crowd.push_back("neighbour number " + std::to_string(i) + ".txt");
  auto together = Aliases(crowd);
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(together[i], alone[i]) << names[i];
}

TEST(Aliases, CollisionsGoToTheYounger) {
  // Many names with one basis and extension: some first choices meet.
  std::vector<std::string> names;
  for (int i = 0; i < 20000; ++i) names.push_back("collide " + std::to_string(i) + ".txt");
  auto aliases = Aliases(names);
  std::set<std::string> unique(aliases.begin(), aliases.end());
  EXPECT_EQ(unique.size(), names.size());
  EXPECT_EQ(unique.count(""), 0u);
  // Ages are the index: adding younger names never moves an older one's alias.
  std::vector<std::string> more = names;
  for (int i = 0; i < 5000; ++i) more.push_back("collide late " + std::to_string(i) + ".txt");
  auto after = Aliases(more);
  for (size_t i = 0; i < names.size(); ++i) ASSERT_EQ(after[i], aliases[i]) << names[i];
}

// Two names whose first generated aliases are the same.
std::pair<std::string, std::string> CollidingNames() {
  std::map<std::string, std::string> byAlias;
  for (int i = 0;; ++i) {
    std::string name = "holiday photo " + std::to_string(i) + ".jpeg";
    std::string alias = AliasIn({name}, name);
    auto [it, fresh] = byAlias.emplace(alias, name);
    if (!fresh) return {it->second, name};
  }
}

TEST(Aliases, RememberedChoicesHold) {
  auto [a, b] = CollidingNames();
  auto first = dosfs::ComputeAliases({a, b}, [](size_t i) { return uint64_t{i}; });
  ASSERT_NE(first[0], first[1]);
  EXPECT_EQ(first[0], AliasIn({a}, a)) << "the older keeps its first choice";
  // Remembered: the same outcome even when the ages turn round.
  dosfs::AliasChoices kept;
  dosfs::AliasMemory memory{[] { return dosfs::AliasChoices{}; }, [&kept](const dosfs::AliasChoices& c) { kept = c; }};
  dosfs::ComputeAliases({a, b}, [](size_t i) { return uint64_t{i}; }, memory);
  ASSERT_EQ(kept.size(), 2u);
  dosfs::AliasMemory recalled{[&kept] { return kept; }, nullptr};
  auto turned = dosfs::ComputeAliases({b, a}, [](size_t i) { return uint64_t{i}; }, recalled);
  EXPECT_EQ(turned[0], first[1]);
  EXPECT_EQ(turned[1], first[0]);
}

TEST(Aliases, AChoiceOutlivesTheFileItMet) {
  // The first two want one alias; the second's next variant is the third's first.
  const std::vector<std::string> names = {"file0000416.txt", "file0001403.txt", "filx0447735.txt"};
  dosfs::AliasChoices kept;
  dosfs::AliasMemory memory{[&kept] { return kept; }, [&kept](const dosfs::AliasChoices& c) { kept = c; }};
  auto age = [](size_t i) { return uint64_t{i}; };
  auto all = dosfs::ComputeAliases(names, age, memory);
  ASSERT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 3u);
  ASSERT_NE(all[1], AliasIn({names[1]}, names[1])) << "the names are meant to meet";
  // Whichever goes, the others keep what they showed.
  for (size_t gone = 0; gone < names.size(); ++gone) {
    std::vector<std::string> left;
    std::vector<std::string> expected;
    for (size_t i = 0; i < names.size(); ++i)
      if (i != gone) left.push_back(names[i]), expected.push_back(all[i]);
    dosfs::AliasMemory recalled{[&kept] { return kept; }, nullptr};
    EXPECT_EQ(dosfs::ComputeAliases(left, age, recalled), expected) << names[gone] << " gone";
  }
}

class AliasDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("NX_DRIVES", ("C=" + t.root()).c_str(), 1);
    unsetenv("NX_SESSION");
    dosfs::Init();
  }
  std::map<std::string, std::string> Listing(const std::string& dir) {
    std::map<std::string, std::string> byAlias;
    FindRecord record;
    for (int e = FindFirst(record, dir + "\\*.*", 55); e == 0; e = FindNext(record)) {
      std::string alias = FoundName(record);
      if (alias == "." || alias == "..") continue;
      std::string host;
      EXPECT_EQ(dosfs::HostPathOf(dir + "\\" + alias, host), 0) << alias;
      EXPECT_TRUE(byAlias.emplace(alias, host).second) << "alias twice: " << alias;
    }
    return byAlias;
  }
  nxtest::TempTree t;
};

TEST_F(AliasDirectory, AwkwardNamesResolveToThemselves) {
  std::vector<std::string> names = {
      "readme.txt", "README.TXT", "Readme.Txt", "a b c.txt", "semi;colon", "per%cent", "dol$lar",
      "quo\"te", "it's", "caf\xc3\xa9", "\xff\xfe", ".hidden", "..dots", "x.tar.gz", "UPPER.TXT",
      "lower", "name.", "trailing ", "ABCDEFGHI.TXT",
  };
  for (const auto& name : names) t.write("D/" + name, name);
  auto listing = Listing("C:\\D");
  ASSERT_EQ(listing.size(), names.size());
  std::set<std::string> reached;
  for (const auto& [alias, host] : listing) {
    EXPECT_NE(alias[0], '.') << alias;
    EXPECT_TRUE(dosfs::IsValid83(alias)) << alias;
    // The alias opens its own file: each file holds its own name.
    std::string contents;
    EXPECT_EQ(ReadWholeFile("C:\\D\\" + alias, contents), 0) << alias;
    EXPECT_EQ(t.path("D/" + contents), host) << alias;
    reached.insert(contents);
    // The host path leads back to the same DOS path.
    EXPECT_EQ(dosfs::DosPathOf(host).value_or("?"), "C:\\D\\" + alias);
  }
  EXPECT_EQ(reached.size(), names.size());
  EXPECT_EQ(listing.at("README.TXT"), t.path("D/README.TXT"));
  EXPECT_EQ(listing.at("UPPER.TXT"), t.path("D/UPPER.TXT"));
  EXPECT_EQ(listing.at("LOWER"), t.path("D/lower"));
}

TEST_F(AliasDirectory, ThousandsOfLongNamesStayPut) {
  for (int i = 0; i < 5000; ++i) t.write("L/a rather long file name number " + std::to_string(i) + ".text", "");
  auto before = Listing("C:\\L");
  ASSERT_EQ(before.size(), 5000u);
  for (int i = 0; i < 1000; ++i) t.write("L/a rather long file name, added later " + std::to_string(i) + ".text", "");
  auto after = Listing("C:\\L");
  ASSERT_EQ(after.size(), 6000u);
  for (const auto& [alias, host] : before) {
    auto found = after.find(alias);
    ASSERT_NE(found, after.end()) << alias;
    EXPECT_EQ(found->second, host) << alias;
  }
}

TEST_F(AliasDirectory, AFileSavedAnewKeepsItsAlias) {
  auto [a, b] = CollidingNames();
  t.write("S/" + a, "first");
  usleep(20000);
  t.write("S/" + b, "second");
  auto before = Listing("C:\\S");
  ASSERT_EQ(before.size(), 2u);
  // An editor saves the older file as a new one and renames it over the old.
  usleep(20000);
  t.write("S/saving.tmp", "first, edited");
  ASSERT_EQ(rename(t.path("S/saving.tmp").c_str(), t.path("S/" + a).c_str()), 0);
  auto after = Listing("C:\\S");
  EXPECT_EQ(after, before);
  for (const auto& [alias, host] : after) {
    std::string contents;
    ASSERT_EQ(ReadWholeFile("C:\\S\\" + alias, contents), 0);
    EXPECT_EQ(host == t.path("S/" + a), contents == "first, edited") << alias;
  }
}

// The kernel gives a removed directory's inode number to a directory made later; the
// choices remembered for the old one must not decide the new one's names.
TEST_F(AliasDirectory, ChoicesOfARemovedDirectoryAreNotTaken) {
  auto [a, b] = CollidingNames();
  t.write("N/" + a, "older");
  usleep(20000);
  t.write("N/" + b, "younger");
  struct stat dir;
  ASSERT_EQ(stat(t.path("N").c_str(), &dir), 0);
  struct statx sx;
  ASSERT_EQ(statx(AT_FDCWD, t.path("N").c_str(), 0, STATX_BTIME, &sx), 0);
  if (!(sx.stx_mask & STATX_BTIME)) GTEST_SKIP() << "this file system keeps no birth times";
  char key[64];
  std::snprintf(key, sizeof key, "/aliases/%llx-%llx", static_cast<unsigned long long>(dir.st_dev),
                static_cast<unsigned long long>(dir.st_ino));
  const std::string memory = t.path("state") + "/nx4" + key;
  std::filesystem::create_directories(std::filesystem::path(memory).parent_path());
  const std::string thisDirectory =
      "born " + std::to_string(sx.stx_btime.tv_sec) + "." + std::to_string(sx.stx_btime.tv_nsec) + "\n";
  // What the gone directory chose: the younger name took the first variant.
  const std::string choices = "0 " + b + "\n1 " + a + "\n";
  const std::string olderFirst = AliasIn({a}, a);
  struct Case {
    std::string text;
    bool taken;
  } cases[] = {
      {"born 1.5\n" + choices, false},  // another directory's birth
      {thisDirectory + choices, true},   // this very directory
      {choices, true},                   // written before birth times were kept
  };
  for (const auto& c : cases) {
    {
      std::ofstream out(memory, std::ios::binary | std::ios::trunc);
      out << c.text;
    }
    // The directory moved away and back has the listing read anew.
    ASSERT_EQ(rename(t.path("N").c_str(), t.path("N.away").c_str()), 0);
    ASSERT_EQ(rename(t.path("N.away").c_str(), t.path("N").c_str()), 0);
    auto listing = Listing("C:\\N");
    ASSERT_EQ(listing.size(), 2u);
    ASSERT_TRUE(listing.count(olderFirst)) << c.text;
    EXPECT_EQ(listing.at(olderFirst) == t.path("N/" + b), c.taken) << c.text;
  }
}

TEST_F(AliasDirectory, DestructiveOperationsReachOnlyTheirEntry) {
  t.write("K/readme.txt", "lower");
  std::string alias;
  {
    FindRecord record;
    ASSERT_EQ(FindFirst(record, "C:\\K\\*.*", 0), 0);
    alias = FoundName(record);
  }
  EXPECT_EQ(alias, "README.TXT");
  // A case variant appears: the old alias now names the new, exact file, and the
  // older one answers to a generated alias; no name reaches two files.
  t.write("K/README.TXT", "upper");
  auto listing = Listing("C:\\K");
  ASSERT_EQ(listing.size(), 2u);
  EXPECT_EQ(listing.at("README.TXT"), t.path("K/README.TXT"));
  for (const auto& [a, host] : listing) {
    if (a == "README.TXT") continue;
    EXPECT_EQ(DeleteFile("C:\\K\\" + a), 0);
  }
  EXPECT_EQ(t.read("K/README.TXT"), "upper");
  EXPECT_FALSE(t.exists("K/readme.txt"));
}

}  // namespace
