// The menu file's records and the hot-key list, read whole and changed under the lock
// of the home directory's shared files.
#include "fm/menu/menu_file.h"

#include <algorithm>
#include <optional>

#include "common/dos_services.h"
#include "common/names.h"
#include "common/text_helpers.h"

namespace {

// Turns the menu file's bytes into records and back, and keeps the hot-key list made from them.
// Readers load the whole file through ReadContents and cut records out with RecordOf, so a missing
// file simply reads as blank records. Writers give UpdateSharedFile a callback that receives the
// present contents and leaves the new text behind, or empties the optional to have the file left
// alone. The hot-key list is derived data: WriteHotKeyList builds it from a fresh read of the menu
// file, so it follows the menu only when called.
constexpr std::string_view kMenuTemporary = "\\NX4MNU.TMP";
constexpr std::string_view kHotKeyTemporary = "\\NX4HOT.TMP";

std::string Field(std::string_view text, int width) {
  std::string out(text.substr(0, std::min(text.size(), static_cast<size_t>(width))));
  out.resize(static_cast<size_t>(width), ' ');
  return out;
}

std::string Piece(std::string_view bytes, size_t from, size_t width) {
  // The start is tested first because substr throws when it lies beyond the end, as it can for a
  // record cut short by the end of the file.
  if (from >= bytes.size()) return "";
  return TrimRight(bytes.substr(from, width));
}

// The sort key of a hot key: a blank before its last character, upper-cased.
std::string HotKeySortKey(std::string key) {
  // F2 sorts as "F 2" and F11 as "F1 1"; a blank comes before any digit, so F2 lands before F11,
  // where plain text order would put it after.
  if (!key.empty()) key.insert(key.size() - 1, " ");
  return UpperCase(key);
}

std::string TrimLeft(std::string_view text) {
  return std::string(text.substr(std::min(text.find_first_not_of(' '), text.size())));
}

std::optional<std::string> ReadContents() {
  std::string contents;
  // A missing file and one that cannot be read both give nullopt, so the readers do not tell them
  // apart.
  if (!FileExists(MenuFilePath()) || ReadWholeFile(MenuFilePath(), contents) != 0) return std::nullopt;
  return contents;
}

}  // namespace

std::string FormatMenuRecord(const MenuRecord& r) {
  return Field(r.title, kTitleWidth) + Field(r.directory, kDirectoryWidth) + Field(r.command, kCommandWidth) +
         Field(r.hotKey, kHotKeyWidth);
}

MenuRecord ParseMenuRecord(std::string_view bytes) {
  bytes = bytes.substr(0, std::min(bytes.size(), static_cast<size_t>(kMenuRecordSize)));
  // The offsets are running sums of the widths: 30, 30 + 60 = 90, 90 + 180 = 270. They are written
  // as numbers, so a changed width needs them changed too.
  return {Piece(bytes, 0, kTitleWidth), Piece(bytes, 30, kDirectoryWidth), Piece(bytes, 90, kCommandWidth),
          Piece(bytes, 270, kHotKeyWidth)};
}

MenuRecord RecordOf(std::string_view contents, int n) {
  if (n < 1) return {};
  const size_t from = static_cast<size_t>(n - 1) * kMenuRecordSize;
  return from < contents.size() ? ParseMenuRecord(contents.substr(from)) : MenuRecord{};
}

std::string NewMenuFileText() {
  std::string text;
  text.reserve(static_cast<size_t>(kMenuRecords) * kMenuRecordSize);
  for (int n = 1; n <= kMenuRecords; ++n) {
    MenuRecord r;
    if (n <= kMenuPages) r.title = "PAGE " + std::to_string(n);
    text += FormatMenuRecord(r);
  }
  return text;
}

std::string WithRecord(std::string contents, bool exists, int n, const MenuRecord& record) {
  if (!exists) contents = NewMenuFileText();
  // n has to be 1 or more, since n - 1 becomes unsigned here; WriteMenuRecord checks this before
  // it calls.
  const size_t from = static_cast<size_t>(n - 1) * kMenuRecordSize;
  // A torn last record is completed with blanks before anything goes behind it.
  const size_t whole = (contents.size() + kMenuRecordSize - 1) / kMenuRecordSize * kMenuRecordSize;
  // With 300 bytes and n = 3, whole is 580 and from + 290 is 870, so the text grows to 870. As
  // whole is never below the present size, resize cuts nothing off.
  contents.resize(std::max(whole, from + kMenuRecordSize), ' ');
  contents.replace(from, kMenuRecordSize, FormatMenuRecord(record));
  return contents;
}

std::string MenuFilePath() { return HomeDir() + "\\NX4.MNU"; }
bool MenuFileExists() { return FileExists(MenuFilePath()); }

int CreateMenuFile() {
  return UpdateSharedFile(MenuFilePath(), HomeDir() + std::string(kMenuTemporary),
                          [](std::optional<std::string>& contents) {
                            if (contents) contents.reset();  // there is one: leave it
                            else contents = NewMenuFileText();
                            return 0;
                          });
}

MenuRecord ReadMenuRecord(int n) {
  const std::optional<std::string> contents = ReadContents();
  return contents ? RecordOf(*contents, n) : MenuRecord{};
}

std::vector<MenuRecord> ReadMenuFile() {
  const std::string contents = ReadContents().value_or("");
  std::vector<MenuRecord> records;
  for (int n = 1; n <= kMenuRecords; ++n) records.push_back(RecordOf(contents, n));
  return records;
}

