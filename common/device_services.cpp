#include "common/device_services.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "host/dosfs/dosfs.h"
#include "host/machine/clock.h"
#include "host/machine/machine.h"
#include "host/term/term.h"

namespace {

bool enhancedHook = false;
int mouseCursorLevel = -1;  // the driver shows its pointer at level 0
bool mouseFound = false;

}  // namespace

bool StartDevices() { return term::Start(); }
void StopDevices() { term::Stop(); }
void SuspendDevices() { term::Suspend(); }
void ResumeDevices() {
  term::Resume();
  term::Touch();
}
void ShowDosScreen(std::string_view prompt) { term::ShowHostScreen(std::string(prompt)); }

// --- Keyboard ----------------------------------------------------------------------

bool EnhancedKeyboard() {
  // A PC's BIOS date told whether it had the enhanced keyboard services; the stand-in
  // always has them, and a terminal always has F11, F12 and the grey keys. (The date
  // test would also refuse every firmware dated 2010 or later.)
  return machine::ModelByte() >= 0xE6 && machine::KeyboardIs101Key();
}

void EnhancedKeysHook(bool on) { enhancedHook = on; }

ShiftState ShiftStates() {
  uint8_t f = term::ShiftFlags();
  ShiftState s;
  s.leftShift = f & term::kLeftShift;
  s.rightShift = f & term::kRightShift;
  s.leftCtrl = f & term::kLeftCtrl;
  s.rightCtrl = f & term::kRightCtrl;
  s.leftAlt = f & term::kLeftAlt;
  s.rightAlt = f & term::kRightAlt;
  return s;
}

PolledInput PollInput(bool mousePresent) {
  PolledInput in;
  while (auto key = term::ReadKey()) {
    // Without the enhanced services, the standard ones drop the new keys' codes.
    auto k = enhancedHook ? key : term::AsStandardKey(*key);
    if (!k) continue;
    in.character = k->ascii;
    in.scan = k->scan;
    in.pasted = k->pasted;
    return in;
  }
  // Without a driver the presses are lost.
  auto m = term::TakeMousePresses();
  if (mousePresent && mouseFound) {
    in.leftPresses = m.left;
    in.rightPresses = m.right;
    in.wheel = m.wheel;
  }
  return in;
}

std::string TakePastedText(size_t limit) {
  std::string text;
  while (auto key = term::ReadPastedKey())
    if (text.size() < limit) text += static_cast<char>(key->ascii);
  return text;
}

void DiscardKeyboardBuffer() { term::DiscardKeys(); }
void WaitForInput(int milliseconds) {
  dosfs::LetGoOfDirectories();
  term::WaitForInput(milliseconds);
}

// --- Mouse -------------------------------------------------------------------------

int MouseReset() {
  // The terminal's mouse reports stand in for the driver; a key script clicks too.
  mouseFound = true;
  mouseCursorLevel = -1;
  term::ShowMousePointer(false);
  term::SetMousePixels(320, term::Rows() * 4);
  term::TakeMousePresses();
  return 2;
}

void MouseShow() {
  if (!mouseFound) return;
  if (mouseCursorLevel < 0) ++mouseCursorLevel;
  term::ShowMousePointer(mouseCursorLevel == 0);
}

void MouseHide() {
  if (!mouseFound) return;
  --mouseCursorLevel;
  term::ShowMousePointer(false);
}

void MousePosition(int& x, int& y) {
  x = y = 0;
  if (mouseFound) term::MousePixels(x, y);
}

void SetMousePosition(int x, int y) {
  if (mouseFound) term::SetMousePixels(x, y);
}

MouseDriverInfo MouseInfo() {
  // The terminal is the pointing device: no hardware type or interrupt line.
  if (!mouseFound) return {};
  return MouseDriverInfo{1, 0, 0, 0};
}

// --- Text screen -------------------------------------------------------------------

bool EgaOrBetter() {
  const char* video = std::getenv("NX_VIDEO");
  return !(video && std::string_view(video) == "cga");
}

uint8_t MakeAttribute(int foreground, int background) {
  int a = (background & 15) * 16 + (foreground & 15);
  if (foreground & 16) a += 128;
  return static_cast<uint8_t>(a & 0xFF);
}

void FillAttributes(int top, int left, int bottom, int right, uint8_t attribute, int page, bool) {
  if (page < 0 || page >= term::kPageCount) return;
  int rows = term::Rows();
  if (top < 1) top = 1;
  if (left < 1) left = 1;
  if (bottom > rows) bottom = rows;
  if (right > 80) right = 80;
  auto cells = term::Page(page);
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) cells[static_cast<size_t>((r - 1) * 80 + (c - 1)) * 2 + 1] = attribute;
  if (page == 0) term::Touch();
}

void WriteText(std::string_view text, int row, int column, uint8_t attribute, int page, bool) {
  if (page < 0 || page >= term::kPageCount) return;
  if (row < 1 || column < 1 || column > 80) return;
  // Like video memory, a text running past column 80 goes on in the next row; it
  // stops at the end of the screen.
  long offset = static_cast<long>(row - 1) * 80 + (column - 1);
  long end = static_cast<long>(term::Rows()) * 80;
  auto cells = term::Page(page);
  for (char ch : text) {
    if (offset >= end) break;
    cells[static_cast<size_t>(offset) * 2] = static_cast<uint8_t>(ch);
    cells[static_cast<size_t>(offset) * 2 + 1] = attribute;
    ++offset;
  }
  if (page == 0) term::Touch();
}

