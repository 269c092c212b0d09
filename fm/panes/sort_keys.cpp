// The sort keys of the seven methods and the index sort shared by every ordered list.
#include <array>
#include <utility>

#include "common/dos_services.h"
#include "common/names.h"
#include "common/text_format.h"
#include "fm/panes/sorting.h"

namespace {

std::string RightAligned(std::string_view text, int width) {
  std::string out(text);
  if (static_cast<int>(out.size()) < width)
    out.insert(0, static_cast<size_t>(width) - out.size(), ' ');
  return out;
}

// The two digits at `at` of a fixed-width text, "00" when the text is short.
std::string TwoDigits(std::string_view text, size_t at) {
  if (text.size() < at + 2) return "00";
  return std::string(text.substr(at, 2));
}

// Entry dates keep two digits of the year. DOS dates begin in 1980, so 80-99 are the
// twentieth century and 00-79 the twenty-first; the key carries all four digits so
// that a file of 2000 sorts after one of 1999.
std::string FourDigitYear(std::string_view twoDigits) {
  int year = 0;
  for (char c : twoDigits) year = year * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
  return (year >= 80 ? "19" : "20") + std::string(twoDigits);
}

bool IsProgramExtension(std::string_view name) {
  std::string ext = "." + PadTo(UpperCase(ExtOf(name)), 3);
  return std::string_view(".BAT.COM.EXE").find(ext) != std::string_view::npos;
}

}  // namespace

std::string SortKey(const FileEntry& entry, int record, std::string_view method) {
  std::string name = PadTo(entry.name, kEntryNameWidth);
  if (method == "UNSORTED") return "2" + RightAligned(std::to_string(record), 4);
  if (entry.attributes & kAttrDirectory) {
    return (UpperCase(name).starts_with("<UP-DIR>") ? "0" : "1") + name;
  }
  if (method == "EXT") return "2" + PadTo(ExtOf(name), 3) + PadTo(BaseName(name), 8);
  if (method == "SIZE") {
    // BASIC's STR$: a blank stands where a minus would.
    std::string number = entry.size < 0 ? std::to_string(entry.size)
                                        : " " + std::to_string(entry.size);
    return "2" + RightAligned(number, 12);
  }
  if (method == "DATE") {
    return "2" + FourDigitYear(TwoDigits(entry.date, 6)) + TwoDigits(entry.date, 3) +
           TwoDigits(entry.date, 0) + TwoDigits(entry.time, 0) + TwoDigits(entry.time, 3);
  }
  if (method == "TAGS") return std::string("2") + ((entry.attributes & kEntryTagged) ? "0" : "1") + name;
  if (method == "PROGRAM") {
    if (IsProgramExtension(name)) {
      std::string ext = ExtOf(name);
      return "20" + ext.substr(0, 1) + PadTo(BaseName(name), 8);
    }
    return "21" + name;
  }
  // "NAME", and any method text the program does not know.
  return "2" + name;
}

void SortKeys(std::vector<int>& index, const std::vector<std::string>& key, int count,
              bool exact) {
  if (count < 2 || static_cast<int>(index.size()) < count) return;
  std::vector<std::string> upperKeys;
  if (!exact) {
    upperKeys.reserve(key.size());
    for (const auto& k : key) upperKeys.push_back(UpperCase(k));
  }
  const std::vector<std::string>& keys = exact ? key : upperKeys;
  auto keyAt = [&](int position) -> const std::string& {
    return keys[static_cast<size_t>(index[static_cast<size_t>(position - 1)] - 1)];
  };
  // Quicksort over positions 1..count without recursion. The smaller part is always
  // finished first, so the stack never holds more than log2(count) ranges.
  std::array<std::pair<int, int>, 64> stack;
  int depth = 0;
  stack[depth++] = {1, count};
  while (depth > 0) {
    auto [low, high] = stack[--depth];
    while (low < high) {
      std::string pivot = keyAt((low + high) / 2);
      int i = low;
      int j = high;
      do {
        while (keyAt(i) < pivot) ++i;
        while (keyAt(j) > pivot) --j;
        if (i <= j) {
          std::swap(index[static_cast<size_t>(i - 1)], index[static_cast<size_t>(j - 1)]);
          ++i;
          --j;
        }
      } while (i <= j);
      if (j - low < high - i) {
        if (i < high) stack[depth++] = {i, high};
        high = j;
      } else {
        if (low < j) stack[depth++] = {low, j};
        low = i;
      }
    }
  }
}
