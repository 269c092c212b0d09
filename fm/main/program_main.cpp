// NX4MAIN: the file manager.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/command_line.h"
#include "common/dos_services.h"
#include "fm/main/relaunch.h"
#include "fm/main/start_up.h"

namespace {

// The idle form of NX.BAT (kIdleBatchForm) as an ELF note of the program file: name
// "NX4", type 1, the text and a zero byte. The command interpreter reads it to make a
// new session's NX.BAT itself, without starting this program once more for it.
struct IdleFormNote {
  uint32_t nameSize = 4;
  uint32_t textSize = sizeof text;
  uint32_t type = 1;
  char name[4] = {'N', 'X', '4', '\0'};
  char text[(kIdleBatchForm.size() + 4) / 4 * 4] = {};
  constexpr IdleFormNote() {
    for (size_t i = 0; i < kIdleBatchForm.size(); ++i) text[i] = kIdleBatchForm[i];
  }
};
// Aligned as notes are (4), not as the compiler would place an object of this size.
[[gnu::used, gnu::section(".note.nx4.idle")]] alignas(4) constexpr IdleFormNote kIdleFormNote;

}  // namespace

int main(int argc, char** argv) {
  std::string words;
  for (int i = 1; i < argc; ++i) words += (i > 1 ? " " : "") + std::string(argv[i]);
  SetCommandLine(words);
  StartServices();
  int code = RunProgram();
  EndServices();
  return code;
}
