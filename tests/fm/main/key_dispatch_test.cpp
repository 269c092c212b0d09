// What a key does in the main loop: translation before dispatch, the dispatch table's
// order, and the speed search.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "fm/main/dispatch.h"
#include "fm/main/key_translation.h"

namespace {

// A key that no row names gives C::None. That includes the empty key, which TranslateForSources
// returns for a key that has no meaning in the panes shown.
TEST(Dispatch, FirstRowNamingTheKeyWins) {
  using C = LoopCommand;
  struct Case {
    // F1 is Help, although the function keys from F2 on are hot keys of the user menu.
    const char* key;
    LoopCommand command;
  } cases[] = {
      {"SHIFT+TAB", C::SwapPanes},   {"F10", C::UserMenu},         {"F2", C::MenuHotKey},
      {"F12", C::MenuHotKey},        {"ALT+F1", C::MenuHotKey},    {"SHIFT+F10", C::MenuHotKey},
      {"CTRL+F12", C::MenuHotKey},   {"F1", C::Help},              {"TAB", C::OtherPane},
      {"PGDN", C::PageUpDown},       {"SPACE", C::NextTagged},     {"ALT+B", C::BackUpConfiguration},
      {"CTRL+M", C::CopyMoveRename}, {"TOARC+CTRL+C", C::AddToArchive},
      {"FROMARC+V", C::ViewEditPrint}, {"FROMARC+DEL", C::DeleteFromArchive},
      {"INS", C::MakeDirectory},     {"ALT+D", C::ProgramFilespec}, {"ALT+F", C::Filespec},
      {"CTRL+I", C::InformationMode}, {"ALT++", C::ChangeDrive},   {"-", C::ChangeDrive},
      {"CTRL+L", C::VolumeLabel},    {"CTRL+N", C::ScreenLines},   {"ALT+Q", C::Quit},
      {"CTRL+ALT+S", C::SecureDirectory}, {"CTRL+ALT+U", C::TagPane}, {"H", C::Execute},
      {"SHIFT+HOME", C::EnterEntry}, {"ESC", C::EnterEntry},
      {"", C::None},                 {"Z", C::None},               {"SHIFT+R", C::None},
      {"PLUS", C::None},  // aliases are applied before dispatch
  };
  for (const Case& c : cases) EXPECT_EQ(CommandOfKey(c.key), c.command) << c.key;
}

// Looks for repeats within a row as well as between rows: insert reports false the second time a
// key comes. While this holds, the order of the rows cannot change which command a key gets.
TEST(Dispatch, NoKeyIsNamedTwice) {
  std::set<std::string> seen;
  for (const DispatchRow& row : DispatchTable()) {
    for (const std::string& key : row.keys) EXPECT_TRUE(seen.insert(key).second) << key;
  }
}

// SHIFT and CTRL are dropped only when both are held. Either one alone stays, since SHIFT with a
// letter is what the speed search is given and CTRL+C has a command of its own.
TEST(KeyTranslation, ShiftCtrlAndAliases) {
  EXPECT_EQ(WithoutShiftCtrl("SHIFT+CTRL+C"), "C");
  EXPECT_EQ(WithoutShiftCtrl("SHIFT+C"), "SHIFT+C");
  EXPECT_EQ(WithoutShiftCtrl("CTRL+C"), "CTRL+C");
  // In "ALT++" the second plus is the key itself. A key without an alias comes back unchanged, as
  // CTRL+= does, although = and ALT+= both have one.
  struct Case {
    const char* key;
    const char* alias;
  } cases[] = {{"PLUS", "+"},       {"=", "+"},         {"SHIFT+=", "+"}, {"ALT+PLUS", "ALT++"},
               {"ALT+=", "ALT++"},  {"MINUS", "-"},     {"ALT+MINUS", "ALT+-"},
               {"CTRL+=", "CTRL+="}, {"L", "L"}};
  for (const Case& c : cases) EXPECT_EQ(KeyAlias(c.key), c.alias) << c.key;
}

// The result depends on what both panes show: dir, arc and glob stand for a directory, an archive
// and a global list.
TEST(KeyTranslation, ArchiveAndGlobalPanes) {
  const char* dir = "";
  const char* arc = "C:\\DOWN\\PACK.ZIP";
  const char* glob = "[GLOBAL]";
  // An empty result means that the key does nothing there. The current pane decides first: with
  // archives on both sides C becomes FROMARC+C, not TOARC+C. Some keys turn into others, as O into
  // ESC in an archive and ESC into CTRL+G in a global list.
  struct Case {
    const char* key;
    const char* current;
    const char* other;
    const char* result;
  } cases[] = {
      {"D", arc, dir, "FROMARC+D"},    {"CTRL+DEL", arc, dir, "FROMARC+CTRL+DEL"},
      {"V", arc, dir, "FROMARC+V"},    {"C", arc, dir, "FROMARC+C"},
      {"ENTER", arc, dir, ""},         {"M", arc, dir, ""},
      {"INS", arc, dir, ""},           {"O", arc, dir, "ESC"},
      {"ESC", arc, dir, "ESC"},        {"DOWN", arc, dir, "DOWN"},
      {"C", dir, arc, "TOARC+C"},      {"CTRL+C", dir, arc, "TOARC+CTRL+C"},
      {"M", dir, arc, ""},             {"CTRL+M", dir, arc, ""},
      {"C", glob, arc, "C"},           // a global list adds nothing to an archive
      {"C", arc, arc, "FROMARC+C"},    // extracting keeps its prefix
      {"ENTER", glob, dir, ""},        {"ESC", glob, dir, "CTRL+G"},
      {"X", glob, dir, ""},            {"ALT+D", glob, dir, ""},
      {"CTRL+HOME", glob, dir, "CTRL+HOME"},
      {"C", dir, glob, ""},            {"ALT+F", dir, glob, ""},
      {"D", dir, glob, "D"},           {"ENTER", dir, dir, "ENTER"},
  };
  for (const Case& c : cases) {
    // The message names both panes because the same key returns with different pairs; C alone
    // would not tell which case failed.
    EXPECT_EQ(TranslateForSources(c.key, c.current, c.other), c.result)
        << c.key << " current=" << c.current << " other=" << c.other;
  }
}

struct SpeedPane {
  std::vector<std::string> names;
  // Entries count from 1, as the cursor does. The function returned points to this pane, which
  // must outlive it. A position outside the list makes at() throw, 0 included, so a search that
  // reads beyond the entries fails the test.
  std::function<std::string(int)> NameAt() const {
    return [this](int at) { return names.at(static_cast<size_t>(at - 1)); };
  }
};

TEST(SpeedSearch, TypedCharactersFindTheNextMatch) {
  const SpeedPane pane{{"<UP-DIR>", "BIN", "README.TXT", "RECIPE.DOC", "RUN.BAT", "ZOO"}};
  std::string text;
  int cursor = 1;
  // Entries 1 and 2 do not begin with R, so the cursor goes to README.TXT at 3.
  SpeedSearch("SHIFT+R", 'R', text, cursor, 6, pane.NameAt());
  EXPECT_EQ(text, "R");
  EXPECT_EQ(cursor, 3);
  // README.TXT also begins with RE: the entry under the cursor is tried first, so the cursor does
  // not move on to RECIPE.DOC until the C is typed.
  SpeedSearch("SHIFT+E", 'E', text, cursor, 6, pane.NameAt());
  EXPECT_EQ(text, "RE");
  EXPECT_EQ(cursor, 3);
  SpeedSearch("SHIFT+C", 'C', text, cursor, 6, pane.NameAt());
  EXPECT_EQ(cursor, 4);
  // No entry starts with RECX: the cursor stays.
  SpeedSearch("SHIFT+X", 'X', text, cursor, 6, pane.NameAt());
  EXPECT_EQ(cursor, 4);
  // Any other key starts a new search.
  SpeedSearch("DOWN", 0, text, cursor, 6, pane.NameAt());
  EXPECT_EQ(text, "");
}

TEST(SpeedSearch, UsesTheTypedCharacterAndWraps) {
  const SpeedPane pane{{"!FIRST", "ALPHA", "BETA"}};
  std::string text;
  int cursor = 3;
  // SHIFT+1 types "!": the character counts, not the key's name.
  SpeedSearch("SHIFT+1", '!', text, cursor, 3, pane.NameAt());
  EXPECT_EQ(text, "!");
  EXPECT_EQ(cursor, 1);
  // Caps lock: SHIFT+A types "a", searched as "A", from the cursor on.
  text.clear();
  // The text was emptied first; otherwise the search would be for "!A", which no entry begins
  // with. From 1 the next match is ALPHA at 2.
  SpeedSearch("SHIFT+A", 'a', text, cursor, 3, pane.NameAt());
  EXPECT_EQ(cursor, 2);
}

TEST(SpeedSearch, EmptyPaneAndCursorOutsideTheList) {
  const SpeedPane empty{{}};
  std::string text;
  int cursor = 0;
  // With a count of 0 there is no name to read: any call of NameAt would throw. The cursor stays
  // at 0.
  SpeedSearch("SHIFT+A", 'A', text, cursor, 0, empty.NameAt());
  EXPECT_EQ(cursor, 0);
  const SpeedPane pane{{"ALPHA", "BETA"}};
  cursor = 7;  // DOWN on the last entry leaves the cursor past the end
  text.clear();
  // The cursor at 7 lies beyond the two entries, so it must not be used to read a name before it
  // is brought into the list; the search still finds BETA at 2.
  SpeedSearch("SHIFT+B", 'B', text, cursor, 2, pane.NameAt());
  EXPECT_EQ(cursor, 2);
}

}  // namespace
