// Host text on the screen: a long name's characters that code page 437 lacks show as
// themselves in the cells they were written to, and only while those cells still hold
// them: what is drawn over a glyph hides it, a restored screen slot shows it again.
#include <gtest/gtest.h>

#include <string>

#include "common/text_screen.h"
#include "common/windows.h"
#include "host/term/term.h"
#include "tests/support/scripted_screen.h"

namespace {

const std::string kSun = "\xe6\x97\xa5", kDash = "\xe2\x80\x93";

std::string ShownAt(int row, int column) { return term::ShownGlyphs()[static_cast<size_t>((row - 1) * 80 + column - 1)]; }

TEST(HostText, CellsOfALongName) {
  // A wide character takes two cells, a narrow one one, code page 437 keeps its bytes.
  ShownText name = HostShown("<e697a5>x<e28093>\x82");
  EXPECT_EQ(name.bytes, std::string("\0\0x\0\x82", 5));
  ASSERT_EQ(name.glyphs.size(), 5u);
  EXPECT_EQ(name.glyphs[0], kSun);
  EXPECT_EQ(name.glyphs[1], term::kWideRest);
  EXPECT_EQ(name.glyphs[3], kDash);
  EXPECT_TRUE(HostShown("plain.txt").glyphs.empty());
  // Cut at a whole character, padded with blanks.
  EXPECT_EQ(PadShown(HostShown("ab<e697a5>"), 3).bytes, "ab ");
  EXPECT_EQ(PadShown(HostShown("ab<e697a5>"), 6).bytes, std::string("ab\0\0  ", 6));
  ShownText joined = PlainShown("Copy ") + name + PlainShown(" to");
  EXPECT_EQ(joined.bytes.size(), joined.glyphs.size());
  EXPECT_EQ(joined.glyphs[5], kSun);
}

TEST(HostText, GlyphsFollowTheirCells) {
  nxtest::ScriptedScreen screen;
  screen.Start("ESC\n");
  PrintShownAt(3, 10, HostShown("<e697a5>x<e28093>"));
  EXPECT_EQ(ShownAt(3, 10), kSun);
  EXPECT_EQ(ShownAt(3, 11), term::kWideRest);
  EXPECT_EQ(ShownAt(3, 13), kDash);
  SaveScreen(1);
  // Half of the wide character written over: none of it shows; the dash stays.
  PrintAt(3, 11, "?");
  EXPECT_EQ(ShownAt(3, 10), "");
  EXPECT_EQ(ShownAt(3, 13), kDash);
  RestoreScreen(1);
  EXPECT_EQ(ShownAt(3, 10), kSun);
  // A wide character cannot hang over the end of a row.
  PrintShownAt(4, 80, HostShown("<e697a5>"));
  EXPECT_EQ(ShownAt(4, 80), "");
  // A cleared screen forgets its glyphs: a screen put back later does not show them.
  std::vector<uint8_t> before = ReadVideoMemory(0, 25 * 160);
  ClearScreen();
  WriteVideoMemory(0, before);
  EXPECT_EQ(ShownAt(3, 10), "");
}

}  // namespace
