// The menu file's records, the hot-key list and the "%I" parameter, on the file
// services over a temporary drive C: (also the home directory).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fm/menu/item_reference.h"
#include "fm/menu/menu_file.h"
#include "tests/support/drive_c.h"

namespace {

using MenuFile = nxtest::DriveCTest;

std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

TEST(MenuRecords, FieldsPaddedCutAndReadBack) {
  const MenuRecord item{"Editor", "C:\\TOOLS", "EDIT %F", "ALT+F5"};
  const std::string bytes = FormatMenuRecord(item);
  ASSERT_EQ(bytes.size(), 290u);
  EXPECT_EQ(bytes, Padded("Editor", 30) + Padded("C:\\TOOLS", 60) + Padded("EDIT %F", 180) + Padded("ALT+F5", 20));
  EXPECT_EQ(ParseMenuRecord(bytes), item);
  // Too long for its field: cut there, never spilling into the next one.
  const MenuRecord longer{std::string(40, 'T'), std::string(70, 'D'), std::string(200, 'C'), std::string(25, 'K')};
  EXPECT_EQ(ParseMenuRecord(FormatMenuRecord(longer)),
            (MenuRecord{std::string(30, 'T'), std::string(60, 'D'), std::string(180, 'C'), std::string(20, 'K')}));
  // The torn end of a file: what is there, the rest blank.
  EXPECT_EQ(ParseMenuRecord(Padded("Editor", 30) + "C:\\TO"), (MenuRecord{"Editor", "C:\\TO", "", ""}));
  EXPECT_EQ(RecordOf(bytes, 2), MenuRecord{});
  EXPECT_EQ(RecordOf(bytes, 0), MenuRecord{});
}

TEST(MenuRecords, WritingBeyondTheEndOfAShortFile) {
  const std::string one = FormatMenuRecord({"A", "", "", ""});
  // A torn second record is completed with blanks before the third goes behind it.
  const std::string text = WithRecord(one + "B", true, 3, {"C", "", "", ""});
  ASSERT_EQ(text.size(), 3 * 290u);
  EXPECT_EQ(text, one + FormatMenuRecord({"B", "", "", ""}) + FormatMenuRecord({"C", "", "", ""}));
  // No file: a new one, with the record in it.
  const std::string fresh = WithRecord("", false, 27, {"First", "", "ECHO", ""});
  EXPECT_EQ(fresh.size(), 82940u);
  EXPECT_EQ(RecordOf(fresh, 1).title, "PAGE 1");
  EXPECT_EQ(RecordOf(fresh, 10).title, "PAGE 10");
  EXPECT_EQ(RecordOf(fresh, 11), MenuRecord{});
  EXPECT_EQ(RecordOf(fresh, 27).command, "ECHO");
}

TEST(HotKeys, TheKeysThatAreHotKeys) {
  for (const char* key : {"F2", "F9", "F11", "F12", "ALT+F1", "ALT+F10", "CTRL+F12", "SHIFT+F1", "SHIFT+F10"}) {
    EXPECT_TRUE(IsHotKeyName(key)) << key;
  }
  for (const char* key : {"F1", "F10", "F13", "F0", "F", "ALT+F13", "CTRL+ALT+F5", "ALT+SHIFT+F5", "SHIFT+F",
                          "F5 ", "f5", "ALT+F01", "A", ""}) {
    EXPECT_FALSE(IsHotKeyName(key)) << key;
  }
}

std::vector<MenuRecord> BlankMenu() { return std::vector<MenuRecord>(kMenuRecords); }
MenuRecord& Item(std::vector<MenuRecord>& menu, int page, int item) {
  return menu[static_cast<size_t>(ItemRecord(page, item) - 1)];
}

TEST(HotKeys, ListSortedOneDigitKeysFirst) {
  std::vector<MenuRecord> menu = BlankMenu();
  const std::pair<const char*, const char*> keys[] = {
      {"F5", "Five"}, {"ALT+F1", "Alt one"}, {"ALT+F10", "Alt ten"}, {"CTRL+F2", "Ctrl two"}, {"SHIFT+F12", "Sh"}};
  int item = 1;
  for (const auto& [key, title] : keys) Item(menu, 1 + item % 3, item) = {title, "", "X", key}, ++item;
  EXPECT_EQ(HotKeyListText(menu), "ALT+F1,Alt one\r\nALT+F10,Alt ten\r\nCTRL+F2,Ctrl two\r\nF5,Five\r\nSHIFT+F12,Sh\r\n");
  // F2 ... F9 before F11 and F12, whatever the items' order.
  menu = BlankMenu();
  Item(menu, 1, 1) = {"Eleven", "", "", "F11"};
  Item(menu, 1, 2) = {"Nine", "", "", "F9"};
  Item(menu, 2, 1) = {"Two", "", "", "F2"};
  EXPECT_EQ(HotKeyListText(menu), "F2,Two\r\nF9,Nine\r\nF11,Eleven\r\n");
}

TEST(HotKeys, OnlyTheFirst34ItemsInPageAndItemOrder) {
  std::vector<MenuRecord> menu = BlankMenu();
  // 40 items with hot keys: pages 1 (26 items) and 2 (14 items).
  for (int n = 0; n < 40; ++n) Item(menu, 1 + n / 26, 1 + n % 26) = {"T" + std::to_string(n), "", "", "F2"};
  const auto lines = ParseHotKeyList(HotKeyListText(menu));
  ASSERT_EQ(lines.size(), 34u);
  EXPECT_EQ(lines.front().second, "T0");
  EXPECT_EQ(lines.back().second, "T33");
}

TEST(HotKeys, ReadingAListFile) {
  const auto lines = ParseHotKeyList("ALT+F5,Editor, with a comma\r\nno comma\r\n\r\nF2,Two\nF3,");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], (std::pair<std::string, std::string>{"ALT+F5", "Editor, with a comma"}));
  EXPECT_EQ(lines[1], (std::pair<std::string, std::string>{"F2", "Two"}));
  EXPECT_EQ(lines[2], (std::pair<std::string, std::string>{"F3", ""}));
}

