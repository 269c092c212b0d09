// The rules of the configuration file applied to its text: the operations of config.h
// read the file, apply these, and write the result back. Kept apart so that the rules
// can be checked (and fuzzed) without a disk.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/config.h"
#include "common/dos_services.h"

// The file's lines: ended by CR LF, a lone LF (a file edited on Linux) or the end of
// the text; a last line without an ending is read like any other.
std::vector<std::string> ConfigLines(std::string_view contents);
// Lines joined with CR LF after each.
std::string JoinConfigLines(const std::vector<std::string>& lines);

std::string ConfigGetIn(std::string_view contents, std::string_view key, std::string_view section);
// The new text of the file; nullopt when the key or value would not read back as
// written (a control character, which would start a new line, or a key holding "="
// or beginning with "[").
std::optional<std::string> ConfigSetIn(std::string_view contents, std::string_view section,
                                       std::string_view key, std::string_view value);
int ConfigReadSectionIn(std::string_view contents, std::string_view section,
                        std::vector<std::string>& list, int maximum);
// Several keys set in one go, each where its line stands: the value after the first
// "=" of the key's first line in the section is replaced (the key as the file spells
// it), later lines of the key in that section go, an empty value removes them all, a
// missing key is added behind the last line of the section's first occurrence (a
// missing section at the end of the file). Lines before the first header count as
// in every section, as ConfigGetIn reads them. New lines end as the file's first line
// does (CR LF in an empty file). Every other line, the empty ones and the line endings
// included, is kept byte for byte. nullopt when a change would not read
// back as written (as ConfigSetIn refuses, and an empty key); the text is then not
// changed at all.
std::optional<std::string> ConfigSetEachIn(std::string_view contents, const std::vector<ConfigChange>& changes);
// nullopt when an item holds a control character or begins with "[" (it would end
// the section).
std::optional<std::string> ConfigWriteSectionIn(std::string_view contents, std::string_view section,
                                                const std::vector<std::string>& list, int count);
// Tells the real directory behind a DOS path (IdentityChainOf of the DOS services).
using IdentifyPath = std::function<IdentityChain(std::string_view)>;
// IsSecured and HoldsSecured of config.h on a text. Without `identify` the paths are
// compared as texts only; with it, a key line also reaches every path that leads to
// the same real directory.
bool IsSecuredIn(std::string_view contents, std::string_view path, const IdentifyPath& identify = {});
bool HoldsSecuredIn(std::string_view contents, std::string_view path, const IdentifyPath& identify = {});

// A DOS path in the one form that IsSecured compares: upper case, backslashes, no
// "." or empty components, ".." applied, no trailing backslash except on a root.
std::string CanonicalSecuredPath(std::string_view path);
