// The configuration file "\NX4.CFG" in the home directory: sections in brackets, key
// lines "key=value", list sections of plain lines. Read afresh on every call. A missing
// file reads as empty and is never created: writes to it are skipped (and return 0).
// A write that would not read back as given (a control character in a key, value or
// item, which would start a new line; "=" in a key; a key or item beginning with "[")
// is refused with error 13 and changes nothing.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/dos_services.h"

// The value of `key` in `section`; empty when the file, section or key is missing.
std::string ConfigGet(std::string_view key, std::string_view section);
// Sets (or, with an empty value, removes) a key. Returns 0, or an error number when
// the file could not be rewritten (the old file then stays whole).
int ConfigSet(std::string_view section, std::string_view key, std::string_view value);
// Sets several keys in one write, each where its line stands, every other byte of the
// file kept (ConfigSetEachIn of config_text.h). Returns 0, an error number when the file
// could not be rewritten, or 13 for a change that would not read back (nothing is
// written then). A missing file is made: this is how the configuration program writes
// the settings, and it is what makes the file.
struct ConfigChange {
  std::string section, key, value;
};
int ConfigSetEach(const std::vector<ConfigChange>& changes);
// Reads up to `maximum` items of a list section into list[0..]; returns the count.
int ConfigReadSection(std::string_view section, std::vector<std::string>& list, int maximum);
// Replaces a list section by the first `count` items of `list`. Returns 0 or an error.
int ConfigWriteSection(std::string_view section, const std::vector<std::string>& list, int count);
// Changes a list section in one step: `change` gets the items the file holds at that
// moment (up to `maximum`) and returns the list to keep, so that an item another
// session added meanwhile is not lost. Returns 0 or an error.
int ConfigUpdateSection(std::string_view section, int maximum,
                        const std::function<std::vector<std::string>(std::vector<std::string>)>& change);
// Removes the temporary file a write cut short left behind (never the one of a write
// another session is making).
void ConfigRemoveTemporary();
// The temporary file of every write, renamed over "NX4.CFG" when whole. A name of its
// own: "NX4.TMP" is the list file of the archive and catalogue commands.
inline constexpr std::string_view kConfigTempName = "NX4CFG.TMP";
// Whether a directory is secured against changes (the "Secure Paths" entries: "YES"
// secures the directory, "YES/S" it and every directory below, "NO" exempts it). Paths
// are compared whole component by component, "C:\DATA\" being "C:\DATA", and by the
// real directories they lead to: another drive letter over the same tree, another
// spelling or a link reaches the same answer.
bool IsSecured(std::string_view path);
// The same with the directory's identity chain (IdentityChainOf) made by the caller,
// when it is asked for: a tree walk makes each directory's from its parent's.
bool IsSecured(std::string_view path, const std::function<const IdentityChain&()>& chain);
// Whether a directory is secured or holds a secured directory anywhere below it: such
// a directory may not be renamed, moved or pruned.
bool HoldsSecured(std::string_view path);
// The leading decimal number of a value (blanks skipped, sign allowed); 0 otherwise.
long ConfigNumber(std::string_view value);
