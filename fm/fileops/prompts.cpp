// The questions and the gauge shared by the copy engine and the delete.
#include "fm/fileops/prompts.h"

#include <cmath>
#include <vector>

#include "common/device_services.h"
#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/pick_list.h"
#include "common/text_screen.h"
#include "common/windows.h"

bool AskYesNo(std::string_view question) {
  MessageBox(question, 2);
  std::string typed = GetKey(0).typed;
  RestoreScreen(1);
  return typed == "y" || typed == "Y";
}

bool AskAbort(std::string_view question, int64_t step) {
  // The keyboard is looked at a few times a second and at every 32nd step of the
  // caller, not for every file: ESC is seen at once and a tree of small files is not
  // slowed by it.
  static double lastLook = MonotonicSeconds();
  double now = MonotonicSeconds();
  if (now - lastLook < 0.1 && step % 32 != 31) return false;
  lastLook = now;
  PolledInput input = PollInput(false);
  if (input.character != 27) return false;
  return AskYesNo(question);
}

void ProgressGauge(int64_t value, int64_t maximum, int kind) {
  if (maximum <= 0 || value > maximum || value < 0) return;
  int width = kind == 0 || kind == 1 ? 20 : 74;
  int centre = kind == 0 ? 20 : kind == 1 ? 60 : 40;
  int left = centre - width / 2 + (width == 74 ? 1 : 0);
  int filled = static_cast<int>(std::lround(static_cast<double>(width) * value / maximum));
  std::string bar(static_cast<size_t>(filled), static_cast<char>(0xDB));
  bar.append(static_cast<size_t>(width - filled), static_cast<char>(0xB0));
  SetTextColours(0, 7);
  PrintAt(kind == -2 ? 11 : 12, left, bar);
}

std::string MarksText(uint8_t attributes) {
  std::string marks;
  if (attributes & kAttrReadOnly) marks += "READ ONLY ";
  if (attributes & kAttrHidden) marks += "HIDDEN ";
  if (attributes & kAttrSystem) marks += "SYSTEM ";
  return marks;
}

bool ConfirmMarkedDelete(std::string_view path, std::string_view marks, int& mode) {
  if (mode == 1 || mode == 3) return true;
  if (mode != 0) return false;
  std::vector<std::string> items = {"",
                                    "File " + std::string(path) + " is marked " + std::string(marks),
                                    "Yes, delete this file.",
                                    "No, skip this file.",
                                    "Always, delete all marked files.",
                                    "Skip, skip all marked files."};
  int current = 3;
  std::string keyName;
  const PickListOptions options{.centred = true, .firstSelectable = 2, .lastSelectable = 5};
  switch (PickList(items, 5, current, keyName, options)) {
    case 2:
      return true;
    case 4:
      mode = 1;
      return true;
    case 5:
      mode = 2;
      return false;
    default:
      return false;  // No, or ESC
  }
}
