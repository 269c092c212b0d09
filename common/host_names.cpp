/*
 * Leaves the whole conversion to the terminal layer's code page 437 routine.
 */
#include "common/host_names.h"

#include "host/term/cp437.h"

std::string HostNameForScreen(std::string_view hostName) { return term::Utf8ToCp437(hostName); }
