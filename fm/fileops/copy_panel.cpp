// The copy panel of the screen, and the questions the copy engine asks on it.
#include "fm/fileops/copy_panel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <vector>

#include "common/colours.h"
#include "common/device_services.h"
#include "common/dir_walk.h"
#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/pick_list.h"
#include "common/text_format.h"
#include "common/text_screen.h"
#include "common/windows.h"
#include "fm/fileops/activity_log.h"
#include "fm/fileops/copy_engine.h"
#include "fm/fileops/prompts.h"

namespace {

void EditBorderAt(int row, int column, std::string_view text) {
  SetColour("EDIT BORDER");
  PrintAt(row, column, text);
}

// The free space of a drive as the panel shows it: asked of the file system at most every
// 50 ms, since a copy of many small files would ask it three times a file.
int32_t ShownFreeBytes(std::string_view drive) {
  struct Asked {
    int32_t free = 0;
    std::chrono::steady_clock::time_point at;
  };
  // Kept for the life of the program, one entry per drive name. std::less<> lets find() take the
  // string_view directly, so a hit builds no string.
  static std::map<std::string, Asked, std::less<>> asked;
  const auto now = std::chrono::steady_clock::now();
  auto found = asked.find(drive);
  if (found != asked.end() && now - found->second.at < std::chrono::milliseconds(50)) return found->second.free;
  const int32_t free = DiskFreeBytes(drive);
  asked[std::string(drive)] = Asked{free, now};
  return free;
}

void ShowSpaceOf(int row, std::string_view label, std::string_view drive) {
  int32_t free = ShownFreeBytes(drive);
  // A negative answer is shown as 0.00. A megabyte is 1,000,000 bytes here, as in the statistics.
  EditBorderAt(row, 43, std::string(label) + FormatUsing("####.##MB ", std::max<int32_t>(free, 0) / 1000000.0));
}

// The panel's statistics (rows 14 to 16 and the row-12 gauge), only when total >= 1.
void ShowCopyStats(const CopyRun& run) {
  if (run.total < 1) return;
  // Divides by run.total, so it relies on the return above for a total of 0. With 1 of 3 files
  // copied, 33.33 is rounded to 33.
  auto percent = [&](int count) { return std::round(count * 100.0 / run.total); };
  EditBorderAt(14, 4, FormatUsing("Copied      ####  ####.## MB  ###%",
                                  {double(run.copied), run.bytes / 1000000.0, percent(run.copied)}));
  EditBorderAt(15, 4, FormatUsing("Skipped     ####              ###%", {double(run.skipped), percent(run.skipped)}));
  EditBorderAt(16, 4,
               FormatUsing("Overwritten ####              ###%", {double(run.overwritten), percent(run.overwritten)}));
  // The gauge moves on for skipped files as well as copied ones. Overwritten files have a row of
  // their own but are not added to the position.
  ProgressGauge(run.copied + run.skipped, run.total, -1);
}

class Screen final : public CopyPanel {
 public:
  void ShowStep(std::string_view word, std::string_view source, std::string_view target) override {
    // Centres the word around column 40, its leading blank included: "Copy " has 5 characters, (5
    // + 1) / 2 is 3, and the text starts in column 37.
    EditBorderAt(8, 40 - static_cast<int>(word.size() + 1) / 2, " " + std::string(word));
    EditBorderAt(9, 4, "From " + FitText(source, 70));
    if (!target.empty()) EditBorderAt(10, 4, "to   " + FitText(target, 70));
  }
  void ShowFreeSpace(std::string_view targetDrive, std::string_view sourceDrive) override {
    ShowSpaceOf(16, "Space remaining on target ", targetDrive);
    if (!sourceDrive.empty()) ShowSpaceOf(15, "Space remaining on source ", sourceDrive);
  }
  void ShowSkipped(std::string_view source, const CopyRun& run) override {
    EditBorderAt(11, 4, "Skipping " + FitText(source, 33));
    ShowCopyStats(run);
  }
  void ShowDone(const CopyRun& run) override {
    ShowCopyStats(run);
    EditBorderAt(13, 4, FormatUsing("Selected    ####  ####.## MB", {double(run.total), run.totalBytes / 1000000.0}));
    double elapsed = TimeOfDay() - run.startTime;
    // The time of day starts again at midnight. A copy begun at 86390 and looked at when the clock
    // says 5 gives -86385, which becomes 15 seconds.
    if (elapsed < 0) elapsed += 86400;
    int seconds = static_cast<int>(elapsed);
    // Minutes are not carried into hours: 3725 seconds are shown as 62 minutes and 5 seconds.
    EditBorderAt(13, 43, FormatUsing("Time elapsed   ##:##", {double(seconds / 60), double(seconds % 60)}));
  }
  void ShowFileStart(int64_t size, int32_t bufferSize) override {
    // Integer division drops the rest: 2,500,000 bytes are shown as 2 MB. The buffer below is
    // divided by 1024 instead, so 65536 gives 64.
    EditBorderAt(9, 72, size > 1000000 ? FormatUsing("### MB", size / 1000000) : FormatUsing("### KB", size / 1000));
    EditBorderAt(14, 43, FormatUsing("Buffer Size                   ###KB", bufferSize / 1024));
  }
  void ShowFileProgress(int64_t position, int64_t size, int percent) override {
    EditBorderAt(10, 74, FormatUsing("###%", percent));
    ProgressGauge(position, size, -2);
    // Refreshed with each progress report, so the clock keeps going during one long file.
    ShowClock();
  }
  // 1 of 1 fills the gauge whatever the file's size was, so an empty file needs no special case.
  void ShowFileEnd() override { ProgressGauge(1, 1, -2); }
  void ShowClock() override {
    // These colours stay set afterwards. The panel's other lines are not affected, since
    // EditBorderAt sets its own colour before each print.
    SetTextColours(7, 0);
    PrintAt(25, 72, TimeText());
  }
  // The :: is needed: without it the name would find this member, which would call itself without
  // end.
  bool AskAbort(std::string_view question, int64_t step) override { return ::AskAbort(question, step); }
};

std::string PromptLine(std::string_view label, std::string_view path) {
  std::string line = std::string(label) + FitText(path, 20);
  const DirSearch search(path, 255);
  // Where the search finds nothing, the line ends after the path, with no date, time or size.
  if (search.found()) {
    const FindRecord& record = search.record();
    line += " " + FoundDate(record) + " " + FoundTime(record) + " " +
            FormatUsing("###,###,### bytes", FoundSize(record));
  }
  return line;
}

}  // namespace

