// Boxes, shadows, message boxes, screen slots and screen image files, read back from
// video memory cell by cell.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/device_services.h"
#include "common/dos_services.h"
#include "common/names.h"
#include "common/screen_image.h"
#include "common/text_screen.h"
#include "common/windows.h"
#include "host/term/term.h"

namespace {

// Rows and columns count from 1, so the last cell of a 25-row screen is (25, 80).
uint8_t Ch(int row, int col) { return ScreenCharAt(row, col); }
uint8_t At(int row, int col) { return ScreenAttributeAt(row, col); }

// Both end columns are included, and each cell gives one byte, so the result can be compared with
// a literal holding frame bytes such as 0xDA.
std::string RowText(int row, int from, int to) {
  std::string s;
  for (int c = from; c <= to; ++c) s += static_cast<char>(Ch(row, c));
  return s;
}

// Video memory, row count and colours outlive a test, so drawing tests start from here. Cells that
// nothing has touched since hold a blank with attribute 7, which many checks count on.
void Blank() {
  SetScreenRows(25);
  SetTextColours(7, 0);
  ClearScreen();
}

// The box is sized from its text: 10 characters and two blanks on either side make the 14 interior
// columns 34-47, so the text begins in column 36.
TEST(Windows, MessageBoxAtTheMiddleColumn) {
  Blank();
  MessageBox("0123456789", -1);
  // Frame rows 9 and 13, frame columns 33 and 48, interior 34-47.
  EXPECT_EQ(Ch(9, 33), 0xC9);
  EXPECT_EQ(Ch(9, 48), 0xBB);
  EXPECT_EQ(Ch(13, 33), 0xC8);
  EXPECT_EQ(Ch(13, 48), 0xBC);
  EXPECT_EQ(Ch(9, 32), ' ');
  EXPECT_EQ(RowText(11, 36, 45), "0123456789");
  EXPECT_EQ(At(11, 36), 0x70);  // EDIT BORDER: black on light grey
  EXPECT_EQ(At(9, 33), 0x70);
  // The shadow: columns 49-50 of rows 10-13 and row 14 from column 35 to 50.
  for (int r = 10; r <= 13; ++r) {
    EXPECT_EQ(At(r, 49), 8) << r;
    EXPECT_EQ(At(r, 50), 8) << r;
  }
  EXPECT_EQ(At(9, 49), 7);
  for (int c = 35; c <= 50; ++c) EXPECT_EQ(At(14, c), 8) << c;
  EXPECT_EQ(At(14, 34), 7);
  EXPECT_EQ(At(14, 51), 7);
  EXPECT_EQ(At(10, 51), 7);
}

TEST(Windows, MessageBoxOnTheLeft) {
  Blank();
  MessageBox("01234567890", 0);
  EXPECT_EQ(Ch(9, 13), 0xC9);  // interior 14-28
  EXPECT_EQ(Ch(9, 29), 0xBB);
  EXPECT_EQ(RowText(11, 16, 26), "01234567890");
}

// The test never calls SaveScreen: MessageBox itself fills slot 1 before it draws, so whatever a
// caller had kept in that slot is gone.
TEST(Windows, MessageBoxSavesSlotOne) {
  Blank();
  PrintAt(11, 55, "under the box");
  MessageBox("hello", 1);
  EXPECT_NE(RowText(11, 55, 67), "under the box");
  RestoreScreen(1);
  EXPECT_EQ(RowText(11, 55, 67), "under the box");
  // Restoring does not empty the slot.
  ClearScreen();
  RestoreScreen(1);
  EXPECT_EQ(RowText(11, 55, 67), "under the box");
}

// Only the last argument differs between the two boxes. The finished pages must match byte for
// byte, so the smaller stages of a growing box may leave nothing behind.
TEST(Windows, GrowingBoxEndsAsTheStillOne) {
  Blank();
  Box(20, 8, 59, 10, 0, 7, 0);
  auto still = term::Page(0);
  std::vector<uint8_t> once(still.begin(), still.end());
  Blank();
  Box(20, 8, 59, 10, 0, 7, 25);
  auto grown = term::Page(0);
  EXPECT_TRUE(std::equal(once.begin(), once.end(), grown.begin()));
}

// The coordinates name the interior, and the frame lies one cell outside it: rows 5-6 and columns
// 10-20 give frame rows 4 and 7 and frame columns 9 and 21. Styles 0 and 6 both leave blanks
// there.
TEST(Windows, FrameStylesAndNoFrame) {
  struct Case {
    int style;
    uint8_t tl, top, tr, left, right, bl, bottom, br;
  };
  for (const Case& c : std::vector<Case>{{1, 0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9},
                                         {2, 0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC},
                                         {3, 0xD6, 0xC4, 0xB7, 0xBA, 0xBA, 0xD3, 0xC4, 0xBD},
                                         {4, 0xD5, 0xCD, 0xB8, 0xB3, 0xB3, 0xD4, 0xCD, 0xBE},
                                         {5, 0xDC, 0xDC, 0xDC, 0xDD, 0xDE, 0xDF, 0xDF, 0xDF},
                                         {0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '},
                                         {6, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}}) {
    Blank();
    PrintAt(5, 10, "xxxxxxxxxxxx");
    DrawWindow(5, 10, 6, 20, c.style, 15, 1, 0, 0, 0, "", 0, true);
    EXPECT_EQ(Ch(4, 9), c.tl) << c.style;
    EXPECT_EQ(Ch(4, 15), c.top) << c.style;
    EXPECT_EQ(Ch(4, 21), c.tr) << c.style;
    EXPECT_EQ(Ch(5, 9), c.left) << c.style;
    EXPECT_EQ(Ch(6, 21), c.right) << c.style;
    EXPECT_EQ(Ch(7, 9), c.bl) << c.style;
    EXPECT_EQ(Ch(7, 15), c.bottom) << c.style;
    EXPECT_EQ(Ch(7, 21), c.br) << c.style;
    EXPECT_EQ(Ch(5, 12), ' ') << c.style;  // the interior is cleared
    EXPECT_EQ(At(5, 12), 0x1F) << c.style;
  }
}

TEST(Windows, LabelIsCutToTheTopLine) {
  Blank();
  DrawWindow(5, 10, 6, 15, 1, 0, 7, 0, 0, 4, "LONGLABEL", 0, true);
  // A 6-column interior: top line of 8 characters, label cut to 4.
  EXPECT_EQ(RowText(4, 9, 16), "\xDA[LONG]\xBF");
  EXPECT_EQ(At(4, 10), 0x70);  // the brackets in the box colours
  EXPECT_EQ(At(4, 11), 0x74);  // the label in its own colour
  EXPECT_EQ(At(4, 14), 0x74);
  EXPECT_EQ(At(4, 15), 0x70);
}

// The ninth argument picks the shadow: -1 blackens the attributes and leaves the characters, while
// 0x4F writes 0xB0 characters in that attribute.
TEST(Windows, Shadows) {
  Blank();
  PrintAt(8, 1, std::string(80, 'x'));
  DrawWindow(5, 10, 6, 20, 1, 0, 7, 0, -1, 0, "", 0, true);
  // Left shadow: columns 7-8 of rows 5-7, row 8 from 7 to 19, black on black.
  EXPECT_EQ(At(5, 7), 0);
  EXPECT_EQ(At(7, 8), 0);
  EXPECT_EQ(At(8, 7), 0);
  EXPECT_EQ(At(8, 19), 0);
  EXPECT_EQ(At(8, 20), 7);
  EXPECT_EQ(Ch(8, 7), 'x');  // characters stay
  Blank();
  DrawWindow(5, 10, 6, 20, 1, 0, 7, 0, 0x4F, 0, "", 0, true);
  EXPECT_EQ(Ch(5, 7), 0xB0);
  EXPECT_EQ(At(5, 8), 0x4F);
  EXPECT_EQ(RowText(8, 7, 19), std::string(13, '\xB0'));
  EXPECT_EQ(Ch(8, 20), ' ');
}

// Boxes near the edges and wild coordinates never write outside the screen.
TEST(Windows, WritesClipToTheScreen) {
  Blank();
  // Page 1 serves as a witness: drawing with coordinates outside the screen must not change a byte
  // of it.
  auto page1 = term::Page(1);
  std::vector<uint8_t> before(page1.begin(), page1.end());
  DrawWindow(1, 1, 30, 90, 2, 15, 1, 0, -3, 0, "", 0, true);
  DrawWindow(-5, -5, 200, 200, 5, 15, 1, 0, 0x70, 0, "x", 0, true);
  WriteText("abc", 0, 5, 7, 0, true);
  WriteText("abc", 26, 5, 7, 0, true);
  WriteText("abc", 5, 81, 7, 0, true);
  WriteText("abc", 5, 0, 7, 0, true);
  WriteText("abc", 1, 1, 7, 99, true);
  FillAttributes(-100, -100, 100, 100, 0x1E, 0, true);
  FillAttributes(1, 1, 5, 5, 0x1E, -1, true);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), term::Page(1).begin()));
  // The oversized rectangle is clipped, not refused, so the last cell still gets its attribute.
  EXPECT_EQ(At(25, 80), 0x1E);
  // A text running past column 80 goes on in the next row and stops at the end.
  Blank();
  WriteText("12345", 3, 78, 7, 0, true);
  EXPECT_EQ(RowText(3, 78, 80), "123");
  EXPECT_EQ(RowText(4, 1, 2), "45");
  WriteText(std::string(300, 'z'), 25, 1, 7, 0, true);
  // If the text scrolled instead, 300 characters would end as three full rows and 60 more, and
  // column 80 of the last row would be blank.
  EXPECT_EQ(Ch(25, 80), 'z');
  EXPECT_EQ(term::Page(0)[25 * 160], ' ');  // the 26th row of the page stays untouched
}

