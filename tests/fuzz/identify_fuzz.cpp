// Describes a file whose name and contents are arbitrary: the bytes up to the first
// newline are the name, the rest the contents.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fm/identify/identify_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t newline = input.find('\n');
  std::string name = input.substr(0, newline);
  std::string contents = newline == std::string::npos ? "" : input.substr(newline + 1);
  int opened = 0;
  std::string description = DescribeFile(name, [&](size_t count) -> std::optional<std::string> {
    if (++opened > 2) std::abort();  // COM and EXE tests switch at most once
    if (contents == "gone") return std::nullopt;
    return contents.substr(0, count);
  });
  if (description.size() > 80) std::abort();
  return 0;
}