CopyPanel& ScreenCopyPanel() {
  // Made on the first call and shared by all callers, who get a reference and must not delete it.
  static Screen screen;
  return screen;
}

bool IsNewer(std::string_view source, std::string_view target) {
  DosDate sd = FileDateOf(source), td = FileDateOf(target);
  DosTime st = FileTimeOf(source), tt = FileTimeOf(target);
  // Packs date and time into one number that sorts by time. Each multiplier is above the largest
  // value of its field (13 for months, 32 for days), so fields cannot run into each other: 31
  // January 2024 gives 842047 before the hours are added, 1 February 842049. The sum starts in 64
  // bits because the seconds would overflow 32.
  auto key = [](const DosDate& d, const DosTime& t) {
    return ((((int64_t{d.year} * 13 + d.month) * 32 + d.day) * 24 + t.hour) * 60 + t.minute) * 60 + t.second;
  };
  // Equal times do not count as newer, so such a file is skipped under kOverwriteNewer.
  return key(sd, st) > key(td, tt);
}

// Returns 0 to overwrite and 2 to skip. An answer meant for later files too is left in mode. Only
// kOverwriteNewer is answered here without a question; any other mode brings up the list.
int OverwritePrompt(int& mode, std::string_view source, std::string_view target) {
  if (mode == kOverwriteNewer) return IsNewer(source, target) ? 0 : 2;
  std::vector<std::string> items = {"File exists, overwrite?",
                                    PromptLine("Source : ", source),
                                    PromptLine("Target : ", target),
                                    std::string(20 * 3, '\0'),
                                    "Yes, overwrite this file",
                                    "No, skip this file",
                                    "Always, overwrite all files",
                                    "Skip, don't overwrite any files",
                                    "Only overwrite newer files"};
  // Replaces the placeholder text with a rule of 20 line characters.
  items[3].clear();
  for (int i = 0; i < 20; ++i) items[3] += static_cast<char>(0xC4);
  for (;;) {
    // Set again on each round, so the list starts from "No, skip this file" even after ESC.
    int current = 5;
    std::string keyName;
    int choice =
        PickList(items, 8, current, keyName, {.centred = true, .firstSelectable = 4, .lastSelectable = 8});
    // The choice is an index into items, counted from 0. Adding or moving an entry means changing
    // these cases and the selectable range as well.
    switch (choice) {
      case 4:
        return 0;
      case 5:
        return 2;
      case 6:
        mode = kOverwriteAlways;
        return 0;
      case 7:
        mode = kOverwriteNever;
        return 2;
      case 8:
        mode = kOverwriteNewer;
        return IsNewer(source, target) ? 0 : 2;
      default:
        break;  // ESC shows the list again
    }
  }
}

void ReportShortfall(const CopyRun& run, CopyOp op) {
  // (For a command of one file its own error box has said it all.)
  if (run.failed < 1 || run.total < 2) return;
  std::string done = op == CopyOp::Rename ? "renamed" : IsMove(op) ? "moved" : "copied";
  std::string text = std::to_string(run.failed) + (run.failed == 1 ? " file was" : " files were") + " not " + done +
                     " (see the errors above)";
  // Logged before the box waits for a key, so the line is written however long the user takes.
  LogLine("- " + text + ".");
  MessageBox(text + ", press a key", 2);
  GetKey(0);
  RestoreScreen(1);
}
