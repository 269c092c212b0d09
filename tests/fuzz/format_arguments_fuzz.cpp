// FORMAT's command line on any text: it is taken or refused with a message, and a taken
// one names a drive letter and one of the diskette sizes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/shell/format.h"
#include "host/shell/line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto request = shell::ParseFormatArguments(shell::SplitArguments(text), error);
  if (request.has_value() != error.empty()) std::abort();
  if (request) {
    if (request->drive < 'A' || request->drive > 'Z') std::abort();
    const int kb = request->kilobytes;
    if (kb != 0 && kb != 360 && kb != 720 && kb != 1200 && kb != 1440 && kb != 2880) std::abort();
    if (request->label.size() > 11) std::abort();
  }
  return 0;
}