TEST(Windows, ScreenImageBytes) {
  ScreenImage image;
  image.cells.fill(0x41);
  std::string bytes = WriteScreenImage(image);
  ASSERT_EQ(bytes.size(), 4007u);
  // The header is the mark 0xFD, then little-endian words for the segment 0xB800, the offset 0 and
  // the length 0x0FA0, which is 4000. The explicit 7 is needed because the literal contains NULs.
  EXPECT_EQ(bytes.substr(0, 7), std::string("\xFD\x00\xB8\x00\x00\xA0\x0F", 7));
  auto back = ReadScreenImage(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->cells, image.cells);
  EXPECT_FALSE(ReadScreenImage(""));
  EXPECT_FALSE(ReadScreenImage(std::string("\x00\x00\xB8\x00\x00\xA0\x0F", 7)));
  // 107 bytes are the 7 of the header and 100 of the cells. A short file is accepted although its
  // header promises 4000, and the first cell it does not reach holds a blank.
  auto shortOne = ReadScreenImage(bytes.substr(0, 107));
  ASSERT_TRUE(shortOne);
  EXPECT_EQ(shortOne->cells[99], 0x41);
  EXPECT_EQ(shortOne->cells[100], ' ');
}

TEST(Windows, ScreenFilesAndSlotsWithoutEga) {
  unsetenv("NX_DRIVES");
  unsetenv("NX_SESSION");
  StartServices();
  Blank();
  PrintAt(1, 1, "saved screen");
  ASSERT_EQ(SaveScreenFile("NXTERMT1.TMP"), 0);
  std::string bytes;
  ASSERT_EQ(ReadWholeFile(HomeDir() + "\\NXTERMT1.TMP", bytes), 0);
  EXPECT_EQ(bytes.size(), 4007u);
  ClearScreen();
  // The second argument decides what becomes of the file: 0 keeps it for the next load, 1 deletes
  // it once it is shown.
  EXPECT_EQ(LoadScreenFile("NXTERMT1.TMP", 0), 0);
  EXPECT_EQ(RowText(1, 1, 12), "saved screen");
  EXPECT_EQ(LoadScreenFile("NXTERMT1.TMP", 1), 0);
  EXPECT_FALSE(FileExists(HomeDir() + "\\NXTERMT1.TMP"));
  // A missing file is an error and leaves the screen.
  EXPECT_NE(LoadScreenFile("NXTERMT1.TMP", 0), 0);
  EXPECT_EQ(RowText(1, 1, 12), "saved screen");

  // Below EGA a slot is kept in a file of the home directory, with the slot number as its
  // extension. The variable has to be unset at the end, or later tests would run as CGA.
  setenv("NX_VIDEO", "cga", 1);
  EXPECT_FALSE(EgaOrBetter());
  SaveScreen(1);
  EXPECT_TRUE(FileExists(HomeDir() + "\\TEMP.001"));
  ClearScreen();
  RestoreScreen(1);
  EXPECT_EQ(RowText(1, 1, 12), "saved screen");
  EXPECT_TRUE(FileExists(HomeDir() + "\\TEMP.001"));  // restoring leaves the file
  DeleteFile(HomeDir() + "\\TEMP.001");
  unsetenv("NX_VIDEO");
  EXPECT_TRUE(EgaOrBetter());
}

