// An outside check of the 8.3 rules: a FAT image made with mkfs.fat and filled with
// mtools shows which names a real long-name file system keeps as its short name and
// which it must alias; our aliases make the same split. Left out: non-ASCII names (the
// code page conversions of mtools and DOS differ there by design) and the apostrophe,
// which DOS allows in a short name and mtools does not.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <regex>
#include <sstream>

#include "host/dosfs/dosfs.h"
#include "tests/support/temp_tree.h"

namespace {

// Runs a program with an argument vector (no shell); its exit status and output.
int RunProgram(const std::vector<std::string>& args, std::string& output) {
  int out[2];
  if (pipe(out) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  char buffer[4096];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string Trim(const std::string& text) {
  size_t a = text.find_first_not_of(' '), b = text.find_last_not_of(' ');
  return a == std::string::npos ? "" : text.substr(a, b - a + 1);
}

TEST(FatImage, KeptAndAliasedNamesAgreeWithMtools) {
  std::string ignored;
  if (RunProgram({"mkfs.fat", "--help"}, ignored) == 127 || RunProgram({"mcopy", "-V"}, ignored) == 127)
    GTEST_SKIP() << "mkfs.fat or mtools missing (tools/deps test installs them)";
  const std::vector<std::string> names = {
      "README.TXT", "readme2.txt", "Makefile",     "Mixed.Txt",   "A",          "NX4MAIN.EXE",
      "per%cent",   "dol$lar",     "ABCDEFGH.IJK", "{a}(b)-@.^_`", "x~1",
      "a b.txt",    "semi;colon",  "ABCDEFGHI.TXT", "name.text",   ".bashrc",   "x.tar.gz",
      "x+y",        "[x]",         "A.B.C",        "abc.defg",    "com,ma",     "eq=ual",
      " lead",      "long file name with blanks.document",
  };
  nxtest::TempTree t;
  std::string image = t.path("fat.img"), content = t.path("content");
  t.write("content", "x");
  std::string out;
  ASSERT_EQ(RunProgram({"mkfs.fat", "-C", image, "2048"}, out), 0) << out;
  for (const auto& name : names) {
    out.clear();
    ASSERT_EQ(RunProgram({"mcopy", "-i", image, content, "::" + name}, out), 0) << name << ": " << out;
  }
  out.clear();
  ASSERT_EQ(RunProgram({"mdir", "-i", image, "::"}, out), 0) << out;

  // "BASE     EXT    size date  time  long name"
  std::map<std::string, std::string> shortOf;  // upper-case name -> short name
  static const std::regex line(R"(^(.{8}) (.{3}) +[0-9]+ \S+ +[0-9]+:[0-9]+ (?: (.*))?$)");
  std::istringstream lines(out);
  for (std::string text; std::getline(lines, text);) {
    std::smatch m;
    if (!std::regex_match(text, m, line)) continue;
    std::string base = Trim(m[1]), ext = Trim(m[2]), longName = m[3];
    std::string shortName = Upper(ext.empty() ? base : base + "." + ext);
    shortOf[Upper(longName.empty() ? shortName : longName)] = shortName;
  }
  ASSERT_EQ(shortOf.size(), names.size()) << out;

  auto aliases = dosfs::ComputeAliases(names, [](size_t i) { return uint64_t{i}; });
  for (size_t i = 0; i < names.size(); ++i) {
    auto found = shortOf.find(Upper(names[i]));
    ASSERT_NE(found, shortOf.end()) << names[i];
    bool fatKeeps = found->second == Upper(names[i]);
    bool weKeep = aliases[i] == Upper(names[i]);
    EXPECT_EQ(weKeep, fatKeeps) << "'" << names[i] << "': FAT " << found->second << ", ours " << aliases[i];
  }
}

}  // namespace
