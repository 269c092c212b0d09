// The window settings file: its exact bytes and how hand-edited files read.
#include <gtest/gtest.h>

#include "fm/config/window_settings.h"
#include "fm/panes/pane.h"
#include "tests/home_sandbox.h"
#include "tests/host/shell/nx_run.h"

namespace {

// Left and right differ in every field, so a value written to or read from the wrong side shows
// up. The left pane's first line, filespec, sort method and empty source also have to equal the
// defaults, because the hand-edited file below leaves those keys out and must still give this
// sample.
WindowSettings Sample() {
  WindowSettings s;
  s.window = 1;
  s.pane[0] = {3, 1, 21, "*.*", "NAME", "C:", ""};
  // The negative cursor and the two spaces ending the filespec are deliberate: the sign takes the
  // place of the leading space, and the spaces must survive both writing and reading.
  s.pane[1] = {-2, 40, 60, "*.TXT;*.DOC  ", "SIZE", "D:\\WORK\\SUB", "[GLOBAL]"};
  return s;
}

TEST(WindowSettingsText, ExactBytes) {
  // A number is written with a space or a minus sign before it and a space after it (" 3 ", "-2
  // "), while texts follow the "=" unchanged. An empty text still gets its line.
  const std::string expected =
      "NX4.INI V3.74\r\n"
      "\r\n"
      "Window= 1 \r\n"
      "\r\n"
      "Cursor left= 3 \r\n"
      "Cursor right=-2 \r\n"
      "First left= 1 \r\n"
      "First right= 40 \r\n"
      "Last left= 21 \r\n"
      "Last right= 60 \r\n"
      "\r\n"
      "Filespec left=*.*\r\n"
      "Filespec right=*.TXT;*.DOC  \r\n"
      "\r\n"
      "Sort method left=NAME\r\n"
      "Sort method right=SIZE\r\n"
      "\r\n"
      "Directory left=C:\r\n"
      "Directory right=D:\\WORK\\SUB\r\n"
      "\r\n"
      "Archive left=\r\n"
      "Archive right=[GLOBAL]\r\n"
      "\r\n"
      "End of file\r\n";
  EXPECT_EQ(WindowSettingsText(Sample()), expected);
}

// Compares field by field so that a failure names the field, and the pane by its number. A field
// added to the settings must be added here as well, or the tests that read back will not notice
// its loss.
void ExpectSame(const WindowSettings& a, const WindowSettings& b) {
  EXPECT_EQ(a.window, b.window);
  for (int n = 0; n < 2; ++n) {
    EXPECT_EQ(a.pane[n].cursor, b.pane[n].cursor) << n;
    EXPECT_EQ(a.pane[n].first, b.pane[n].first) << n;
    EXPECT_EQ(a.pane[n].last, b.pane[n].last) << n;
    EXPECT_EQ(a.pane[n].filespec, b.pane[n].filespec) << n;
    EXPECT_EQ(a.pane[n].sortMethod, b.pane[n].sortMethod) << n;
    EXPECT_EQ(a.pane[n].directory, b.pane[n].directory) << n;
    EXPECT_EQ(a.pane[n].source, b.pane[n].source) << n;
  }
}

TEST(WindowSettingsText, ReadsBackWhatItWrites) {
  WindowSettings read;
  ReadWindowSettingsText(WindowSettingsText(Sample()), read);
  ExpectSame(read, Sample());
}

TEST(WindowSettingsText, HandEditedFileReadsTheSame) {
  // Another order, lower-case keys, LF endings, no header, no last line ending.
  const std::string edited =
      "archive right=[GLOBAL]\n"
      "directory RIGHT=D:\\WORK\\SUB\n"
      "sort method right=SIZE\n"
      "FILESPEC RIGHT=*.TXT;*.DOC  \n"
      "last right= 60\n"
      "first right=40\n"
      "cursor right=  -2\n"
      "window=1\n"
      "Cursor left=3\n"
      "Last left=21\n"
      "Directory left=C:\n"
      "a line without an equals sign\n"
      "Unknown=ignored";
  // Starts from the defaults, which is what the keys missing from the text keep.
  WindowSettings read;
  ReadWindowSettingsText(edited, read);
  ExpectSame(read, Sample());
}

// Window is held to 0 to 1 and a cursor to the 16-bit range, so 99999999999 reads as 32767. Halves
// go to the even neighbour: 2.5 gives 2, 3.5 gives 4. A key with nothing after the "=" reads as 0,
// while a key that is absent leaves the cursor at its default of 1.
TEST(WindowSettingsText, Numbers) {
  struct Case {
    const char* line;
    int window;
    int cursor;
  } cases[] = {
      {"Window= 7 ", 1, 1},   // out of range: held at the nearer end
      {"Window=-3", 0, 1},
      {"Window=abc", 0, 1},  // no digits read as 0
      {"Cursor left= 2.5", 0, 2},  // rounded, halves to the even neighbour
      {"Cursor left= 3.5xyz", 0, 4},
      {"Cursor left=99999999999", 0, 32767},
      {"Cursor left=-99999", 0, -32768},
      {"Cursor left=", 0, 0},
  };
  for (const Case& c : cases) {
    // New for each case, since reading leaves fields without a key alone and an earlier case's
    // value would carry over.
    WindowSettings s;
    ReadWindowSettingsText(c.line, s);
    EXPECT_EQ(s.window, c.window) << c.line;
    EXPECT_EQ(s.pane[0].cursor, c.cursor) << c.line;
  }
}

TEST(WindowSettingsText, EmptyTextKeepsDefaults) {
  WindowSettings s;
  ReadWindowSettingsText("", s);
  ExpectSame(s, WindowSettings{});
}

}  // namespace

