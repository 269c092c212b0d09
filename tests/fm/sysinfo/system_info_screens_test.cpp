// The system information menu, the disk list, the details box and the date and time
// dialog in the real file manager. The figures are read again here from the machine's
// own sources (/proc, uname, sysconf, the DMI data, df) and must be what the screens show.
#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/fm/main/installation.h"

namespace {

namespace fs = std::filesystem;
using nxtest::Holds;

std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

uint64_t MemInfoKB(const std::string& key) {
  std::ifstream in("/proc/meminfo");
  std::string name;
  uint64_t kb = 0;
  while (in >> name >> kb) {
    if (name == key + ":") return kb;
    in.ignore(256, '\n');
  }
  return 0;
}

std::string CpuModel() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("model name", 0) != 0) continue;
    const size_t colon = line.find(':');
    return line.substr(line.find_first_not_of(" \t", colon + 1));
  }
  return "n/a";
}

// The text of a command's standard output.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// The screen after the label "snap <name>": up to the next screen.
std::string Snap(const std::string& screens, const std::string& name) {
  const size_t at = screens.find("snap " + name);
  if (at == std::string::npos) return "";
  const size_t end = screens.find("\n=== ", at + 1);
  return screens.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The number after `label` on a screen, its thousands separators dropped; -1 if none.
double NumberAfter(const std::string& screen, const std::string& label) {
  size_t at = screen.find(label);
  if (at == std::string::npos) return -1;
  at += label.size();
  std::string digits;
  while (at < screen.size() && (screen[at] == ' ' || screen[at] == '%')) ++at;
  while (at < screen.size() && (std::isdigit(static_cast<unsigned char>(screen[at])) || screen[at] == ',')) {
    if (screen[at] != ',') digits += screen[at];
    ++at;
  }
  return digits.empty() ? -1 : std::stod(digits);
}

TEST(SystemInfoScreens, HardwareAndSoftwareShowTheMachine) {
  nxtest::Installation t;
  const auto r = t.Drive(
      "ALT+I\nsnap menu\nDOWN\nENTER\nsnap hardware\nESC\nDOWN\nENTER\nsnap software\nESC\nESC\n"
      "ALT+I\nENTER\nsnap disks\nESC\nEND\nUP\nENTER\nsnap configuration\nESC\nESC\n"
      "ALT+Z\nsnap speed\nESC\nsnap after\nALT+Q\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Holds(Snap(r.screens, "menu"), "[ SYSTEM INFORMATION ]"));
  for (const char* item : {"DISK INFORMATION", "HARDWARE INFORMATION", "SOFTWARE INFORMATION",
                           "CONFIGURATION INFORMATION", "TIME & DATE"}) {
    EXPECT_TRUE(Holds(Snap(r.screens, "menu"), item)) << item;
  }
  const std::string hardware = Snap(r.screens, "hardware");
  const uint64_t total = MemInfoKB("MemTotal");
  EXPECT_TRUE(Holds(hardware, "HARDWARE")) << hardware;
  EXPECT_TRUE(Holds(hardware, "Processor type      : 80486"));
  EXPECT_TRUE(Holds(hardware, "Numeric processor   : 80387/80487"));
  EXPECT_TRUE(Holds(hardware, "Conventional memory : 640KB"));
  EXPECT_TRUE(Holds(hardware, "Extended Memory     : " + std::to_string(total - 1024) + "KB")) << hardware;
  EXPECT_TRUE(Holds(hardware, "Host memory         : " + std::to_string(total) + "KB"));
  EXPECT_TRUE(Holds(hardware, "Processors online   : " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN))));
  EXPECT_TRUE(Holds(hardware, "Host processor      : " + CpuModel().substr(0, 30))) << hardware;
  const std::string bios = FirstLine("/sys/class/dmi/id/bios_date");  // MM/DD/YYYY
  const std::string biosShown = bios.size() == 10 ? bios.substr(0, 6) + bios.substr(8, 2) : "No Date ";
  EXPECT_TRUE(Holds(hardware, "BIOS date           : " + biosShown)) << hardware;
  EXPECT_FALSE(Holds(hardware, "Expanded Memory")) << "no expanded-memory manager";
  EXPECT_TRUE(Holds(hardware, "Mouse               : Disabled") || Holds(hardware, "Mouse type")) << hardware;

  const std::string software = Snap(r.screens, "software");
  utsname names{};
  ASSERT_EQ(uname(&names), 0);
  EXPECT_TRUE(Holds(software, "NX4 version         : 3.74")) << software;
  EXPECT_TRUE(Holds(software, "DOS version         : 7.10"));
  EXPECT_TRUE(Holds(software, "Windows version     : 4.0"));
  EXPECT_FALSE(Holds(software, "Smartdrive version")) << "no disk cache";
  EXPECT_TRUE(Holds(software, std::string("Host system         : ") + names.sysname + " " + names.release));
  EXPECT_GT(NumberAfter(software, "String Space        :"), 0) << software;

  EXPECT_TRUE(Holds(Snap(r.screens, "disks"), "DISK INFORMATION")) << Snap(r.screens, "disks");
  // CONFIGURATION INFORMATION is the environment editor.
  EXPECT_TRUE(Holds(Snap(r.screens, "configuration"), "\u2500 PATH \u2500")) << Snap(r.screens, "configuration");
  EXPECT_TRUE(Holds(Snap(r.screens, "configuration"), "\u2500 ENVIRONMENT VARIABLES \u2500"));
  EXPECT_GE(NumberAfter(Snap(r.screens, "speed"), "CPU Speed :"), 0) << Snap(r.screens, "speed");
  EXPECT_FALSE(Holds(Snap(r.screens, "after"), "CPU Speed :")) << "any key closes the meter";
}

