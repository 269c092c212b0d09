// Lists arbitrary bytes as a ZOO archive.
#include "tests/fuzz/archive_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzArchive(data, size, kArchiveZoo);
  return 0;
}
