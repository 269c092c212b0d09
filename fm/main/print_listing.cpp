/*
 * Formats a pane's entries as one printable text and delivers text to a print command or a file.
 * The two functions are independent: the listing knows nothing of the port, and the port takes any
 * text.
 */
#include "fm/main/print_listing.h"

#include "common/child_command.h"
#include "common/dos_services.h"
#include "common/names.h"
#include "common/text_format.h"

namespace {

bool IsPrinterDevice(std::string port) {
  port = UpperCase(port);
  // "lpt1:" is compared as "LPT1" and matches; "LPT5" does not, so it is treated as a file name.
  if (!port.empty() && port.back() == ':') port.pop_back();
  return port == "PRN" || (port.size() == 4 && port.compare(0, 3, "LPT") == 0 && port[3] >= '1' && port[3] <= '4');
}

}  // namespace

std::string DirectoryListing(const Pane& pane, const std::vector<FileEntry>& entries) {
  const bool tagged = pane.taggedCount > 0;
  std::string out = "Directory of " + pane.directory + "\\" + pane.filespec +
                    (tagged ? " ( Tagged Files )" : " ( All Files )") + "\r\n";
  out += std::string(40, '\xC4') + "\r\n";
  for (const FileEntry& entry : entries) {
    if (tagged && !(entry.attributes & kEntryTagged)) continue;
    std::string line;
    if (entry.attributes & kAttrDirectory) {
      line = UpperCase(entry.name) + "  <SUB-DIR>";
    } else {
      // 99999999 still fits the eight-digit field; 100000000 is divided by a million and shown as
      // 100 MB.
      line = entry.name + " " +
             (entry.size > 99999999 ? FormatUsing("###,### MB", entry.size / 1000000.0)
                                    : FormatUsing("##,###,###", entry.size));
    }
    out += line + " " + entry.date + " " + entry.time + " \r\n";
  }
  out += "\r\n";
  // The totals come from the pane's counters, not from the lines above, so `entries` must be that
  // pane's full list.
  const int files = tagged ? pane.taggedCount : pane.count;
  const double bytes = static_cast<double>(tagged ? pane.taggedBytes : pane.totalBytes);
  out += "Total " + std::to_string(files) + " files " + FormatUsing("###,###,###,### bytes", bytes) + "\r\n";
  out += "\f";
  return out;
}

int PrintToPort(std::string_view port, std::string_view text) {
  std::string command;
  if (IsPrinterDevice(std::string(port))) {
    command = "lpr";
  } else if (!port.empty() && port[0] == '|') {
    command = std::string(port.substr(1));
  } else {
    return WriteWholeFile(port, text);
  }
  // The command reads the listing from a file of the home directory.
  const std::string spool = HomeDir() + "\\NX4PRN.TMP";
  // Without the spool file the command is not started, and the write error goes to the caller.
  if (const int error = WriteWholeFile(spool, text)) return error;
  const int code = RunChildCommand(command + " < " + spool);
  // Removed whether or not the command succeeded.
  DeleteFile(spool);
  // An exit code is no DOS error number, so each failure becomes a write fault.
  return code == 0 ? 0 : kErrWriteFault;
}
