#include "fm/screen/screen_saver.h"

#include <chrono>
#include <random>
#include <utility>

#include "common/child_command.h"
#include "common/command_line.h"
#include "common/device_services.h"
#include "common/keyboard.h"
#include "common/mouse.h"
#include "common/names.h"
#include "common/text_helpers.h"
#include "common/text_screen.h"
#include "common/windows.h"
#include "fm/config/sound_events.h"
#include "fm/main/expand_command.h"
#include "fm/main/start_up.h"

namespace {

constexpr std::string_view kSavedScreen = "SCRNSAVE.TMP";
constexpr std::string_view kShortName = "NX4";
// Where the pointer goes when the saver ends: cell column 39, row 10, out of the
// corner that starts the saver.
constexpr int kPointerX = 312, kPointerY = 80;
// A video page of the saver's own (the screen slots take pages 1 to 4): the screen is
// kept there too, with the host characters (long names) a screen file cannot hold,
// and comes back whole even when the file could not be written.
constexpr int kSaverPage = 7;

// The first "%Q" of a command line; a doubled "%%" is a plain "%" and starts none.
size_t FirstHomeParameter(std::string_view text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (text[i + 1] == '%') {
      ++i;
      continue;
    }
    if (text[i + 1] == 'Q' || text[i + 1] == 'q') return i;
  }
  return std::string_view::npos;
}

std::string WithHome(std::string command, std::string_view homeDir) {
  const size_t at = FirstHomeParameter(command);
  if (at == std::string::npos) return command;
  std::string home(homeDir);
  if (home.empty() || home.back() != '\\') home += '\\';
  // Only the first: the head of the line up to it holds no other.
  std::string head = command.substr(0, at + 2);
  ReplaceLiteral(head, "%Q", home);
  return head + command.substr(at + 2);
}

bool StandsForAnimation(std::string_view piece) {
  const std::string trimmed = TrimBlanks(piece);
  return trimmed == "INTERNAL" || UpperCase(trimmed) == "%SAVER";
}

void ClearToBlack() {
  SetTextColours(7, 0);
  ClearScreen();
}

}  // namespace

std::vector<SaverStep> SaverSteps(std::string_view setting, std::string_view homeDir) {
  if (setting.empty() || setting == "INTERNAL") return {SaverStep{true, ""}};
  std::vector<SaverStep> steps;
  for (const std::string& piece : SplitCommands(setting)) {
    if (StandsForAnimation(piece)) {
      steps.push_back(SaverStep{true, ""});
    } else if (!TrimBlanks(piece).empty()) {
      steps.push_back(SaverStep{false, WithHome(piece, homeDir)});
    }
  }
  return steps;
}

std::string MarqueeFullText() {
  std::string banner(kBanner);
  if (banner.size() < 79) banner.append(79 - banner.size(), '.');
  return std::string(80, '.') + banner + std::string(80, '.') + " ";
}

SaverAnimation::SaverAnimation(Effect effect, std::function<double()> random)
    : effect_(effect), random_(std::move(random)) {
  if (effect_ == Effect::Marquee) StartMarquee();
}

// Random 1..n: the whole part of (random fraction x n) + 1.
int SaverAnimation::RandomUpTo(int n) {
  const int value = static_cast<int>(random_() * n) + 1;
  return value > n ? n : value;
}

void SaverAnimation::StartMarquee() {
  marquee_ = MarqueeFullText();
  ClearToBlack();
  colour_ = RandomUpTo(14);
  row_ = RandomUpTo(ScreenRows() - 3);
}

void SaverAnimation::Step(double seconds, const std::string& timeText) {
  const int rows = ScreenRows();
  if (effect_ == Effect::Marquee) {
    if (lastStep_ >= 0 && seconds - lastStep_ <= 0.1) return;
    lastStep_ = seconds;
    marquee_.erase(0, 1);
    if (marquee_ == " ") StartMarquee();
    SetTextColours(colour_, 0);
    PrintAt(row_, 1, marquee_.substr(0, 80));
    return;
  }
  if (timeText == lastTime_) return;
  lastTime_ = timeText;
  if (effect_ == Effect::RovingClock) {
    ClearToBlack();
    const int row = RandomUpTo(rows - 1), column = RandomUpTo(35);
    SetTextColours(RandomUpTo(14), 0);
    PrintAt(row, column, std::string(kShortName) + " V3.74  " + timeText.substr(0, 5));
    return;
  }
  const int column = RandomUpTo(75);
  for (size_t i = 0; i < kShortName.size(); ++i) {
    SetTextColours(RandomUpTo(14), 0);
    PrintAt(rows - 1, column + static_cast<int>(i), kShortName.substr(i, 1));
  }
  // Two empty lines printed at the bottom row: the whole screen goes up two rows.
  SetTextColours(7, 0);
  Locate(rows, 1);
  PrintText("\n\n");
  SetTextColours(RandomUpTo(14), 0);
  PrintAt(1, RandomUpTo(73), timeText);
}

void InternalSaver() {
  // Seeded from the time of day, so every start may show another effect.
  std::mt19937 generator(static_cast<uint32_t>(TimeOfDay() * 1000.0));
  std::uniform_real_distribution<double> fraction(0.0, 1.0);
  auto random = [&] { return fraction(generator); };
  const int effect = static_cast<int>(random() * 3) + 1;
  SaverAnimation animation(static_cast<SaverAnimation::Effect>(effect > 3 ? 3 : effect), random);
  const bool mouse = MouseButtons() > 0;
  int startX = 0, startY = 0;
  MousePosition(startX, startY);
  const int startShift = ShiftStates().Sum();
  for (;;) {
    animation.Step(MonotonicSeconds(), TimeText());
    // Through the enhanced services, so that every key ends it (F11 and F12 too).
    EnhancedKeysHook(true);
    const PolledInput in = PollInput(mouse);
    EnhancedKeysHook(false);
    if (in.character != 0 || in.scan != 0) {
      // The key is consumed; a paste goes whole.
      if (in.pasted) TakePastedText(0);
      break;
    }
    if (in.leftPresses > 0 || in.rightPresses > 0 || in.wheel != 0) break;
    int x = 0, y = 0;
    MousePosition(x, y);
    if (x != startX || y != startY) break;
    if (ShiftStates().Sum() != startShift) break;
    // Nothing to do before the next step: the processor rests until input comes.
    WaitForInput(50);
  }
  SetMousePosition(kPointerX, kPointerY);
}

void RunScreenSaver() {
  const bool mouse = MouseButtons() > 0;
  PlaySound(kSoundBeforeScreenSaver);
  if (mouse) MouseHide();
  CopyVideoPage(0, kSaverPage);
  SaveScreenFile(kSavedScreen);
  ClearToBlack();
  const std::string& setting = Keyboard().saverCommand;
  if (setting.empty() || setting == "INTERNAL") {
    InternalSaver();
    DiscardKeyboardBuffer();
  } else {
    // NOSHELL runs no child program: only the animation pieces show.
    const bool shell = !CommandWordPresent("NOSHELL");
    for (const SaverStep& step : SaverSteps(setting, HomeDir())) {
      if (step.internal) InternalSaver();
      else if (shell) RunChildCommand(step.command);
    }
  }
  PlaySound(kSoundAfterScreenSaver);
  LoadScreenFile(kSavedScreen, 1);
  CopyVideoPage(kSaverPage, 0);
  SetMousePosition(kPointerX, kPointerY);
  if (mouse) MouseShow();
}

void InstallScreenSaver() { GetKeyHooks().runScreenSaver = RunScreenSaver; }
