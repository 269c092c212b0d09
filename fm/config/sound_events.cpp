/*
 * Turns an event name into a plan read from the configuration, then carries the plan out on the
 * speaker ports or through a child command. Planning makes no sound and touches no screen, so the
 * decision stays apart from the playing. Tones leave the speaker running, and the routine that
 * plays them must switch it off before it ends its use of the sound hardware.
 */
#include "fm/config/sound_events.h"

#include <cstdint>

#include "common/child_command.h"
#include "common/command_line.h"
#include "common/config.h"
#include "common/device_services.h"
#include "common/names.h"
#include "common/sound_ports.h"
#include "common/windows.h"
#include "fm/main/expand_command.h"
#include "fm/panes/pane.h"

namespace {

constexpr std::string_view kSection = "Sounds";
constexpr std::string_view kBeeper = "INTERNAL BEEPER";

// A value of the section as a command template: there is no file under the cursor.
std::string ExpandedValue(std::string_view key) {
  // The current pane is 0 or 1, so 1 minus it picks the other pane.
  return ExpandCommand(ConfigGet(key, kSection), "", gPanes.pane[1 - gPanes.current].directory);
}

void Tone(int hz, int ticks) {
  // The divisor must fit 16 bits, so hz must be 19 or more. 600 Hz gives 1988, sent as 0xC4 and
  // then 0x07.
  const uint16_t count = static_cast<uint16_t>(1193182 / hz);
  PortOut(0x43, 0xB6);  // timer channel 2, square wave, low byte then high
  PortOut(0x42, static_cast<uint8_t>(count & 0xFF));
  PortOut(0x42, static_cast<uint8_t>(count >> 8));
  // Setting the two low bits connects the timer to the speaker and keeps the port's other bits.
  PortOut(0x61, static_cast<uint8_t>(PortIn(0x61) | 3));
  WaitClockTicks(ticks);
}

}  // namespace

SoundPlan PlanSound(std::string_view event) {
  SoundPlan plan;
  const long enabled = ConfigNumber(ConfigGet("Sounds Enabled", kSection));
  if (enabled == 0) return plan;
  if (enabled == 2 && WindowsVersion().major > 0) return plan;
  std::string command = ExpandedValue("Sound Command");
  std::string value = ExpandedValue(event);
  if (value == "NO SOUND") return plan;
  bool ownCommand = false;
  if (!value.empty() && value[0] == '@') {
    ownCommand = true;
    command.clear();
    value.erase(0, 1);
  }
  // A lone "@" leaves an empty value here and so beeps.
  if (value.empty() || value == kBeeper || (!ownCommand && command.empty())) {
    plan.kind = SoundPlan::Kind::kBeeper;
    return plan;
  }
  if (value.find('\\') == std::string::npos) value = DoublePercents(HomeDir()) + "\\SOUNDS\\" + value;
  if (CommandWordPresent("NOSHELL")) return plan;
  plan.kind = SoundPlan::Kind::kCommand;
  plan.commandLine = (command.empty() ? "" : command + " ") + value + " > NUL";
  return plan;
}

void PlaySound(std::string_view event) {
  const SoundPlan plan = PlanSound(event);
  if (plan.kind == SoundPlan::Kind::kSilent) return;
  SaveScreen(3);
  if (plan.kind == SoundPlan::Kind::kBeeper) PlayBeeperTune();
  else RunChildCommand(plan.commandLine);
  RestoreScreen(3);
}

void PlayBeeperTune() {
  StartSoundHardware();
  Tone(600, 2);
  Tone(400, 2);
  Tone(600, 2);
  PortOut(0x61, static_cast<uint8_t>(PortIn(0x61) & ~3));
  EndSoundHardware();
}

void Beep() {
  StartSoundHardware();
  Tone(800, 3);
  PortOut(0x61, static_cast<uint8_t>(PortIn(0x61) & ~3));
  EndSoundHardware();
}
