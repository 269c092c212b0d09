// The date and time dialog: the six fields of the system date and time, set with the
// cursor keys.
#pragma once

#include <array>
#include <string>
#include <string_view>

// The fields and the selection between keys. Values wrap within their ranges; the
// selection stays within the six fields.
struct DateTimeFields {
  std::array<int, 6> value{};  // year, month, date, hour, minute, second
  int selected = 1;            // 1-6
};
// The current system date and time, field 1 selected.
DateTimeFields CurrentDateTimeFields();
// Applies one key: UP and DOWN move the selection, LEFT and RIGHT change the value.
// True for the keys that end the dialog (ENTER and ESC).
bool DateTimeKey(DateTimeFields& fields, std::string_view key);
// Line k (1-6) as the dialog shows it, 15 characters (" Month  : 02   ").
std::string DateTimeLine(const DateTimeFields& fields, int k);
// Sets the system date and time from the fields; false when either was refused (the
// other is set all the same).
bool ApplyDateTime(const DateTimeFields& fields);

// SetDateTime: the dialog ("TIME & DATE" of the system information menu).
void SetDateTime();
