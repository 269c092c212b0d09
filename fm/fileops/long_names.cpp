// The long-name services over the host's own names, which are the long names.
#include "fm/fileops/long_names.h"

#include "common/device_services.h"
#include "common/dos_services.h"

namespace {
// The longest short path the DOS function hands back (its 67-byte buffer).
constexpr size_t kMaxShortPath = 67;
}  // namespace

bool LongNamesAvailable() { return DosVersion().major >= 7 && WindowsVersion().major > 0; }

std::string LongNameOf(std::string_view path) {
  if (!LongNamesAvailable() || path.empty()) return "";
  return ExactLongPathOf(path);
}

std::string ShortNameOf(std::string_view path) {
  if (!LongNamesAvailable() || path.empty()) return "";
  std::string shortPath = ShortPathOf(path);
  return shortPath.size() > kMaxShortPath ? std::string() : shortPath;
}

int LongMakeDir(std::string_view path) {
  if (!LongNamesAvailable()) return 1;  // the function does not exist there
  return MakeDirLong(path);
}

int LongRename(std::string_view oldPath, std::string_view newPath) {
  if (!LongNamesAvailable()) return 1;
  return RenameLong(oldPath, newPath);
}
