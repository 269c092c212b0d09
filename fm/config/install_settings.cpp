/*
 * Builds the table of settings that the configuration forms offer, judges typed values against it,
 * and keeps edits apart from NX4.CFG until they are saved. A typed value goes through CheckSetting
 * or CheckSecuredPath, which answer with an empty string or a message, and then into
 * ChangeSetting, which does no checking of its own. ShownValue and SecuredEntries lay the pending
 * changes over what the configuration holds, so a screen shows the edited state before anything is
 * written. Sections and keys are compared without regard to case throughout. The page table is
 * built once and shared, while the pending changes belong to the caller.
 */
#include "fm/config/install_settings.h"

#include <algorithm>
#include <cctype>

#include "common/colours.h"
#include "common/config_text.h"
#include "common/names.h"
#include "common/text_helpers.h"
#include "fm/config/sound_events.h"

namespace {

// Both limits are inclusive: CheckSetting accepts the minimum and the maximum themselves.
Setting Number(std::string section, std::string key, long minimum, long maximum, std::string help) {
  return Setting{std::move(section), std::move(key), SettingKind::Number, minimum, maximum, {}, std::move(help)};
}
Setting Text(std::string section, std::string key, std::string help) {
  return Setting{std::move(section), std::move(key), SettingKind::Text, 0, 0, {}, std::move(help)};
}
// The choices must be given in upper case, because CheckSetting raises only the typed text before
// it compares the two.
Setting Choice(std::string section, std::string key, std::vector<std::string> choices, std::string help) {
  return Setting{std::move(section), std::move(key), SettingKind::Choice, 0, 0, std::move(choices), std::move(help)};
}

// What each pair colours, in the order of the file manager's table.
std::string ColourHelp(std::string_view name) {
  // The names must match those of the colour table letter for letter, since the search below is an
  // exact comparison.
  static const std::vector<std::pair<std::string_view, std::string_view>> help{
      {"NORMAL", "Files in the panes and the frame around them"},
      {"HIDDEN", "Hidden and system files in the panes"},
      {"CURSOR", "The cursor bar of the current pane"},
      {"HEADER", "The pane's top line: its directory"},
      {"FOOTER", "The pane's bottom lines: counts, sizes, free space"},
      {"TAGGED", "Tagged files"},
      {"EXEFILE", "Programs: .EXE, .COM and .BAT files"},
      {"ASSOCIATED", "Files whose extension has an association"},
      {"MENU BACKGROUND", "The user menu"},
      {"MENU CURSOR", "The bar of the user menu"},
      {"EDIT BACKGROUND", "Input boxes"},
      {"EDIT CURSOR", "The field being edited in an input box"},
      {"EDIT BORDER", "The frame of input boxes"},
      {"PICKLIST BACKGROUND", "Pick lists and questions"},
      {"PICKLIST CURSOR", "The bar of a pick list"},
      {"COMMAND HELP", "The command help column"},
      {"DIRECTORY", "Directories in the panes"},
  };
  for (const auto& [n, h] : help) {
    if (n == name) return std::string(h);
  }
  return "";
}

// The list follows DefaultColourTable, so a pair added there gets its setting here without further
// work; only its help text has to be added to ColourHelp.
std::vector<Setting> ColourSettings() {
  std::vector<Setting> settings;
  for (const NamedColour& pair : DefaultColourTable().entries) {
    // The limits stay 0 because CheckSetting has fixed ranges for colours and does not read them.
    settings.push_back(Setting{"COLOURS", pair.name, SettingKind::Colour, 0, 0, {},
                               ColourHelp(pair.name) + ". Built in: " +
                                   ColourPairText(pair.foreground, pair.background)});
  }
  return settings;
}

std::vector<Setting> SoundSettings() {
  std::vector<Setting> settings{
      Number("Sounds", "Sounds Enabled", 0, 2, "0 no sounds, 1 sounds, 2 sounds only when Windows is not running"),
      Text("Sounds", "Sound Command", "The player a sound file is given to, for example SNDOUT"),
  };
  const std::string eventHelp = "A file of SOUNDS or a path, INTERNAL BEEPER, NO SOUND, or @ and a command";
  // Each event name serves directly as the key in section "Sounds", and the order here is the
  // order of the settings on the page.
  for (std::string_view event :
       {kSoundOnStartup, kSoundOnExit, kSoundOnError, kSoundOnYes, kSoundOnNo, kSoundBeforeCopy, kSoundBeforeMove,
        kSoundBeforeRename, kSoundAfterCopy, kSoundBeforeDelete, kSoundOnView, kSoundOnPrint, kSoundOnEdit,
        kSoundBeforeScreenSaver, kSoundAfterScreenSaver, kSoundOnCorrectPassword, kSoundOnIncorrectPassword}) {
    settings.push_back(Text("Sounds", std::string(event), eventHelp));
  }
  return settings;
}

// Empty text is refused, so callers can convert the result without testing for it. Comparing with
// '0' and '9' keeps the test free of the locale and of the trouble isdigit has with negative char
// values.
bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A whole number written plainly (digits, a "-" before them); false for anything else
// or a number too long to be one of the settings'.
bool PlainNumber(std::string_view text, long& number) {
  // A lone "-" leaves no digits and so fails below; a leading "+" is not a digit and fails too.
  const bool negative = !text.empty() && text[0] == '-';
  const std::string_view digits = negative ? text.substr(1) : text;
  // Nine digits give at most 999999999, which fits a 32-bit long, so std::stol cannot throw.
  // Leading zeros count towards the nine. On failure `number` keeps the value it had.
  if (!AllDigits(digits) || digits.size() > 9) return false;
  number = std::stol(std::string(digits)) * (negative ? -1 : 1);
  return true;
}

// ShownValue and ChangeSetting both find a change through this test, so they agree on which change
// belongs to a key.
bool SameKey(const ConfigChange& change, std::string_view section, std::string_view key) {
  return UpperCase(change.section) == UpperCase(section) && UpperCase(change.key) == UpperCase(key);
}

}  // namespace