// A 50-row screen goes into its file whole, as a 25-row reader still reads it: the
// header says 8000 bytes, the first 4000 are the top 25 rows.
TEST(Windows, ScreenFileOfFiftyRows) {
  unsetenv("NX_DRIVES");
  unsetenv("NX_SESSION");
  StartServices();
  SetScreenRows(50);
  SetTextColours(7, 0);
  ClearScreen();
  for (int row = 1; row <= 50; ++row) {
    // Neighbouring rows differ in text and in colour, so a picture shifted by a row cannot pass
    // the comparison.
    SetTextColours(row % 16, row % 8);
    PrintAt(row, 1, "row " + std::to_string(row));
  }
  const std::vector<uint8_t> shown = ReadVideoMemory(0, 8000);
  ASSERT_EQ(SaveScreenFile("NXTERMT2.TMP"), 0);
  std::string bytes;
  ASSERT_EQ(ReadWholeFile(HomeDir() + "\\NXTERMT2.TMP", bytes), 0);
  ASSERT_EQ(bytes.size(), 8007u);
  EXPECT_EQ(bytes.substr(0, 7), std::string("\xFD\x00\xB8\x00\x00\x40\x1F", 7));
  EXPECT_EQ(bytes.substr(7), std::string(shown.begin(), shown.end()));
  auto top = ReadScreenImage(bytes);
  ASSERT_TRUE(top);
  EXPECT_EQ(std::vector<uint8_t>(top->cells.begin(), top->cells.end()),
            std::vector<uint8_t>(shown.begin(), shown.begin() + 4000));
  SetTextColours(7, 0);
  ClearScreen();
  // Loading with 1 also deletes the file, which is why it is written again before each further
  // load.
  EXPECT_EQ(LoadScreenFile("NXTERMT2.TMP", 1), 0);
  EXPECT_EQ(ReadVideoMemory(0, 8000), shown);
  // On 25 rows the same file gives the top half, and nothing is written past it.
  ASSERT_EQ(WriteWholeFile(HomeDir() + "\\NXTERMT2.TMP", bytes), 0);
  Blank();
  EXPECT_EQ(LoadScreenFile("NXTERMT2.TMP", 1), 0);
  EXPECT_EQ(ReadVideoMemory(0, 4000), std::vector<uint8_t>(shown.begin(), shown.begin() + 4000));
  // Byte 4000 is the first cell of row 26. Loading the whole file would put the "r" of "row 26"
  // there.
  EXPECT_EQ(term::Page(0)[25 * 160], ' ');
  // A 25-row picture on 50 rows covers the top half and leaves the rest.
  SetScreenRows(50);
  PrintAt(50, 1, "kept");
  ScreenImage picture;
  picture.cells.fill(0x41);
  ASSERT_EQ(WriteWholeFile(HomeDir() + "\\NXTERMT2.TMP", WriteScreenImage(picture)), 0);
  EXPECT_EQ(LoadScreenFile("NXTERMT2.TMP", 1), 0);
  EXPECT_EQ(RowText(25, 1, 2), "AA");
  EXPECT_EQ(RowText(50, 1, 4), "kept");
  Blank();
}

