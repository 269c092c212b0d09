// The environment editor in the real file manager, started by the real command
// interpreter: what is saved reaches the interpreter through the relaunch loop, so the
// next command sees it, and hostile text stays text.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "tests/fm/main/installation.h"

namespace {

namespace fs = std::filesystem;
using nxtest::Holds;

constexpr int kExtraPathDirs = 32;

// The screen after the label "snap <name>": up to the next screen.
std::string Snap(const std::string& screens, const std::string& name) {
  const size_t at = screens.find("snap " + name + "\n");
  if (at == std::string::npos) return "";
  const size_t end = screens.find("\n=== ", at + 1);
  return screens.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The value of NAME in the output of SET (CR LF lines); "(unset)" when missing.
std::string SetValue(const std::string& listing, const std::string& name) {
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with(name + "=")) return line.substr(name.size() + 1);
  }
  return "(unset)";
}

std::vector<std::string> Pieces(const std::string& path) {
  std::vector<std::string> pieces;
  std::istringstream in(path);
  for (std::string piece; std::getline(in, piece, ';');) pieces.push_back(piece);
  return pieces;
}

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) names.insert(fs::relative(e.path(), dir).string());
  return names;
}

// An installation in a home directory with a "." in its name (which hides a batch
// file's name from a guess at the command word), whose PATH holds more than 30
// directories (so that the list has no letters and a letter chooses the first entry it
// begins), and a few variables whose first letters no other entry has.
struct EnvironmentInstallation : nxtest::Installation {
  const std::string wide = std::string(40, 'w') + "-the-end-of-it";  // "WIDE=" and 54: 59 characters
  EnvironmentInstallation() {
    fs::rename(home, root / "NX4.DIR");
    home = root / "NX4.DIR";
    std::string path = "/usr/bin:/bin";
    for (int i = 1; i <= kExtraPathDirs; ++i) {
      const fs::path dir = root / ("p" + std::to_string(i));
      fs::create_directories(dir);
      path += ":" + dir.string();
    }
    env["PATH"] = path;
    env["QQ_EDIT"] = "old";
    env["LESSOPEN"] = "| /usr/bin/lesspipe %s";
    env["WIDE"] = wide;
    env["PAD"] = "  padded";
  }
};

// The editor from the system information menu.
constexpr const char* kOpenEditor = "ALT+I\nEND\nUP\nENTER\n";

