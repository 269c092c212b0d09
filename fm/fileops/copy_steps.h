// The steps of the copy engine that its files share: the tree walk (copy_tree.cpp)
// hands each file to the file step (copy_file.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/text_helpers.h"
#include "fm/fileops/copy_engine.h"

namespace copy_steps {

std::string Quoted(std::string_view text);

// Whether a directory may be changed by this command; told once per directory.
bool Secured(CopyRun& run, const std::string& directory);

// A rename to another spelling of the entry's own long name (another case, blanks
// added or taken away): the one entry under a new name, never a copy onto itself.
bool Respelled(const std::string& source, std::string_view targetPattern, CopyOp op, const CopyRun& run);

// Copies, moves or renames one file (or a link, FIFO, socket or device node, a
// `node`) whose attributes are given, to targetDir under the name the pattern makes.
void CopyFile(const std::string& source, std::string_view name, std::string_view targetDir,
              std::string_view targetPattern, CopyOp op, CopyRun& run, uint8_t attributes, bool node);

}  // namespace copy_steps
