/*
 * Gives the archive tests their input and something to compare results with. ListBytes wraps a
 * string through BytesOf, runs ListArchiveBytes over it and checks positions and count on the way.
 * OutsideListing runs lsar and turns its JSON into the same FileEntry form, so that both lists can
 * be compared member by member. ManyMemberZip builds a large ZIP in memory from Le16 and Le32
 * fields.
 */
#include "tests/fm/archive/archive_test_util.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "common/names.h"

std::string FixturePath(const std::string& name) {
  return std::string(NX_SOURCE_DIR) + "/tests/fixtures/archive/" + name;
}

std::string ReadFixture(const std::string& name) {
  // A missing file is not reported here: it gives an empty string.
  std::ifstream in(FixturePath(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ArchiveBytes BytesOf(const std::string& data) {
  ArchiveBytes bytes;
  bytes.length = static_cast<int64_t>(data.size());
  // The string is held by reference, so it must outlive the ArchiveBytes made from it.
  bytes.readAt = [&data](int64_t position, std::string& buffer) {
    size_t at = static_cast<size_t>(position);
    // The buffer's size on entry is the number of bytes wanted. Near the end it shrinks to what is
    // left: 30 wanted at 90 of 100 bytes gives 10.
    buffer.assign(data, at, buffer.size());
    return 0;
  };
  return bytes;
}

Listing ListBytes(const std::string& data, int kind, const char* pattern, int count) {
  Listing listing;
  int added = count;
  listing.result = ListArchiveBytes(
      BytesOf(data), kind, pattern,
      [&](int position, const FileEntry& entry) {
        EXPECT_EQ(position, ++added);
        listing.entries.push_back(entry);
        return 0;
      },
      count, listing.totalBytes);
  // The count is updated in place and must have grown by exactly the members handed over.
  EXPECT_EQ(count, added);
  return listing;
}

std::string Le16(uint32_t value) {
  // Low byte first: 0x7B8F gives 8F, then 7B.
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

std::string Le32(uint32_t value) { return Le16(value & 0xFFFF) + Le16(value >> 16); }

namespace {

// The value of `"key": value` on a line of lsar's JSON, strings unescaped.
bool ValueOf(const std::string& line, const std::string& key, std::string& value) {
  std::string head = "\"" + key + "\": ";
  size_t at = line.find(head);
  if (at == std::string::npos) return false;
  std::string rest = line.substr(at + head.size());
  if (!rest.empty() && rest.back() == ',') rest.pop_back();
  value.clear();
  // Numbers stand without quotes and are taken as they are.
  if (rest.empty() || rest[0] != '"') {
    value = rest;
    return true;
  }
  for (size_t i = 1; i + 1 < rest.size(); ++i) {
    if (rest[i] != '\\') {
      value += rest[i];
    } else if (rest[i + 1] == 'u') {
      value += static_cast<char>(std::stoi(rest.substr(i + 2, 4), nullptr, 16));
      i += 5;
    } else {
      value += rest[++i];
    }
  }
  return true;
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

std::vector<FileEntry> OutsideListing(const std::string& path) {
  std::string command = "TZ=UTC lsar -j '" + path + "'";
  std::FILE* pipe = popen(command.c_str(), "r");
  std::vector<FileEntry> entries;
  if (pipe == nullptr) return entries;
  std::string text;
  char chunk[4096];
  while (size_t got = std::fread(chunk, 1, sizeof chunk, pipe)) text.append(chunk, got);
  pclose(pipe);
  std::istringstream lines(text);
  std::string line, value;
  bool inContents = false, skip = false;
  FileEntry entry;
  std::string stored;
  while (std::getline(lines, line)) {
    if (line.find("\"lsarContents\"") != std::string::npos) inContents = true;
    if (!inContents) continue;
    // Lines are recognised by their exact indentation, so brackets nested deeper in a member do
    // not end the list.
    if (line == "  ]," || line == "  ]") break;
    if (line == "    {") {
      entry = FileEntry{};
      stored.clear();
      skip = false;
    } else if (line == "    }," || line == "    }") {
      // Decided only at the closing brace, since the directory or deleted mark may come after the
      // name and size.
      if (skip) continue;
      size_t slash = stored.find_last_of('/');
      std::string file = slash == std::string::npos ? stored : stored.substr(slash + 1);
      std::string directory = slash == std::string::npos ? "" : stored.substr(0, slash + 1);
      for (char& c : directory) {
        if (c == '/') c = '\\';
      }
      // The pane's path field holds 80 characters.
      entry.directory = directory.substr(0, kEntryDirectoryWidth);
      entry.name = Lower(PadName83(file));
      entries.push_back(entry);
    } else if (ValueOf(line, "XADFileName", value)) {
      stored = value;
    } else if (ValueOf(line, "XADFileSize", value)) {
      entry.size = static_cast<int32_t>(std::stol(value));
    } else if (ValueOf(line, "XADLastModificationDate", value)) {
      // "1999-12-31 23:58:30 +0000"
      entry.date = value.substr(8, 2) + "/" + value.substr(5, 2) + "/" + value.substr(2, 2);
      entry.time = value.substr(11, 5);
    } else if ((ValueOf(line, "XADIsDirectory", value) || ValueOf(line, "ZooIsDeleted", value)) &&
               value == "1") {
      skip = true;
    }
  }
  return entries;
}

std::string ManyMemberZip(int members) {
  // The fixed part is 30 bytes; the 12 near its end is the length of the name that follows. Sizes
  // are 0, so the next header comes right after the name.
  const std::string header = "PK\x03\x04" + Le16(10) + Le16(0) + Le16(0) + Le16(0x7B8F) +
                             Le16(0x279F) + Le32(0) + Le32(0) + Le32(0) + Le16(12) + Le16(0);
  std::string zip;
  zip.reserve(static_cast<size_t>(members) * (header.size() + 12) + 22);
  char name[16];
  for (int i = 0; i < members; ++i) {
    // The remainder keeps the number to seven digits, so the name has exactly the 12 characters
    // the header states, as in "F0000042.TXT".
    std::snprintf(name, sizeof name, "F%07d.TXT", i % 10000000);
    zip += header;
    zip.append(name, 12);
  }
  // A 22-byte end record with zero counts; no central directory is written before it.
  zip += "PK\x05\x06" + std::string(18, '\0');
  return zip;
}