TEST(DeviceServices, Values) {
  // The attribute is background times 16 plus foreground: 1 * 16 + 14. A foreground of 16 or more
  // sets the blink bit, so 30 is 14 with blink: 128 + 16 + 14 = 158.
  EXPECT_EQ(MakeAttribute(14, 1), 30);
  EXPECT_EQ(MakeAttribute(30, 1), 158);
  // Bit 0 of the equipment word says that there are floppy drives, and bits 6-7 hold their number
  // less one: 0x0041 has 1 there, so two drives.
  EXPECT_EQ(FloppyCountOf(0x0041), 2);
  EXPECT_EQ(FloppyCountOf(0x0000), 0);
  EXPECT_EQ(SpeedFromTicks(10), 24);
  EXPECT_EQ(SpeedFromTicks(0), 0);
  std::vector<int16_t> index(2, 9);
  FillIndex(index, 4);
  EXPECT_EQ(index, (std::vector<int16_t>{1, 2, 3, 4}));
  EXPECT_EQ(EmsPages().total, 0);
  EXPECT_EQ(DiskCacheVersion().major, 0);
  EXPECT_FALSE(DiskCacheReads("C"));
  EXPECT_EQ(ProcessorClass(), 5);
  std::string date = BiosDate();
  EXPECT_EQ(date.size(), 8u);
  EXPECT_GT(SpeedSample(), 0);
}

