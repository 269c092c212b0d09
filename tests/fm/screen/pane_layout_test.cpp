// The pane display worked out cell for cell, in every view mode.
#include <gtest/gtest.h>

#include <map>

#include "common/names.h"
#include "common/text_format.h"
#include "fm/screen/pane_display.h"

namespace {

// Lays out a pane from made-up entries and compares the texts, colours and positions that come
// back, with no terminal or disk involved. Entry builds a file entry, Fixture joins a list of them
// to a pane and its surroundings, and each test changes those fields before asking for a row. In a
// 20-row layout the title is row 1, the list starts at row 2 and the footer is row 23. Texts are
// in code page 437, one byte to a cell, so the column line is one byte and a string's size is its
// width.
const std::string kBar = "\xB3";

// Lowercases the name and pads it to the 12 cells of an 8.3 name; the parent entry gets its label
// instead. The attributes are the DOS bits: 1 read-only, 2 hidden, 4 system, 16 directory, 32
// archive.
FileEntry Entry(std::string name83, int32_t size, uint16_t attributes) {
  FileEntry e;
  for (char& c : name83) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  e.name = name83 == ".." ? std::string("<up-dir>    ") : PadName83(name83);
  e.size = size;
  e.date = "31/12/99";
  e.time = "23:59";
  e.attributes = attributes;
  e.directory = std::string(80, ' ');
  e.directory[0] = '\\';
  return e;
}

// Owns the entries that the pane's callback serves, so a test may change an entry or a setting
// after construction and the next layout shows it. The callback holds this object's address: a
// copied or moved Fixture would still read the entries of the old one.
struct Fixture {
  std::vector<FileEntry> entries;
  Pane pane;
  PaneSurroundings around;
  Fixture(std::vector<FileEntry> list, int paneNumber = 0, bool active = true)
      : entries(std::move(list)) {
    pane.directory = "C:\\WORK";
    pane.count = static_cast<int>(entries.size());
    around.paneNumber = paneNumber;
    around.active = active;
    // Positions count from 1, as the pane's cursor does. Outside the list there is no entry, which
    // the layout must cope with when the pane's count is larger than the list.
    around.entryAt = [this](int position) -> std::optional<FileEntry> {
      if (position < 1 || position > static_cast<int>(entries.size())) return std::nullopt;
      return entries[static_cast<size_t>(position - 1)];
    };
    around.freeBytes = 5500000;
    around.diskBytes = 540000000;
  }
  // The layout may change the mode it is given. Here that reaches only the local copy, so a test
  // of the fallback has to call LayOutPane itself.
  std::vector<ScreenText> Lay(int mode) { return LayOutPane(pane, mode, around); }
  // The text written at a row (the pane's own column only).
  ScreenText At(int mode, int row) {
    // Takes the first coloured text on the row, or an empty one if there is none.
    for (const auto& t : Lay(mode))
      if (t.row == row && t.colour != "") return t;
    return {};
  }
};

TEST(ScrollWindow, MovesOnlyAsFarAsTheCursor) {
  struct Case {
    int count, cursor, first, last;
    int wantCursor, wantFirst, wantLast;
  };
  // A window covers 21 entries, since last is first plus 20. With the cursor at 22 and the window
  // at 1 to 21, last becomes 22 and first 2. A cursor of 101 in 100 entries is first brought back
  // to 100, which gives 80 to 100.
  const Case cases[] = {
      {10, 7, 1, 21, 7, 1, 10},      // the whole list fits: it starts at 1
      {10, 7, 5, 25, 7, 1, 10},
      {100, 22, 1, 21, 22, 2, 22},   // one step down past the bottom
      {100, 5, 2, 22, 5, 2, 22},     // inside the window: nothing moves
      {100, 1, 2, 22, 1, 1, 21},
      {100, 101, 70, 90, 100, 80, 100},  // one past the end
      {100, 0, 50, 70, 1, 1, 21},
      {0, 1, 1, 21, 0, 1, 0},        // an empty list draws no rows
  };
  for (const auto& c : cases) {
    Pane pane;
    pane.count = c.count;
    pane.cursor = c.cursor;
    pane.first = c.first;
    pane.last = c.last;
    // The 20 is the distance from the first to the last entry shown, not their number.
    CorrectScrollWindow(pane, 20);
    EXPECT_EQ(pane.cursor, c.wantCursor) << c.count << "/" << c.cursor;
    EXPECT_EQ(pane.first, c.wantFirst) << c.count << "/" << c.cursor;
    EXPECT_EQ(pane.last, c.wantLast) << c.count << "/" << c.cursor;
  }
}

TEST(PaneRows, NamesColoursAndMarks) {
  // Entry n is drawn on row n + 1, so README.TXT, the third, is checked on row 4.
  Fixture f({Entry("..", 0, 16), Entry("DOS", 0, 16), Entry("README.TXT", 10, 32 | kEntryTagged),
             Entry("README", 10, 32 | kEntryTagged), Entry("IO.SYS", 40000, 2 | 4 | 1),
             Entry("GO.BAT", 123456789, 32), Entry("BIG.DAT", 99999999, 32), Entry("X.C", 1, 32)});
  // The extension arrives padded to three characters, so a plain "C" would not match.
  f.around.isAssociated = [](std::string_view ext) { return ext == "C  "; };
  f.pane.cursor = 3;
  EXPECT_EQ(f.At(0, 2).text, kBar + "<UP-DIR>    " + kBar + " <SUB-DIR>" + kBar + "31/12/99" + kBar + "23:59" + kBar);
  EXPECT_EQ(f.At(0, 3).text.substr(0, 24), kBar + "DOS         " + kBar + " <SUB-DIR>");
  EXPECT_EQ(f.At(0, 3).colour, "DIRECTORY");
  // The tag mark takes the place of the dot.
  EXPECT_EQ(f.At(0, 4).text.substr(0, 25), kBar + "readme  #txt" + kBar + "        10" + kBar);
  // The cursor's colour wins over the tagged one, for as long as the pane is active.
  EXPECT_EQ(f.At(0, 4).colour, "CURSOR");
  EXPECT_EQ(f.At(4, 4).text.substr(1, 12), "readme  #txt");
  EXPECT_EQ(f.At(0, 5).text.substr(1, 12), "readme  #   ");
  EXPECT_EQ(f.At(0, 5).colour, "TAGGED");
  // Without an extension, mode 4 puts the mark right after the name, while mode 0 keeps it in the
  // dot's cell.
  EXPECT_EQ(f.At(4, 5).text.substr(1, 12), "readme#     ");
  EXPECT_EQ(f.At(0, 6).text.substr(1, 23), "Io      .sys" + kBar + "    40,000");
  EXPECT_EQ(f.At(0, 6).colour, "HIDDEN");
  // The size column has ten cells. 99,999,999 just fits, but 123,456,789 needs eleven and so is
  // shown in MB.
  EXPECT_EQ(f.At(0, 7).text.substr(14, 10), "    123 MB");
  EXPECT_EQ(f.At(0, 7).colour, "EXEFILE");
  EXPECT_EQ(f.At(0, 8).text.substr(14, 10), "99,999,999");
  EXPECT_EQ(f.At(0, 9).colour, "ASSOCIATED");
  // Written as a subtraction because 2147483648 does not fit an int, so it cannot simply be
  // negated.
  f.entries[7].size = -2147483647 - 1;  // only a damaged archive says so
  EXPECT_EQ(f.At(0, 9).text.substr(14, 10), "   -2,147M");
  f.around.active = false;
  EXPECT_EQ(f.At(0, 4).colour, "TAGGED");
  f.pane.showAttributes = true;
  // The attributes replace the time: the columns before it and their lines take 1 + 12 + 1 + 10 +
  // 1 + 8 + 1 = 34 cells.
  EXPECT_EQ(f.At(0, 6).text.substr(34, 5), " R.SH");
  EXPECT_EQ(f.At(0, 9).text.substr(34, 5), " .A..");
  // Brief modes: name and size only.
  EXPECT_EQ(f.At(1, 8).text, kBar + "big     .dat" + kBar + "99,999,999" + kBar);
}

TEST(PaneRows, LongNamesInMode5) {
  Fixture f({Entry("..", 0, 16), Entry("MYDOCU~1.TXT", 5, 32), Entry("NOLONG.TXT", 5, 32)});
  // An empty answer means that there is no long name; the row then shows the 8.3 name with its
  // inner blanks removed.
  f.around.longName = [](const FileEntry& e) -> std::string {
    return e.name.starts_with("mydocu") ? "My Document With A Long Name.txt" : "";
  };
  EXPECT_EQ(f.At(5, 2).text, kBar + "<up-dir>" + std::string(30, ' ') + kBar);
  EXPECT_EQ(f.At(5, 3).text, kBar + "My Document With A Long Name.txt" + std::string(6, ' ') + kBar);
  EXPECT_EQ(f.At(5, 4).text, kBar + "nolong.txt" + std::string(28, ' ') + kBar);
  // An archive or a global list is never shown in mode 5.
  f.pane.source = "C:\\A.ZIP";
  // A variable, because the layout writes back the mode it really used.
  int mode = 5;
  LayOutPane(f.pane, mode, f.around);
  EXPECT_EQ(mode, 0);
}

TEST(PaneRows, EveryLineKeepsThePaneWidth) {
  std::vector<FileEntry> many;
  for (int i = 0; i < 40; ++i) many.push_back(Entry("F" + std::to_string(i) + ".TXT", 2147483647, 32 | (i % 3 == 0 ? kEntryTagged : 0)));
  for (int rows : {20, 45}) {
    for (int paneNumber : {0, 1}) {
      for (int mode = 0; mode <= 5; ++mode) {
        Fixture f(many, paneNumber);
        f.around.rows = rows;
        // Only 40 entries exist behind this count, so at 45 rows a full-length list also has rows
        // without an entry, and these must keep the width too.
        f.pane.count = 32767;  // counts and totals far beyond their pictures
        f.pane.taggedCount = 32767;
        // The LL makes the product 64 bits wide; it is about 70 trillion.
        f.pane.totalBytes = 32767LL * 2147483647;
        f.pane.taggedBytes = 5000000000LL;
        f.around.diskBytes = 4000000000000LL;
        f.around.freeBytes = 3999999999999LL;
        f.pane.driveLine = DriveLineText("C:", "SYSTEM", f.around.diskBytes, false);
        int width = (mode >= 1 && mode <= 3) ? 25 : 40;
        // The right pane ends at column 80 in both widths: 56 + 25 - 1 and 41 + 40 - 1.
        int column = paneNumber == 0 ? 1 : (width == 25 ? 56 : 41);
        std::map<int, int> rowsSeen;
        for (const auto& t : f.Lay(mode)) {
          // Texts without a colour are not part of the pane's column, so they only have to end by
          // column 80.
          if (t.colour.empty()) {
            EXPECT_LE(t.column + static_cast<int>(t.text.size()) - 1, 80) << t.text;
            continue;
          }
          // Between two brief panes lie columns 26 to 55. The left pane blanks 26 to 40 and the
          // right one 41 to 55, and these texts do not count as pane rows.
          if (width == 25 && t.column != column) {
            // The brief views clear their half of the help column's 30 columns.
            EXPECT_EQ(t.column, paneNumber == 0 ? 26 : 41) << "mode " << mode << " row " << t.row;
            EXPECT_EQ(t.text, std::string(15, ' '));
            EXPECT_LE(t.row, rows + 3);
            continue;
          }
          EXPECT_EQ(static_cast<int>(t.text.size()), width) << "mode " << mode << " row " << t.row << ": " << t.text;
          EXPECT_EQ(t.column, column);
          ++rowsSeen[t.row];
        }
        // Title, list and footer take every row above the drive line, once each.
        EXPECT_EQ(rowsSeen.size(), static_cast<size_t>(rows + 3)) << "mode " << mode;
        // Together with the number of rows this rules out gaps: 23 different rows counted from 1,
        // the highest of them 23, are all of 1 to 23.
        EXPECT_EQ(rowsSeen.rbegin()->first, rows + 3) << "mode " << mode;
      }
    }
  }
}

TEST(PaneFooter, FiguresAndFreeSpace) {
  Fixture f({Entry("A.TXT", 1024, 32 | kEntryTagged), Entry("B.TXT", 1233, 32)});
  f.pane.taggedCount = 1;
  f.pane.taggedBytes = 1024;
  f.pane.totalBytes = 2257;
  EXPECT_EQ(f.At(0, 23).text, "   1/   2       1,024/      2,257  5.50M");
  EXPECT_EQ(f.At(0, 23).colour, "FOOTER");
  EXPECT_EQ(f.At(2, 23).text, "   1       1,024    5.50M");
  // The brief footer has room for one pair of figures and chooses by the tagged count. The tagged
  // bytes are still 1,024 here, yet the totals are shown.
  f.pane.taggedCount = 0;
  EXPECT_EQ(f.At(2, 23).text, "   2       2,257    5.50M");
  f.pane.count = 32767;
  // The count has four cells, so 32767 is cut to whole thousands.
  EXPECT_EQ(f.At(0, 23).text.substr(0, 9), "   0/ 32K");

  const std::vector<ScreenText> stats = f.Lay(4);
  std::map<int, std::string> box;
  // Keeps the rows of the stats box, which in mode 4 lies over the lower end of the list.
  for (const auto& t : stats) if (t.row >= 18 && t.row <= 23 && !t.colour.empty()) box[t.row] = t.text;
  // The upward junction sits after 12 cells, where the column line beside the names comes down.
  EXPECT_EQ(box[18].substr(0, 14), "\xC3" + std::string(12, '\xC4') + "\xC1");
  EXPECT_EQ(box[19], "\xB3  32K total files               2,257 \xB3");
  EXPECT_EQ(box[21], "\xB3 Total bytes on disk      540,000,000 \xB3");
  EXPECT_EQ(box[22], "\xB3 Bytes free on disk         5,500,000 \xB3");
  EXPECT_EQ(box[23], "\xC0" + std::string(38, '\xC4') + "\xD9");

  struct Case {
    int64_t bytes;
    const char* text;
  };
  // The field is six cells wide with decimal units. Rounding can carry a figure into a shorter
  // form: 999,999 bytes become 1.00M, and 99,999,999 become 100MB.
  const Case cases[] = {{512000, "512.0K"},        {5500000, " 5.50M"},  {2100000000, "2100MB"},
                        {0, "  0.0K"},             {999999, " 1.00M"},  {99999999, " 100MB"},
                        {500000000000, " 500GB"},  {20000000000000, "  20TB"}};
  for (const auto& c : cases) EXPECT_EQ(FreeSpaceField(c.bytes), c.text) << c.bytes;
}

TEST(PaneTitle, DirectoryArchiveAndGlobalList) {
  Fixture f({});
  f.pane.directory = "C:";
  EXPECT_EQ(f.At(0, 1).text, " C:\\*.*" + std::string(32, ' ') + " ");
  EXPECT_EQ(f.At(0, 1).colour, "HEADER");
  f.around.active = false;
  EXPECT_EQ(f.At(0, 1).colour, "NORMAL");
  f.pane.directory = "C:\\VERY\\LONG\\PATH\\THAT\\GOES\\ON\\AND\\ON\\FOR";
  std::string full = f.pane.directory + "\\*.*";
  // A path too long for the 38 cells between the blanks keeps its drive and its end: five cells
  // for "C:\.." and the last 33 characters.
  EXPECT_EQ(f.At(0, 1).text, " C:\\.." + full.substr(full.size() - 33) + " ");
  EXPECT_EQ(f.At(1, 1).text.size(), 25u);
  // An empty archive or global list: the title starts from a cleared entry.
  f.pane.source = "C:\\ARC\\EMPTY.ZIP";
  EXPECT_EQ(f.At(0, 1).text, " " + FitText("C:\\ARC\\EMPTY.ZIP\\*.*", 38) + " ");
  f.pane.source = std::string(kGlobalSource);
  f.pane.filespec = "*.TXT";
  EXPECT_EQ(f.At(0, 1).text, " " + FitText("*.TXT", 38) + " ");
  Fixture g({Entry("A.TXT", 1, 32)});
  // With an entry in the global list, the title puts that entry's directory before the filespec;
  // the empty list above had only the filespec.
  g.entries[0].directory = "C:\\DOCS\\";
  g.pane.source = std::string(kGlobalSource);
  g.pane.filespec = "*.TXT";
  EXPECT_EQ(g.At(0, 1).text, " " + FitText("C:\\DOCS\\*.TXT", 38) + " ");
}

TEST(DriveLine, SizeAndLabel) {
  struct Case {
    const char* label;
    int64_t bytes;
    bool cdrom;
    const char* expected;
  };
  // A line has 23 cells: drive and blank 3, label 11, size 9. Sizes are rounded, so 9,999,999
  // bytes read 10 MB, and a CD-ROM shows its kind in place of its size.
  const Case cases[] = {
      {"SYSTEM", 540000000, false, "C: SYSTEM        540 MB"},
      {"", 1457664, false, "C: (no label)  1.458 MB"},
      {"ABCDEFGHIJK", 9999999, false, "C: ABCDEFGHIJK    10 MB"},
      {"DATA   ", 2000398934016, false, "C: DATA        2,000 GB"},
      {"X", 650000000, true, "C: X              CDROM"},
      {"X", 30000000000000, false, "C: X              30 TB"},
  };
  for (const auto& c : cases) {
    std::string line = DriveLineText("C:", c.label, c.bytes, c.cdrom);
    EXPECT_EQ(line, c.expected);
    EXPECT_EQ(line.size(), 23u);
  }
}

}  // namespace
