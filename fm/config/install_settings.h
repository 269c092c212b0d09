// The settings INSTALL.EXE, the configuration program, offers: the pages of NX4.CFG it
// shows, each setting with its key, the values it takes and a line of help; the check
// of a typed value; and the changes made but not saved yet, shown over what the file
// holds. The screens are in install_program.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/config.h"

enum class SettingKind {
  Number,  // a whole number from minimum to maximum
  Text,    // a command or a name; empty is allowed (what a missing key means)
  Choice,  // one of `choices`
  Colour,  // a colour pair "foreground,background" of section "COLOURS"
};

struct Setting {
  std::string section, key;
  SettingKind kind = SettingKind::Text;
  long minimum = 0, maximum = 0;
  std::vector<std::string> choices;
  std::string help;  // one line, at most 78 characters
};

// What a page is: a form of settings, the list of secured paths, or the drive map
// (read only: the host's environment keeps it).
enum class PageKind { Settings, SecuredPaths, DriveMap };

struct SettingsPage {
  std::string title;
  PageKind kind = PageKind::Settings;
  std::string help;  // the page's line of help in the main menu
  std::vector<Setting> settings;
};

// The pages in the order the main menu lists them.
const std::vector<SettingsPage>& SettingsPages();

// Empty when `value` may be saved for the setting; otherwise the message that says what
// the setting takes ("Confirm Mode takes a number from 0 to 2").
std::string CheckSetting(const Setting& setting, std::string_view value);
// The same for an entry of the secured paths: a full path with its drive ("C:\DATA").
std::string CheckSecuredPath(std::string_view path);
// The values a secured path takes, and what each means.
inline const std::vector<std::string> kSecuredValues{"YES", "YES/S", "NO"};

// A colour pair "fg,bg" as the colour section reads it; false for anything else.
bool ParseColourPair(std::string_view value, int& foreground, int& background);
std::string ColourPairText(int foreground, int background);

// The changes made since the file was read, in the order made; one per key (a second
// change of a key replaces the first), none for a value the file already holds.
struct PendingChanges {
  std::vector<ConfigChange> changes;
};
// The value shown for a key: the change made to it, else the file's.
std::string ShownValue(const PendingChanges& pending, std::string_view section, std::string_view key);
void ChangeSetting(PendingChanges& pending, std::string_view section, std::string_view key, std::string_view value);

// The secured paths as they will be saved: the file's entries of "Secure Paths" (path,
// value) in their order with the changes applied, new ones at the end.
std::vector<std::pair<std::string, std::string>> SecuredEntries(const PendingChanges& pending);