namespace {

// The file in the home directory, from and into the pane state.
TEST(WindowSettingsFile, SavedFromThePanesAndReadBack) {
  NX_IN_HOME_SANDBOX();
  // The pane state is global, so it is reset here lest another test's values be saved.
  gPanes = PaneState{};
  gPanes.current = 1;
  gPanes.pane[0].directory = "C:";
  gPanes.pane[1].directory = "C:\\TMP";
  gPanes.pane[1].cursor = 7;
  gPanes.pane[1].filespec = "*.C;*.H";
  gPanes.pane[1].sortMethod = "EXT";
  gPanes.pane[1].source = "C:\\TMP\\SRC.ZIP";
  gPanes.pane[1].taggedCount = 3;  // not kept
  ASSERT_EQ(SaveWindowSettings(), 0);
  const std::string saved = nxtest::Read(nxtest::HomeSandbox() + "/NX4.INI");
  // The line ending in front is part of the search, so the key must begin its line.
  EXPECT_NE(saved.find("\r\nDirectory left=C:\r\n"), std::string::npos);
  EXPECT_NE(saved.find("\r\nCursor right= 7 \r\n"), std::string::npos);

  // Without this reset the checks below would pass even if loading did nothing. It also clears the
  // tagged count, which must then stay 0.
  gPanes = PaneState{};
  ASSERT_EQ(LoadWindowSettings(), 0);
  EXPECT_EQ(gPanes.current, 1);
  EXPECT_EQ(gPanes.pane[0].directory, "C:");
  EXPECT_EQ(gPanes.pane[1].cursor, 7);
  EXPECT_EQ(gPanes.pane[1].filespec, "*.C;*.H");
  EXPECT_EQ(gPanes.pane[1].sortMethod, "EXT");
  EXPECT_EQ(gPanes.pane[1].source, "C:\\TMP\\SRC.ZIP");
  EXPECT_EQ(gPanes.pane[1].taggedCount, 0);
}

TEST(WindowSettingsFile, MissingFileKeepsTheFreshStart) {
  NX_IN_HOME_SANDBOX();
  gPanes = PaneState{};
  // Set before loading to show that a failed load leaves the panes as they are.
  gPanes.pane[0].directory = "C:\\WORK";
  EXPECT_NE(LoadWindowSettings(), 0);
  EXPECT_EQ(gPanes.pane[0].directory, "C:\\WORK");
  EXPECT_EQ(gPanes.pane[0].filespec, "*.*");
  EXPECT_EQ(gPanes.current, 0);
}

}  // namespace