const std::vector<SettingsPage>& SettingsPages() {
  // Built on the first call and kept for the life of the program, so references to pages and
  // settings stay valid. The secured paths and the drive map have no settings of their own; their
  // page kind tells them apart from the forms.
  static const std::vector<SettingsPage> pages{
      {"Colours", PageKind::Settings, "The colour of every part of the screen, with a preview", ColourSettings()},
      {"Confirmations, pauses and copying",
       PageKind::Settings,
       "How much the file commands ask, and when the screen waits for a key",
       {
           Number("Copy Options", "Confirm Mode", 0, 2,
                  "0 asks twice (a question and a last chance), 1 asks once, 2 asks nothing"),
           Number("Copy Options", "Overwrite", 0, 3,
                  "An existing target: 0 ask, 1 always replace, 2 never replace, 3 replace older"),
           Number("Copy Options", "Copy Mode", 0, 4, "The copy method: 0 the usual one, 1 to 4 a method of its own"),
           Number("Copy Options", "Auto Untag", 0, 1, "1 untags each file once it has been copied or moved"),
           Number("Copy Options", "Count Tagged Files", 0, 1,
                  "1: tagging a directory counts the files below it in the totals"),
           Number("General", "Pause After Execution", 0, 1, "1 waits for a key after every outside command"),
           Number("General", "Pause After Copy", 0, 1, "1 waits for a key when a copy is done"),
           Number("General", "Keep Log", 0, 1, "1 writes completed work into NX4.LOG (read at the next start)"),
       }},
      {"Editor, viewer and printer",
       PageKind::Settings,
       "The commands that view, edit and print files",
       {
           Text("General", "editor", "The editor command; %F is the file (empty: asked on first use)"),
           Text("General", "viewer", "The viewer command; %F is the file (empty: asked on first use)"),
           Text("General", "printer", "The print command; %F is the file (empty: asked on first use)"),
           Number("General", "Multiple editing", 0, 1, "1 gives the editor all tagged files at once"),
           Text("General", "Printer Port", "Where the directory listing is printed (empty: LPT1:)"),
       }},
      {"Archivers",
       PageKind::Settings,
       "The programs the archive commands run",
       {
           Text("Archive", "ARJ Command", "The ARJ archiver (empty: ARJ)"),
           Text("Archive", "LZH Command", "The LHA archiver for .LZH files (empty: LHA)"),
           Text("Archive", "PKUNZIP Command", "The unzip program (empty: PKUNZIP)"),
           Text("Archive", "ZIP Command", "The zip program (empty: PKZIP)"),
           Text("Archive", "ZIP2EXE Command", "The maker of self-extracting zip files (empty: ZIP2EXE)"),
           Text("Archive", "Default Archiver", "The type a new archive gets: .ARJ, .LZH or .ZIP (empty: .ARJ)"),
           Text("Archive", "CAT Command", "The disk catalogue program of ALT+O (empty: none)"),
       }},
      {"Sounds", PageKind::Settings, "Sounds for the program's events and the player that plays them",
       SoundSettings()},
      {"Screen, keyboard and mouse",
       PageKind::Settings,
       "Screen lines, the pane's information, sorting, the screen saver, the mouse",
       {
           Number("General", "EGA Lines", 0, 1, "0 a screen of 25 lines, 1 of 50 lines (read at the next start)"),
           Number("General", "Information", 0, 5, "What the panes show beside the names, 0 to 5 (as the I key)"),
           Choice("General", "Default Sort Order", {"NAME", "EXT", "DATE", "SIZE", "TAGS", "PROGRAM", "UNSORTED"},
                  "How the panes are sorted at a fresh start"),
           Number("General", "Screen Saver Time", 0, 32767,
                  "Seconds without a key before the screen saver starts; 0 never"),
           Text("General", "Screen Saver Command", "A command that runs as the screen saver (empty: the built-in one)"),
           Number("General", "Quick Log CD", 0, 1, "1: stepping through the drives includes CD-ROM drives"),
           Choice("Setup", "Mouse Support", {"YES", "NO"}, "NO turns the mouse off"),
           Choice("Setup", "Enhanced Keyboard", {"YES", "NO"}, "NO reads the keyboard as a standard one"),
       }},
      {"Secured paths", PageKind::SecuredPaths,
       "Directories the move, rename and delete commands leave alone", {}},
      {"Drive map", PageKind::DriveMap, "The drive letters and the directories they stand for (shown only)", {}},
  };
  return pages;
}

