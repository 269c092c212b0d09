// The 8.3 wildcard test: does a DOS name match a pattern such as "*.TXT" or "FILE?.*"?
// Used for archive members and for tagging by pattern.
#pragma once

#include <string_view>

// "*" fills the rest of its field, "?" stands for one present character (never for an
// empty position), letters match in either case. A name beginning with "." matches any
// base name, as DOS treats such names.
bool MatchName83(std::string_view pattern, std::string_view name);
