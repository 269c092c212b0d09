// Fuzzes the exact long form of host names: any host name (bytes other than "/" and
// NUL) goes to a code page 437 text of printable characters without the ones DOS
// reserves in paths, and that text gives the very bytes back; any typed text reads as
// a host name or is refused, and a name it reads as has an exact form of its own.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/dosfs/internal.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  using dosfs::detail::ExactLongName;
  using dosfs::detail::HostNameOfLong;
  // The bytes as a host name.
  if (bytes.find_first_of(std::string_view("/\0", 2)) == std::string::npos && bytes != "." && bytes != "..") {
    const std::string exact = ExactLongName(bytes);
    for (char c : exact) {
      auto b = static_cast<uint8_t>(c);
      Check(b >= 0x20 && b != 0x7F && std::string_view("\"*/:?\\|").find(c) == std::string_view::npos);
    }
    auto back = HostNameOfLong(exact, true);
    Check(back && *back == bytes);
  }
  // The bytes as a long name typed in code page 437.
  auto lenient = HostNameOfLong(bytes, false);
  auto strict = HostNameOfLong(bytes, true);
  Check(!strict || (lenient && *strict == *lenient));
  if (strict) {
    Check(strict->find_first_of(std::string_view("/\0", 2)) == std::string::npos && *strict != "." && *strict != "..");
    Check(HostNameOfLong(ExactLongName(*strict), true) == strict);
  }
  return 0;
}