// Checks the form only, not the colour ranges: " 14 , 1 " gives 14 and 1, and "99,99" passes as
// well. Both outputs are written together at the end, so a failed call leaves them untouched.
bool ParseColourPair(std::string_view value, int& foreground, int& background) {
  const std::string text = TrimBlanks(value);
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  // The split is at the first comma, so "1,2,3" leaves "2,3" as the background, which AllDigits
  // then refuses.
  const std::string fg = TrimBlanks(text.substr(0, comma)), bg = TrimBlanks(text.substr(comma + 1));
  // Two digits at most keep std::stoi within range.
  if (!AllDigits(fg) || !AllDigits(bg) || fg.size() > 2 || bg.size() > 2) return false;
  foreground = std::stoi(fg);
  background = std::stoi(bg);
  return true;
}

std::string ColourPairText(int foreground, int background) {
  return std::to_string(foreground) + "," + std::to_string(background);
}

// Numbers, choices and colours are judged without their outer blanks, but the caller's value is
// not altered.
std::string CheckSetting(const Setting& setting, std::string_view value) {
  const std::string text = TrimBlanks(value);
  switch (setting.kind) {
    case SettingKind::Number: {
      long number = 0;
      // The order matters: `number` means something only once PlainNumber has succeeded. For a
      // range of 0 to 2, "-1" is read as a number and then refused by the minimum, while "1x"
      // fails already in the reading.
      if (PlainNumber(text, number) && number >= setting.minimum && number <= setting.maximum) return "";
      return setting.key + " takes a number from " + std::to_string(setting.minimum) + " to " +
             std::to_string(setting.maximum);
    }
    case SettingKind::Choice: {
      for (const std::string& choice : setting.choices) {
        if (UpperCase(text) == choice) return "";
      }
      std::string list;
      for (const std::string& choice : setting.choices) list += (list.empty() ? "" : ", ") + choice;
      return setting.key + " takes one of " + list;
    }
    case SettingKind::Colour: {
      int foreground = 0, background = 0;
      if (!ParseColourPair(text, foreground, background) || foreground > 31 || background > 7) {
        return "A colour is fg,bg: foreground 0-15 (16-31 blink), background 0-7";
      }
      // Blinking adds 16 to the foreground, so the remainder is the colour really drawn: "20,4" is
      // blinking 4 on 4 and is refused, while "12,4" passes.
      if (foreground % 16 == background) return "Foreground and background are the same: the text would not show";
      return "";
    }
    case SettingKind::Text:
      // Goes through the untrimmed value, so a control character at either end is found too. The
      // cast keeps characters above 127 from counting as negative where char is signed.
      for (char c : value) {
        if (static_cast<unsigned char>(c) < 32) return setting.key + " cannot hold a control character";
      }
      return "";
  }
  return "";
}

