// Lists arbitrary bytes as an archive inside a self-extracting program: the first byte
// chooses the stub length at which a probe looks, the rest follows the stub.
#include <string>

#include "tests/fuzz/archive_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const size_t kStubs[] = {1636, 12784, 15770, 14858};
  std::string program = "MZ" + std::string(kStubs[data[0] % 4] - 2, '\0');
  program.append(reinterpret_cast<const char*>(data + 1), size - 1);
  FuzzArchive(reinterpret_cast<const uint8_t*>(program.data()), program.size(), kArchiveProbe);
  return 0;
}
