// Every header parser of the sound player over arbitrary bytes: each must end, stay
// inside the file, and report a data offset that lies within it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "player/sound_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  SoundFile file = SoundFileOver(bytes);
  for (char format : {'S', 'V', 'W', 'I', '?'}) {
    PlayerOptions options;
    options.messages = true;
    ParsedHeader header = ParseHeader(format, file, options);
    if (header.dataStart < 0) std::abort();
    if (!header.noData && header.countGiven && header.dataStart > file.length) std::abort();
  }
  return 0;
}