// The tests run on the canonical form of the path, not on the text as typed.
std::string CheckSecuredPath(std::string_view path) {
  const std::string canonical = CanonicalSecuredPath(TrimBlanks(path));
  // The length is tested first, so the three characters can be read; the cast is there because
  // std::isalpha is undefined for negative values.
  const bool full = canonical.size() >= 3 && std::isalpha(static_cast<unsigned char>(canonical[0])) &&
                    canonical[1] == ':' && canonical[2] == '\\';
  if (!full) return "A secured path is a full path with its drive, for example C:\\DATA";
  // The path is the key of its line, and SecuredEntries splits a line at the first "=", so a path
  // holding one would be read back cut short.
  if (canonical.find('=') != std::string::npos) return "A secured path cannot hold \"=\"";
  for (char c : canonical) {
    if (static_cast<unsigned char>(c) < 32) return "A secured path cannot hold a control character";
  }
  return "";
}

// A pending change counts even when its value is empty, so a cleared setting shows as empty and
// not as the file's old text.
std::string ShownValue(const PendingChanges& pending, std::string_view section, std::string_view key) {
  for (const ConfigChange& change : pending.changes) {
    if (SameKey(change, section, key)) return change.value;
  }
  return ConfigGet(key, section);
}

// The views must not point into `pending.changes`, because the erase moves or destroys the strings
// there before they are used again.
void ChangeSetting(PendingChanges& pending, std::string_view section, std::string_view key, std::string_view value) {
  auto& changes = pending.changes;
  changes.erase(std::remove_if(changes.begin(), changes.end(),
                               [&](const ConfigChange& change) { return SameKey(change, section, key); }),
                changes.end());
  // Comes after the erase, so going back to the stored value cancels the change: with 1 in the
  // file, setting 2 and then 1 leaves nothing pending. The comparison is exact, so a difference in
  // case alone is still a change.
  if (ConfigGet(key, section) == value) return;
  changes.push_back({std::string(section), std::string(key), std::string(value)});
}

// With C:\A=YES and C:\B=NO in the file, an empty change for c:\a and a new D:\X=YES give C:\B=NO
// followed by D:\X=YES.
std::vector<std::pair<std::string, std::string>> SecuredEntries(const PendingChanges& pending) {
  std::vector<std::string> lines;
  // The returned count sets the final length, so `lines` holds just the lines that were read, with
  // 1000 passed as the limit.
  lines.resize(static_cast<size_t>(ConfigReadSection("Secure Paths", lines, 1000)));
  std::vector<std::pair<std::string, std::string>> entries;
  for (const std::string& line : lines) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    // The first line of a path is the one that counts, as the file manager reads it.
    if (std::none_of(entries.begin(), entries.end(),
                     [&](const auto& entry) { return UpperCase(entry.first) == UpperCase(key); })) {
      entries.emplace_back(key, line.substr(eq + 1));
    }
  }
  // An empty value stands for removal: it drops an existing entry and does nothing for a path that
  // is not listed. A changed entry keeps its place and the file's spelling of the path.
  for (const ConfigChange& change : pending.changes) {
    if (UpperCase(change.section) != "SECURE PATHS") continue;
    auto at = std::find_if(entries.begin(), entries.end(),
                           [&](const auto& entry) { return UpperCase(entry.first) == UpperCase(change.key); });
    if (at == entries.end()) {
      if (!change.value.empty()) entries.emplace_back(change.key, change.value);
    } else if (change.value.empty()) {
      entries.erase(at);
    } else {
      at->second = change.value;
    }
  }
  return entries;
}
