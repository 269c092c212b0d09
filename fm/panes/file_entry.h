// The entry record of the pane files: one 111-byte record per entry a pane lists,
// whether the entry came from a directory, a global search or an archive.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr int kFileEntrySize = 111;
// Attribute bit that marks a tagged entry; it never reaches a file on disk.
inline constexpr uint16_t kEntryTagged = 64;

// Field widths of the record's texts.
inline constexpr int kEntryNameWidth = 12;
inline constexpr int kEntryDateWidth = 8;
inline constexpr int kEntryTimeWidth = 5;
inline constexpr int kEntryDirectoryWidth = 80;

struct FileEntry {
  std::string name;  // padded 8.3 form in lower case ("readme      ", "<up-dir>    ")
  int32_t size = 0;  // bytes; 0 for directories
  std::string date;  // "DD/MM/YY"
  std::string time;  // "HH:MM"
  uint16_t attributes = 0;  // DOS attribute bits plus kEntryTagged
  std::string directory;    // "\", a global list's "C:\DOCS\", or an archive member's path
};

// The entry's real size in bytes. The record holds at most 2,147,483,647 (what DOS can
// tell), so for an entry of that size the file itself at `path` is asked; the panes
// show the DOS size, the totals add the real ones.
int64_t EntryBytes(const FileEntry& entry, std::string_view path);

// The record's exact 111 bytes, numbers low byte first. Each text is padded with blanks
// or cut to its field, so an entry never spills into the next field.
std::string FileEntryToBytes(const FileEntry& entry);
// The entry held in the first 111 bytes; nullopt when fewer are given. Texts come back
// at their full field width, blanks included.
std::optional<FileEntry> FileEntryFromBytes(std::string_view bytes);
