// Names that come from the host as they are on disk (long names, in UTF-8), made into
// code page 437 text for the screen.
#pragma once

#include <string>
#include <string_view>

// The name as the screen shows it; characters code page 437 lacks become "?".
std::string HostNameForScreen(std::string_view hostName);