// The variable is read at each call, not once at the start. The Windows version follows from it:
// 7.10 goes with 4.0, while 6.22 gives 0.0. Text that is no version counts as if the variable were
// unset.
TEST(DeviceServices, DosAndWindowsVersions) {
  unsetenv("NX_DOS_VERSION");
  EXPECT_EQ(DosVersion().major, 7);
  EXPECT_EQ(DosVersion().minor, 10);
  EXPECT_EQ(WindowsVersion().major, 4);
  EXPECT_EQ(WindowsVersion().minor, 0);
  setenv("NX_DOS_VERSION", "6.22", 1);
  EXPECT_EQ(DosVersion().major, 6);
  EXPECT_EQ(DosVersion().minor, 22);
  EXPECT_EQ(WindowsVersion().major, 0);
  EXPECT_EQ(WindowsVersion().minor, 0);
  setenv("NX_DOS_VERSION", "nonsense", 1);
  EXPECT_EQ(DosVersion().major, 7);
  unsetenv("NX_DOS_VERSION");
}

TEST(TextScreen, PrintWrapsAndScrolls) {
  Blank();
  Locate(25, 79);
  PrintText("ab");
  // The two letters fill columns 79 and 80, and the scroll comes at once rather than with the next
  // character, so they are already in row 24.
  EXPECT_EQ(CursorRow(), 25);  // the wrap at the bottom scrolled
  EXPECT_EQ(RowText(24, 79, 80), "ab");
  PrintLine("cd");
  EXPECT_EQ(RowText(24, 1, 2), "cd");
  SetTextColours(14, 1);
  PrintText("e");
  EXPECT_EQ(ScreenAttributeAt(25, 1), 0x1E);
  // A colour of -1 keeps the present one, here the foreground 14, so the attribute is 4 * 16 + 14.
  SetTextColours(-1, 4);
  EXPECT_EQ(TextAttribute(), 0x4E);
  EXPECT_EQ(ScreenCharAt(0, 0), ' ');
  SetScreenRows(50);
  EXPECT_EQ(ScreenRows(), 50);
  SetScreenRows(25);
}

}  // namespace
