// Fuzzes the boot sector and FAT of a diskette image, which come from outside (any file
// the drive map names): whatever the bytes, the drive's geometry is a FAT disk's or the
// image is refused, the free clusters never exceed the clusters, and nothing beyond the
// file is read or allocated.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/dosfs/internal.h"

namespace {

std::string g_image;

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (g_image.empty()) {
    char pattern[] = "/tmp/nxfuzz.XXXXXX";
    const std::string root = mkdtemp(pattern);
    g_image = root + "/disk.img";
    std::atexit([] { std::filesystem::remove_all(std::filesystem::path(g_image).parent_path()); });
  }
  {
    std::ofstream out(g_image, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  dosfs::detail::Drive drive;
  drive.image = g_image;
  dosfs::FreeSpace space;
  std::string type;
  if (dosfs::detail::ImageSpace(drive, space, type) != 0) return 0;
  Check(space.freeClusters <= space.totalClusters);
  Check(space.sectorsPerCluster > 0 && (space.sectorsPerCluster & (space.sectorsPerCluster - 1)) == 0);
  Check(space.bytesPerSector == 512 || space.bytesPerSector == 1024 || space.bytesPerSector == 2048 ||
        space.bytesPerSector == 4096);
  Check(type == "FAT12" || type == "FAT16" || type == "FAT32");
  return 0;
}
