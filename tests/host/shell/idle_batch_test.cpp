// A new session's NX.BAT made by nx from the idle form the file manager's program file
// carries, instead of an install run: the form is byte for byte what the install run
// writes, and only such a program file gives one.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "fm/main/relaunch.h"
#include "host/shell/idle_batch.h"
#include "tests/host/shell/nx_run.h"

namespace {

using nxtest::Read;
using nxtest::Tree;

const std::string kProgram = NX_HOME_BUILD "/NX4MAIN.EXE";

TEST(IdleBatch, TheProgramFileTellsWhatItsInstallRunWrites) {
  const auto form = shell::IdleBatchFormOf(kProgram);
  ASSERT_TRUE(form.has_value());
  for (const char* home : {"C:\\NX4", "D:\\USERS\\ANN~1\\HOME", "C:"}) {
    EXPECT_EQ(shell::IdleBatchText(*form, home), RelaunchBatchText(home, "", BatchCallPrefix)) << home;
  }
  // And what the install run of that very program leaves in a session directory.
  Tree t;
  nxtest::CopyInstallation(t.home);
  const std::filesystem::path session = t.root / "session";
  std::filesystem::create_directories(session);
  auto r = nxtest::RunNx(t, {"/C", "NX4MAIN"},
                         {{"NX_SESSION_DIR", session.string()}, {"NX_SESSION", (session / "state").string()}});
  const std::string written = Read(session / "NX.BAT");
  ASSERT_NE(written.find(":LOOP\r\n"), std::string::npos) << r.out << r.err;
  const size_t homeAt = written.find(":LOOP\r\n") + 7;
  const std::string home = written.substr(homeAt, written.find("\\NX4MAIN", homeAt) - homeAt);
  EXPECT_EQ(shell::IdleBatchText(*form, home), written);
}

// Files that are no program file of the file manager give no form, so nx starts their
// install run as before; so do damaged copies of the real one.
TEST(IdleBatch, OtherFilesGiveNoForm) {
  Tree t;
  const std::string real = Read(kProgram).substr(0, 64 * 1024);
  ASSERT_TRUE(shell::IdleBatchFormIn(real).has_value());
  Elf64_Ehdr header;
  std::memcpy(&header, real.data(), sizeof header);
  auto changed = [&real](size_t at, const void* bytes, size_t size) {
    std::string copy = real;
    std::memcpy(copy.data() + at, bytes, size);
    return copy;
  };
  const uint16_t otherMachine = header.e_machine == EM_AARCH64 ? EM_X86_64 : EM_AARCH64;
  const uint8_t otherClass = ELFCLASS32;
  const uint64_t farAway = uint64_t{1} << 40;
  // The note's name, found by its text in the copy.
  const size_t name = real.find(std::string("NX4\0", 4) + "@ECHO");
  ASSERT_NE(name, std::string::npos);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"nothing", ""},
      {"a shell script", "#!/bin/sh\necho hello\n"},
      {"the header cut short", real.substr(0, 40)},
      {"the notes cut off", real.substr(0, name)},
      {"another machine's", changed(offsetof(Elf64_Ehdr, e_machine), &otherMachine, sizeof otherMachine)},
      {"a 32-bit file", changed(EI_CLASS, &otherClass, 1)},
      {"program headers far away", changed(offsetof(Elf64_Ehdr, e_phoff), &farAway, sizeof farAway)},
      {"the note renamed", changed(name, "NX5", 3)},
      {"the text without its end", [&] {
         std::string copy = real;
         const size_t end = copy.find('\0', name + 4);
         for (size_t i = end; i < copy.size() && copy[i] == '\0'; ++i) copy[i] = ' ';
         return copy;
       }()},
  };
  for (const Case& c : cases) EXPECT_FALSE(shell::IdleBatchFormIn(c.bytes).has_value()) << c.what;
  // Program files on disk: one of the host's own, and a script.
  EXPECT_FALSE(shell::IdleBatchFormOf("/bin/true").has_value());
  nxtest::MakeExecutable(t.home / "NX4MAIN.EXE", "#!/bin/sh\nexit 0\n");
  EXPECT_FALSE(shell::IdleBatchFormOf((t.home / "NX4MAIN.EXE").string()).has_value());
  EXPECT_FALSE(shell::IdleBatchFormOf((t.home / "MISSING.EXE").string()).has_value());
  EXPECT_FALSE(shell::IdleBatchText("no place for the home", "C:\\NX4").has_value());
}

}  // namespace
