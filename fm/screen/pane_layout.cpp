// What a pane looks like, cell for cell, worked out apart from the screen so that every
// view mode can be checked without a terminal.
#include <cmath>

#include "common/dos_services.h"
#include "common/names.h"
#include "common/text_format.h"
#include "common/text_helpers.h"
#include "common/text_screen.h"
#include "fm/main/start_up.h"
#include "fm/screen/pane_display.h"

namespace {

constexpr char kBar = '\xB3';  // the vertical line between columns

std::string Bar() { return std::string(1, kBar); }

bool BriefMode(int mode) { return mode >= kModeBriefSimpleHelp && mode <= kModeBriefHotkeys; }

int PaneColumn(int paneNumber, int mode) {
  if (paneNumber == 0) return 1;
  return BriefMode(mode) ? 56 : 41;
}

std::string SizeText(int32_t size) {
  if (size > 99999999) return FormatWithin("###,### MB", size / 1000000.0);
  // A size below zero can only come from a damaged archive; it still keeps its column.
  return FormatWithin("##,###,###", size);
}

std::string AttributeLetters(uint16_t attributes) {
  std::string text = " ....";
  if (attributes & kAttrReadOnly) text[1] = 'R';
  if (attributes & kAttrArchive) text[2] = 'A';
  if (attributes & kAttrSystem) text[3] = 'S';
  if (attributes & kAttrHidden) text[4] = 'H';
  return text;
}

std::string EmptyRow(int mode) {
  if (mode == kModeLongNames) return Bar() + std::string(38, ' ') + Bar();
  std::string row = Bar() + std::string(12, ' ') + Bar() + std::string(10, ' ') + Bar();
  if (!BriefMode(mode)) row += std::string(8, ' ') + Bar() + std::string(5, ' ') + Bar();
  return row;
}

std::string TitleText(const Pane& pane, const FileEntry& underCursor) {
  if (pane.source.empty()) return pane.directory + "\\" + pane.filespec;
  std::string directory = TrimRight(underCursor.directory);
  if (pane.source == kGlobalSource) return directory + pane.filespec;
  return pane.source + "\\" + directory + pane.filespec;
}

// One file row: its text and its colour.
ScreenText FileRow(const Pane& pane, const FileEntry& entry, int position, int mode,
                   const PaneSurroundings& around) {
  std::string colour = "NORMAL";
  std::string shortName = PadTo(entry.name, kEntryNameWidth);
  std::string name = shortName;
  std::vector<std::string> glyphs;  // of the long name, in the terminal's characters
  bool directory = (entry.attributes & kAttrDirectory) != 0;
  if (mode == kModeLongNames) {
    ShownText shown = PlainShown(Unpad83(shortName));
    if (shown.bytes != "<up-dir>" && around.longName) {
      std::string longName = around.longName(entry);
      if (!longName.empty()) shown = HostShown(longName);
    }
    shown = PadShown(shown, 38);
    name = shown.bytes;
    glyphs = shown.glyphs;
  }
  if (directory) colour = "DIRECTORY";
  if (entry.attributes & (2 | 4)) {
    colour = "HIDDEN";
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
  }
  // The extension tests take the whole extension of the short name: a long name such
  // as "notes.c" must not pass for a program because ".C" begins ".COM".
  std::string ext = PadTo(UpperCase(ExtOf(shortName)), 3);
  if (pane.source.empty() && std::string_view(".BAT.COM.EXE").find("." + ext) != std::string_view::npos)
    colour = "EXEFILE";
  if (!directory && pane.source.empty() && around.isAssociated && around.isAssociated(ext))
    colour = "ASSOCIATED";
  if (entry.attributes & kEntryTagged) {
    colour = "TAGGED";
    size_t mark = 8;
    if (mode == kModeStats) {
      mark = name.find('.');
      if (mark == std::string::npos) mark = TrimRight(name).size();
    }
    if (mark < name.size()) name[mark] = '#';
  }
  if (position == pane.cursor && around.active) colour = "CURSOR";

  std::string text = Bar();
  if (mode == kModeLongNames) {
    // The tag mark and the capital of a hidden file change the bytes; a glyph shows
    // only where its byte is still there.
    if (!glyphs.empty()) {
      glyphs.insert(glyphs.begin(), std::string());
      glyphs.emplace_back();
    }
    text += name;
  } else if (directory) {
    text += UpperCase(name) + Bar() + " <SUB-DIR>";
  } else {
    text += name + Bar() + SizeText(entry.size);
  }
  if (mode == kModeNormal || mode == kModeStats) {
    text += Bar() + PadTo(entry.date, kEntryDateWidth) + Bar();
    text += pane.showAttributes ? AttributeLetters(entry.attributes) : PadTo(entry.time, kEntryTimeWidth);
  }
  text += Bar();
  return ScreenText{0, 0, text, colour, glyphs};
}

// The files and directories the pane lists; the parent entry is none of them.
double Listed(const Pane& pane) { return static_cast<double>(pane.count - pane.parentEntries); }

std::vector<std::string> TotalsBox(const Pane& pane, const PaneSurroundings& around) {
  std::string line(38, '\xC4');
  std::string top = std::string("\xC3") + std::string(12, '\xC4') + "\xC1" + std::string(10, '\xC4') +
                    "\xC1" + std::string(8, '\xC4') + "\xC1" + std::string(5, '\xC4') + "\xB4";
  return {
      top,
      FormatWithin("\xB3 #### total files     ###,###,###,### \xB3",
                   {Listed(pane), static_cast<double>(pane.totalBytes)}),
      FormatWithin("\xB3 #### tagged files    ###,###,###,### \xB3",
                   {static_cast<double>(pane.taggedCount), static_cast<double>(pane.taggedBytes)}),
      FormatWithin("\xB3 Total bytes on disk  ###,###,###,### \xB3", static_cast<double>(around.diskBytes)),
      FormatWithin("\xB3 Bytes free on disk   ###,###,###,### \xB3", static_cast<double>(around.freeBytes)),
      "\xC0" + line + "\xD9",
  };
}

std::string Footer(const Pane& pane, int mode, const PaneSurroundings& around) {
  std::string figures;
  if (BriefMode(mode)) {
    bool tagged = pane.taggedCount > 0;
    figures = FormatWithin("#### ###,###,###   ",
                           {tagged ? static_cast<double>(pane.taggedCount) : Listed(pane),
                            static_cast<double>(tagged ? pane.taggedBytes : pane.totalBytes)});
  } else {
    figures = FormatWithin("####/#### ###,###,###/###,###,### ",
                           {static_cast<double>(pane.taggedCount), Listed(pane),
                            static_cast<double>(pane.taggedBytes), static_cast<double>(pane.totalBytes)});
  }
  return figures + FreeSpaceField(around.freeBytes);
}

}  // namespace

