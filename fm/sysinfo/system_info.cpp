/*
 * Builds hardware and software reports as lists of text lines, shows them, and runs the menu that
 * leads to them and to the disk, environment and clock screens. HardwareLines and SoftwareLines
 * query the device services and the host description and return strings, which ShowLines displays.
 * Lines for optional equipment appear only when its probe finds something, so a line's position in
 * a report is not fixed. CpuSpeedMeter works apart from the menu, sampling and redrawing a gauge
 * until there is input.
 */
#include "fm/sysinfo/system_info.h"

#include <algorithm>
#include <cstdint>

#include "common/colours.h"
#include "common/config.h"
#include "common/device_services.h"
#include "common/keyboard.h"
#include "common/pick_list.h"
#include "common/names.h"
#include "common/text_screen.h"
#include "common/windows.h"
#include "fm/config/environment_editor.h"
#include "fm/fileops/prompts.h"
#include "fm/main/show_help.h"
#include "fm/screen/date_time_dialog.h"
#include "fm/sysinfo/disk_info.h"

namespace {

// The position in each table is the class number returned by the matching query, so the order must
// not change. The lengths 6 and 4 are repeated in the calls of NameOf and must follow when a name
// is added.
constexpr const char* kProcessors[] = {"NEC V20", "8088,8086", "80186", "80286", "80386", "80486"};
constexpr const char* kNumericProcessors[] = {"NONE", "8087", "80287", "80387/80487"};
constexpr const char* kMouseTypes[] = {"Bus Mouse", "Serial Mouse", "InPort Mouse", "PS2 Mouse",
                                       "Hewlett-Packard Mouse"};

// A number as the screens print it, with the blank a positive number leads with.
std::string Number(int64_t n) { return (n < 0 ? "" : " ") + std::to_string(n); }

// The three headings used are 8 characters each, "HOST" by its blanks, so every rule is 20 + 1 + 8
// + 1 + 20 = 50 wide.
std::string Rule(const std::string& name) { return std::string(20, '\xC4') + " " + name + " " + std::string(20, '\xC4'); }

std::string OrNotAvailable(const std::string& text) { return text.empty() ? "n/a" : text; }

std::string NameOf(const char* const* names, int count, int index) {
  // An index outside the table gives "n/a" instead of a read past its end.
  return index >= 0 && index < count ? names[index] : "n/a";
}

// Larger values stop at the 32-bit maximum, where a plain cast could turn them negative.
int32_t Clamped32(uint64_t n) { return static_cast<int32_t>(std::min<uint64_t>(n, 2147483647)); }

// The list shown without a bar until the user leaves it.
void ShowLines(const std::vector<std::string>& lines) {
  std::string key;
  PickListState state = StartPickList(lines, static_cast<int>(lines.size()) - 1, 1, {.labelMode = -1});
  ShowPickList(lines, state, 0, key);
}

// Only "NO", in either case, switches a feature off; any other text leaves it on.
bool SetToNo(std::string_view key) { return UpperCase(ConfigGet(key, "Setup")) == "NO"; }

}  // namespace

// The minor number is not padded: 6 and 2 give "6.2", 6 and 22 give "6.22".
std::string VersionText(int major, int minor) { return std::to_string(major) + "." + std::to_string(minor); }

std::vector<std::string> HardwareLines() {
  const EquipmentInfo equipment = Equipment();
  const HostDescription host = DescribeHost();
  std::vector<std::string> lines{"", Rule("HARDWARE")};
  lines.push_back("Processor type      : " + NameOf(kProcessors, 6, ProcessorClass()));
  lines.push_back("Numeric processor   : " + NameOf(kNumericProcessors, 4, NumericProcessorClass()));
  lines.push_back("BIOS date           : " + BiosDate());
  // The label ends at the colon because Number brings its own blank: 640 prints as ": 640KB".
  lines.push_back("Conventional memory :" + Number(equipment.memoryKB) + "KB");
  lines.push_back("Extended Memory     :" + Number(ExtendedMemoryKB()) + "KB");
  const EmsPageCount ems = EmsPages();
  if (ems.total > 0) {
    // An expanded memory page is 16 KB, so 256 pages show as 4096KB. The count is widened before
    // it is multiplied.
    lines.push_back("Expanded Memory     :" + Number(int64_t{ems.total} * 16) + "KB");
    lines.push_back("Free Expanded Memory:" + Number(int64_t{ems.free} * 16) + "KB");
  }
  lines.push_back("Parallel ports      :" + Number(equipment.parallelPorts));
  lines.push_back("Serial ports        :" + Number(equipment.serialPorts));
  lines.push_back("Game ports          :" + Number(equipment.gamePorts));
  // The setting is looked at first, so a keyboard switched off there reads "Disabled" whatever the
  // probe would say.
  lines.push_back("Keyboard type       : " +
                  std::string(SetToNo("Enhanced Keyboard") ? "Disabled" : EnhancedKeyboard() ? "Enhanced" : "Standard"));
  // Tested before MouseReset, so the mouse is not touched when its support is off. When the reset
  // reports no buttons, the report has no mouse line at all.
  if (SetToNo("Mouse Support")) {
    lines.push_back("Mouse               : Disabled");
  } else if (const int buttons = MouseReset(); buttons > 0) {
    const MouseDriverInfo mouse = MouseInfo();
    // Mouse types count from 1 and the table from 0, so type 4 picks entry 3, "PS2 Mouse". The
    // range test below keeps other numbers from indexing outside it.
    const int type = mouse.hardwareType;
    lines.push_back("Mouse type          :" + Number(buttons) + " button, " +
                    (type >= 1 && type <= 5 ? kMouseTypes[type - 1] : ""));
    lines.push_back("Mouse using IRQ     :" + Number(mouse.interruptLine));
  }
  lines.push_back(Rule("  HOST  "));
  lines.push_back("Host processor      : " + OrNotAvailable(host.processorModel));
  // A count of 0 stands for unknown. The label already ends in a blank, so std::to_string is used
  // here instead of Number.
  lines.push_back("Processors online   : " + (host.processors > 0 ? std::to_string(host.processors) : "n/a"));
  lines.push_back("Host memory         : " + (host.memoryKB > 0 ? std::to_string(host.memoryKB) + "KB" : "n/a"));
  lines.push_back("Available memory    : " + (host.availableKB > 0 ? std::to_string(host.availableKB) + "KB" : "n/a"));
  lines.push_back("Machine             : " + OrNotAvailable(host.machineName));
  return lines;
}

