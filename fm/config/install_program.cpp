// The screens of the configuration program: the main menu of pages, the forms of
// settings, the colours with their preview, the secured paths and the drive map. Every
// change is kept aside until the user saves; ESC asks whether to save them.
#include "fm/config/install_program.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/colours.h"
#include "common/config.h"
#include "common/config_text.h"
#include "common/device_services.h"
#include "common/dos_services.h"
#include "common/error_text.h"
#include "common/host_names.h"
#include "common/keyboard.h"
#include "common/line_edit.h"
#include "common/names.h"
#include "common/pick_list.h"
#include "common/text_helpers.h"
#include "common/text_screen.h"
#include "common/windows.h"
#include "fm/config/install_settings.h"

namespace {

constexpr int kListTop = 4;
constexpr int kListRows = 17;  // rows 4 to 20
constexpr int kHelpRow = 22;
constexpr int kKeysRow = 25;  // the clock takes its columns from 62 on

struct ListRow {
  std::string text;
  std::string help;
};

// Returns exactly `width` characters: at width 5, "REPORT" becomes "REPOR" and "AB" gains three
// blanks. Printing the result therefore also wipes what stood in the rest of the field. A negative
// width counts as 0.
std::string Fit(std::string_view text, int width) {
  std::string out(text.substr(0, static_cast<size_t>(std::max(width, 0))));
  out.resize(static_cast<size_t>(std::max(width, 0)), ' ');
  return out;
}

void Say(std::string_view message) {
  MessageBox(message, 2);
  GetKey(0);
  RestoreScreen(1);
}

// The frame every screen shares: the title bar, the page's title, the help line of the
// row under the bar and the keys that work.
void DrawFrame(std::string_view title, std::string_view help, std::string_view keys, size_t unsaved) {
  SetColour("NORMAL");
  ClearScreen();
  SetColour("HEADER");
  std::string bar = " NXFM configuration: NX4.CFG";
  if (unsaved > 0) bar += "  (" + std::to_string(unsaved) + (unsaved == 1 ? " change" : " changes") + " not saved)";
  PrintAt(1, 1, Fit(bar, 80));
  SetColour("NORMAL");
  PrintAt(2, 3, title);
  SetColour("FOOTER");
  PrintAt(kHelpRow, 1, Fit(" " + std::string(help), 80));
  SetColour("HEADER");
  PrintAt(kKeysRow, 1, Fit(" " + std::string(keys), 80));
}

// A list of rows with a bar; moves the bar itself and hands every other key back.
// `drawExtra` draws what the page shows beside the list (the colour preview).
struct ListScreen {
  std::string title, keys;
  int width = 76;  // of the rows, from column 3
  std::function<void(int row, int column, int current)> drawRow;  // after the row's text
  std::function<void(int current)> drawExtra;
};

// Draws the whole screen again after each key. `current` goes in and out, so a caller that passes
// the same variable next time finds the bar where it was. The scroll position is local and starts
// from 0 at each call.
std::string RunList(const ListScreen& screen, const std::vector<ListRow>& rows, int& current, size_t unsaved) {
  const int count = static_cast<int>(rows.size());
  int first = 0;
  for (;;) {
    // Repairs an index that the keys below pushed past either end, and one left beyond the end
    // because the caller's list became shorter. With no rows it gives 0, which then names no row.
    current = std::clamp(current, 0, std::max(count - 1, 0));
    if (current < first) first = current;
    // Scrolls just far enough to put the bar on the last visible row. With 17 rows showing,
    // `first` 0 and `current` 20 give 20 - 17 + 1 = 4, so items 4 to 20 are shown.
    if (current >= first + kListRows) first = current - kListRows + 1;
    DrawFrame(screen.title, count > 0 ? rows[static_cast<size_t>(current)].help : "", screen.keys, unsaved);
    int foreground = 0, background = 0;
    GetColour("PICKLIST BACKGROUND", foreground, background);
    Box(3, kListTop, 3 + screen.width - 1, kListTop + kListRows - 1, foreground, background, 0);
    for (int i = first; i < count && i < first + kListRows; ++i) {
      SetColour(i == current ? "PICKLIST CURSOR" : "PICKLIST BACKGROUND");
      const int row = kListTop + i - first;
      PrintAt(row, 3, Fit(" " + rows[static_cast<size_t>(i)].text, screen.width));
      // Called after the row's text is printed, since the text fills the full width and would
      // cover whatever was drawn before it.
      if (screen.drawRow) screen.drawRow(row, 3, i);
    }
    if (screen.drawExtra) screen.drawExtra(current);
    const std::string key = GetKey(0).name;
    if (key == "UP") {
      --current;
    } else if (key == "DOWN") {
      ++current;
    } else if (key == "HOME") {
      current = 0;
    } else if (key == "END") {
      current = count - 1;
    } else if (key == "PGUP") {
      current -= kListRows;
    } else if (key == "PGDN") {
      current += kListRows;
    } else {
      // `current` was clamped at the top of this round, so it is the row the user saw under the
      // bar when pressing the key.
      return key;
    }
  }
}

// Asks for a value in an input box; false after ESC.
bool AskValue(std::string_view prompt, std::string& value, int maxLength) {
  std::string key;
  const std::string answer = InputBox(prompt, value, maxLength, key, "", "ENTER takes it, ESC keeps the old value");
  // Returns before the assignment, so the caller's value is unchanged after ESC.
  if (key == "ESC") return false;
  // An empty answer still counts as given; EditSetting and RunSecuredPaths leave it to their
  // checks to accept or refuse it.
  value = TrimBlanks(answer);
  return true;
}

// Picks one of `choices` (each with its meaning); false after ESC.
bool AskChoice(std::string_view title, const std::vector<std::string>& choices,
               const std::vector<std::string>& meanings, std::string& value) {
  // The title takes item 0, so picks count from 1 and are turned back by chosen - 1 below.
  std::vector<std::string> items{std::string(title)};
  int current = 1;
  for (size_t i = 0; i < choices.size(); ++i) {
    // `meanings` may be shorter than `choices`; EditSetting passes none at all.
    items.push_back(Fit(choices[i], 9) + (i < meanings.size() ? meanings[i] : ""));
    // Puts the bar on the present value in whatever case it is written. The choices themselves
    // must be in capitals to be found, and an unknown value leaves the bar on the first one.
    if (UpperCase(value) == choices[i]) current = static_cast<int>(i) + 1;
  }
  std::string key;
  const int chosen = PickList(items, static_cast<int>(choices.size()), current, key);
  if (chosen < 1) return false;
  value = choices[static_cast<size_t>(chosen) - 1];
  return true;
}

// The pages show a setting with its pending change laid over the file's value, and record edits in
// `pending` alone until Save writes them. `loaded` is not refreshed after a save, which is enough
// because Run leaves as soon as Save succeeds.
struct Program {
  PendingChanges pending;
  ColourTable loaded;  // the colours of the file as the program started

