// The checks of the configuration program: what each kind of setting takes and what it
// refuses, with the message that says so.
#include <gtest/gtest.h>

#include <string>

#include "fm/config/install_settings.h"

namespace {

// Walks the pages in order and hands back a reference to the first setting with this key. An
// unknown key records a failure but does not stop the test, so something must still be returned.
const Setting& Find(const std::string& key) {
  for (const SettingsPage& page : SettingsPages()) {
    for (const Setting& setting : page.settings) {
      if (setting.key == key) return setting;
    }
  }
  // Static because it is returned by reference: a local would be gone before the caller looked at
  // it.
  static const Setting none;
  ADD_FAILURE() << "no setting " << key;
  return none;
}

// Each value goes through the setting's own check and the whole message is compared, so rewording
// a message means changing it here too. Spaces around a number are taken, a "+" is not, and a
// number of twenty digits is refused rather than wrapped into range. In "20,4" the foreground is
// colour 4 with blink (20 - 16 = 4), so it equals the background.
TEST(InstallSettings, ValuesAreChecked) {
  struct Case {
    const char* key;
    const char* value;
    const char* message;  // "" when taken
  } cases[] = {
      {"Confirm Mode", "0", ""},
      {"Confirm Mode", " 2 ", ""},
      {"Confirm Mode", "3", "Confirm Mode takes a number from 0 to 2"},
      {"Confirm Mode", "-1", "Confirm Mode takes a number from 0 to 2"},
      {"Confirm Mode", "1x", "Confirm Mode takes a number from 0 to 2"},
      {"Confirm Mode", "", "Confirm Mode takes a number from 0 to 2"},
      {"Confirm Mode", "+1", "Confirm Mode takes a number from 0 to 2"},
      {"Confirm Mode", "99999999999999999999", "Confirm Mode takes a number from 0 to 2"},
      {"Sounds Enabled", "2", ""},
      {"Screen Saver Time", "32767", ""},
      {"Screen Saver Time", "32768", "Screen Saver Time takes a number from 0 to 32767"},
      {"Default Sort Order", "date", ""},
      {"Default Sort Order", "AGE", "Default Sort Order takes one of NAME, EXT, DATE, SIZE, TAGS, PROGRAM, UNSORTED"},
      {"Mouse Support", "NO", ""},
      {"CURSOR", "0,2", ""},
      {"CURSOR", " 15 , 4 ", ""},
      {"CURSOR", "31,7", ""},
      {"CURSOR", "32,1", "A colour is fg,bg: foreground 0-15 (16-31 blink), background 0-7"},
      {"CURSOR", "0,8", "A colour is fg,bg: foreground 0-15 (16-31 blink), background 0-7"},
      {"CURSOR", "7", "A colour is fg,bg: foreground 0-15 (16-31 blink), background 0-7"},
      {"CURSOR", "a,b", "A colour is fg,bg: foreground 0-15 (16-31 blink), background 0-7"},
      {"CURSOR", "0,2,3", "A colour is fg,bg: foreground 0-15 (16-31 blink), background 0-7"},
      {"CURSOR", "4,4", "Foreground and background are the same: the text would not show"},
      {"CURSOR", "20,4", "Foreground and background are the same: the text would not show"},
      {"editor", "vi %F", ""},
      {"editor", "", ""},  // empty: asked for on first use
      {"editor", "vi\r\nDEL *.*", "editor cannot hold a control character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value);
    EXPECT_EQ(CheckSetting(Find(c.key), c.value), c.message);
  }
}

// A full path has a drive letter, a colon and a backslash: "C:DATA" lacks the backslash and
// "\DATA" the drive. An "=" is refused because the path stands as the key, left of "=", in the
// configuration file.
TEST(InstallSettings, SecuredPathsAreFullPaths) {
  struct Case {
    const char* path;
    bool taken;
  } cases[] = {
      {"C:\\DATA", true}, {"c:\\data\\", true}, {"D:\\", true},    {"DATA", false},
      {"C:DATA", false},  {"\\DATA", false},    {"1:\\X", false},   {"C:\\A=B", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Only whether there is a message counts here, not its wording.
    EXPECT_EQ(CheckSecuredPath(c.path).empty(), c.taken);
  }
}

// Every setting's help fits the help line, and every colour of the file manager's
// table is offered.
TEST(InstallSettings, EveryPageFitsAndTheColoursAreAll) {
  for (const SettingsPage& page : SettingsPages()) {
    EXPECT_LE(page.help.size(), 78u) << page.title;
    for (const Setting& setting : page.settings) EXPECT_LE(setting.help.size(), 78u) << setting.key;
  }
  const SettingsPage& colours = SettingsPages().front();
  // Stops the test if another page comes first, since the checks below would then count the wrong
  // settings.
  ASSERT_EQ(colours.title, "Colours");
  // A colour added to the page, or a change of its first or last entry, has to be followed here.
  EXPECT_EQ(colours.settings.size(), 17u);
  EXPECT_EQ(colours.settings.front().key, "NORMAL");
  EXPECT_EQ(colours.settings.back().key, "DIRECTORY");
}

}  // namespace