TEST(EnvironmentEditorSession, SavedPathAndVariableReachTheNextCommandAndHostileTextStaysText) {
  EnvironmentInstallation t;
  // The environment before anything is edited, as a command sees it.
  auto r = t.Drive("X\nCTRL+Y\n\"SET > BEFORE.TXT\"\nENTER\nALT+Q\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string before = nxtest::Read(t.work / "BEFORE.TXT");
  const std::vector<std::string> piecesBefore = Pieces(SetValue(before, "PATH"));
  ASSERT_GT(piecesBefore.size(), 30u) << before;
  const std::set<std::string> filesBefore = Names(t.work);

  std::string keys = kOpenEditor;
  keys += "snap list\nHOME\nDOWN\nDOWN\nDOWN\nENTER\nCTRL+Y\n\"C:\\NEWDIR\"\nENTER\nsnap piece edited\n";
  // "|" and ">" cannot be set by a batch line: refused, with a message, changing nothing.
  keys += "Q\nCTRL+Y\n\"a|b>MADE.TXT\"\nENTER\nsnap refused\nESC\n";
  keys += "Q\nCTRL+Y\n\"50% & %PATH% stays\"\nENTER\n";
  // The field holds the whole long value and the leading blanks.
  keys += "W\nEND\n\"+\"\nENTER\nP\nEND\n\"!\"\nENTER\n";
  keys += "ESC\nsnap question\nA\n";
  keys += "X\nCTRL+Y\n\"SET > AFTER.TXT;TYPE %QNX4TMP.BAT > SAVED.TXT\"\nENTER\nALT+I\nEND\nUP\nENTER\nsnap relaunched\nQ\nsnap relaunched value\nESC\nESC\nESC\nALT+Q\n";
  r = t.Drive(keys);
  ASSERT_EQ(r.code, 0) << r.err;

  EXPECT_TRUE(Holds(Snap(r.screens, "list"), "\u2500 PATH \u2500")) << Snap(r.screens, "list");
  EXPECT_TRUE(Holds(Snap(r.screens, "piece edited"), "C:\\NEWDIR")) << Snap(r.screens, "piece edited");
  EXPECT_TRUE(Holds(Snap(r.screens, "refused"), "A batch line cannot set")) << Snap(r.screens, "refused");
  EXPECT_TRUE(Holds(Snap(r.screens, "question"), "Save changes and exit")) << Snap(r.screens, "question");
  EXPECT_TRUE(Holds(Snap(r.screens, "question"), "Exit without saving"));

  // The next command's environment: the piece replaced and every other one kept, the
  // variables as typed, the inherited hostile value as it was.
  const std::string after = nxtest::Read(t.work / "AFTER.TXT");
  std::vector<std::string> expected = piecesBefore;
  expected[2] = "C:\\NEWDIR";
  EXPECT_EQ(Pieces(SetValue(after, "PATH")), expected) << after;
  EXPECT_EQ(SetValue(after, "QQ_EDIT"), "50% & %PATH% stays") << after;
  EXPECT_EQ(SetValue(after, "LESSOPEN"), "| /usr/bin/lesspipe %s");
  EXPECT_EQ(SetValue(after, "WIDE"), t.wide + "+");
  EXPECT_EQ(SetValue(after, "PAD"), "  padded!");
  // The file the relaunch loop ran: the changed entries only, "%" doubled.
  std::string path;
  for (const std::string& piece : expected) path += (path.empty() ? "" : ";") + piece;
  EXPECT_EQ(nxtest::Read(t.work / "SAVED.TXT"), "SET PATH=" + path + "\r\nSET PAD=  padded!\r\nSET QQ_EDIT=50%% & %%PATH%% stays\r\nSET WIDE=" +
                                                     t.wide + "+\r\n");
  // The program started again holds the new environment.
  EXPECT_TRUE(Holds(Snap(r.screens, "relaunched"), "C:\\NEWDIR")) << Snap(r.screens, "relaunched");
  EXPECT_TRUE(Holds(Snap(r.screens, "relaunched value"), "Edit value for QQ_EDIT")) << Snap(r.screens, "relaunched value");
  EXPECT_TRUE(Holds(Snap(r.screens, "relaunched value"), "50% & %PATH% stays"));

  // No command ran and no file was made by the hostile texts; the final exit removed
  // the batch file.
  std::set<std::string> filesAfter = Names(t.work);
  for (const char* made : {"AFTER.TXT", "SAVED.TXT"}) EXPECT_EQ(filesAfter.erase(made), 1u) << made;
  EXPECT_EQ(filesAfter, filesBefore);
  EXPECT_FALSE(fs::exists(t.session / "NX4TMP.BAT"));
}

TEST(EnvironmentEditorSession, EscapeAndExitWithoutSavingChangeNothing) {
  EnvironmentInstallation t;
  std::string keys = kOpenEditor;
  keys += "END\nsnap list\nESC\nsnap left at once\n";
  keys += "END\nUP\nENTER\nQ\nCTRL+Y\n\"changed\"\nENTER\nESC\nsnap question\nB\nsnap unsaved\nESC\n";
  keys += "X\nCTRL+Y\n\"SET > AFTER.TXT;IF EXIST %QNX4TMP.BAT ECHO written > FOUND.TXT\"\nENTER\nALT+Q\n";
  const auto r = t.Drive(keys);
  ASSERT_EQ(r.code, 0) << r.err;
  // The long value shows as its first 42 characters and " >".
  const std::string list = Snap(r.screens, "list");
  const std::string entry = "WIDE=" + t.wide;
  EXPECT_TRUE(Holds(list, entry.substr(0, 42) + " >")) << list;
  EXPECT_FALSE(Holds(list, entry.substr(0, 43))) << list;
  EXPECT_TRUE(Holds(list, "\u2500 ENVIRONMENT VARIABLES \u2500")) << "the headers are shown whole";
  // ESC with nothing changed: straight back to the menu, no question.
  const std::string left = Snap(r.screens, "left at once");
  EXPECT_TRUE(Holds(left, "CONFIGURATION INFORMATION")) << left;
  EXPECT_FALSE(Holds(left, "Save changes")) << left;
  EXPECT_TRUE(Holds(Snap(r.screens, "question"), "Exit without saving"));
  EXPECT_FALSE(Holds(Snap(r.screens, "unsaved"), "Exit without saving")) << Snap(r.screens, "unsaved");
  // Nothing written, nothing changed.
  EXPECT_FALSE(fs::exists(t.work / "FOUND.TXT"));
  const std::string after = nxtest::Read(t.work / "AFTER.TXT");
  EXPECT_EQ(SetValue(after, "QQ_EDIT"), "old") << after;
  EXPECT_EQ(SetValue(after, "WIDE"), t.wide);
}

// DEMO adds the program's own figures after the variables; they cannot be edited.
TEST(EnvironmentEditorSession, DemoShowsTheProgrammersFigures) {
  EnvironmentInstallation t;
  const auto r = t.Drive(std::string("SPACE\n") + kOpenEditor + "END\nENTER\nsnap figures\nESC\nESC\nALT+Q\n", "",
                         "NOMOUSE DEMO");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string figures = Snap(r.screens, "figures");
  EXPECT_TRUE(Holds(figures, "\u2500 PROGRAMMERS INFORMATION \u2500")) << figures;
  for (const char* label : {"Largest string array : ", "Stack space          : ", "String space         : ",
                            "Open files           : "}) {
    EXPECT_TRUE(Holds(figures, label)) << label;
  }
  // ENTER on the last figure opens no field, and ESC leaves without a question.
  EXPECT_FALSE(Holds(figures, "Edit value")) << figures;
  EXPECT_FALSE(Holds(r.screens, "Save changes and exit"));
}

}  // namespace
