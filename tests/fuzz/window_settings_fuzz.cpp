// The window settings reader on any text (a file edited by hand, or cut short): it must
// not crash, keep the window at 0 or 1, and what it read must come back the same when
// written and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fm/config/window_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  WindowSettings read;
  ReadWindowSettingsText(text, read);
  if (read.window != 0 && read.window != 1) std::abort();
  WindowSettings again;
  ReadWindowSettingsText(WindowSettingsText(read), again);
  if (WindowSettingsText(again) != WindowSettingsText(read)) std::abort();
  return 0;
}
