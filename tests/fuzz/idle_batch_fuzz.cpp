// The command interpreter's reading of a program file's first bytes for the idle form of
// NX.BAT: any bytes give a form or none, and never a read outside them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/shell/idle_batch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (auto form = shell::IdleBatchFormIn(bytes)) {
    if (form->find('\0') != std::string::npos || form->size() >= size) std::abort();
    (void)shell::IdleBatchText(*form, "C:\\NX4");
  }
  return 0;
}
