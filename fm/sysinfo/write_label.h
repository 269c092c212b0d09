// Writing a drive's volume label.
#pragma once

#include <string_view>

// Sets, replaces or removes (empty label) the label of the drive (a letter; empty for
// the current drive). The label entry is reached from the drive's root, so the root is
// made current for the write and the drive's own current directory is made current
// again afterwards. Returns 0, -1 for a label holding "?" or "*", or the error of the
// failed step.
int WriteLabel(std::string_view drive, std::string_view label);