  // The pair a colour setting shows: its change, else the file's as the colour loader
  // reads it.
  NamedColour ShownColour(const std::string& name) const {
    int foreground = 0, background = 0;
    for (const ConfigChange& change : pending.changes) {
      // A change that does not parse as a pair is passed over, and the loaded colour is shown
      // instead.
      if (change.section == "COLOURS" && change.key == name && ParseColourPair(change.value, foreground, background))
        return {name, static_cast<int16_t>(foreground), static_cast<int16_t>(background)};
    }
    for (const NamedColour& pair : loaded.entries) {
      if (pair.name == name) return pair;
    }
    // A name missing from the table is shown in light grey on black.
    return {name, 7, 0};
  }

  // Asks in the way that fits the setting's kind, checks the answer and records it. A refused
  // answer is dropped after its message, so the next try starts from the value shown before.
  void EditSetting(const Setting& setting) {
    std::string value = ShownValue(pending, setting.section, setting.key);
    bool given = false;
    if (setting.kind == SettingKind::Choice) {
      given = AskChoice(setting.key, setting.choices, {}, value);
    } else if (setting.kind == SettingKind::Colour) {
      const NamedColour pair = ShownColour(setting.key);
      // Replaces the text from ShownValue, so the box opens with the same pair that the list and
      // the preview show.
      value = ColourPairText(pair.foreground, pair.background);
      given = AskValue(setting.key + " colours (foreground,background)", value, 5);
    } else {
      given = AskValue(setting.key, value, setting.kind == SettingKind::Number ? 6 : 120);
    }
    if (!given) return;
    const std::string problem = CheckSetting(setting, value);
    if (!problem.empty()) return Say(problem);
    if (setting.kind == SettingKind::Colour) {
      // The accepted pair is parsed and written out again through ColourPairText, so a typed pair
      // is stored in the same form as one stepped with the arrow keys.
      int foreground = 0, background = 0;
      ParseColourPair(value, foreground, background);
      value = ColourPairText(foreground, background);
    }
    ChangeSetting(pending, setting.section, setting.key, value);
  }

