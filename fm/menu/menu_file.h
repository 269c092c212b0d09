// The user menu file "\NX4.MNU" in the home directory: fixed records of 290 bytes,
// numbered from 1, no header; every field is text padded with blanks. Records 1-10 are
// the page directory (a page's title, and its password in the hot-key field), 11-26 are
// not used, 27-286 the items (page p, item i is record p x 26 + i). A record beyond the
// end of a shorter file reads as blank. Every change is made through UpdateSharedFile,
// so that sessions sharing the home directory never lose one another's changes.
//
// The hot-key list "\NX4HOT.KEY" beside it names the assigned hot keys, sorted, one
// "KEY,Title" line each, for the command help column.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr int kMenuRecordSize = 290;
inline constexpr int kMenuRecords = 286;
inline constexpr int kMenuPages = 10;
inline constexpr int kPageItems = 26;
inline constexpr int kTitleWidth = 30, kDirectoryWidth = 60, kCommandWidth = 180, kHotKeyWidth = 20;
inline constexpr int kHotKeyListMost = 34;

// One record, its fields without their trailing blanks.
struct MenuRecord {
  std::string title, directory, command, hotKey;
  bool operator==(const MenuRecord&) const = default;
};
inline bool BlankText(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The 290 bytes of a record: each field padded or cut to its width.
std::string FormatMenuRecord(const MenuRecord& record);
// A record from its bytes; a short piece (the end of a file) is padded with blanks.
MenuRecord ParseMenuRecord(std::string_view bytes);
// Record `n` (1-based) of a menu file's contents; blank beyond its end or below 1.
MenuRecord RecordOf(std::string_view contents, int n);
// The contents of a new menu file: 286 blank records, records 1-10 titled "PAGE 1" to
// "PAGE 10".
std::string NewMenuFileText();
// `contents` (nullopt-like empty for a missing file: `exists` false) with record n
// replaced; a shorter file is first filled with blank records up to it.
std::string WithRecord(std::string contents, bool exists, int n, const MenuRecord& record);

// The record number of item 1-26 of page 1-10.
constexpr int ItemRecord(int page, int item) { return page * kPageItems + item; }

std::string MenuFilePath();
bool MenuFileExists();
// Makes a new menu file when none exists (a file that exists is left as it is). 0 or
// the error.
int CreateMenuFile();
// Reads one record (blank when the file or the record is missing).
MenuRecord ReadMenuRecord(int n);
// Writes one record, making the file first when it is missing. 0 or the error.
int WriteMenuRecord(int n, const MenuRecord& record);
// Changes several records in one step under the lock: `change` gets all 286 records
// (index 0 is record 1) as the file holds them and changes what it will. 0 or an error.
int UpdateMenuRecords(const std::function<void(std::vector<MenuRecord>&)>& change);
// All 286 records (index 0 is record 1).
std::vector<MenuRecord> ReadMenuFile();

// The command of item 1-26 of page index 0-9; empty when the menu file is missing.
std::string ItemCommand(int pageIndex, int item);

// --- Hot keys --------------------------------------------------------------------------
// F2-F9, F11, F12, and F1-F12 with exactly one of SHIFT, CTRL or ALT.
bool IsHotKeyName(std::string_view key);

// The item that holds a hot key: page 1-10 and item 1-26 (0 when none does), its
// command and directory without trailing blanks.
struct HotKeyItem {
  int page = 0, item = 0;
  std::string command, directory;
};
// The first item, pages 1-10 and items 1-26 in order, whose hot key is `key`.
HotKeyItem FindHotKey(std::string_view key);

// The text of the hot-key list for the menu's records: the first 34 items holding a
// hot key, sorted with the one-digit keys of a group before its two-digit ones (F2 ...
// F9, F11; ALT+F1 ... ALT+F9, ALT+F10), letter case ignored; "KEY,Title" and CR LF each.
std::string HotKeyListText(const std::vector<MenuRecord>& records);
// The lines of a hot-key list file: hot key and title, at most 34.
std::vector<std::pair<std::string, std::string>> ParseHotKeyList(std::string_view text);
std::string HotKeyListPath();
// Rewrites "\NX4HOT.KEY" from the menu file. 0 or the error.
int WriteHotKeyList();
