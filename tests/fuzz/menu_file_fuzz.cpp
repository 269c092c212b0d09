// Reading any menu file (cut short, edited by hand, of another program) and any hot-key
// list: records read back as they are written, the hot-key list made from them stays
// within its 34 lines, and "%I" over the file's own items (which may name one another
// in every way) always ends, within its bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fm/menu/item_reference.h"
#include "fm/menu/menu_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<MenuRecord> records;
  for (int n = 1; n <= kMenuRecords; ++n) {
    const MenuRecord r = RecordOf(text, n);
    if (FormatMenuRecord(r).size() != static_cast<size_t>(kMenuRecordSize)) std::abort();
    if (!(ParseMenuRecord(FormatMenuRecord(r)) == r)) std::abort();
    records.push_back(r);
  }
  const auto lines = ParseHotKeyList(HotKeyListText(records));
  if (lines.size() > static_cast<size_t>(kHotKeyListMost)) std::abort();
  if (ParseHotKeyList(text).size() > static_cast<size_t>(kHotKeyListMost)) std::abort();
  // A record written into the file lands where it reads back, the rest unchanged.
  const int n = 1 + static_cast<int>(size % kMenuRecords);
  const MenuRecord item{"Title", "C:\\", "ECHO %F", "F5"};
  const std::string changed = WithRecord(text, true, n, item);
  if (changed.size() % kMenuRecordSize != 0 || !(RecordOf(changed, n) == item)) std::abort();
  for (int m = 1; m <= kMenuRecords; ++m) {
    if (m != n && !(RecordOf(changed, m) == records[static_cast<size_t>(m - 1)])) std::abort();
  }
  for (int page = 1; page <= kMenuPages; ++page) {
    const std::string& command = records[static_cast<size_t>(ItemRecord(page, 1) - 1)].command;
    const ItemExpansion expansion = ExpandItemReferences(command, [&](int p, int i) -> std::optional<std::string> {
      if (p == 10) return std::nullopt;  // a locked page
      return records[static_cast<size_t>(ItemRecord(p, i) - 1)].command;
    });
    if (expansion.text.size() > kItemExpansionMost + static_cast<size_t>(kCommandWidth)) std::abort();
    if (!expansion.error.empty() && !expansion.text.empty()) std::abort();
  }
  return 0;
}
