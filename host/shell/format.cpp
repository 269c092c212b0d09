/*
 * Turns FORMAT's command line into a FormatRequest and carries the request out on a disk image.
 * ParseFormatArguments touches no disk: it returns a request with a drive in it or fills the error
 * text. RunFormat then resolves the drive to its image, settles the size and finds a host tool,
 * and only after that empties the image, so a refusal before that point leaves the old contents
 * alone. The tool's exit status decides between the exit codes 0 and 4.
 */
#include "host/shell/format.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "host/dosfs/dosfs.h"
#include "host/machine/host_tools.h"

namespace shell {
namespace {

// The cast to unsigned char matters because toupper is undefined for negative values, which a
// plain char above 127 may have.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The name must match as a whole after upper-casing, so "1.44m" gives 1440 and "1.44MB" gives 0,
// which callers must treat as unknown.
int KilobytesNamed(const std::string& size) {
  const std::string s = Upper(size);
  if (s == "360" || s == "360K") return 360;
  if (s == "720" || s == "720K") return 720;
  if (s == "1.2" || s == "1200" || s == "1.2M" || s == "1200K") return 1200;
  if (s == "1.44" || s == "1440" || s == "1.44M" || s == "1440K") return 1440;
  if (s == "2.88" || s == "2880" || s == "2.88M" || s == "2880K") return 2880;
  return 0;
}

// The size an image drive takes when none is asked for: that of its image when it has
// a standard one, else 1.44 MB.
int DriveKilobytes(const std::string& image) {
  struct stat st {};
  if (stat(image.c_str(), &st) == 0) {
    // Only an exact byte count matches: 1474560 bytes is 1440 * 1024 and gives 1440, one byte more
    // falls through to the default, as a missing image does.
    for (int kb : {360, 720, 1200, 1440, 2880}) {
      if (st.st_size == kb * 1024) return kb;
    }
  }
  return 1440;
}

}  // namespace

std::optional<FormatRequest> ParseFormatArguments(const std::vector<std::string>& arguments, std::string& error) {
  FormatRequest request;
  int sectors = 0, tracks = 0;
  bool fourtyTracks = false;
  // "A:/4/U" is one word to DOS; its switches are split here.
  std::vector<std::string> words;
  for (const std::string& argument : arguments) {
    size_t start = 0;
    while (start < argument.size()) {
      // The search starts one past the current position, so a slash stays at the front of its own
      // switch: "A:/4/U" becomes "A:", "/4" and "/U".
      size_t next = argument.find('/', start + 1);
      if (next == std::string::npos) next = argument.size();
      words.push_back(argument.substr(start, next - start));
      start = next;
    }
  }
  for (const std::string& word : words) {
    const std::string upper = Upper(word);
    if (upper.size() == 2 && upper[1] == ':' && std::isalpha(static_cast<unsigned char>(upper[0]))) {
      if (request.drive != 0) {
        error = "Too many parameters - " + word;
        return std::nullopt;
      }
      request.drive = upper[0];
    } else if (upper.rfind("/F:", 0) == 0) {
      request.kilobytes = KilobytesNamed(upper.substr(3));
      // Zero must not get through, since RunFormat reads it as "no size asked for" and would use
      // the drive's own size.
      if (request.kilobytes == 0) {
        error = "Invalid media size - " + word.substr(3);
        return std::nullopt;
      }
    } else if (upper == "/4") {
      fourtyTracks = true;
    } else if (upper.rfind("/N:", 0) == 0) {
      sectors = std::atoi(upper.c_str() + 3);
    } else if (upper.rfind("/T:", 0) == 0) {
      tracks = std::atoi(upper.c_str() + 3);
    } else if (upper.rfind("/V:", 0) == 0) {
      // Taken from the word as typed and upper-cased in RunFormat; 11 characters is all a FAT
      // volume label holds.
      request.label = word.substr(3, 11);
    } else if (upper != "/U" && upper != "/Q" && upper != "/S") {
      error = "Invalid switch - " + word;
      return std::nullopt;
    }
  }
  if (request.drive == 0) {
    error = "Required parameter missing - drive";
    return std::nullopt;
  }
  // Applied after the loop, so the order of the switches does not count: "/F:720 /4" and "/4
  // /F:720" both give 360. A /T and /N pair is looked at last and overrides both.
  if (fourtyTracks) request.kilobytes = 360;
  // The two switches work only as a pair: /N:9 alone leaves tracks at 0, matches no case and is
  // refused.
  if (sectors != 0 || tracks != 0) {
    if (tracks == 80 && sectors == 9) request.kilobytes = 720;
    else if (tracks == 80 && sectors == 15) request.kilobytes = 1200;
    else if (tracks == 80 && sectors == 18) request.kilobytes = 1440;
    else if (tracks == 40 && sectors == 9) request.kilobytes = 360;
    else {
      error = "Parameters not supported by drive";
      return std::nullopt;
    }
  }
  return request;
}

int RunFormat(const FormatRequest& request) {
  const std::string drive = std::string(1, request.drive) + ":";
  const std::string image = dosfs::DriveImage(request.drive);
  if (image.empty()) {
    std::printf("Drive %s is not a diskette image: FORMAT formats only drives of the drive map\n"
                "backed by a disk image file (NX_DRIVES=\"A,image=/path/disk.img\").\n"
                "Format terminated.\n",
                drive.c_str());
    return 4;
  }
  const int kb = request.kilobytes != 0 ? request.kilobytes : DriveKilobytes(image);
  const std::string mkfs = machine::FindHostTool("mkfs.fat");
  // Looked up only when mkfs.fat is absent, so the later test of mkfs alone decides which tool
  // runs.
  const std::string mformat = mkfs.empty() ? machine::FindHostTool("mformat") : "";
  if (mkfs.empty() && mformat.empty()) {
    std::printf("FORMAT needs mkfs.fat (dosfstools) or mformat (mtools); neither is installed.\n"
                "Format terminated.\n");
    return 4;
  }
  std::printf("Formatting %s (%s) as %d KB\n", drive.c_str(), image.c_str(), kb);
  // Flushed before the tool starts, or its output could appear ahead of this line when standard
  // output is buffered.
  std::fflush(stdout);
  // A new, empty disk of exactly the size asked for.
  const int fd = open(image.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  // Cutting to zero first drops the old contents, and growing the file again fills it with zero
  // bytes.
  const bool sized = fd >= 0 && ftruncate(fd, 0) == 0 && ftruncate(fd, off_t{kb} * 1024) == 0;
  if (fd >= 0) close(fd);
  if (!sized) {
    std::printf("Cannot write the disk image %s.\nFormat terminated.\n", image.c_str());
    return 4;
  }
  int status = 0;
  if (!mkfs.empty()) {
    // No size is passed here: mkfs.fat takes it from the length of the file, which is why the
    // image is sized beforehand. mformat gets it through -f.
    std::vector<std::string> argv{mkfs, "-F", "12"};
    if (!request.label.empty()) argv.insert(argv.end(), {"-n", Upper(request.label)});
    argv.push_back(image);
    status = machine::RunHostTool(argv, false);
  } else {
    std::vector<std::string> argv{mformat, "-i", image, "-f", std::to_string(kb)};
    if (!request.label.empty()) argv.insert(argv.end(), {"-v", Upper(request.label)});
    // "::" is the mtools name for the image given with -i.
    argv.push_back("::");
    status = machine::RunHostTool(argv, false);
  }
  if (status != 0) {
    std::printf("The disk image could not be formatted.\nFormat terminated.\n");
    return 4;
  }
  std::printf("Format complete.\n%12lld bytes total disk space\n", static_cast<long long>(kb) * 1024);
  return 0;
}

}  // namespace shell
