// Lists arbitrary bytes as a LZH archive.
#include "tests/fuzz/archive_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzArchive(data, size, kArchiveLzh);
  return 0;
}
