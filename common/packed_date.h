// DOS packed dates and times, the two 16-bit words a directory entry, a find record and
// an archive member keep: date = (year - 1980) << 9 | month << 5 | day, time = hour << 11
// | minute << 5 | seconds / 2. Packing does not check its fields; callers keep them in
// range (years 1980 to 2107).
#pragma once

#include <cstdint>

struct DosDate {
  int month = -1, day = 0, year = 0;  // month -1: the file could not be opened
};
struct DosTime {
  int hour = -1, minute = 0, second = 0;  // hour -1: the file could not be opened
};

constexpr uint16_t PackDate(int year, int month, int day) {
  return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
constexpr uint16_t PackTime(int hour, int minute, int second) {
  return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}
constexpr DosDate UnpackDate(uint16_t date) { return DosDate{(date >> 5) & 15, date & 31, 1980 + (date >> 9)}; }
constexpr DosTime UnpackTime(uint16_t time) { return DosTime{time >> 11, (time >> 5) & 63, (time & 31) * 2}; }