TEST_F(MenuFile, MadeOnceReadAndWrittenByRecord) {
  EXPECT_EQ(ItemCommand(0, 1), "");  // no menu file
  EXPECT_EQ(FindHotKey("F2").page, 0);
  ASSERT_EQ(CreateMenuFile(), 0);
  EXPECT_EQ(t.read("NX4.MNU"), NewMenuFileText());
  ASSERT_EQ(WriteMenuRecord(ItemRecord(2, 5), {"Backup", "C:\\DATA", "ARJ a BACKUP  ", "CTRL+F3"}), 0);
  // A file that exists is never made anew.
  ASSERT_EQ(CreateMenuFile(), 0);
  EXPECT_EQ(ItemCommand(1, 5), "ARJ a BACKUP");
  EXPECT_EQ(ItemCommand(10, 5), "");
  EXPECT_EQ(ItemCommand(1, 27), "");
  const HotKeyItem found = FindHotKey("CTRL+F3");
  EXPECT_EQ(found.page, 2);
  EXPECT_EQ(found.item, 5);
  EXPECT_EQ(found.command, "ARJ a BACKUP");
  EXPECT_EQ(found.directory, "C:\\DATA");
  ASSERT_EQ(WriteHotKeyList(), 0);
  EXPECT_EQ(t.read("NX4HOT.KEY"), "CTRL+F3,Backup\r\n");
  // Changing several at once keeps the rest of the file.
  ASSERT_EQ(UpdateMenuRecords([](std::vector<MenuRecord>& records) { records[0].title = "Tools"; }), 0);
  EXPECT_EQ(ReadMenuRecord(1).title, "Tools");
  EXPECT_EQ(ReadMenuRecord(ItemRecord(2, 5)).title, "Backup");
  EXPECT_EQ(t.read("NX4.MNU").size(), 82940u);
}

