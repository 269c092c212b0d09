// The configuration reader and writer on any text: the input is the file, then a NUL
// and the section, a NUL and the key, a NUL and the value. Besides not crashing, a
// write that is accepted must read back and be stable when repeated (ConfigSet's and
// the configuration program's ConfigSetEach alike).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/config.h"
#include "common/config_text.h"

namespace {
std::string_view Next(std::string_view& rest) {
  size_t nul = rest.find('\0');
  std::string_view part = rest.substr(0, nul);
  rest = nul == std::string_view::npos ? std::string_view{} : rest.substr(nul + 1);
  return part;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::string_view file = Next(rest), section = Next(rest), key = Next(rest), value = Next(rest);

  (void)ConfigGetIn(file, key, section);
  std::vector<std::string> list;
  int count = ConfigReadSectionIn(file, section, list, 50);
  if (count < 0 || count > 50 || list.size() != static_cast<size_t>(count)) std::abort();
  (void)IsSecuredIn(file, key);
  (void)ConfigNumber(value);

  if (auto once = ConfigSetIn(file, section, key, value)) {
    // A key added behind a repeated last section moves up into its first occurrence on
    // the next write; from then on the text is stable.
    auto twice = ConfigSetIn(*once, section, key, value);
    auto thrice = twice ? ConfigSetIn(*twice, section, key, value) : std::nullopt;
    if (!thrice || *thrice != *twice) std::abort();
    // It reads back, counting from the first header: a line before it (which every
    // section sees and no write touches) may hold the key too.
    std::vector<std::string> lines = ConfigLines(*once);
    size_t first = 0;
    while (first < lines.size() && (lines[first].empty() || lines[first][0] != '[')) ++first;
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(first));
    if (!value.empty() && ConfigGetIn(JoinConfigLines(lines), key, section) != value) std::abort();
  }
  // The configuration program's write: it reads back at once (lines before the first
  // header included, since it changes the one every read finds), and a second time
  // changes nothing.
  const std::vector<ConfigChange> changes{{std::string(section), std::string(key), std::string(value)}};
  if (auto once = ConfigSetEachIn(file, changes)) {
    if (ConfigGetIn(*once, key, section) != value) std::abort();
    auto twice = ConfigSetEachIn(*once, changes);
    if (!twice || *twice != *once) std::abort();
  }
  if (auto written = ConfigWriteSectionIn(file, section, list, count)) {
    std::vector<std::string> back;
    if (ConfigReadSectionIn(*written, section, back, 50) < 0) std::abort();
  }
  return 0;
}
