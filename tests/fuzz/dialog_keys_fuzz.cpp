// Any run of keys and clicks leaves the line editor's field whole and its cursor and
// window inside it, and the pick list's bar on a selectable entry; nothing reads or
// writes outside a text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/line_edit.h"
#include "common/pick_list.h"

namespace {

// Order matters for saved inputs: a key byte picks its name by remainder, so adding or moving a
// name changes which keys an old input presses.
const char* const kNames[] = {
    "SHIFT+LEFT", "SHIFT+RIGHT", "SHIFT+CTRL+LEFT", "SHIFT+CTRL+RIGHT", "SHIFT+DEL", "SHIFT+INS",
    "CTRL+INS",   "CTRL+DEL",    "DEL",             "SHIFT+HOME",       "SHIFT+END", "LEFT",
    "RIGHT",      "CTRL+LEFT",   "CTRL+RIGHT",      "HOME",             "END",       "INS",
    "BACKSPACE",  "ALT+C",       "ALT+P",           "CTRL+Y",           "CTRL+ALT+ENTER", "UP",
    "DOWN",       "PGUP",        "PGDN",            "NULL",             "A",         "F1"};
constexpr size_t kNameCount = sizeof kNames / sizeof kNames[0];

// Aborts rather than using assert, so a broken rule still stops the fuzzer when NDEBUG is defined.
void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first four bytes set up both widgets; the rest are read in pairs, one key each.
  if (size < 4) return 0;
  const int maxLength = 1 + data[0] % 90;
  // Runs from -2 to 77, so zero and negative widths are tried too.
  const int width = static_cast<int>(data[1] % 80) - 2;
  std::string clipboard(data[2] % 120, 'c');
  // The starting text can be up to 99 characters, longer than the field's 1 to 90.
  LineEditState edit = StartLineEdit(std::string(data[3] % 100, 'x'), maxLength, width, data[2] % 5);
  LineEditServices services{[&] { return clipboard; }, [&](const std::string& t) { clipboard = t; },
                            [] { return std::string("master"); }};

  const int count = 1 + data[3] % 100;
  std::vector<std::string> items{"title"};
  // Entry 0 is the title, so entries count from 1. Lengths wrap at 70, which makes entry 70 empty.
  for (int i = 1; i <= count; ++i) items.push_back(std::string(static_cast<size_t>(i % 70), 'a' + i % 26));
  // The starting entry and the selectable bounds are not fitted to count: they may lie past the
  // end, or first may exceed last.
  PickListState pick = StartPickList(items, count, data[0] % 120,
                                     {.labelMode = static_cast<int>(data[1] % 3) - 1,
                                      .centred = (data[2] & 1) != 0,
                                      .firstSelectable = data[0] % 7,
                                      .lastSelectable = data[1] % 9});

  for (size_t i = 4; i + 1 < size; i += 2) {
    uint8_t a = data[i], b = data[i + 1];
    // Scrolling comes first, so the cursor left by one key is checked on the next round.
    ScrollLineEdit(edit);
    if (edit.windowStart < 1 || edit.cursor < 1 || edit.cursor > edit.maxLength) std::abort();
    // Below 128 the byte names a key: 31 gives entry 1, SHIFT+RIGHT. From 128 up the name is empty
    // and the second byte is the typed character.
    const bool named = a < 128;
    std::string name = named ? kNames[a % kNameCount] : std::string();
    LineEditKey(edit, name, static_cast<char>(named ? 0 : b), services);
    Check(static_cast<int>(edit.text.size()) == edit.maxLength);
    ShownPositions(edit, edit.windowStart, edit.windowStart + edit.visibleWidth);
    LineEditKeyLine(edit);

    ScrollPickList(pick);
    Check(pick.current >= 1 && pick.current <= pick.count);
    Check(pick.windowStart >= 1 && pick.windowEnd <= pick.count);
    PickKey key{name, static_cast<char>(b), b % 80, a % 25, (a & 0x40) ? 1 : 0};
    int result = PickListKey(pick, items, key);
    Check(result <= pick.count);
    for (int j = pick.windowStart; j <= pick.windowEnd; ++j) PickListLine(pick, items, j);
  }
  return 0;
}
