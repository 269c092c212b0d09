// Listing ZIPs of 30,000 and 50,000 members against `unzip -l`, and the CRC-32 of a 1 GiB file
// against zlib's crc32 over the same file; prints each ratio (ours / theirs).
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "bench/big_zip.h"
#include "common/dos_services.h"
#include "fm/archive/archive_list.h"
#include "fm/archive/archive_reader.h"
#include "fm/fileops/file_crc32.h"

namespace {

// The fastest run counts, as the one least disturbed by other work on the machine.
double BestSeconds(int runs, const std::function<void()>& work) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// Reads in pieces of 256 KiB and feeds each result into the next call, so the CRC covers the whole
// file without holding it in memory.
uint32_t ZlibFileCrc(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY);
  std::string buffer(1 << 18, '\0');
  uLong crc = crc32(0L, Z_NULL, 0);
  ssize_t got;
  while ((got = read(fd, buffer.data(), buffer.size())) > 0) {
    crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(got));
  }
  close(fd);
  return static_cast<uint32_t>(crc);
}

}  // namespace

int main() {
  std::string work = (std::filesystem::temp_directory_path() / "nxbench.XXXXXX").string();
  // mkdtemp replaces the X's inside the string itself, so from here on `work` names the real
  // directory.
  if (mkdtemp(work.data()) == nullptr) return 1;
  // Set before the services start, so that C:\BIG.ZIP below is the file in the temporary
  // directory.
  setenv("NX_DRIVES", ("C=" + work).c_str(), 1);
  unsetenv("NX_SESSION");
  StartServices();

  // The pane's limit is 32,767 entries; the 50,000 walk is the whole archive all the same.
  for (int kMembers : {30000, 50000}) {
    // The stream is a temporary that closes at the end of this statement, so the archive is
    // complete on disk before it is read. The second size overwrites the first.
    std::ofstream(work + "/BIG.ZIP", std::ios::binary) << BigZip(kMembers);
    int listed = 0;
    // The walk and the pane entries alone, as ReadArchiveList does them ...
    double ours = BestSeconds(5, [&] {
      // Reset in each run, so the printed count is that of one walk and not of five.
      listed = 0;
      for (int status = ArcFindFirst("C:\\BIG.ZIP", "*.*"); status == kArcFound; status = ArcFindNext()) {
        FileEntry entry = MemberEntry(ArcCurrent().member);
        // Using the entry's size keeps its making part of the measured work; an empty member, size
        // 0, counts as well.
        listed += entry.size >= 0;
      }
      ArcClose();
    });
    // ... and with its "Reading archive..." box, which grows open on the screen.
    double withBox = BestSeconds(5, [&] {
      int count = 0;
      int64_t total = 0;
      // The callback accepts each entry and stores nothing, which leaves the cost of a pane's
      // storage out of the figure.
      ReadArchiveList("C:\\BIG.ZIP", "*.*", 0, [](int, const FileEntry&) { return 0; }, count, total);
    });
    std::string command = "unzip -l '" + work + "/BIG.ZIP' > /dev/null";
    double theirs = BestSeconds(5, [&] {
      if (std::system(command.c_str()) != 0) std::fprintf(stderr, "unzip -l failed\n");
    });
    std::printf("archive list  %d members: ours %.4f s (%.4f s with its box), unzip -l %.4f s, "
                "ratio %.2f (%.2f; goal below 1)\n",
                listed, ours, withBox, theirs, ours / theirs, withBox / theirs);
  }

  {
    // The enclosing block closes the stream, so the last bytes are written before either CRC is
    // taken.
    std::ofstream big(work + "/BIG.BIN", std::ios::binary);
    std::string block(1 << 20, '\0');
    // A fixed nonzero seed gives the same bytes in every run; from zero the shifts and XORs would
    // yield only zeros.
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (char& c : block) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      c = static_cast<char>(x);
    }
    for (int i = 0; i < 1024; ++i) {
      // Flips a bit in another byte each time, so no two of the 1024 blocks of 1 MiB are equal.
      block[static_cast<size_t>(i)] ^= 1;
      big << block;
    }
  }
  uint32_t ourCrc = 0, zlibCrc = 0;
  double ours = BestSeconds(3, [&] { ourCrc = FileCrc32("C:\\BIG.BIN").crc; });
  double theirs = BestSeconds(3, [&] { zlibCrc = ZlibFileCrc(work + "/BIG.BIN"); });
  std::printf("file CRC-32   1 GiB: ours %.3f s, zlib %.3f s, ratio %.2f (goal within 1.5)%s\n",
              ours, theirs, ours / theirs, ourCrc == zlibCrc ? "" : "  CRC DIFFERS");
  std::filesystem::remove_all(work);
  // Only differing CRCs fail the program; a missed speed goal is just printed.
  return ourCrc == zlibCrc ? 0 : 1;
}
