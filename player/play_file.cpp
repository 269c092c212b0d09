/*
 * Loads an opened sound file into one buffer, converts it there and passes it to PlaySamples. The
 * header is parsed first, because it says where the data starts and which rate, depth and count
 * apply. The conversions then run in a fixed order: to 8 bits, to unsigned, and only then the
 * change of magnitude, which measures from 128 and so needs unsigned bytes.
 */
#include "player/play_file.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <span>
#include <vector>

#include "player/conversions.h"

namespace {

// The count is in bytes and must not exceed the store; the last block may be shorter, and a count
// of 0 converts nothing.
void EachBlock(std::vector<uint8_t>& store, uint32_t samples, void (*convert)(std::span<uint8_t>)) {
  for (uint32_t done = 0; done < samples; done += kBlockBytes)
    convert(std::span<uint8_t>(store.data() + done, std::min(samples - done, kBlockBytes)));
}

void Say(const PlayerOptions& options, const char* text) {
  if (options.messages) std::printf("%s", text);
}

}  // namespace

int PlayOpenedFile(const std::string& name, const SoundFile& file, PlayerOptions& options,
                   PlaybackState& state) {
  // Blocks for the whole file, before the header is read. A file longer than the ten
  // blocks plays its first 640,000 bytes of sound.
  uint64_t blocks = (static_cast<uint64_t>(std::max<int64_t>(file.length, 0)) + kBlockBytes - 1) / kBlockBytes;
  // At least one block is kept, even for a length of 0.
  blocks = std::clamp<uint64_t>(blocks, 1, kMaxBlocks);
  std::vector<uint8_t> store;
  try {
    store.resize(blocks * kBlockBytes);
  } catch (const std::bad_alloc&) {
    std::printf("Insufficient Memory Available for Sound File.\n");
    return kNoSampleMemory;
  }

  ParsedHeader header = ParseHeader(DetectFormat(name), file, options);
  std::printf("%s", header.printed.c_str());
  if (header.noData) return kNoSoundData;

  uint32_t loaded = 0;
  for (uint64_t b = 0; b < blocks; ++b) {
    // Each pass starts with b full blocks loaded, so the copy fits the store; a short read marks
    // the end of the file.
    std::string bytes = file.read(header.dataStart + loaded, static_cast<int32_t>(kBlockBytes));
    std::copy(bytes.begin(), bytes.end(), store.begin() + loaded);
    loaded += static_cast<uint32_t>(bytes.size());
    if (bytes.size() < kBlockBytes) break;
  }
  store.resize(loaded);

  SoundInfo info = header.info;
  if (info.rate == 0) info.rate = options.defaultRate;
  // A count from the header never reaches past what was read; without one the whole
  // file is sound.
  info.samples = header.countGiven ? std::min(info.samples, loaded) : loaded;

  // The byte count stays valid, since each 16-bit sample still fills two bytes afterwards.
  // info.bits is left as it was, so the text below reports the file's own depth.
  if (info.bits > 8) {
    Say(options, "Converting data to 8 bit\n");
    EachBlock(store, info.samples, ConvertTo8Bit);
  }
  if (options.signedness < 0) {
    Say(options, "Converting data to unsigned\n");
    EachBlock(store, info.samples, ConvertToUnsigned);
  }
  if (options.magnitude < 0) {
    Say(options, "Decreasing Magnitude of Data Values\n");
    EachBlock(store, info.samples, HalveMagnitude);
  }
  if (options.magnitude > 0) {
    Say(options, "Increasing Magnitude of Data Values\n");
    EachBlock(store, info.samples, DoubleMagnitude);
  }

  if (options.info) {
    std::printf("%i Bit%s%s\n", info.bits,
                info.channels == 1 ? " Mono" : info.channels == 2 ? " Stereo" : "",
                options.signedness != 0 ? " Signed" : " Unsigned");
    std::printf("Frequency: %u\n", info.rate);
    std::printf("Number of samples: %lu \n", static_cast<unsigned long>(info.samples));
  }
  // Brings the text out before playback begins.
  std::fflush(stdout);
  if (!options.noPlayback) PlaySamples(store, info.samples, info, options, state);
  return kPlayed;
}

