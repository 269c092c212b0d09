// The standard DOS extended-error messages.
//
// The table is kept as DOS utilities kept theirs: entries of one byte for the number
// and the text, ended by NUL, the last letter of each word marked (high bit) for the
// blank after it; a byte 255 ends the table and is followed by the default text.
#include "common/error_text.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace {

// One message before packing. The text must be 7-bit ASCII with single blanks between words and
// none at the start, since Pack keeps a blank only as the high bit of the letter before it.
struct Message {
  // Must stay below 255, the value that ends the packed table.
  uint8_t number;
  std::string_view text;
};

// Numbers may have gaps, such as 14, which then give the default text. If a number stood here
// twice, ErrorText would find only the first.
constexpr Message kMessages[] = {
    {0, "No error"},
    {1, "Invalid function"},
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "Access denied"},
    {6, "Invalid handle"},
    {7, "Memory control blocks destroyed"},
    {8, "Insufficient memory"},
    {9, "Invalid memory block address"},
    {10, "Invalid Environment"},
    {11, "Invalid format"},
    {12, "Invalid function parameter"},
    {13, "Invalid data"},
    {15, "Invalid drive specification"},
    {16, "Attempt to remove current directory"},
    {17, "Not same device"},
    {18, "No more files"},
    {19, "Write protect error"},
    {20, "Invalid unit"},
    {21, "Not ready"},
    {22, "Invalid device request"},
    {23, "Data error"},
    {24, "Invalid device request parameters"},
    {25, "Seek error"},
    {26, "Invalid media type"},
    {27, "Sector not found"},
    {28, "Printer out of paper error"},
    {29, "Write fault error"},
    {30, "Read fault error"},
    {31, "General failure"},
    {32, "Sharing violation"},
    {33, "Lock violation"},
    {34, "Invalid disk change"},
    {35, "FCB unavailable"},
    {36, "System resource exhausted"},
    {50, "Network request not supported"},
    {51, "Remote computer not listening"},
    {52, "Duplicate name on network"},
    {53, "Network name not found"},
    {54, "Network busy"},
    {55, "Network device no longer exists"},
    {56, "Network BIOS command limit exceeded"},
    {57, "Network adapter hardware error"},
    {58, "Incorrect response from network"},
    {59, "Unexpected network error"},
    {60, "Incompatible remote adapter"},
    {61, "Print queue full"},
    {62, "Not enough space for print file"},
    {63, "Print file was deleted"},
    {64, "Network name deleted"},
    {65, "Network access denied"},
    {66, "Incorrect network device type"},
    {67, "Network name not found"},
    {68, "Network name limit exceeded"},
    {69, "Network BIOS session limit exceeded"},
    {70, "Temporarily paused"},
    {71, "Network request not accepted"},
    {72, "Print or disk redirection is paused"},
    {80, "File exists"},
    {82, "Cannot make directory entry"},
    {83, "Fail on INT 24"},
    {84, "Too many redirections"},
    {85, "Duplicate redirection"},
    {86, "Invalid password"},
    {87, "Invalid parameter"},
    {88, "Network data fault"},
};
constexpr std::string_view kDefaultText = "Unknown error";
static_assert(std::size(kMessages) == 67);

// Blanks cost nothing and the closing NUL costs one byte, so "Data error" takes 9 + 1 = 10.
constexpr size_t PackedLength(std::string_view text) {
  size_t n = 0;
  for (char c : text) n += c != ' ';
  return n + 1;
}

// Must count exactly what kTable writes. Too small a size stops the build, because the table is
// filled at compile time.
constexpr size_t TableSize() {
  size_t n = 0;
  for (const auto& m : kMessages) n += 1 + PackedLength(m.text);
  return n + 1 + PackedLength(kDefaultText);
}

constexpr void Pack(std::string_view text, uint8_t* out, size_t& at) {
  for (char c : text) {
    // Marks the letter already written and leaves the position alone: the last "a" of "Data" in
    // "Data error" goes from 0x61 to 0xE1.
    if (c == ' ') out[at - 1] |= 0x80;
    else out[at++] = static_cast<uint8_t>(c);
  }
  out[at++] = 0;
}

constexpr auto kTable = [] {
  std::array<uint8_t, TableSize()> table{};
  size_t at = 0;
  for (const auto& m : kMessages) {
    table[at++] = m.number;
    Pack(m.text, table.data(), at);
  }
  table[at++] = 255;
  Pack(kDefaultText, table.data(), at);
  return table;
}();

// Expects the index of the first text byte, just past the number or the 255.
std::string Unpack(size_t at) {
  std::string text;
  for (; at < kTable.size() && kTable[at] != 0; ++at) {
    text += static_cast<char>(kTable[at] & 0x7F);
    if (kTable[at] & 0x80) text += ' ';
  }
  return text;
}

}  // namespace

std::string ErrorText(int number) {
  // 256 becomes 0 and gives "No error"; 258 becomes 2 and gives "File not found".
  const uint8_t wanted = static_cast<uint8_t>(number & 0xFF);
  size_t at = 0;
  while (at < kTable.size() && kTable[at] != 255) {
    if (kTable[at] == wanted) return Unpack(at + 1);
    // Steps over the number first, because number 0 would otherwise pass for the NUL that ends the
    // text.
    ++at;
    while (at < kTable.size() && kTable[at] != 0) ++at;
    ++at;
  }
  // The position is on the 255 here, so the default text starts one byte on. A wanted number of
  // 255 also ends here, as the loop stops before comparing it.
  return Unpack(at + 1);
}
