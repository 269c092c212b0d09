// The file information box and the changes it writes.
#include "fm/fileops/file_info.h"

#include "common/config.h"
#include "common/device_services.h"
#include "common/dos_services.h"
#include "common/line_edit.h"
#include "common/names.h"
#include "common/pick_list.h"
#include "common/text_format.h"
#include "common/text_helpers.h"
#include "common/windows.h"
#include "fm/config/sound_events.h"
#include "fm/fileops/copy_engine.h"
#include "fm/fileops/error_box.h"
#include "fm/fileops/file_crc32.h"
#include "fm/fileops/prompts.h"
#include "fm/identify/identify_file.h"
#include "fm/panes/pane.h"

namespace {

// The bits the box may change, 39 in all (1 + 2 + 4 + 32). An entry's attribute word also holds
// the directory and tag bits, so it is masked with this before it is shown and again when it is
// written back.
constexpr uint8_t kEditable = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;
// Indexes into the list FileInfoLines returns, where the title is 0. A line added to or taken out
// of that list moves these numbers and the 8 to 11 tested in FileInfoCommand.
constexpr int kFirstChoice = 6, kDateLine = 6, kTimeLine = 7, kWriteLine = 13, kExitLine = 15;

std::string Rule() { return std::string(43, static_cast<char>(0xC4)); }
std::string YesNo(bool on) { return on ? "Yes" : "No"; }

// Two digits at a 0-based position, or -1.
int TwoDigits(std::string_view text, size_t at) {
  // `at` is unsigned, so a caller that counts back from the end must know the text is long enough.
  // ParseInfoDate checks for 8 characters first.
  if (at + 2 > text.size()) return -1;
  const char a = text[at], b = text[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

// `month` indexes the table and must be 1 to 12. The year needs its century: 2000 is a leap year
// by the 400 rule and gives February 29 days.
int DaysIn(int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

void ShowFor(std::string_view text, int milliseconds) {
  MessageBox(text, 2);
  WaitForInput(milliseconds);
  RestoreScreen(1);
}

// Asks for a new date or time until the answer is valid; ESC keeps `text`.
template <typename Parse>
void AskValid(std::string_view title, int maxLength, std::string& text, Parse parse, std::string_view problem) {
  // A rejected answer becomes the next default, so a typing slip can be corrected in place. `text`
  // changes only once `parse` accepts; the parsed value itself is dropped and FileInfoCommand
  // parses the text again before writing.
  std::string typed = text;
  for (;;) {
    std::string key;
    std::string answer = InputBox(title, typed, maxLength, key, "", "");
    if (key == "ESC") return;
    if (parse(answer)) {
      text = answer;
      return;
    }
    ShowFor(problem, 3000);
    typed = answer;
  }
}

bool IsUpDir(const FileEntry& entry) { return UpperCase(TrimRight(entry.name)) == "<UP-DIR>"; }

std::string DirectoryOf(const Pane& pane, const FileEntry& entry) {
  // The entries of a global list come from different directories, so each brings its own;
  // elsewhere the pane's directory holds for the whole list. The result ends in a backslash, so a
  // name can be appended directly.
  std::string dir = pane.source == kGlobalSource ? TrimRight(entry.directory) : pane.directory;
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  return dir;
}

// Reads the first bytes of a file for its type.
ReadFileStart StartOf(const std::string& path) {
  // The path is captured by value because the returned function outlives this call. Each call
  // opens the file again and closes it before judging the read. A count below the one asked for
  // shortens the string, by which DescribeFile recognises a short file.
  return [path](size_t count) -> std::optional<std::string> {
    OpenResult file = OpenFile(path, kAccessRead, kDenyNone);
    if (!file.handle) return std::nullopt;
    std::string bytes(count, '\0');
    int shortRead = 0;
    const int32_t got = ReadBlock(file.handle, bytes, shortRead);
    CloseFile(file.handle);
    if (shortRead > 0) return std::nullopt;
    bytes.resize(static_cast<size_t>(got < 0 ? 0 : got));
    return bytes;
  };
}

}  // namespace

std::vector<std::string> FileInfoLines(const FileInfoView& view) {
  std::string nameLine = "FILENAME    : ";
  if (view.tagged) {
    nameLine += std::to_string(view.taggedCount) + " tagged files";
  } else {
    nameLine += UpperCase(view.name);
    // The CRC is printed as a signed decimal, with a blank where a minus sign would stand:
    // 0xFFFFFFFF shows as "-1", 0x10 as " 16".
    if (view.crc) nameLine += "   CRC " + std::string(*view.crc >= 0 ? " " : "") + std::to_string(*view.crc);
    else if (!view.crcError.empty()) nameLine += "   CRC " + view.crcError;
  }
  // The order is fixed by the line constants above. A line with nothing to say, such as the
  // description of tagged files, stays as an empty string so that the lines below it keep their
  // numbers.
  return {"View/Edit file attributes",
          "PATH        : " + view.directory,
          nameLine,
          "SIZE        : " + FormatUsing("###,###,###", double(view.size)) + " bytes",
          view.tagged ? "" : view.description,
          Rule(),
          "DATE        : " + view.date,
          "TIME        : " + view.time,
          "READ ONLY   : " + YesNo(view.attributes & kAttrReadOnly),
          "HIDDEN      : " + YesNo(view.attributes & kAttrHidden),
          "SYSTEM      : " + YesNo(view.attributes & kAttrSystem),
          "ARCHIVE     : " + YesNo(view.attributes & kAttrArchive),
          Rule(),
          "WRITE ATTRIBUTES",
          Rule(),
          "EXIT"};
}

std::optional<DateFields> ParseInfoDate(std::string_view text) {
  const std::string t = TrimRight(text);
  if (t.size() < 8) return std::nullopt;
  // The year comes from the last two characters, which is why trailing blanks are trimmed first.
  // "31/12/1994" and "31/12/94" both give 94 here and 1994 below; 79 becomes 2079 and 80 becomes
  // 1980.
  DateFields d{TwoDigits(t, 0), TwoDigits(t, 3), TwoDigits(t, t.size() - 2)};
  if (d.day < 0 || d.month < 0 || d.year < 0) return std::nullopt;
  d.year += d.year < 80 ? 2000 : 1900;
  // The month is tested before DaysIn uses it as an index.
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysIn(d.month, d.year)) return std::nullopt;
  return d;
}

std::optional<TimeFields> ParseInfoTime(std::string_view text) {
  // Both fields need two digits: "9:30" puts the colon in the hour's second place, TwoDigits gives
  // -1 and the time is refused.
  TimeFields t{TwoDigits(text, 0), TwoDigits(text, 3)};
  if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59) return std::nullopt;
  return t;
}

// Works in two stages: the loop edits only `view`, and nothing reaches the disk or the pane before
// WRITE ATTRIBUTES is chosen and confirmed. Each way out before that returns false.
bool FileInfoCommand(std::string_view key, int pane) {
  Pane& p = gPanes.pane[static_cast<size_t>(pane)];
  const bool tagged = key == "CTRL+A";
  if (tagged && p.taggedCount == 0) return false;
  FileEntry entry;
  if (!GetEntry(entry, p.cursor, pane)) return false;
  if (!tagged && IsUpDir(entry)) return false;
  const bool archive = !p.source.empty() && p.source != kGlobalSource;

  FileInfoView view;
  view.directory = archive ? p.source + "\\" + TrimRight(entry.directory) : DirectoryOf(p, entry);
  view.name = UpperCase(Unpad83(entry.name));
  view.isDirectory = (entry.attributes & kAttrDirectory) != 0;
  view.tagged = tagged;
  view.taggedCount = p.taggedCount;
  // With CTRL+A the date, time and attributes still start from the entry under the cursor, and on
  // writing they go to every tagged file.
  view.date = TrimRight(entry.date);
  view.time = TrimRight(entry.time);
  view.attributes = static_cast<uint8_t>(entry.attributes & kEditable);
  const std::string path = view.directory + view.name;
  if (tagged) {
    view.size = p.taggedBytes;
  } else if (view.isDirectory) {
    view.description = "Sub-directory";
    MessageBox("Reading sub-directories...please wait...", 2);
    int64_t bytes = 0, needed = 0;
    if (!archive) CountTree(path, bytes, "", needed);
    RestoreScreen(1);
    view.size = archive ? 0 : bytes;
  } else if (archive) {
    // A member of an archive has no file of its own here to take a CRC of.
    view.size = entry.size;
    view.description = IdentifyFile(view.name);
  } else {
    view.size = EntryBytes(entry, path);
    view.description = DescribeFile(view.name, StartOf(path));
    MessageBox("Calculating CRC for " + view.name, 2);
    const FileCrc crc = FileCrc32(path);
    RestoreScreen(1);
    // The same 32 bits taken as signed, the form in which FileInfoLines prints them.
    if (crc.error == 0) view.crc = static_cast<int32_t>(crc.crc);
    else view.crcError = "unreadable (error " + std::to_string(crc.error) + ")";
  }

  int current = kFirstChoice;
  for (;;) {
    const std::vector<std::string> lines = FileInfoLines(view);
    std::string keyName;
    const int choice = PickList(lines, 15, current, keyName, {.firstSelectable = kFirstChoice, .lastSelectable = kExitLine});
    // Leaving here drops the edits, as they live only in `view`.
    if (choice == 0 || choice == kExitLine) return false;
    if (choice == kWriteLine) break;
    if (choice == kDateLine) {
      AskValid("Enter new date", 10, view.date, ParseInfoDate, "Invalid date: type DD/MM/YY");
    } else if (choice == kTimeLine) {
      AskValid("Enter new time", 5, view.time, ParseInfoTime, "Invalid time: type HH:MM");
    } else if (choice >= 8 && choice <= 11) {
      static constexpr uint8_t kBits[] = {kAttrReadOnly, kAttrHidden, kAttrSystem, kAttrArchive};
      view.attributes ^= kBits[choice - 8];
    }
    current = choice;
  }

  if (archive) {
    ShowFor("Cannot change attributes of files in archives!", 5000);
    return false;
  }
  // A confirm mode of 2 or more writes without asking.
  if (ConfigNumber(ConfigGet("Confirm Mode", "Copy Options")) < 2 && !AskYesNo("Confirm write attributes (Y/N)")) {
    PlaySound("Sound on No");
    return false;
  }
  PlaySound("Sound on Yes");
  // The texts were checked when typed; the entry's own may still be odd.
  const std::optional<DateFields> date = ParseInfoDate(view.date);
  const std::optional<TimeFields> time = ParseInfoTime(view.time);
  MessageBox("Setting attributes...", 2);
  std::vector<int> positions;
  if (tagged) {
    // The positions are gathered before anything is written, because the loop below clears the tag
    // bits this test depends on.
    for (int i = 1; i <= p.count; ++i) {
      FileEntry e;
      if (GetEntry(e, i, pane) && (e.attributes & kEntryTagged) && !IsUpDir(e)) positions.push_back(i);
    }
  } else {
    positions.push_back(p.cursor);
  }
  for (int position : positions) {
    FileEntry e;
    if (!GetEntry(e, position, pane)) continue;
    const std::string name = UpperCase(Unpad83(e.name));
    const std::string target = DirectoryOf(p, e) + name;
    // All attributes come off first and the chosen ones go on after the date, so neither an old
    // nor a new read-only bit is set while the date is being written.
    SetAttributes(target, 0);
    // The order of the tests matters: `date` and `time` are dereferenced only when both hold a
    // value. A failure is reported, but the attributes are still written and the loop goes on.
    if (!date || !time || !SetFileDateTime(target, date->month, date->day, date->year, time->hour, time->minute, 0)) {
      // The message is taken down for the error box and put up again, so the RestoreScreen after
      // the loop still has one to remove.
      RestoreScreen(1);
      ErrorBox("DISKIO", "FileInfo", "Error setting date/time for " + name, 0, "");
      MessageBox("Setting attributes...", 2);
    }
    SetAttributes(target, view.attributes);
    if (tagged && (e.attributes & kEntryTagged)) {
      --p.taggedCount;
      p.taggedBytes -= EntryBytes(e, target);
    }
    // The list shows what was written, tag dropped, without reading it again (a
    // global list would search again).
    const uint16_t dropped = tagged ? (kEditable | kEntryTagged) : kEditable;
    // The old values of the four bits are cleared before the new ones are added: 33 with a chosen
    // 2 gives 2, not 35. The directory bit survives, and so does the tag when a single entry is
    // written.
    e.attributes = static_cast<uint16_t>((e.attributes & ~dropped) | view.attributes);
    if (date && time) {
      // Folds a four-digit year into the entry's eight characters: "31/12/1994" becomes
      // "31/12/94".
      e.date = view.date.substr(0, 6) + view.date.substr(view.date.size() - 2);
      e.time = view.time;
    }
    PutEntry(e, position, pane);
  }
  RestoreScreen(1);
  return true;
}
