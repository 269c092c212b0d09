// The configuration file on disk. Every operation sees the file as it is: its text is
// kept only while the file stays the same (FileStampOf), so a change made by one part of
// the system (or by the user in an editor, or by another session) is seen by the next
// read anywhere, and the many settings read at start-up cost one read of the file. Writes go through a temporary file of their own
// that is renamed over the file, so the file is never seen half written, and each is
// made under the lock of the shared files on the text as it is then (UpdateSharedFile).
#include "common/config.h"

#include <functional>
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
  struct Kept {
    std::string path;
    FileStamp stamp;
    std::string contents;
  };
  static std::optional<Kept> kept;
  error = 0;
  const std::string path = ConfigPath();
  // Taken before the read: a change made meanwhile gives the next read another stamp.
  const std::optional<FileStamp> stamp = FileStampOf(path);
  if (kept && stamp && kept->path == path && kept->stamp.settled && kept->stamp.SameFile(*stamp)) return kept->contents;
  kept.reset();
  if (!stamp || !FileExists(path)) return std::nullopt;
  std::string contents;
  error = ReadWholeFile(path, contents);
  if (error != 0) return std::nullopt;
  kept = Kept{path, *stamp, contents};
  return contents;
}

// One change of the file, made on its text as it is at that moment, under the lock that
// every session's change takes: two sessions saving at once both keep what they saved.
// A missing file stays missing; `change` returns nullopt for a text it refuses.
int UpdateConfig(const std::function<std::optional<std::string>(const std::string&)>& change) {
  return UpdateSharedFile(ConfigPath(), ConfigTempPath(), [&](std::optional<std::string>& contents) {
    if (!contents) return 0;
    contents = change(*contents);
    return contents ? 0 : kErrInvalidData;
  });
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
  // A missing file is no failure: writes are skipped.
  const int error =
      UpdateConfig([&](const std::string& contents) { return ConfigSetIn(contents, section, key, value); });
  // The user learns that the setting was not kept; the old file stays as it was.
  if (error != 0) MessageBox("Error writing to config file!", 1);
  return error;
}

int ConfigSetEach(const std::vector<ConfigChange>& changes) {
  return UpdateSharedFile(ConfigPath(), ConfigTempPath(), [&](std::optional<std::string>& contents) {
    contents = ConfigSetEachIn(contents.value_or(""), changes);
    return contents ? 0 : kErrInvalidData;
  });
}

int ConfigReadSection(std::string_view section, std::vector<std::string>& list, int maximum) {
  int error = 0;
  auto contents = ReadConfig(error);
  return contents ? ConfigReadSectionIn(*contents, section, list, maximum) : 0;
}

int ConfigWriteSection(std::string_view section, const std::vector<std::string>& list, int count) {
  return UpdateConfig([&](const std::string& contents) { return ConfigWriteSectionIn(contents, section, list, count); });
}

int ConfigUpdateSection(std::string_view section, int maximum,
                        const std::function<std::vector<std::string>(std::vector<std::string>)>& change) {
  return UpdateConfig([&](const std::string& contents) {
    std::vector<std::string> list;
    list.resize(static_cast<size_t>(ConfigReadSectionIn(contents, section, list, maximum)));
    const std::vector<std::string> updated = change(std::move(list));
    return ConfigWriteSectionIn(contents, section, updated, static_cast<int>(updated.size()));
  });
}

void ConfigRemoveTemporary() { RemoveSharedTemporary(ConfigTempPath()); }

bool IsSecured(std::string_view path) {
  int error = 0;
  auto contents = ReadConfig(error);
  return contents && IsSecuredIn(*contents, path, IdentityChainOf);
}

bool IsSecured(std::string_view path, const std::function<const IdentityChain&()>& chain) {
  int error = 0;
  auto contents = ReadConfig(error);
  return contents && IsSecuredIn(*contents, path, [&](std::string_view asked) {
           return asked == path ? chain() : IdentityChainOf(asked);
         });
}

bool HoldsSecured(std::string_view path) {
  int error = 0;
  auto contents = ReadConfig(error);
  return contents && HoldsSecuredIn(*contents, path, IdentityChainOf);
}
