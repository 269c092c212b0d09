// Device services: what the programs ask of the machine rather than of the file
// system. The keyboard beyond ordinary key reading, the mouse driver, the text screen
// in video memory, the machine's configuration, memory managers and resident
// software. Each operation is small and returns plain numbers; a device that does
// not exist gives its absent value (0 counts and versions, no, "No Date ").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// --- The session's devices ---------------------------------------------------------
// Takes the terminal (or, under NX_KEYS, the key script) for the screen, keyboard and
// mouse. False, with a message on standard error, when there is neither.
bool StartDevices();
// Gives the terminal back (it is given back at exit in any case); the next StartDevices
// takes it, or the key script NX_KEYS names then, afresh.
void StopDevices();
// Hands the terminal to a child program in its ordinary mode, and takes it back
// afterwards; the screen is then drawn afresh.
void SuspendDevices();
void ResumeDevices();
// Shows the terminal's own screen (the output of the user's commands) with the
// prompt at its cursor, until a key or mouse button is pressed (and consumed).
void ShowDosScreen(std::string_view prompt);

// --- Keyboard ----------------------------------------------------------------------
bool EnhancedKeyboard();
void EnhancedKeysHook(bool on);
struct ShiftState {
  bool leftShift = false, rightShift = false, leftCtrl = false, rightCtrl = false,
       leftAlt = false, rightAlt = false;
  int Shift() const { return leftShift + rightShift; }
  int Ctrl() const { return leftCtrl + rightCtrl; }
  int Alt() const { return leftAlt + rightAlt; }
  int Sum() const { return Shift() + Ctrl() + Alt(); }
};
ShiftState ShiftStates();
struct PolledInput {
  uint8_t character = 0, scan = 0;
  bool pasted = false;  // the keystroke is a character of a paste
  int leftPresses = 0, rightPresses = 0;
  int wheel = 0;        // mouse wheel notches: below 0 up, above 0 down
};
PolledInput PollInput(bool mousePresent);
// The characters of a paste still waiting right at the front of the keyboard buffer,
// at most `limit` of them kept (the rest of the paste is taken and dropped).
std::string TakePastedText(size_t limit);
// Empties the keyboard buffer (whole keystrokes).
void DiscardKeyboardBuffer();
// Lets the processor rest in a busy wait: returns when input comes or the time is up.
void WaitForInput(int milliseconds);

// --- Mouse -------------------------------------------------------------------------
int MouseReset();
void MouseShow();
void MouseHide();
void MousePosition(int& x, int& y);
void SetMousePosition(int x, int y);
struct MouseDriverInfo {
  int major = 0, minor = 0, hardwareType = 0, interruptLine = 0;
};
MouseDriverInfo MouseInfo();

// --- Text screen -------------------------------------------------------------------
bool EgaOrBetter();
uint8_t MakeAttribute(int foreground, int background);
// Rows and columns are 1-based. Both clip to the screen: nothing outside the page's
// rows x 80 cells is ever written.
void FillAttributes(int top, int left, int bottom, int right, uint8_t attribute, int page, bool direct);
void WriteText(std::string_view text, int row, int column, uint8_t attribute, int page, bool direct);
void RetraceDelay(int count);
// Video memory, a page at a time: character and attribute byte per cell, rows 160
// bytes apart. Pages 0 (the visible one) to 7; a page holds a 50-row screen.
constexpr int kVideoPages = 8;
void CopyVideoPage(int from, int to);
// The first `bytes` bytes of a page, and bytes written from its start.
std::vector<uint8_t> ReadVideoMemory(int page, int bytes);
void WriteVideoMemory(int page, const std::vector<uint8_t>& bytes);

// --- Machine configuration ---------------------------------------------------------
struct EquipmentInfo {
  int memoryKB = 0, parallelPorts = 0, serialPorts = 0, gamePorts = 0;
};
EquipmentInfo Equipment();
int FloppyCount();
int FloppyCountOf(uint16_t equipmentWord);
struct FloppyTypeInfo {
  int driveA = 0, driveB = 0;
};
FloppyTypeInfo FloppyTypes();
uint32_t ExtendedMemoryKB();
int ProcessorClass();
int NumericProcessorClass();
int SpeedSample();
int SpeedFromTicks(double ticks);  // (23593 / ticks + 50) / 100; 0 for no ticks
std::string BiosDate();

// --- Memory managers and resident software -----------------------------------------
struct VersionNumber {
  int major = 0, minor = 0;
};
struct EmsPageCount {
  int total = 0, free = 0;
};
EmsPageCount EmsPages();
VersionNumber EmsVersion();
VersionNumber DosVersion();
VersionNumber WindowsVersion();
VersionNumber DiskCacheVersion();
bool DiskCacheReads(std::string_view drive);
bool DiskCacheWrites(std::string_view drive);
struct CdromInfo {
  int count = 0;
  std::string firstDrive;  // "D"; empty when there is none
};
CdromInfo CdromDrives();

// The host's own description of itself (empty texts and 0 where it gives none): the
// information screens show it beside the PC's answers.
struct HostDescription {
  std::string processorModel, machineName, systemName;
  int processors = 0;
  uint64_t memoryKB = 0, availableKB = 0, stackBytes = 0;
};
HostDescription DescribeHost();

// --- Clock -------------------------------------------------------------------------
double TimeOfDay();          // seconds since midnight, with fractions
double MonotonicSeconds();   // never goes back; for measuring waits
std::string DateText();      // "MM-DD-YYYY"
std::string TimeText();      // "HH:MM:SS"
uint32_t BiosTickCount();    // 18.2 per second since midnight
struct DateTime {
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
DateTime DateTimeNow();
// Set the system date (keeping the time) or time (keeping the date). False when DOS
// refuses it (a day the month does not have, a year outside 1980-2099); nothing
// changes then. The host's own clock is never changed: see the README.
bool SetSystemDate(int year, int month, int day);
bool SetSystemTime(int hour, int minute, int second);

// --- Other -------------------------------------------------------------------------
void FillIndex(std::vector<int16_t>& array, int n);
