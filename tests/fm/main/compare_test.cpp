// K and CTRL+K in the real program: two prepared directories whose differences the
// host's own `diff` and `stat` tell, and a directory with planted twins and near-twins.
// The tags are read off the screen, where a tagged entry shows "#" in place of its dot.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/fm/main/installation.h"

namespace fs = std::filesystem;
using nxtest::Read;
using nxtest::Write;

namespace {

// Local time, whole minutes: the panes keep no seconds.
time_t At(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_isdst = -1;
  return mktime(&t);
}

void Plant(const fs::path& path, const std::string& contents, time_t when) {
  Write(path, contents, false);
  utimbuf times{when, when};
  ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// The frame written before the script step "snap <label>".
std::string Snap(const std::string& screens, const std::string& label) {
  const size_t from = screens.find(" snap " + label + "\n");
  if (from == std::string::npos) return "";
  const size_t end = screens.find("\n=== ", from + 1);
  return screens.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// The tagged names ("NAME.EXT", upper case) shown in the left (0) or right (1) half of
// the frame; columns are counted in characters, not bytes.
std::set<std::string> TaggedOnScreen(const std::string& frame, int side) {
  std::set<std::string> names;
  std::istringstream lines(frame);
  std::string line;
  static const std::regex kTagged("([a-z0-9_]+) *#([a-z0-9_]*)");
  while (std::getline(lines, line)) {
    std::string half;
    int column = 0;
    for (char c : line) {
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++column;
      if ((column <= 40) == (side == 0)) half += c;
    }
    for (std::sregex_iterator m(half.begin(), half.end(), kTagged), end; m != end; ++m) {
      std::string name = (*m)[1].str() + "." + (*m)[2].str();
      for (char& ch : name) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
      names.insert(name);
    }
  }
  return names;
}

// Two directories L and R side by side in the work directory.
struct ComparePair : nxtest::Installation {
  fs::path left = work / "L", right = work / "R";
  ComparePair() {
    fs::remove_all(work);
    fs::create_directories(left);
    fs::create_directories(right);
    const time_t noon = At(2024, 5, 6, 12, 0);
    // Only in one of them.
    Plant(left / "ONLYL.TXT", "left only\n", noon);
    Plant(right / "ONLYR.TXT", "right only\n", noon);
    // The same in both.
    Plant(left / "SAME.TXT", "same\n", noon);
    Plant(right / "SAME.TXT", "same\n", noon);
    // 2001 against 1999: newer in L although "01" is less than "99".
    Plant(left / "CENTURY.TXT", "century\n", At(2001, 1, 2, 9, 0));
    Plant(right / "CENTURY.TXT", "century\n", At(1999, 12, 30, 9, 0));
    // The same day, a later time in L.
    Plant(left / "LATER.TXT", "later\n", At(2024, 5, 6, 14, 30));
    Plant(right / "LATER.TXT", "later\n", At(2024, 5, 6, 9, 15));
    // Larger in L, older too.
    Plant(left / "BIGGER.DAT", std::string(5000, 'x'), At(2020, 1, 1, 8, 0));
    Plant(right / "BIGGER.DAT", std::string(10, 'x'), noon);
    // Smaller in L, newer in R.
    Plant(left / "SMALL.DAT", "s", At(2010, 3, 3, 3, 3));
    Plant(right / "SMALL.DAT", std::string(300, 's'), At(2023, 3, 3, 3, 3));
  }
};

// What `diff` and `stat` say about a name of L against R.
struct Facts {
  bool common = false;
  bool newer = false, older = false, larger = false, smaller = false;
};

std::map<std::string, Facts> HostFacts(const fs::path& from, const fs::path& to) {
  std::map<std::string, Facts> facts;
  // "Only in <dir>: NAME" for the names without namesake.
  std::set<std::string> only;
  std::istringstream diff(Output("diff -rq '" + from.string() + "' '" + to.string() + "'"));
  const std::string prefix = "Only in " + from.string() + ": ";
  for (std::string line; std::getline(diff, line);) {
    if (line.starts_with(prefix)) only.insert(line.substr(prefix.size()));
  }
  for (const auto& e : fs::directory_iterator(from)) {
    const std::string name = e.path().filename().string();
    Facts f;
    f.common = !only.contains(name);
    if (f.common) {
      std::istringstream mine(Output("stat -c '%s %Y' '" + e.path().string() + "'"));
      std::istringstream theirs(Output("stat -c '%s %Y' '" + (to / name).string() + "'"));
      long long size1 = 0, time1 = 0, size2 = 0, time2 = 0;
      mine >> size1 >> time1;
      theirs >> size2 >> time2;
      f.newer = time1 > time2;
      f.older = time1 < time2;
      f.larger = size1 > size2;
      f.smaller = size1 < size2;
    }
    facts[name] = f;
  }
  return facts;
}

TEST(ComparePanes, EachTestTagsWhatDiffAndStatSayDiffers) {
  struct Case {
    int item;  // 1 to 8, the menu's order
    bool (*holds)(const Facts&);
  } cases[] = {
      {1, [](const Facts& f) { return !f.common; }},
      {2, [](const Facts& f) { return f.common; }},
      {3, [](const Facts& f) { return f.newer; }},
      {4, [](const Facts& f) { return f.older; }},
      {5, [](const Facts& f) { return f.larger; }},
      {6, [](const Facts& f) { return f.smaller; }},
      {7, [](const Facts& f) { return f.newer || f.larger; }},
      {8, [](const Facts& f) { return !f.common || f.newer || f.larger; }},
  };
  for (const Case& c : cases) {
    ComparePair t;
    const std::map<std::string, Facts> sides[2] = {HostFacts(t.left, t.right), HostFacts(t.right, t.left)};
    std::string keys = "DOWN\nENTER\nTAB\nDOWN\nDOWN\nENTER\nTAB\nK\n";
    for (int d = 1; d < c.item; ++d) keys += "DOWN\n";
    keys += "ENTER\nsnap done\nALT+Q\n";
    nxtest::Outcome r = t.Drive(keys);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string frame = Snap(r.screens, "done");
    ASSERT_FALSE(frame.empty()) << r.screens.substr(0, 3000);
    // Item 2 works on the current (left) pane only, and tags the namesakes in R too.
    for (int side = 0; side < 2; ++side) {
      std::set<std::string> expected;
      for (const auto& [name, f] : sides[side]) {
        if (c.holds(f)) expected.insert(name);
      }
      EXPECT_EQ(TaggedOnScreen(frame, side), expected) << "item " << c.item << " side " << side << "\n" << frame;
    }
  }
}

TEST(ComparePanes, CommonFilesUntagOnlyTheCurrentPane) {
  ComparePair t;
  // Everything in R tagged first: item 2 keeps ONLYR.TXT tagged there.
  nxtest::Outcome r = t.Drive("DOWN\nENTER\nTAB\nDOWN\nDOWN\nENTER\nCTRL+T\nTAB\nK\nDOWN\nENTER\nsnap done\nALT+Q\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string frame = Snap(r.screens, "done");
  EXPECT_EQ(TaggedOnScreen(frame, 0),
            (std::set<std::string>{"BIGGER.DAT", "CENTURY.TXT", "LATER.TXT", "SAME.TXT", "SMALL.DAT"}));
  EXPECT_TRUE(TaggedOnScreen(frame, 1).contains("ONLYR.TXT")) << frame;
}

TEST(ComparePanes, EscapeChangesNothing) {
  ComparePair t;
  nxtest::Outcome r = t.Drive("DOWN\nENTER\nTAB\nDOWN\nDOWN\nENTER\nTAB\nK\nESC\nsnap done\nALT+Q\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string frame = Snap(r.screens, "done");
  EXPECT_TRUE(TaggedOnScreen(frame, 0).empty()) << frame;
  EXPECT_TRUE(TaggedOnScreen(frame, 1).empty()) << frame;
}

// Twins (same size, date and time, any name) and near-twins that differ in one of them.
TEST(TagDuplicates, TagsAllButOneOfEachGroupOfTwins) {
  nxtest::Installation t;
  fs::remove_all(t.work);
  fs::create_directories(t.work / "SUBDIR");
  const time_t when = At(2022, 7, 8, 10, 20);
  for (const char* name : {"COPY1.TXT", "COPY2.TXT", "COPY3.TXT"}) Plant(t.work / name, "twelve bytes", when);
  Plant(t.work / "PAIR1.DAT", std::string(700, 'p'), when);
  Plant(t.work / "PAIR2.DAT", std::string(700, 'q'), when);
  Plant(t.work / "NEARSIZE.TXT", "twelve bytes!", when);                        // one byte more
  Plant(t.work / "NEARTIME.TXT", "twelve bytes", At(2022, 7, 8, 10, 21));        // a minute later
  Plant(t.work / "NEARDAY.TXT", "twelve bytes", At(2022, 7, 9, 10, 20));         // a day later
  Plant(t.work / "NEARYEAR.TXT", "twelve bytes", At(2023, 7, 8, 10, 20));        // a year later
  // The directory tagged first is untagged by CTRL+K.
  nxtest::Outcome r = t.Drive("CTRL+ALT+T\nCTRL+K\nsnap done\nALT+Q\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string frame = Snap(r.screens, "done");
  const std::set<std::string> tagged = TaggedOnScreen(frame, 0);
  EXPECT_EQ(tagged.size(), 3u) << frame;
  int copies = 0;
  for (const char* name : {"COPY1.TXT", "COPY2.TXT", "COPY3.TXT"}) copies += tagged.contains(name);
  EXPECT_EQ(copies, 2) << frame;
  EXPECT_EQ(tagged.contains("PAIR1.DAT") + tagged.contains("PAIR2.DAT"), 1) << frame;
  EXPECT_FALSE(nxtest::Holds(frame, "SUBDIR      #")) << frame;
  EXPECT_TRUE(nxtest::Holds(frame, "   3/  10")) << frame;
}

}  // namespace
