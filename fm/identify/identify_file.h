// A short English description of a file's type, for the file information box: mostly
// by the extension, for a few extensions by the file's first bytes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Opens the file, reads up to `count` bytes from its start and closes it again: the
// bytes that came (fewer when the file is shorter or the read fails), nullopt when the
// file cannot be opened.
using ReadFileStart = std::function<std::optional<std::string>(size_t count)>;

// The description of `fileName` (a plain name, no directory), "" when the type is not
// known. Never changes the file.
std::string IdentifyFile(std::string_view fileName);
// The same, with the file's first bytes read through `readStart`.
std::string DescribeFile(std::string_view fileName, const ReadFileStart& readStart);
