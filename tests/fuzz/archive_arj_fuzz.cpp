// Lists arbitrary bytes as a ARJ archive.
#include "tests/fuzz/archive_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzArchive(data, size, kArchiveArj);
  return 0;
}