void CorrectScrollWindow(Pane& pane, int height) {
  int n = pane.count;
  int c = pane.cursor;
  int f = pane.first;
  int l = pane.last;
  int h = height;
  if (c < 1) c = 1;
  if (c > n) {
    c = n;
    l = c;
    f = l - h;
  }
  if (c < f) {
    f = c;
    l = c + h;
  }
  if (c > l) {
    l = c;
    f = l - h;
  }
  l = f + h;
  if (l > n) {
    l = n;
    f = l - h;
  }
  if (f < 1) {
    f = 1;
    l = h + 1;
  }
  if (l < h + 1 && l < n) {
    f = 1;
    l = h + 1;
  }
  if (l > n && n < h + 1) {
    f = 1;
    l = h + 1;
  }
  if (l > n) l = n;
  pane.cursor = c;
  pane.first = f;
  pane.last = l;
}

std::string FreeSpaceField(int64_t freeBytes) {
  double bytes = static_cast<double>(freeBytes < 0 ? 0 : freeBytes);
  double x = bytes / 1e6;
  // Each step is taken by the value as it will be rounded, so that no figure ever
  // needs more digits than its picture has; disks of today go on into GB and TB.
  if (x >= 9999.5e3) return FormatUsing("####TB", x / 1e6);
  if (x >= 9999.5) return FormatUsing("####GB", x / 1e3);
  if (x >= 99.995) return FormatUsing("####MB", x);
  if (x >= 0.99995) return FormatUsing("##.##M", x);
  return FormatUsing("###.#K", bytes / 1000.0);
}

