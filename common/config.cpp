// The configuration file on disk. Every operation reads the file afresh, so a change
// made by one part of the system (or by the user in an editor) is seen by the next
// read anywhere. Writes go through a temporary file of their own that is renamed over
// the file, so the file is never seen half written.
#include "common/config.h"

#include <optional>

#include "common/command_line.h"
#include "common/config_text.h"
#include "common/dos_services.h"
#include "common/names.h"
#include "common/windows.h"

namespace {

constexpr int kErrInvalidData = 13;

std::string ConfigPath() { return HomeDir() + "\\NX4.CFG"; }
std::string ConfigTempPath() { return HomeDir() + "\\" + std::string(kConfigTempName); }

// The file's text; nullopt when it is missing or cannot be read (error set).
std::optional<std::string> ReadConfig(int& error) {
  error = 0;
  const std::string path = ConfigPath();
  if (!FileExists(path)) return std::nullopt;
  std::string contents;
  error = ReadWholeFile(path, contents);
  if (error != 0) return std::nullopt;
  return contents;
}

int WriteConfig(const std::optional<std::string>& contents) {
  return contents ? ReplaceWholeFile(ConfigPath(), ConfigTempPath(), *contents) : kErrInvalidData;
}

}  // namespace

std::string ConfigGet(std::string_view key, std::string_view section) {
  // NOSOUND silences every sound however the file is set; the key is compared exactly,
  // as the sound events ask for it.
  if (key == "Sounds Enabled" && CommandWordPresent("NOSOUND")) return "0";
  int error = 0;
  auto contents = ReadConfig(error);
  return contents ? ConfigGetIn(*contents, key, section) : "";
}

int ConfigSet(std::string_view section, std::string_view key, std::string_view value) {
  int error = 0;
  auto contents = ReadConfig(error);
  if (!contents) return error;  // a missing file is no failure: writes are skipped
  error = WriteConfig(ConfigSetIn(*contents, section, key, value));
  // The user learns that the setting was not kept; the old file stays as it was.
  if (error != 0) MessageBox("Error writing to config file!", 1);
  return error;
}

int ConfigReadSection(std::string_view section, std::vector<std::string>& list, int maximum) {
  int error = 0;
  auto contents = ReadConfig(error);
  return contents ? ConfigReadSectionIn(*contents, section, list, maximum) : 0;
}

int ConfigWriteSection(std::string_view section, const std::vector<std::string>& list, int count) {
  int error = 0;
  auto contents = ReadConfig(error);
  if (!contents) return error;
  return WriteConfig(ConfigWriteSectionIn(*contents, section, list, count));
}

bool IsSecured(std::string_view path) {
  int error = 0;
  auto contents = ReadConfig(error);
  return contents && IsSecuredIn(*contents, path, IdentityChainOf);
}

bool HoldsSecured(std::string_view path) {
  int error = 0;
  auto contents = ReadConfig(error);
  return contents && HoldsSecuredIn(*contents, path, IdentityChainOf);
}
