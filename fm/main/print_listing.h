// The printed directory listing (CTRL+P) and the port it goes to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fm/panes/file_entry.h"
#include "fm/panes/pane.h"

// The listing of the pane's entries (only the tagged ones when some are tagged): a
// heading, a rule, one line per entry, the totals and a form feed; lines end in CR LF.
std::string DirectoryListing(const Pane& pane, const std::vector<FileEntry>& entries);

// Sends text to the "Printer Port": a printer port ("LPT1:" to "LPT4:", "PRN") goes to
// the host's print command `lpr`; a value beginning with "|" names the command that
// gets the text on its input instead ("|lpr -P office"), run by the command
// interpreter like any other; anything else is a file, written afresh. Returns 0, or
// an error number when the port could not be written.
int PrintToPort(std::string_view port, std::string_view text);
