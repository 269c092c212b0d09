// The search of a file by name in a name-sorted pane.
#include "common/names.h"
#include "common/text_format.h"
#include "fm/panes/pane.h"

int FindEntryIn(int count, std::string_view name, int form,
                const std::function<std::optional<FileEntry>(int)>& entryAt) {
  // The pane is ordered by the padded names, so the search compares padded names too:
  // in "NAME.EXT" form a name holding a character below "." (such as "-") would sort
  // elsewhere and never be found.
  std::string wanted = UpperCase(form == kFormNameExt ? PadName83(name) : PadTo(name, kEntryNameWidth));
  int low = count + 1;
  for (int position = 1; position <= count; ++position) {
    std::optional<FileEntry> entry = entryAt(position);
    if (!entry || !(entry->attributes & kAttrDirectory)) {
      low = position;
      break;
    }
  }
  int high = count;
  int middle = 0;
  int remembered = 0;
  do {
    remembered = middle;
    middle = (low + high) / 2;
    if (middle > 0) {
      std::optional<FileEntry> entry = entryAt(middle);
      std::string found = entry ? UpperCase(PadTo(entry->name, kEntryNameWidth)) : std::string();
      if (found < wanted) {
        low = middle;
      } else {
        high = middle;
      }
    }
  } while (middle != remembered);
  return high;
}

int FindEntry(int pane, int count, std::string_view name, int form) {
  return FindEntryIn(count, name, form, [pane](int position) -> std::optional<FileEntry> {
    FileEntry entry;
    if (!GetEntry(entry, position, pane)) return std::nullopt;
    return entry;
  });
}
