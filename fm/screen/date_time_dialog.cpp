/*
 * Lets the user edit the system clock in a small pop-up. SetDateTime copies the clock into a
 * DateTimeFields, then redraws all six lines and passes one key to DateTimeKey until that returns
 * true. Edits stay in that copy; only ENTER hands them to ApplyDateTime, so ESC leaves the clock
 * alone.
 */
#include "fm/screen/date_time_dialog.h"

#include <cstdio>

#include "common/colours.h"
#include "common/device_services.h"
#include "common/keyboard.h"
#include "common/text_screen.h"
#include "common/windows.h"
#include "fm/config/sound_events.h"

namespace {

struct Field {
  const char* label;
  int minimum, maximum;
};
// Same order as DateTimeFields::value, since one index serves both. The day limit ignores the
// month, so 31 can be chosen in February.
constexpr std::array<Field, 6> kFields{{{" Year   : ", 0, 2050},
                                        {" Month  : ", 1, 12},
                                        {" Date   : ", 1, 31},
                                        {" Hour   : ", 0, 23},
                                        {" Minute : ", 0, 59},
                                        {" Second : ", 0, 59}}};

}  // namespace

DateTimeFields CurrentDateTimeFields() {
  const DateTime now = DateTimeNow();
  return DateTimeFields{{now.year, now.month, now.day, now.hour, now.minute, now.second}, 1};
}

bool DateTimeKey(DateTimeFields& fields, std::string_view key) {
  // Clamped first because the selection becomes an array index below.
  if (fields.selected < 1) fields.selected = 1;
  if (fields.selected > 6) fields.selected = 6;
  const size_t i = static_cast<size_t>(fields.selected - 1);
  const Field& field = kFields[i];
  int& value = fields.value[i];
  if (key == "UP") {
    if (fields.selected > 1) --fields.selected;
  } else if (key == "DOWN") {
    if (fields.selected < 6) ++fields.selected;
  } else if (key == "LEFT") {
    // Steps past an end wrap: LEFT on month 1 gives 0, below the minimum, so 12.
    value = value - 1 < field.minimum ? field.maximum : value - 1;
  } else if (key == "RIGHT") {
    value = value + 1 > field.maximum ? field.minimum : value + 1;
  }
  return key == "ENTER" || key == "ESC";
}

std::string DateTimeLine(const DateTimeFields& fields, int k) {
  const size_t i = static_cast<size_t>(k - 1);
  char digits[8];
  // The remainder keeps the digits in their column: 10 label characters plus 5 fill the 15 columns
  // inside the box.
  if (k == 1) std::snprintf(digits, sizeof digits, "%04d ", fields.value[i] % 10000);
  else std::snprintf(digits, sizeof digits, "%02d   ", fields.value[i] % 100);
  return std::string(kFields[i].label) + digits;
}

bool ApplyDateTime(const DateTimeFields& fields) {
  const auto& v = fields.value;
  // Two separate statements, because joining the calls with && would skip the time after a refused
  // date.
  const bool date = SetSystemDate(v[0], v[1], v[2]);
  const bool time = SetSystemTime(v[3], v[4], v[5]);
  return date && time;
}

void SetDateTime() {
  SaveScreen(2);
  DateTimeFields fields = CurrentDateTimeFields();
  std::string key;
  do {
    int foreground = 0, background = 0;
    GetColour("PICKLIST BACKGROUND", foreground, background);
    Box(32, 9, 48, 16, foreground, background, 0);
    for (int k = 1; k <= 6; ++k) {
      SetColour(k == fields.selected ? "PICKLIST CURSOR" : "PICKLIST BACKGROUND");
      PrintAt(9 + k, 33, DateTimeLine(fields, k));
    }
    key = GetKey(0).name;
  } while (!DateTimeKey(fields, key));
  if (key == "ENTER" && !ApplyDateTime(fields)) {
    MessageBox("Invalid Time/Date entered!", 40);
    Beep();
    // Holds the message until a key is pressed, before the screen is restored.
    GetKey(0);
  }
  RestoreScreen(2);
}