  // LEFT and RIGHT step the foreground, CTRL+LEFT and CTRL+RIGHT the background,
  // passing over the one pair that would hide the text.
  void StepColour(const Setting& setting, int foregroundStep, int backgroundStep) {
    NamedColour pair = ShownColour(setting.key);
    int foreground = pair.foreground, background = pair.background;
    // Foregrounds 16 to 31 are the blinking forms of 0 to 15. The 16 is set aside while stepping,
    // so blinking survives the wrap: 31 stepped up gives 16 + (32 % 16) = 16, not 0.
    const int blink = foreground >= 16 ? 16 : 0;
    // Repeats while text and background would be the same colour: from 6 on 7, RIGHT reaches 7 on
    // 7 and goes on to 8 on 7. One of the steps must be non-zero, or an equal pair would never
    // change and the loop would not end.
    do {
      if (foregroundStep != 0) foreground = blink + ((foreground - blink + foregroundStep + 16) % 16);
      // The added 8 keeps the sum from going negative before the remainder: 0 stepped down gives
      // 7.
      if (backgroundStep != 0) background = (background + backgroundStep + 8) % 8;
    } while (foreground % 16 == background);
    ChangeSetting(pending, setting.section, setting.key, ColourPairText(foreground, background));
  }

  void DrawPreview() const {
    int foreground = 0, background = 0;
    GetColour("PICKLIST BACKGROUND", foreground, background);
    // The box spans rows 4 to 18 and columns 58 to 77. The title takes the top row, and the 14
    // sample lines, each fitted to 20 columns, fill the rest; another sample needs a taller box.
    Box(58, kListTop, 77, kListTop + 14, foreground, background, 0);
    SetColour("PICKLIST BACKGROUND");
    PrintAt(kListTop, 63, " Preview ");
    const std::vector<std::pair<std::string, std::string>> lines{
        {"HEADER", " C:\\LETTERS"},    {"DIRECTORY", " OLD      <DIR>"}, {"NORMAL", " NOTES    BAK"},
        {"CURSOR", " REPORT   DOC"},   {"TAGGED", " BUDGET   WKS"},   {"EXEFILE", " SETUP    EXE"},
        {"ASSOCIATED", " README   TXT"}, {"HIDDEN", " IO       SYS"},   {"FOOTER", " 6 files  12,345"},
        {"MENU BACKGROUND", " User menu"}, {"MENU CURSOR", " Menu bar"},   {"EDIT BORDER", " Input box"},
        {"EDIT BACKGROUND", " A field"},   {"EDIT CURSOR", " Being edited"},
    };
    int row = kListTop + 1;
    for (const auto& [name, text] : lines) {
      // Taken from ShownColour rather than the loaded table, so the preview follows changes that
      // are not saved yet.
      const NamedColour pair = ShownColour(name);
      SetTextColours(pair.foreground, pair.background);
      PrintAt(row++, 58, Fit(text, 20));
    }
  }

