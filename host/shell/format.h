// FORMAT: the outside command that formats a diskette. Diskettes here are the disk
// image files of the drive map ("A,image=/path/disk.img"); FORMAT lays a FAT12 file
// system of the size asked for into the image with the host's mkfs.fat (dosfstools) or
// mformat (mtools). Any other drive is refused: no host disk is ever formatted.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace shell {

struct FormatRequest {
  char drive = 0;
  int kilobytes = 0;  // 0: the size the drive takes
  std::string label;  // /V:label
};
// Reads FORMAT's DOS command line (as DOS splits it): "A:" and /F:size (360, 720, 1.2,
// 1200, 1.44, 1440, 2.88, 2880), /4 (360 KB), /N:9 with /T:80 (720 KB), /N:15 with
// /T:80 (1.2 MB), /V:label; /U, /Q and /S are taken and change nothing. An error text
// for anything else.
std::optional<FormatRequest> ParseFormatArguments(const std::vector<std::string>& arguments, std::string& error);

// Formats; returns the exit code of DOS FORMAT (0 done, 4 a fatal error) and says what
// happened on standard output.
int RunFormat(const FormatRequest& request);

}  // namespace shell
