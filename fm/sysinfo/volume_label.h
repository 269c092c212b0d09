// A drive's volume label and serial number as the screens show them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The volume label, up to 11 characters without the dot of the 8.3 search form; an
// empty text when the volume has none or cannot be read.
std::string LabelText(std::string_view drive);

// The serial as 8 upper-case hexadecimal digits split by "-" after the fourth
// ("1A2B-3C4D"); an empty text under a DOS older than 4. An empty drive is the current
// one; a drive that cannot tell gives "0000-0000".
std::string SerialText(std::string_view drive);

// The serial number text of a 32-bit serial.
std::string SerialDigits(uint32_t serial);