TEST(SystemInfoScreens, DiskListAndDetailsMatchDf) {
  nxtest::Installation t;
  const std::string drives = "C=" + t.root.string() + ";D=/";
  const auto r = t.Drive("CTRL+S\nsnap list\nENTER\nsnap details\nESC\nESC\nALT+Q\n", drives);
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string list = Snap(r.screens, "list");
  EXPECT_TRUE(Holds(list, "DISK INFORMATION")) << list;
  EXPECT_TRUE(Holds(list, "Drv     Capacity    Bytes Used    Bytes Free Cache"));
  EXPECT_TRUE(Holds(list, "A: Not Installed")) << "drive A is always listed";
  // df: 1-byte blocks, the size and the space available to the user.
  for (const auto& [letter, path] : {std::pair{"C:", t.root.string()}, std::pair{"D:", std::string("/")}}) {
    std::istringstream df(Output("df -B1 --output=size,avail '" + path + "' | tail -1"));
    double size = 0, avail = 0;
    df >> size >> avail;
    ASSERT_GT(size, 0);
    const double shown = NumberAfter(list, std::string(letter) + " ");
    EXPECT_EQ(shown, size) << letter << "\n" << list;
    // The free space moves a little as the machine works: within a hundredth.
    const size_t line = list.find(std::string(letter) + " ");
    const std::string rest = list.substr(line, list.find('\n', line) - line);
    std::istringstream numbers(rest.substr(3));
    std::string capacity, used, free;
    numbers >> capacity >> used >> free;
    ASSERT_FALSE(free.empty()) << list;
    // A figure wider than its column keeps all its digits, with "%" in front.
    std::erase_if(free, [](char c) { return c == ',' || c == '%'; });
    EXPECT_NEAR(std::stod(free), avail, size / 100) << rest;
  }
  // ENTER on the current drive's line: its details.
  const std::string details = Snap(r.screens, "details");
  std::istringstream df(Output("df -B1 --output=size,fstype '" + t.root.string() + "' | tail -1"));
  double size = 0;
  std::string type;
  df >> size >> type;
  EXPECT_TRUE(Holds(details, "Drive     : C:")) << details;
  EXPECT_TRUE(Holds(details, "Label     : no volume label"));
  EXPECT_TRUE(Holds(details, "Type      : Hard Disk / Fixed Disk"));
  EXPECT_NEAR(NumberAfter(details, "Capacity  :"), size > 1e7 ? size / 1e6 : size / 1e3, 1) << details;
  EXPECT_TRUE(Holds(details, "%)"));
  EXPECT_TRUE(Holds(details, "Networked : No"));
  EXPECT_TRUE(Holds(details, "File sys. : " + type)) << details;
}

