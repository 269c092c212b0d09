// The line editor and the input box on the scripted terminal.
#include <gtest/gtest.h>

#include "common/line_edit.h"
#include "tests/support/scripted_screen.h"

namespace {

struct Answer {
  std::string text;
  std::string keyName;
};

Answer Ask(std::string_view prompt, std::string_view defaultText, int maxLength,
           std::string_view cancel = "", std::string_view bottom = "") {
  Answer a;
  a.text = InputBox(prompt, defaultText, maxLength, a.keyName, cancel, bottom);
  return a;
}

constexpr int kEditBackground = 0x30;  // black on cyan
constexpr int kEditCursor = 0x4F;      // white on red
constexpr int kEditBorder = 0x70;      // black on light grey

}  // namespace

TEST(InputBoxScreen, LayoutOfTheBox) {
  nxtest::ScriptedScreen screen;
  screen.Start("ENTER\n");
  Answer a = Ask("Enter name", "COPY", 20, "", "F1 for help");
  EXPECT_EQ(a.text, "COPY");
  EXPECT_EQ(a.keyName, "ENTER");
  // w 22, l 29: interior rows 12-15, columns 29-52.
  nxtest::Frame f = screen.FirstFrame();
  EXPECT_EQ(f.Text(11, 28, 53), "╔" + [] { std::string s; for (int i = 0; i < 24; ++i) s += "═"; return s; }() + "╗");
  EXPECT_EQ(f.Text(12, 36, 45), "Enter name");
  EXPECT_EQ(f.Attribute(12, 36), kEditBorder);
  EXPECT_EQ(f.Text(15, 36, 46), "F1 for help");
  // The field: 20 positions from column 31, the cursor behind the text.
  EXPECT_EQ(f.Text(14, 31, 50), "COPY                ");
  EXPECT_EQ(f.Attribute(14, 31), kEditBackground);
  EXPECT_EQ(f.Attribute(14, 36), kEditCursor);
  EXPECT_EQ(f.Attribute(14, 50), kEditBackground);
  EXPECT_EQ(f.Text(1, 1, 80), " SHIFT+ARROW:Select  CTRL+INS:Copy  SHIFT+INS:Paste  SHIFT+DEL:Delete    6  INS ");
  EXPECT_EQ(f.Attribute(1, 1), kEditBackground);
  // The screen under the box is back.
  EXPECT_EQ(nxtest::ScreenText(14, 31, 34), "    ");
}

TEST(InputBoxScreen, PromptsCentredOnColumn41) {
  struct Case {
    const char* prompt;
    int column;
  } cases[] = {{"Abcde", 38}, {"Abcdefg", 38}, {"Abcdef", 38}, {"Abcd", 39}};
  for (const Case& c : cases) {
    nxtest::ScriptedScreen screen;
    screen.Start("ESC\n");
    Ask(c.prompt, "", 8);
    EXPECT_EQ(screen.FirstFrame().Text(12, c.column, c.column + 1), std::string(c.prompt, 2)) << c.prompt;
  }
}

TEST(InputBoxScreen, EditingAnswers) {
  struct Case {
    const char* what;
    const char* defaultText;
    int maxLength;
    const char* keys;
    const char* answer;
    const char* keyName;
  } cases[] = {
      {"typing after the default", "COPY", 20, "\"X\"\nENTER\n", "COPY X", "ENTER"},
      {"ESC gives the cancel text", "COPY", 20, "\"X\"\nESC\n", "<cancelled>", "ESC"},
      {"cursor keys and overwrite", "ABCDEF", 20, "HOME\nRIGHT\nINS\n\"xy\"\nENTER\n", "AxyDEF", "ENTER"},
      {"cut and paste by word", "ONE TWO", 20,
       "HOME\nSHIFT+CTRL+RIGHT\nSHIFT+DEL\nEND\nSHIFT+INS\nENTER\n", "ONTWOE", "ENTER"},
      {"a full field takes no more", "ABCDEFGH", 8, "\"Z\"\nENTER\n", "ABCDEFGH", "ENTER"},
      {"a one-character field ends at once", "C", 1, "\"d\"\n", "d", "D"},
      {"TAB ends editing", "A", 10, "TAB\n", "A", "TAB"},
      {"code page 437 letters are typed", "", 10, "\"é\"\nENTER\n", "\x82", "ENTER"},
      {"CTRL+Y clears", "OLD", 10, "CTRL+Y\n\"new\"\nENTER\n", "new", "ENTER"},
  };
  for (const Case& c : cases) {
    nxtest::ScriptedScreen screen;
    screen.Start(c.keys);
    Answer a = Ask("Question", c.defaultText, c.maxLength, "<cancelled>");
    EXPECT_EQ(a.text, c.answer) << c.what;
    EXPECT_EQ(a.keyName, c.keyName) << c.what;
  }
}

