// The four pane files, open from the start of the main loop to its end, and access to
// single entries by position.

#include "common/dos_services.h"
#include "common/names.h"
#include "fm/panes/pane.h"

PaneState gPanes;

namespace {

// Position p has its order record at byte offset (p - 1) * 2.
constexpr int kOrderRecordSize = 2;
// Appended entries are gathered and written this many at a time: a directory of
// thousands of entries costs a few dozen writes instead of two per entry.
constexpr int kGatheredRecords = 1024;

// The two gathered strings describe the same run of consecutive records, starting at
// gatheredFirst, so one block write to each file stores them. A handle of 0 means the file is not
// open.
struct PaneFiles {
  int entries = 0;  // handle of "\DIRn.DIR"
  int order = 0;    // handle of "\DIRn.IDX"
  int gatheredFirst = 0;  // record number of the first gathered record
  int gatheredCount = 0;
  std::string gatheredEntries;
  std::string gatheredOrder;
};

std::array<PaneFiles, 2> gFiles;

bool ValidPane(int pane) { return pane == 0 || pane == 1; }

std::string PaneFileName(int pane, std::string_view extension) {
  return HomeDir() + "\\DIR" + std::to_string(pane) + "." + std::string(extension);
}

// Low byte first: record 300 (0x012C) becomes the bytes 2C 01.
std::string OrderBytes(int record) {
  std::string bytes(2, '\0');
  bytes[0] = static_cast<char>(record & 0xFF);
  bytes[1] = static_cast<char>((record >> 8) & 0xFF);
  return bytes;
}

// The value is read as signed, so FF FF gives -1, which RecordAt turns into 0 like an order record
// of 0.
int OrderFromBytes(std::string_view bytes, size_t at) {
  auto low = static_cast<uint8_t>(bytes[at]);
  auto high = static_cast<uint8_t>(bytes[at + 1]);
  return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

// Reads `length` bytes at the 0-based offset; false unless all of them came.
bool ReadAt(int handle, int64_t offset, size_t length, std::string& bytes) {
  bytes.assign(length, '\0');
  if (handle == 0) return false;
  if (length == 0) return true;
  // SeekTo counts bytes from 1, so offset 0 is asked for as 1, and any other answer means the seek
  // failed.
  if (SeekTo(handle, offset + 1) != offset + 1) return false;
  int shortRead = 0;
  int32_t got = ReadBlock(handle, bytes, shortRead);
  return shortRead == 0 && got == static_cast<int32_t>(length);
}

bool WriteAt(int handle, int64_t offset, std::string_view bytes) {
  if (handle == 0) return false;
  if (SeekTo(handle, offset + 1) != offset + 1) return false;
  return WriteBlock(handle, bytes) == 0;
}

// Places the run by its first record number: with gatheredFirst 1025, the entries go to offset
// 1024 * 111 = 113,664 and the order records to 1024 * 2 = 2,048.
void Flush(PaneFiles& files) {
  if (files.gatheredCount == 0) return;
  int64_t first = files.gatheredFirst - 1;
  WriteAt(files.entries, first * kFileEntrySize, files.gatheredEntries);
  WriteAt(files.order, first * kOrderRecordSize, files.gatheredOrder);
  files.gatheredCount = 0;
  files.gatheredEntries.clear();
  files.gatheredOrder.clear();
}

// The record number that a position shows, or 0.
int RecordAt(int pane, int position) {
  // The limit is the count stored in gPanes; AppendEntry raises only the count its caller passes,
  // so new entries can be reached once that is stored there.
  if (!ValidPane(pane) || position < 1 || position > gPanes.pane[pane].count) return 0;
  PaneFiles& files = gFiles[static_cast<size_t>(pane)];
  // The order record, or the entry that the caller reads next, may still be gathered in memory.
  Flush(files);
  std::string bytes;
  if (!ReadAt(files.order, int64_t{position - 1} * kOrderRecordSize, kOrderRecordSize, bytes))
    return 0;
  int record = OrderFromBytes(bytes, 0);
  return record > 0 ? record : 0;
}

}  // namespace

int OpenPaneFiles() {
  // Handles left from an earlier opening are flushed and closed before their files are deleted.
  ClosePaneFiles();
  for (int pane = 0; pane < 2; ++pane) {
    DeleteFile(PaneFileName(pane, "IDX"));
    DeleteFile(PaneFileName(pane, "DIR"));
  }
  int error = 0;
  for (int pane = 0; pane < 2; ++pane) {
    PaneFiles& files = gFiles[static_cast<size_t>(pane)];
    OpenResult order = OpenOrCreateFile(PaneFileName(pane, "IDX"));
    OpenResult entries = OpenOrCreateFile(PaneFileName(pane, "DIR"));
    files.order = order.handle;
    files.entries = entries.handle;
    // Keeps the first error, the order file's before the entry file's, while the remaining files
    // are still opened.
    if (error == 0) error = order.error != 0 ? order.error : entries.error;
  }
  return error;
}

void ClosePaneFiles() {
  for (PaneFiles& files : gFiles) {
    Flush(files);
    if (files.order != 0) CloseFile(files.order);
    if (files.entries != 0) CloseFile(files.entries);
    // Handles return to 0, so a second close does nothing and ReadAt and WriteAt refuse until the
    // files are opened again.
    files = PaneFiles{};
  }
}

bool GetEntry(FileEntry& buffer, int position, int pane) {
  int record = RecordAt(pane, position);
  if (record == 0) return false;
  std::string bytes;
  // The order file decides which record is read: if position 1 shows record 7, the entry starts at
  // offset 6 * 111 = 666.
  if (!ReadAt(gFiles[static_cast<size_t>(pane)].entries, int64_t{record - 1} * kFileEntrySize,
              kFileEntrySize, bytes))
    return false;
  std::optional<FileEntry> entry = FileEntryFromBytes(bytes);
  if (!entry) return false;
  buffer = *entry;
  return true;
}

// Only the entry's record is rewritten; the order file is untouched, so the entry keeps its
// position even if its name changed.
bool PutEntry(const FileEntry& buffer, int position, int pane) {
  int record = RecordAt(pane, position);
  if (record == 0) return false;
  return WriteAt(gFiles[static_cast<size_t>(pane)].entries,
                 int64_t{record - 1} * kFileEntrySize, FileEntryToBytes(buffer));
}

bool AppendEntry(int pane, const FileEntry& entry, int& count) {
  if (!ValidPane(pane) || count < 0 || count >= kMaxPaneEntries) return false;
  PaneFiles& files = gFiles[static_cast<size_t>(pane)];
  int record = count + 1;
  // A run must stay consecutive. When a list is read anew, count restarts at 0: with records 1 to
  // 300 gathered, the next expected is 301, so record 1 sends the old run out first.
  if (files.gatheredCount > 0 && files.gatheredFirst + files.gatheredCount != record)
    Flush(files);
  if (files.gatheredCount == 0) files.gatheredFirst = record;
  files.gatheredEntries += FileEntryToBytes(entry);
  // A new entry's order record is its own number, so the list shows in the order of reading until
  // WriteOrder replaces it.
  files.gatheredOrder += OrderBytes(record);
  ++files.gatheredCount;
  count = record;
  if (files.gatheredCount >= kGatheredRecords) Flush(files);
  return true;
}

void FlushPaneFiles(int pane) {
  if (ValidPane(pane)) Flush(gFiles[static_cast<size_t>(pane)]);
}

// All or nothing: the result is empty when fewer than count order records can be read.
std::vector<int> ReadOrder(int pane, int count) {
  std::vector<int> order;
  if (!ValidPane(pane) || count <= 0) return order;
  PaneFiles& files = gFiles[static_cast<size_t>(pane)];
  Flush(files);
  std::string bytes;
  if (!ReadAt(files.order, 0, static_cast<size_t>(count) * kOrderRecordSize, bytes))
    return order;
  order.reserve(static_cast<size_t>(count));
  for (int p = 0; p < count; ++p) order.push_back(OrderFromBytes(bytes, static_cast<size_t>(p) * 2));
  return order;
}

void WriteOrder(int pane, const std::vector<int>& order) {
  if (!ValidPane(pane) || order.empty()) return;
  PaneFiles& files = gFiles[static_cast<size_t>(pane)];
  // Order records still gathered must go out first, or a later flush would overwrite the new order
  // with the order of reading.
  Flush(files);
  std::string bytes;
  bytes.reserve(order.size() * kOrderRecordSize);
  for (int record : order) bytes += OrderBytes(record);
  // Order records beyond order.size() stay as they were.
  WriteAt(files.order, 0, bytes);
}

std::vector<FileEntry> ReadRecords(int pane, int count) {
  std::vector<FileEntry> records;
  if (!ValidPane(pane) || count <= 0) return records;
  PaneFiles& files = gFiles[static_cast<size_t>(pane)];
  Flush(files);
  std::string bytes;
  // A short read gives an empty list, never a partial one; TakeOtherPanesRead compares the size
  // with the expected count to notice it.
  if (!ReadAt(files.entries, 0, static_cast<size_t>(count) * kFileEntrySize, bytes))
    return records;
  records.reserve(static_cast<size_t>(count));
  std::string_view all(bytes);
  for (int k = 0; k < count; ++k) {
    // The optional always holds an entry here, because bytes is exactly count * 111 long: with
    // count 3, the last piece starts at 222 and has 111 bytes left. Earlier pieces are longer, but
    // only their first 111 bytes are used.
    records.push_back(*FileEntryFromBytes(all.substr(static_cast<size_t>(k) * kFileEntrySize)));
  }
  return records;
}