std::vector<std::string> SoftwareLines() {
  const HostDescription host = DescribeHost();
  std::vector<std::string> lines{"", Rule("SOFTWARE"), "NX4 version         : 3.74"};
  const VersionNumber dos = DosVersion();
  // DOS before 2.0 has no version call and answers with major number 0, which is shown as 1.
  lines.push_back("DOS version         : " + VersionText(dos.major == 0 ? 1 : dos.major, dos.minor));
  // The driver is asked for its version only when there are pages, and so a driver to answer.
  if (EmsPages().total > 0) {
    const VersionNumber ems = EmsVersion();
    lines.push_back("EMS driver version  : " + VersionText(ems.major, ems.minor));
  }
  // Major version 0 means not present, here and for Windows below, and leaves the line out.
  if (const VersionNumber cache = DiskCacheVersion(); cache.major > 0) {
    lines.push_back("Smartdrive version  : " + VersionText(cache.major, cache.minor));
  }
  if (const VersionNumber windows = WindowsVersion(); windows.major > 0) {
    lines.push_back("Windows version     : " + VersionText(windows.major, windows.minor));
  }
  if (MouseReset() > 0) {
    const MouseDriverInfo mouse = MouseInfo();
    lines.push_back("Mouse driver version: " + VersionText(mouse.major, mouse.minor));
  }
  // The program's storage is the host's memory; the stack is the host's stack limit.
  lines.push_back("String Space        :" + Number(Clamped32(host.availableKB * 1024)));
  lines.push_back("Array Space         :" + Number(Clamped32(host.availableKB * 1024)));
  // " n/a" carries the blank that Number would have supplied.
  lines.push_back("Stack Space         :" + (host.stackBytes > 0 ? Number(Clamped32(host.stackBytes)) : " n/a"));
  lines.push_back(Rule("  HOST  "));
  lines.push_back("Host system         : " + OrNotAvailable(host.systemName));
  return lines;
}

void HardwareInfo() {
  MessageBox("Gathering hardware information...", 2);
  // The lines are gathered while the message is up, and the screen is restored before the list is
  // drawn over it.
  const std::vector<std::string> lines = HardwareLines();
  RestoreScreen(1);
  ShowLines(lines);
}

void SoftwareInfo() { ShowLines(SoftwareLines()); }

void SystemInfoMenu() {
  const std::vector<std::string> items{"[ SYSTEM INFORMATION ]", "DISK INFORMATION", "HARDWARE INFORMATION",
                                       "SOFTWARE INFORMATION", "CONFIGURATION INFORMATION", "TIME & DATE"};
  // Declared outside the loop, so coming back from a screen does not set the bar to the first
  // entry again.
  int current = 1;
  for (;;) {
    std::string key;
    const int choice = PickList(items, 5, current, key);
    // F1 is handled before the choice is looked at, so asking for help opens no entry and leads
    // back to the menu.
    if (key == "F1") {
      ShowHelp("SYSTEM INFORMATION");
      continue;
    }
    switch (choice) {
      case 1: DiskInfo(); break;
      case 2: HardwareInfo(); break;
      case 3: SoftwareInfo(); break;
      case 4: EditEnvironment(); break;
      case 5: SetDateTime(); break;
      // Anything but 1 to 5 leaves the menu; the other cases break out of the switch and the loop
      // shows it again.
      default: return;
    }
  }
}

void CpuSpeedMeter() {
  // The message is 70 blanks, which makes an empty box for the figure and the gauge to be drawn
  // in.
  MessageBox(std::string(70, ' '), 2);
  int largest = 0;
  for (;;) {
    int sum = 0;
    for (int i = 0; i < 5; ++i) sum += SpeedSample();
    // Integer division drops the fraction: five samples adding up to 103 give 20.
    const int average = sum / 5;
    // The highest average so far is the full scale of the gauge. After averages of 40 and 50, a 25
    // is drawn as 25 of 50; the first one always fills the scale unless it is 0.
    largest = std::max(largest, average);
    SetColour("PICKLIST BACKGROUND");
    // The blank at the end wipes the last digit left over when the figure gets shorter, as from
    // 100 to 99.
    PrintAt(10, 32, "CPU Speed :" + Number(average) + " ");
    // The scale is at least 1, so samples that are all 0 do not give the gauge a range of zero.
    ProgressGauge(average, std::max(largest, 1), -1);
    WaitForInput(50);
    const PolledInput input = PollInput(false);
    // The scan code is tested too, because keys such as the function keys can arrive without a
    // character.
    if (input.character != 0 || input.scan != 0) break;
  }
  RestoreScreen(1);
}
