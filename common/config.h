// The configuration file "\NX4.CFG" in the home directory: sections in brackets, key
// lines "key=value", list sections of plain lines. Read afresh on every call.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The value of `key` in `section`; empty when the file, section or key is missing.
std::string ConfigGet(std::string_view key, std::string_view section);
// Sets (or, with an empty value, removes) a key. Returns 0, or an error number when
// the file could not be rewritten (the old file then stays whole).
int ConfigSet(std::string_view section, std::string_view key, std::string_view value);
// Reads up to `maximum` items of a list section into list[0..]; returns the count.
int ConfigReadSection(std::string_view section, std::vector<std::string>& list, int maximum);
// Replaces a list section by the first `count` items of `list`. Returns 0 or an error.
int ConfigWriteSection(std::string_view section, const std::vector<std::string>& list, int count);
// Whether a directory is secured against changes ("Secured Directories").
bool IsSecured(std::string_view path);
// The leading decimal number of a value (blanks skipped, sign allowed); 0 otherwise.
long ConfigNumber(std::string_view value);
