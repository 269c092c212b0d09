// The error box: its lines, its details, and the answers it gives on the scripted
// terminal.
#include "fm/fileops/error_box.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/error_text.h"
#include "common/text_screen.h"
#include "tests/support/golden_screen.h"
#include "tests/support/scripted_screen.h"

TEST(ErrorBox, Lines) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(ErrorBoxLines("Error copying A to B", "Abort,Retry,Continue"),
            (Lines{"[ ERROR ]", "Error copying A to B", "", "Abort", "Retry", "Continue"}));
  EXPECT_EQ(ErrorBoxLines("Cannot copy to itself!", ""),
            (Lines{"[ ERROR ]", "Cannot copy to itself!", "", "Press ESCape to continue"}));
}

TEST(ErrorBox, LongMessagesWrapAndLoseNothing) {
  struct Case {
    std::string message;
    std::vector<std::string> lines;
  } cases[] = {
      {std::string(60, 'a'), {std::string(60, 'a')}},
      // At the last blank that fits; the blank itself goes.
      {"Error copying C:\\DOCS\\REPORT.TXT to D:\\ARCHIVE\\2026\\DECEMBER\\REPORT.TXT now",
       {"Error copying C:\\DOCS\\REPORT.TXT to", "D:\\ARCHIVE\\2026\\DECEMBER\\REPORT.TXT now"}},
      // A path longer than a line breaks after a backslash.
      {"Error deleting file C:\\" + std::string(40, 'B') + "\\" + std::string(30, 'C'),
       {"Error deleting file", "C:\\" + std::string(40, 'B') + "\\", std::string(30, 'C')}},
      // Nothing to break at: where the line is full.
      {std::string(130, 'x'), {std::string(60, 'x'), std::string(60, 'x'), std::string(10, 'x')}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapMessage(c.message, kErrorBoxWidth), c.lines) << c.message;
  const auto lines = ErrorBoxLines(cases[1].message, "Abort,Retry,Continue");
  EXPECT_EQ(lines, (std::vector<std::string>{"[ ERROR ]", cases[1].lines[0], cases[1].lines[1], "", "Abort",
                                             "Retry", "Continue"}));
}

TEST(ErrorBox, DetailLines) {
  struct Case {
    int code;
    const char* codeLine;
  } cases[] = {{21, "Code    : 21"}, {0, "Code    : 0"}, {-1, "Code    :-1"}, {5, "Code    : 5"}};
  for (const Case& c : cases) {
    auto lines = ErrorDetailLines("DISKIO", "DoCopy", c.code);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "");  // untitled
    EXPECT_EQ(lines[1], c.codeLine);
    EXPECT_EQ(lines[2], "Message : " + ErrorText(c.code));
    EXPECT_EQ(lines[3], "Module  : DISKIO");
    EXPECT_EQ(lines[4], "Routine : DoCopy");
  }
}

TEST(ErrorBox, ChoiceOfAnswer) {
  struct Case {
    const char* answer;
    const char* choices;
    char choice;
  } cases[] = {
      {"A", "Abort,Retry,Ignore", 'A'}, {"I", "Abort,Retry,Ignore", 'I'},
      {"SHIFT+R", "Abort,Retry,Ignore", 'R'}, {"ENTER", "Abort,Retry,Ignore", 0},
      {"C", "Abort,Retry,Ignore", 0},  {"E", "Abort,Retry,Ignore", 0},
      {"", "Abort,Retry,Ignore", 0},   {"C", "Abort,Retry,Continue", 'C'},
      {"CTRL+A", "Abort,Retry,Continue", 0}, {"a", "Abort", 'A'},
  };
  for (const Case& c : cases) EXPECT_EQ(ChoiceOfAnswer(c.answer, c.choices), c.choice) << c.answer;
}

TEST(ErrorBoxScreen, Answers) {
  struct Case {
    const char* keys;
    const char* choices;
    const char* answer;
  } cases[] = {
      {"ESC\n", "Abort,Retry,Continue", "A"},
      {"\"r\"\n", "Abort,Retry,Continue", "R"},
      {"\"C\"\n", "Abort,Retry,Continue", "SHIFT+C"},
      {"\"x\"\nENTER\n", "Abort,Retry,Continue", "ENTER"},
      {"\"e\"\n", "Abort,Retry,Continue", "E"},  // the message's own first letter
      {"F5\n", "Abort,Retry,Continue", "F5"},
      {"F1\nESC\n\"c\"\n", "Abort,Retry,Continue", "C"},
      {"ESC\n", "", "A"},
      {"ENTER\n", "", "ENTER"},
      {"click 40 13\n", "Abort,Retry,Ignore", "I"},
      {"click 40 9\n", "Abort,Retry,Ignore", ""},
      {"click 0 0\n", "Abort,Retry,Ignore", "A"},
  };
  for (const Case& c : cases) {
    nxtest::ScriptedScreen screen;
    screen.Start(c.keys);
    EXPECT_EQ(ErrorBox("DISKIO", "DoCopy", "Error copying C:\\A to D:\\B", 5, c.choices), c.answer)
        << c.keys << " " << c.choices;
  }
}

