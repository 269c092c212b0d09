// The file information box (A, CTRL+A): one entry of a pane, or the sum of the tagged
// entries, with path, name, size, type, date, time and the four attributes a user may
// change; the date, time and attributes are written back to the file or to every
// tagged file at once. A single file's line carries its CRC-32.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the box shows; the texts as the pane entry holds them.
struct FileInfoView {
  std::string directory;    // with its "\"
  std::string name;         // "NAME.EXT"
  bool isDirectory = false;
  bool tagged = false;      // CTRL+A: the sum of the tagged entries
  int taggedCount = 0;
  int64_t size = 0;         // bytes (tagged: the tagged bytes)
  std::string description;  // the file's type, "Sub-directory", or empty
  std::optional<int32_t> crc;  // a single file's CRC-32 when it could be read
  std::string crcError;        // otherwise why not ("" for no CRC line at all)
  std::string date;            // "DD/MM/YY"
  std::string time;            // "HH:MM"
  uint8_t attributes = 0;      // read-only 1, hidden 2, system 4, archive 32
};

// The lines of the box, items[0] its title and items[1..15] the lines; lines 6 to 15
// can be chosen.
std::vector<std::string> FileInfoLines(const FileInfoView& view);

// A typed date ("DD/MM/YY", or with a four-digit year, of which the last two digits
// count: below 80 is 20xx) or time ("HH:MM"), read from its fixed positions; nullopt
// when those are no digits or name no real day (the month's days, leap years) or time.
struct DateFields {
  int day = 0, month = 0, year = 0;
};
std::optional<DateFields> ParseInfoDate(std::string_view text);
struct TimeFields {
  int hour = 0, minute = 0;
};
std::optional<TimeFields> ParseInfoTime(std::string_view text);

// Runs the box for the entry under the cursor of `pane` ("A") or its tagged entries
// ("CTRL+A"). True when anything was written.
bool FileInfoCommand(std::string_view key, int pane);