  void RunColours(const SettingsPage& page) {
    // A width of 52 ends the list at column 54, clear of the preview that starts at column 58.
    ListScreen screen{page.title,
                      "ENTER type  LEFT/RIGHT fg  CTRL+LEFT/RIGHT bg  ESC back",
                      52,
                      {},
                      {}};
    screen.drawRow = [&](int row, int column, int i) {
      const NamedColour pair = ShownColour(page.settings[static_cast<size_t>(i)].key);
      SetTextColours(pair.foreground, pair.background);
      // Lands at column 33. The name field ends at column 23 and the pair's text starts at 24, so
      // both stay readable beside the sample.
      PrintAt(row, column + 30, " Sample ");
    };
    screen.drawExtra = [&](int) { DrawPreview(); };
    int current = 0;
    for (;;) {
      // Built again each round because the key just handled may have changed a colour shown in the
      // rows.
      std::vector<ListRow> rows;
      for (const Setting& setting : page.settings) {
        const NamedColour pair = ShownColour(setting.key);
        rows.push_back({Fit(setting.key, 20) + ColourPairText(pair.foreground, pair.background), setting.help});
      }
      const std::string key = RunList(screen, rows, current, pending.changes.size());
      const Setting& setting = page.settings[static_cast<size_t>(current)];
      if (key == "ESC") return;
      if (key == "ENTER") EditSetting(setting);
      else if (key == "LEFT") StepColour(setting, -1, 0);
      else if (key == "RIGHT") StepColour(setting, 1, 0);
      else if (key == "CTRL+LEFT") StepColour(setting, 0, -1);
      else if (key == "CTRL+RIGHT") StepColour(setting, 0, 1);
    }
  }

  void RunSettings(const SettingsPage& page) {
    const ListScreen screen{page.title, "ENTER change  ESC back", 76, {}, {}};
    int current = 0;
    for (;;) {
      std::vector<ListRow> rows;
      for (const Setting& setting : page.settings) {
        rows.push_back({Fit(setting.key, 28) + ShownValue(pending, setting.section, setting.key), setting.help});
      }
      const std::string key = RunList(screen, rows, current, pending.changes.size());
      if (key == "ESC") return;
      if (key == "ENTER") EditSetting(page.settings[static_cast<size_t>(current)]);
    }
  }

  void RunSecuredPaths(const SettingsPage& page) {
    // These must stand in the order of kSecuredValues: the position found there is used as the
    // index here. A new value needs its meaning added too.
    static const std::vector<std::string> meanings{"this directory only", "this directory and all below it",
                                                   "not this one, whatever secures those above"};
    const ListScreen screen{page.title, "ENTER change  INS add  DEL remove  ESC back", 76, {}, {}};
    int current = 0;
    for (;;) {
      // Read again each round, so added, changed and removed paths appear at once.
      const auto entries = SecuredEntries(pending);
      std::vector<ListRow> rows;
      for (const auto& [path, value] : entries) {
        // The value is compared in capitals, so "yes/s" in the file is recognised as YES/S.
        const auto at = std::find(kSecuredValues.begin(), kSecuredValues.end(), UpperCase(value));
        const std::string meaning = at == kSecuredValues.end()
                                        ? "an unknown value: it secures nothing"
                                        : meanings[static_cast<size_t>(at - kSecuredValues.begin())];
        rows.push_back({Fit(path, 50) + value, path + " " + value + ": " + meaning});
      }
      // The placeholder gives the bar a row to stand on, but it is not in `entries`. The keys that
      // index `entries` must therefore test `onEntry` first.
      if (rows.empty()) rows.push_back({"(no secured paths)", "INS adds a directory to secure"});
      const std::string key = RunList(screen, rows, current, pending.changes.size());
      if (key == "ESC") return;
      const bool onEntry = !entries.empty();
      if (key == "INS") {
        std::string path;
        if (!AskValue("Directory to secure", path, 79)) continue;
        if (const std::string problem = CheckSecuredPath(path); !problem.empty()) {
          Say(problem);
          continue;
        }
        path = CanonicalSecuredPath(path);
        // Only the proposal: the bar of the choice box starts on it.
        std::string value = "YES/S";
        // ESC here drops the new path altogether; nothing was recorded for it yet.
        if (!AskChoice(path, kSecuredValues, meanings, value)) continue;
        ChangeSetting(pending, "Secure Paths", path, value);
      } else if (key == "ENTER" && onEntry) {
        const auto& [path, old] = entries[static_cast<size_t>(current)];
        std::string value = old;
        if (AskChoice(path, kSecuredValues, meanings, value)) ChangeSetting(pending, "Secure Paths", path, value);
      } else if ((key == "DEL" || key == "ENTER") && !onEntry) {
        Say("There is no secured path yet: INS adds one");
      } else if (key == "DEL") {
        // Removal is recorded as a change to an empty value, so like any other edit it waits for
        // Save.
        ChangeSetting(pending, "Secure Paths", entries[static_cast<size_t>(current)].first, "");
      }
    }
  }