// The whole screen with a long message: every word of it in the box, the answering
// keys in the bar's colours; at 25 and at 50 lines.
TEST(ErrorBoxScreen, GoldenLongMessage) {
  const std::string message = "Error copying C:\\PROJECTS\\QUARTERLY\\REPORTS\\SUMMARY.DOC to "
                              "D:\\BACKUP\\PROJECTS\\QUARTERLY\\REPORTS\\SUMMARY.DOC";
  for (int rows : {25, 50}) {
    for (const char* choices : {"Abort,Retry,Continue", ""}) {
      nxtest::ScriptedScreen screen;
      screen.Start("snap shown\nESC\n");
      SetScreenRows(rows);
      EXPECT_EQ(ErrorBox("DISKIO", "DoCopy", message, 5, choices), "A");
      std::string name = std::string("error_box_") + (*choices ? "choices_" : "plain_") + std::to_string(rows);
      nxtest::ExpectGoldenScreen(nxtest::FrameRows(screen.ReadFile("screen"), "snap shown", true), name,
                                 2 * rows + 1);
    }
  }
}

TEST(ErrorBoxScreen, ShowsTheBoxAndItsDetails) {
  nxtest::ScriptedScreen screen;
  screen.Start("F1\nSPACE\nF1\nSPACE\n\"r\"\n");
  EXPECT_EQ(ErrorBox("DISKIO", "KillFile", "Error deleting file C:\\X.TXT", 5, "Abort,Retry,Continue"), "R");
  auto frames = screen.Frames();
  ASSERT_EQ(frames.size(), 5u);
  // The message, an empty line and the choices; the title on the top frame line.
  EXPECT_TRUE(frames[0].Holds("[ ERROR ]"));
  EXPECT_TRUE(frames[0].Holds(" Error deleting file C:\\X.TXT"));
  EXPECT_TRUE(frames[0].Holds(" Abort "));
  EXPECT_TRUE(frames[0].Holds(" Continue "));
  EXPECT_FALSE(frames[0].Holds("Module"));
  // F1 shows the details; any key goes back to the same box; F1 works again.
  for (int i : {1, 3}) {
    EXPECT_TRUE(frames[i].Holds("Code    : 5")) << i;
    EXPECT_TRUE(frames[i].Holds("Message : " + ErrorText(5))) << i;
    EXPECT_TRUE(frames[i].Holds("Module  : DISKIO")) << i;
    EXPECT_TRUE(frames[i].Holds("Routine : KillFile")) << i;
  }
  for (int i : {2, 4}) {
    EXPECT_TRUE(frames[i].Holds(" Retry ")) << i;
    EXPECT_FALSE(frames[i].Holds("Module")) << i;
  }
}

// Only I, or a click on Ignore, ignores a failure; ENTER and other keys ask again.
TEST(ErrorBoxScreen, AbortRetryIgnoreAsksUntilAChoice) {
  struct Case {
    const char* keys;
    char choice;
    size_t boxes;  // frames shown, one per key read
  } cases[] = {
      {"ENTER\nF5\n\"x\"\n\"e\"\n\"i\"\n", 'I', 5},
      {"ENTER\nESC\n", 'A', 2},
      {"SPACE\n\"R\"\n", 'R', 2},
      {"ENTER\nclick 40 13\n", 'I', 2},
  };
  for (const Case& c : cases) {
    nxtest::ScriptedScreen screen;
    screen.Start(c.keys);
    EXPECT_EQ(AskErrorChoice("DISKIO", "QCopyFile", "Error copying C:\\A to D:\\B", 29, "Abort,Retry,Ignore"),
              c.choice)
        << c.keys;
    EXPECT_EQ(screen.Frames().size(), c.boxes) << c.keys;
  }
}

TEST(ErrorBoxScreen, PlaysTheErrorSoundFirst) {
  // An "@" command that leaves a mark shows that the sound ran.
  nxtest::ScriptedScreen screen;
  screen.WriteFile("NX4.CFG", "[Sounds]\r\nSounds Enabled=1\r\nSound On Error=@C:\\MARK\r\n");
  screen.WriteFile("MARK", "#!/bin/sh\necho sounded > " + screen.tree.path("marked") + "\n");
  chmod(screen.tree.path("MARK").c_str(), 0755);
  setenv("NX_SHELL", NX_BIN_BUILD "/nx", 1);
  screen.Start("ESC\n");
  EXPECT_EQ(ErrorBox("DISKIO", "DoCopy", "Error copying C:\\A to D:\\B", 5, ""), "A");
  unsetenv("NX_SHELL");
  EXPECT_EQ(screen.ReadFile("marked"), "sounded\n");
  EXPECT_TRUE(screen.FirstFrame().Holds("[ ERROR ]"));
}