int WriteMenuRecord(int n, const MenuRecord& record) {
  if (n < 1 || n > kMenuRecords) return 13;  // invalid data
  return UpdateSharedFile(MenuFilePath(), HomeDir() + std::string(kMenuTemporary),
                          [&](std::optional<std::string>& contents) {
                            // An existing file of no bytes is not a missing one: has_value is true
                            // for it, so it is filled with blanks and gets no page titles.
                            contents = WithRecord(contents.value_or(""), contents.has_value(), n, record);
                            return 0;
                          });
}

int UpdateMenuRecords(const std::function<void(std::vector<MenuRecord>&)>& change) {
  return UpdateSharedFile(MenuFilePath(), HomeDir() + std::string(kMenuTemporary),
                          [&](std::optional<std::string>& contents) {
                            std::string text = contents ? *contents : NewMenuFileText();
                            std::vector<MenuRecord> records;
                            for (int n = 1; n <= kMenuRecords; ++n) records.push_back(RecordOf(text, n));
                            const std::vector<MenuRecord> before = records;
                            change(records);
                            // Without a change the write is skipped, but a missing file goes on
                            // from here and is created.
                            if (contents && records == before) {
                              contents.reset();
                              return 0;
                            }
                            for (int n = 1; n <= kMenuRecords; ++n) {
                              // The vector must still hold its 286 entries after change has run.
                              // Bytes behind record 286 in a longer file are kept.
                              text = WithRecord(std::move(text), true, n, records[static_cast<size_t>(n - 1)]);
                            }
                            contents = std::move(text);
                            return 0;
                          });
}

std::string ItemCommand(int pageIndex, int item) {
  if (pageIndex < 0 || pageIndex >= kMenuPages || item < 1 || item > kPageItems) return "";
  return ReadMenuRecord(ItemRecord(pageIndex + 1, item)).command;
}

bool IsHotKeyName(std::string_view key) {
  std::string_view f = key;
  bool modified = false;
  for (std::string_view modifier : {"ALT+", "CTRL+", "SHIFT+"}) {
    // The search stops after one modifier, so CTRL+ALT+F5 leaves ALT+F5, which is too long for the
    // test below and is refused.
    if (f.starts_with(modifier)) {
      f.remove_prefix(modifier.size());
      modified = true;
      break;
    }
  }
  if (f.size() < 2 || f.size() > 3 || f[0] != 'F') return false;
  // A second digit is taken only after a 1 and only up to 2, which admits F10 to F12; stoi then
  // gets one or two digits and cannot throw.
  if (f[1] < '1' || f[1] > '9' || (f.size() == 3 && (f[1] != '1' || f[2] < '0' || f[2] > '2'))) return false;
  const int number = std::stoi(std::string(f.substr(1)));
  // F1 is help and F10 the menu; with a modifier every one of them is a hot key.
  return modified || (number != 1 && number != 10);
}

HotKeyItem FindHotKey(std::string_view key) {
  const std::vector<MenuRecord> records = ReadMenuFile();
  for (int page = 1; page <= kMenuPages; ++page) {
    for (int item = 1; item <= kPageItems; ++item) {
      const MenuRecord& r = records[static_cast<size_t>(ItemRecord(page, item) - 1)];
      // The empty key is ruled out because an item without a hot key holds an empty one and would
      // match.
      if (!key.empty() && r.hotKey == key) return {page, item, r.command, r.directory};
    }
  }
  return {};
}

std::string HotKeyListText(const std::vector<MenuRecord>& records) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (int page = 1; page <= kMenuPages; ++page) {
    for (int item = 1; item <= kPageItems; ++item) {
      const size_t at = static_cast<size_t>(ItemRecord(page, item) - 1);
      // The limit applies in page and item order, before the sorting, so the 35th item with a hot
      // key is dropped even if its key would sort first.
      if (at >= records.size() || static_cast<int>(entries.size()) == kHotKeyListMost) continue;
      const MenuRecord& r = records[at];
      if (!BlankText(r.hotKey)) entries.emplace_back(TrimLeft(r.hotKey), r.title);
    }
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return HotKeySortKey(a.first) < HotKeySortKey(b.first); });
  std::string text;
  for (const auto& [key, title] : entries) text += key + "," + title + "\r\n";
  return text;
}

std::vector<std::pair<std::string, std::string>> ParseHotKeyList(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> lines;
  while (!text.empty() && static_cast<int>(lines.size()) < kHotKeyListMost) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The first comma splits, so a title may contain commas: "F2,Copy, move" gives "F2" and "Copy,
    // move". Lines without a comma are skipped and do not count towards the limit.
    const size_t comma = line.find(',');
    if (line.empty() || comma == std::string_view::npos) continue;
    lines.emplace_back(std::string(line.substr(0, comma)), std::string(line.substr(comma + 1)));
  }
  return lines;
}

std::string HotKeyListPath() { return HomeDir() + "\\NX4HOT.KEY"; }

int WriteHotKeyList() {
  const std::string text = HotKeyListText(ReadMenuFile());
  return UpdateSharedFile(HotKeyListPath(), HomeDir() + std::string(kHotKeyTemporary),
                          [&](std::optional<std::string>& contents) {
                            if (contents && *contents == text) contents.reset();
                            else contents = text;
                            return 0;
                          });
}
