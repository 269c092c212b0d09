// Reading any tree file (cut short, edited by hand, of another program): the records
// come out whole, the navigator's look-ups stay inside them, and the tree built again
// from their paths is in order and reads back as it was written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fm/tree/tree_file.h"
#include "fm/tree/tree_navigator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<TreeRecord> records = TreeRecordsFromBytes(bytes);
  if (records.size() != size / kTreeRecordSize) std::abort();
  std::vector<std::string> paths;
  for (const TreeRecord& r : records) {
    if (r.line.size() != static_cast<size_t>(kTreeLineWidth) || r.path.size() > static_cast<size_t>(kTreePathWidth))
      std::abort();
    paths.push_back(r.path);
    RecordDirectory(r);
  }
  const int count = static_cast<int>(records.size());
  const std::string text = bytes.substr(0, 3);
  for (int from : {1, count / 2 + 1, count}) {
    const int at = SpeedSearchRecord(records, from, text);
    if (count > 0 && (at < 1 || at > count)) std::abort();
  }
  if (!records.empty()) {
    const int at = RecordOfDirectory(records, RecordDirectory(records.back()));
    if (at < 1 || at > count) std::abort();
  }
  const std::vector<TreeRecord> built = BuildTree(paths);
  if (built.size() > records.size()) std::abort();
  std::string written;
  for (const TreeRecord& r : built) written += TreeRecordToBytes(r);
  if (written.size() != built.size() * kTreeRecordSize) std::abort();
  const std::vector<TreeRecord> again = TreeRecordsFromBytes(written);
  std::vector<std::string> againPaths;
  for (const TreeRecord& r : again) againPaths.push_back(r.path);
  const std::vector<TreeRecord> rebuilt = BuildTree(againPaths);
  if (rebuilt.size() != built.size()) std::abort();
  for (size_t i = 0; i < built.size(); ++i) {
    if (TreeRecordToBytes(rebuilt[i]) != TreeRecordToBytes(built[i])) std::abort();
  }
  return 0;
}