// The date and time dialog: an impossible date is refused and changes nothing; a year
// set moves the DOS clock, which the program started again by nx and a later session
// both read, while the host's clock stays where it was.
TEST(SystemInfoScreens, DateDialogRefusesTheImpossibleAndMovesTheDosClock) {
  nxtest::Installation t;
  std::string keys = "ALT+I\nEND\nENTER\nsnap dialog\nDOWN\n";
  for (int i = 0; i < 10; ++i) keys += "LEFT\n";  // December to February
  keys += "DOWN\n";
  for (int i = 0; i < 9; ++i) keys += "RIGHT\n";  // the 22nd to the 31st
  keys += "snap thirty-first\nENTER\nsnap refused\nESC\nEND\nENTER\nRIGHT\nENTER\nESC\n";
  keys += "X\n\"VER\"\nENTER\nALT+I\nEND\nENTER\nsnap relaunched\nESC\nESC\nALT+Q\n";
  // The speaker's sound goes to a WAV file: the refusal beeps (no other sound is on).
  const fs::path sound = t.root / "speaker.wav";
  t.env["NX_SOUND_OUT"] = sound.string();
  auto r = t.Drive(keys);
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string dialog = Snap(r.screens, "dialog");
  EXPECT_TRUE(Holds(dialog, " Year   : 2026 ")) << dialog;
  EXPECT_TRUE(Holds(dialog, " Month  : 12   "));
  EXPECT_TRUE(Holds(Snap(r.screens, "thirty-first"), " Month  : 02   "));
  EXPECT_TRUE(Holds(Snap(r.screens, "thirty-first"), " Date   : 31   "));
  EXPECT_TRUE(Holds(Snap(r.screens, "refused"), "Invalid Time/Date entered!")) << Snap(r.screens, "refused");
  const std::string wav = nxtest::Read(sound);
  ASSERT_GT(wav.size(), 44u) << "no beep";
  EXPECT_NE(wav.find_first_not_of(std::string_view("\0\x80", 2), 44), std::string::npos) << "a silent beep";
  // The dialog opens on the DOS clock: in the program nx starts again after X, and in a
  // later session.
  const std::string relaunched = Snap(r.screens, "relaunched");
  EXPECT_TRUE(Holds(relaunched, " Year   : 2027 ")) << relaunched;
  EXPECT_TRUE(Holds(relaunched, " Month  : 12   "));
  EXPECT_TRUE(Holds(relaunched, " Date   : 22   ")) << "the refused 31 February was not set";

  r = t.Drive("ALT+I\nEND\nENTER\nsnap later\nESC\nESC\nALT+Q\n");
  EXPECT_TRUE(Holds(Snap(r.screens, "later"), " Year   : 2027 ")) << Snap(r.screens, "later");
}

// An empty diskette drive picked from the drive list is not ready; ESC on the list that
// follows keeps the drive the pane was on (D:), and never brings the error back.
TEST(SystemInfoScreens, EscapeAfterANotReadyDriveKeepsTheCurrentDrive) {
  nxtest::Installation t;
  fs::create_directories(t.root / "c");
  const std::string drives =
      "C=" + (t.root / "c").string() + ";D=" + t.root.string() + ";A,floppy=" + (t.root / "no-disk").string();
  const auto r = t.Drive("L\nwait 3\nHOME\nENTER\nsnap error\nESC\nwait 3\nsnap again\nESC\nALT+Q\n", drives);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Holds(Snap(r.screens, "error"), "Drive A: not ready.")) << Snap(r.screens, "error");
  EXPECT_TRUE(Holds(Snap(r.screens, "again"), "[ SELECT DRIVE - INS/DEL NETWORK ]"));
  EXPECT_EQ(nxtest::LineValue(r.ini, "Directory left"), "D:\\WORK") << r.screens;
}

// CTRL+F on a machine whose drive A is a disk image: the 1.44 MB size, the command
// FORMAT A:/U confirmed, the last question answered; nx runs FORMAT and the program
// comes back. The image then holds a file system that fsck.fat and mdir accept.
TEST(SystemInfoScreens, FormatsTheDisketteImageOfDriveA) {
  nxtest::Installation t;
  // The last-chance question is Confirm Mode 0's (the shipped file asks once).
  std::string config = nxtest::Read(t.home / "NX4.CFG");
  const size_t mode = config.find("Confirm Mode=");
  ASSERT_NE(mode, std::string::npos);
  config.replace(mode, config.find("\r\n", mode) - mode, "Confirm Mode=0");
  nxtest::Write(t.home / "NX4.CFG", config, false);
  const fs::path image = t.root / "disk.img";
  nxtest::Write(image, "", false);
  const std::string drives = "C=" + t.root.string() + ";A,image=" + image.string();
  const auto r = t.Drive("CTRL+F\nsnap sizes\nENTER\nsnap command\nENTER\nsnap last\nY\nsnap back\nALT+Q\n", drives);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Holds(Snap(r.screens, "sizes"), " Select disk to format ")) << Snap(r.screens, "sizes");
  EXPECT_TRUE(Holds(Snap(r.screens, "sizes"), "1.44MB 3\u00bd\""));
  EXPECT_TRUE(Holds(Snap(r.screens, "command"), "Confirm format command (F10:Save)"));
  EXPECT_TRUE(Holds(Snap(r.screens, "command"), "FORMAT A:/U")) << Snap(r.screens, "command");
  EXPECT_TRUE(Holds(Snap(r.screens, "last"), "Last chance, proceed with format? (Y/N)"));
  ASSERT_EQ(fs::file_size(image), 1474560u);
  const std::string check = Output("/usr/sbin/fsck.fat -n '" + image.string() + "' 2>&1; echo exit $?");
  EXPECT_TRUE(Holds(check, "exit 0")) << check;
  const std::string listing = Output("mdir -i '" + image.string() + "' :: 2>&1; echo exit $?");
  EXPECT_TRUE(Holds(listing, "exit 0")) << listing;
  EXPECT_TRUE(Holds(listing, "1 457 664 bytes free") || Holds(listing, "1457664")) << listing;
}

}  // namespace
