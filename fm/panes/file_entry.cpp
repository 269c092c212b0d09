/*
 * Converts a FileEntry to and from its fixed 111-byte record, and finds an entry's real size.
 * FileEntryToBytes starts from a blank record and overwrites each field at its offset;
 * FileEntryFromBytes reads the same offsets back. Both directions share the offset constants and
 * the widths in the header, so the two must change together.
 */
#include "fm/panes/file_entry.h"

#include "common/dos_services.h"

namespace {

// Field offsets in the record.
constexpr int kNameAt = 0;
constexpr int kSizeAt = 12;
constexpr int kDateAt = 16;
constexpr int kTimeAt = 24;
constexpr int kAttributesAt = 29;
// The last field ends the record exactly: 31 + 80 = 111.
constexpr int kDirectoryAt = 31;

// Replaces as many characters as it writes, so the record keeps its length and a short text leaves
// the blanks behind it.
void PutText(std::string& record, int at, int width, std::string_view text) {
  std::string_view cut = text.substr(0, static_cast<size_t>(width));
  record.replace(static_cast<size_t>(at), cut.size(), cut);
}

void PutNumber(std::string& record, int at, int width, uint32_t value) {
  for (int i = 0; i < width; ++i) {
    record[static_cast<size_t>(at + i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

uint32_t GetNumber(std::string_view record, int at, int width) {
  uint32_t value = 0;
  for (int i = 0; i < width; ++i) {
    // The cast to uint8_t comes first because a signed char of 0x80 or more would otherwise spread
    // ones over the higher bytes.
    value |= static_cast<uint32_t>(static_cast<uint8_t>(record[static_cast<size_t>(at + i)]))
             << (8 * i);
  }
  return value;
}

}  // namespace

std::string FileEntryToBytes(const FileEntry& entry) {
  std::string record(kFileEntrySize, ' ');
  PutText(record, kNameAt, kEntryNameWidth, entry.name);
  PutNumber(record, kSizeAt, 4, static_cast<uint32_t>(entry.size));
  PutText(record, kDateAt, kEntryDateWidth, entry.date);
  PutText(record, kTimeAt, kEntryTimeWidth, entry.time);
  PutNumber(record, kAttributesAt, 2, entry.attributes);
  PutText(record, kDirectoryAt, kEntryDirectoryWidth, entry.directory);
  return record;
}

std::optional<FileEntry> FileEntryFromBytes(std::string_view bytes) {
  if (bytes.size() < static_cast<size_t>(kFileEntrySize)) return std::nullopt;
  FileEntry entry;
  entry.name = std::string(bytes.substr(kNameAt, kEntryNameWidth));
  entry.size = static_cast<int32_t>(GetNumber(bytes, kSizeAt, 4));
  entry.date = std::string(bytes.substr(kDateAt, kEntryDateWidth));
  entry.time = std::string(bytes.substr(kTimeAt, kEntryTimeWidth));
  entry.attributes = static_cast<uint16_t>(GetNumber(bytes, kAttributesAt, 2));
  entry.directory = std::string(bytes.substr(kDirectoryAt, kEntryDirectoryWidth));
  return entry;
}

int64_t EntryBytes(const FileEntry& entry, std::string_view path) {
  if (entry.size < 0x7FFFFFFF || (entry.attributes & kAttrDirectory)) return entry.size;
  int64_t real = FullFileSize(path);
  // A smaller answer, such as from a failed query, leaves the recorded size standing.
  return real > entry.size ? real : entry.size;
}
