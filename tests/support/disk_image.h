// Diskette image files read by the tools that know FAT (mtools, dosfstools), for tests
// of what the programs wrote into an image.
#pragma once

#include <cctype>
#include <cstdint>
#include <string>

#include "tests/support/shell.h"

namespace nxtest {

inline bool ImageToolsThere() { return Output("command -v mcopy && test -x /usr/sbin/fsck.fat").find("exit 0") != std::string::npos; }

// Every entry of the image, one path a line in name order (directories end in "/").
inline std::string ImageListing(const std::string& image) {
  return Output("mdir -/ -a -b -i '" + image + "' :: | LC_ALL=C sort");
}

// A file of the image ("::/DIR/NAME"), then its exit line.
inline std::string ImageFile(const std::string& image, const std::string& path) {
  return Output("mtype -i '" + image + "' '" + path + "'");
}

inline bool ImageClean(const std::string& image) {
  return Output("/usr/sbin/fsck.fat -n '" + image + "'").find("exit 0") != std::string::npos;
}

// The free bytes mdir reports ("1 455 616 bytes free"); -1 when it says none.
inline int64_t MdirFree(const std::string& image) {
  const std::string listing = Output("mdir -i '" + image + "' ::");
  const size_t at = listing.find(" bytes free");
  if (at == std::string::npos) return -1;
  std::string digits;
  for (size_t i = listing.rfind('\n', at) + 1; i < at; ++i)
    if (std::isdigit(static_cast<unsigned char>(listing[i]))) digits += listing[i];
  return digits.empty() ? -1 : std::stoll(digits);
}

}  // namespace nxtest