TEST_F(MenuFile, AShortFileReadsBlankBeyondItsEnd) {
  t.write("NX4.MNU", FormatMenuRecord({"Only", "", "", ""}));
  EXPECT_EQ(ReadMenuRecord(1).title, "Only");
  EXPECT_EQ(ReadMenuRecord(200), MenuRecord{});
  EXPECT_EQ(ReadMenuFile().size(), 286u);
  ASSERT_EQ(WriteMenuRecord(28, {"Two", "", "CMD", ""}), 0);
  EXPECT_EQ(t.read("NX4.MNU").size(), 28 * 290u);
  EXPECT_EQ(ReadMenuRecord(1).title, "Only");
  EXPECT_EQ(WriteMenuRecord(287, {}), 13);
}

// "%I" through a menu held in a map: page and item to command; pages in `locked` stay
// closed.
struct Items {
  std::map<std::pair<int, int>, std::string> commands;
  std::vector<int> locked;
  int lookups = 0;
  ItemExpansion Expand(const std::string& text) {
    return ExpandItemReferences(text, [this](int page, int item) -> std::optional<std::string> {
      ++lookups;
      for (int p : locked) {
        if (p == page) return std::nullopt;
      }
      auto at = commands.find({page, item});
      return at == commands.end() ? "" : at->second;
    });
  }
};

TEST(ItemReference, ExpandsStopsAndRefuses) {
  Items items;
  items.commands = {{{1, 1}, "DIR %F"},       {{1, 2}, "%IAA /W"},       {{2, 26}, "ECHO %%I"},
                    {{1, 3}, "%IAC"},         {{1, 4}, "X %IAE"},        {{1, 5}, "Y %IAD"},
                    {{3, 1}, "LOCKED"},       {{1, 6}, "%IAF%IAF%IAF%IAF%IAF%IAF%IAF%IAF"},
                    {{1, 7}, "%IAH%IAH%IAH%IAH%IAH%IAH"}, {{1, 8}, "%IAI%IAI%IAI%IAI%IAI%IAI"},
                    {{1, 9}, "%IAZ%IAZ%IAZ%IAZ%IAZ%IAZ"}};
  items.locked = {3};
  struct Case {
    const char* text;
    const char* expanded;
    bool failed;
  } cases[] = {
      {"%IAA", "DIR %F", false},
      {"%iAb; %IAa", "DIR %F /W; DIR %F", false},  // letter case of "i" and the item ignored
      {"%IBZ", "ECHO %%I", false},                  // an item's "%%" is a plain "%"
      {"100%%IAA", "100%%IAA", false},               // "%%" is no parameter
      {"%IKA %IA1 %Ia %I", "%IKA %IA1 %Ia %I", false},  // outside the ranges: as it is
      {"%IaA", "%IaA", false},                      // the page letter is a capital
      {"%IAC", "", true},                           // names itself
      {"%IAD", "", true},                           // a cycle of two
      {"%IAF", "", true},                           // grows beyond measure
      {"%IAG", "", true},                           // looks up beyond measure, inserting nothing
      {"%ICA", "", true},                           // a locked page
      {"%IZZ", "%IZZ", false},
      {"%IAZ", "", false},                          // a blank item inserts nothing
  };
  for (const Case& c : cases) {
    const ItemExpansion result = items.Expand(c.text);
    EXPECT_EQ(result.text, c.expanded) << c.text;
    EXPECT_EQ(!result.error.empty(), c.failed) << c.text << ": " << result.error;
  }
  EXPECT_NE(items.Expand("%IAC").error.find("%IAC"), std::string::npos);
  EXPECT_NE(items.Expand("%ICA").error.find("locked"), std::string::npos);
  items.lookups = 0;
  items.Expand("%IAG");
  EXPECT_LE(items.lookups, kItemReferencesMost + 1);
}

}  // namespace