void RetraceDelay(int count) {
  // 25 horizontal retraces of a VGA (31.5 kHz) take about 0.8 ms.
  if (count > 0) term::DisplayDelay(count * 25 / 31.469);
}

void CopyVideoPage(int from, int to) {
  if (from < 0 || from >= kVideoPages || to < 0 || to >= kVideoPages || from == to) return;
  auto source = term::Page(from);
  auto target = term::Page(to);
  std::copy(source.begin(), source.end(), target.begin());
  term::CopyGlyphs(from, to);
  if (to == 0) term::Touch();
}

std::vector<uint8_t> ReadVideoMemory(int page, int bytes) {
  if (page < 0 || page >= kVideoPages) return {};
  auto cells = term::Page(page);
  size_t n = std::min(static_cast<size_t>(std::max(bytes, 0)), cells.size());
  return std::vector<uint8_t>(cells.begin(), cells.begin() + static_cast<long>(n));
}

void WriteVideoMemory(int page, const std::vector<uint8_t>& bytes) {
  if (page < 0 || page >= kVideoPages) return;
  auto cells = term::Page(page);
  size_t n = std::min(bytes.size(), cells.size());
  std::copy(bytes.begin(), bytes.begin() + static_cast<long>(n), cells.begin());
  if (page == 0) term::Touch();
}

// --- Machine configuration ---------------------------------------------------------

EquipmentInfo Equipment() {
  uint16_t w = machine::EquipmentWord();
  return EquipmentInfo{machine::ConventionalMemoryKB(), w >> 14, (w >> 9) & 7, (w >> 12) & 1};
}

int FloppyCountOf(uint16_t word) { return (word & 1) ? ((word >> 6) & 3) + 1 : 0; }
int FloppyCount() { return FloppyCountOf(machine::EquipmentWord()); }

FloppyTypeInfo FloppyTypes() {
  uint8_t cmos = machine::DisketteTypes();
  return FloppyTypeInfo{cmos >> 4, cmos & 7};
}

uint32_t ExtendedMemoryKB() { return machine::ExtendedMemoryKB(); }
int ProcessorClass() { return machine::ProcessorClass(); }
int NumericProcessorClass() { return machine::NumericProcessorClass(); }

int SpeedFromTicks(double ticks) {
  if (ticks <= 0) return 0;
  return static_cast<int>((23593.0 / ticks + 50.0) / 100.0);
}

int SpeedSample() { return SpeedFromTicks(machine::SpeedLoopSeconds() * 18.2); }

std::string BiosDate() { return machine::BiosDate(); }

// --- Memory managers and resident software -----------------------------------------

EmsPageCount EmsPages() { return {}; }          // no expanded-memory manager
VersionNumber EmsVersion() { return {}; }
VersionNumber DosVersion() {
  auto v = machine::DosVersion();
  return VersionNumber{v.major == 0 ? 1 : v.major, v.minor};
}
VersionNumber WindowsVersion() {
  auto v = machine::WindowsVersion();
  return VersionNumber{v.major, v.minor};
}
VersionNumber DiskCacheVersion() { return {}; }  // no SmartDrive
bool DiskCacheReads(std::string_view) { return false; }
bool DiskCacheWrites(std::string_view) { return false; }

CdromInfo CdromDrives() {
  // The drive letters the drive map marks as CD-ROM drives, from the first one on (the
  // CD-ROM extension hands out consecutive letters). Without marks, the optical drives
  // the host has mounted, which have no letter.
  CdromInfo info;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const bool cdrom = dosfs::DriveTypeOf(letter) == dosfs::DriveType::Cdrom;
    if (cdrom && info.firstDrive.empty()) info.firstDrive = std::string(1, letter);
    if (!info.firstDrive.empty()) {
      if (!cdrom) break;
      ++info.count;
    }
  }
  if (info.count == 0) info.count = static_cast<int>(machine::OpticalMounts().size());
  return info;
}

HostDescription DescribeHost() {
  const machine::HostFacts f = machine::DescribeHost();
  return HostDescription{f.processorModel, f.machineName, f.systemName, f.processors,
                         f.memoryKB,       f.availableKB, f.stackBytes};
}

// --- Clock -------------------------------------------------------------------------

double TimeOfDay() { return machine::Now().secondsSinceMidnight; }
double MonotonicSeconds() { return machine::MonotonicSeconds(); }

DateTime DateTimeNow() {
  const machine::LocalTime t = machine::Now();
  return DateTime{t.year, t.month, t.day, t.hour, t.minute, t.second};
}

bool SetSystemDate(int year, int month, int day) { return machine::SetDate(year, month, day); }
bool SetSystemTime(int hour, int minute, int second) { return machine::SetTime(hour, minute, second); }

std::string DateText() {
  auto t = machine::Now();
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", t.month, t.day, t.year);
  return text;
}

std::string TimeText() {
  auto t = machine::Now();
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return text;
}

uint32_t BiosTickCount() { return machine::BiosTicks(); }

void FillIndex(std::vector<int16_t>& array, int n) {
  if (n < 0) n = 0;
  if (array.size() < static_cast<size_t>(n)) array.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) array[static_cast<size_t>(i)] = static_cast<int16_t>(i + 1);
}