  void RunDriveMap(const SettingsPage& page) {
    const char* setting = std::getenv("NX_DRIVES");
    // An NX_DRIVES that is set but empty is shown like one that is not set.
    const std::string where = setting && *setting ? std::string("NX_DRIVES=") + setting : "NX_DRIVES is not set: C=/";
    const std::string help = "Shown only: set NX_DRIVES in the environment before nx starts";
    const ListScreen screen{page.title + "  (" + HostNameForScreen(where).substr(0, 60) + ")", "ESC back", 76, {}, {}};
    // Built once, outside the loop, since no key on this page alters the map.
    std::vector<ListRow> rows;
    for (const MappedDrive& drive : MappedDrives()) {
      rows.push_back({drive.letter + ":  " + Fit(drive.kind, 8) + HostNameForScreen(drive.hostRoot), help});
    }
    int current = 0;
    for (;;) {
      const std::string key = RunList(screen, rows, current, pending.changes.size());
      if (key == "ESC") return;
      if (key == "ENTER" || key == "INS" || key == "DEL") {
        Say("The drive map is NX_DRIVES of the environment, as C=/;D=/home/ann");
      }
    }
  }

  // Writes every change in one go; false (and the changes kept) when it failed.
  bool Save() {
    const int error = ConfigSetEach(pending.changes);
    // The changes are cleared only after a successful write, so the user can try again without
    // entering them anew.
    if (error != 0) {
      Say("Error writing to config file! " + ErrorText(error));
      return false;
    }
    pending.changes.clear();
    return true;
  }

  int Run() {
    const auto& pages = SettingsPages();
    std::vector<ListRow> rows;
    for (const SettingsPage& page : pages) rows.push_back({page.title, page.help});
    rows.push_back({"Save the changes and leave", "Writes NX4.CFG; the file manager uses the settings at once"});
    rows.push_back({"Leave without saving", "Leaves NX4.CFG as it is"});
    const ListScreen screen{"Choose what to set up", "ENTER choose  ESC leave", 40, {}, {}};
    // The two closing rows follow the pages, so their indexes come from the number of pages: with
    // five pages, saving is row 5 and leaving row 6.
    const int saveRow = static_cast<int>(pages.size()), quitRow = saveRow + 1;
    int current = 0;
    for (;;) {
      const std::string key = RunList(screen, rows, current, pending.changes.size());
      if (key == "ENTER" && current < saveRow) {
        const SettingsPage& page = pages[static_cast<size_t>(current)];
        // The kind decides first. Among the remaining pages the colours are told apart by their
        // title alone, so a renamed "Colours" page would open as a plain form without the preview.
        if (page.kind == PageKind::SecuredPaths) RunSecuredPaths(page);
        else if (page.kind == PageKind::DriveMap) RunDriveMap(page);
        else if (page.title == "Colours") RunColours(page);
        else RunSettings(page);
      } else if (key == "ENTER" && current == saveRow) {
        // After a failed write the menu stays open.
        if (Save()) return 0;
      } else if (key == "ENTER" && current == quitRow) {
        // Unlike ESC, this row leaves without asking, even with changes pending.
        return 0;
      } else if (key == "ESC") {
        if (pending.changes.empty()) return 0;
        MessageBox("Save the changes to NX4.CFG?  Y yes, N no, ESC stay", 2);
        const KeyPress answer = GetKey(0);
        RestoreScreen(1);
        // Any key other than Y or N, not just ESC, falls through both tests and returns to the
        // menu.
        if (answer.typed == "y" || answer.typed == "Y") {
          if (Save()) return 0;
        } else if (answer.typed == "n" || answer.typed == "N") {
          return 0;
        }
      }
    }
  }
};

}  // namespace

int RunInstall() {
  if (!StartDevices()) return 1;
  // The layout is fixed for 25 rows, with the keys line on the last one.
  SetScreenRows(25);
  // Must come before Colours() is copied below, as ShownColour falls back on that copy.
  LoadColours();
  Program program;
  program.loaded = Colours();
  const int code = program.Run();
  // Sets plain grey on black before the screen is cleared, so that the program's last colours are
  // not left behind; the devices are stopped only after this.
  SetTextColours(7, 0);
  ClearScreen();
  StopDevices();
  return code;
}