TEST(InputBoxScreen, ClipboardLivesInTheConfigurationFile) {
  nxtest::ScriptedScreen screen;
  screen.Start(
      "HOME\nSHIFT+RIGHT\nSHIFT+RIGHT\nSHIFT+RIGHT\nSHIFT+RIGHT\nCTRL+INS\nEND\n\" \"\nSHIFT+INS\nENTER\n"
      "ALT+P\nENTER\n");
  Answer a = Ask("Name", "HELLO WORLD", 30);
  EXPECT_EQ(a.text, "HELLO WORLD HELLO");
  EXPECT_NE(screen.ReadFile("NX4.CFG").find("Clipboard=HELLO"), std::string::npos)
      << screen.ReadFile("NX4.CFG");
  // Every field shares it.
  EXPECT_EQ(Ask("Other", "something else", 30).text, "HELLO");
  // The selection showed in the cursor colours before it was copied (w 32, l 24: the
  // field starts in column 26).
  nxtest::Frame f = screen.Frames().at(5);
  EXPECT_EQ(f.Attribute(14, 26), kEditCursor);
  EXPECT_EQ(f.Attribute(14, 30), kEditCursor);
  EXPECT_EQ(f.Attribute(14, 31), kEditBackground);
}

TEST(InputBoxScreen, PasswordsShowAsStars) {
  nxtest::ScriptedScreen screen;
  screen.WriteFile("NX4.CFG", "[General]\r\nClipboard=before\r\n");
  screen.Start("\"secret\"\nALT+C\nENTER\n");
  Answer a = Ask("Password", "", -1);
  EXPECT_EQ(a.text, "secret");
  nxtest::Frame f = screen.Frames().at(1);
  EXPECT_TRUE(f.Holds("******")) << f.Text(14, 1, 80);
  EXPECT_FALSE(f.Holds("secret"));
  EXPECT_NE(screen.ReadFile("NX4.CFG").find("Clipboard=before"), std::string::npos);
}

// CTRL+ALT+ENTER fills in the master password setting, in password fields only.
TEST(InputBoxScreen, MasterPassword) {
  struct Case {
    const char* config;
    int maxLength;
    const char* answer;
  } cases[] = {
      {"[General]\r\nMaster Password=Opening\r\n", -1, "Opening"},
      {"[General]\r\nMaster Password=\r\n", -1, "typed"},
      {"[General]\r\n", -1, "typed"},
      {"[General]\r\nMaster Password=Opening\r\n", 20, "typed"},
  };
  for (const Case& c : cases) {
    nxtest::ScriptedScreen screen;
    screen.WriteFile("NX4.CFG", c.config);
    screen.Start("\"typed\"\nCTRL+ALT+ENTER\nENTER\n");
    EXPECT_EQ(Ask("Password", "", c.maxLength).text, c.answer) << c.config << c.maxLength;
  }
}

TEST(LineEditScreen, EditsInPlaceAtTheCursor) {
  nxtest::ScriptedScreen screen;
  screen.Start("\"Z\"\nENTER\n");
  Locate(5, 10);
  std::string text = "ABCDEFGH";
  std::string keyName;
  std::string result = LineEdit(text, 8, -2, 0, keyName);
  EXPECT_EQ(result, "Z       ");
  EXPECT_EQ(text, "Z       ");
  nxtest::Frame f = screen.FirstFrame();
  EXPECT_EQ(f.Text(5, 10, 18), "ABCDEFGH ");
  EXPECT_EQ(f.Attribute(5, 10), kEditCursor);
  EXPECT_EQ(f.Text(1, 71, 80), "   1  OVR ");
  EXPECT_EQ(nxtest::ScreenText(5, 10, 17), "Z       ");
}

TEST(LineEditScreen, EscKeepsTheEditedText) {
  nxtest::ScriptedScreen screen;
  screen.Start("\"more\"\nESC\n");
  Locate(3, 3);
  std::string text = "some";
  std::string keyName;
  EXPECT_EQ(LineEdit(text, 12, 12, 0, keyName), "");
  EXPECT_EQ(keyName, "ESC");
  EXPECT_EQ(text, "some more   ");
}

// A long field scrolls: the window follows the cursor.
TEST(LineEditScreen, LongFieldScrolls) {
  nxtest::ScriptedScreen screen;
  screen.Start("\"abcdefghijkl\"\nENTER\n");
  Locate(2, 1);
  std::string text;
  std::string keyName;
  LineEdit(text, 40, 9, 0, keyName);
  nxtest::Frame last = screen.Frames().back();
  EXPECT_EQ(last.Text(2, 1, 10), "defghijkl ");
}

// A paste types its text into the field where the cursor is, whole and without its
// line breaks (which would otherwise end the editing); a one-character question takes
// nothing from a paste, and the key typed after it answers.
TEST(InputBoxScreen, PasteTypesIntoTheField) {
  nxtest::ScriptedScreen screen;
  screen.Start("paste \"\\DOCS\\n\\LETTERS\\tOLD\"\nENTER\npaste \"y\"\n\"n\"\n");
  Answer a = Ask("Copy to", "C:", 40);
  EXPECT_EQ(a.text, "C: \\DOCS\\LETTERSOLD");  // the cursor starts one blank behind the text
  EXPECT_EQ(a.keyName, "ENTER");
  Answer b = Ask("Sure?", "", 1);
  EXPECT_EQ(b.text, "n");
}