std::string DriveLineText(std::string_view drive, std::string_view label, int64_t totalBytes,
                          bool cdrom) {
  std::string size;
  double megabytes = static_cast<double>(totalBytes) / 1e6;
  if (cdrom) {
    size = "   CDROM";
  } else if (megabytes >= 9999.5e3) {
    size = FormatUsing("#,### TB", megabytes / 1e6);
  } else if (megabytes >= 9999.5) {
    size = FormatUsing("#,### GB", megabytes / 1e3);
  } else if (totalBytes > 9999999 || megabytes >= 9.9995) {
    size = FormatUsing("#,### MB", megabytes);
  } else {
    size = FormatUsing("#.### MB", megabytes);
  }
  std::string shownLabel = TrimRight(label);
  if (shownLabel.empty()) shownLabel = "(no label)";
  return PadTo(drive, 2) + " " + PadTo(shownLabel, 11) + " " + size;
}

std::vector<ScreenText> LayOutPane(Pane& pane, int& viewMode, const PaneSurroundings& around) {
  if (viewMode == kModeLongNames && !pane.source.empty()) viewMode = kModeNormal;
  if (viewMode < kModeNormal || viewMode > kModeLongNames) viewMode = kModeNormal;
  int mode = viewMode;
  int rows = around.rows;
  int height = mode == kModeStats ? rows - 5 : rows;
  CorrectScrollWindow(pane, height);

  std::vector<ScreenText> out;
  int column = PaneColumn(around.paneNumber, mode);
  int width = BriefMode(mode) ? 23 : 38;


  // Title. An empty list has no entry under the cursor: its title starts from a
  // cleared entry rather than from whatever an earlier read left.
  FileEntry underCursor;
  if (around.entryAt && pane.cursor >= 1) {
    if (std::optional<FileEntry> entry = around.entryAt(pane.cursor)) underCursor = *entry;
  }
  out.push_back({1, column, " " + FitText(TitleText(pane, underCursor), width) + " ",
                 around.active ? "HEADER" : "NORMAL"});

  // File rows, then blank rows down to the footer.
  int row = 2;
  for (int k = pane.first; k <= pane.last && k >= 1; ++k, ++row) {
    std::optional<FileEntry> entry = around.entryAt ? around.entryAt(k) : std::nullopt;
    ScreenText text = FileRow(pane, entry ? *entry : FileEntry{}, k, mode, around);
    text.row = row;
    text.column = column;
    out.push_back(text);
  }
  for (; row <= height + 2; ++row) out.push_back({row, column, EmptyRow(mode), "NORMAL"});

  if (mode == kModeStats) {
    std::vector<std::string> box = TotalsBox(pane, around);
    for (size_t i = 0; i < box.size(); ++i)
      out.push_back({height + 3 + static_cast<int>(i), column, box[i], "NORMAL"});
  } else {
    out.push_back({height + 3, column, Footer(pane, mode, around), "FOOTER"});
  }

  // Bottom lines.
  out.push_back({rows + 4, around.paneNumber == 0 ? 2 : 57, pane.driveLine, ""});
  out.push_back({rows + 4, 28, std::string(kKeyHint), ""});
  out.push_back({rows + 5, 1, std::string(kBanner), ""});
  // The brief views leave the 30 columns between the panes to the command help
  // column; each pane clears its half of them, so that nothing of a wider view stays
  // there (the help column draws itself at the start of every wait).
  if (BriefMode(mode)) {
    const int middle = around.paneNumber == 0 ? 26 : 41;
    for (int row = 1; row <= rows + 3; ++row) out.push_back({row, middle, std::string(15, ' '), "NORMAL"});
  }
  return out;
}
