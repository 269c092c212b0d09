#include "player/playback.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "host/ports/ports.h"
#include "tests/player/tone_measure.h"

namespace {

enum class Device { kSpeaker, kTandy, kPrinter, kBlaster };

std::vector<int16_t> PlayOn(Device device, std::vector<uint8_t> samples, SoundInfo info,
                            PlayerOptions options) {
  std::vector<int16_t> pcm;
  ports::PowerOn(ports::MakeMemorySink(pcm), ports::MachineSetup{});
  if (device == Device::kTandy) SelectTandyDac(options);
  if (device == Device::kPrinter) SelectPrinterDac(1, options);
  if (device == Device::kBlaster) SelectSoundBlaster(options);
  PlaybackState state;
  uint32_t count = static_cast<uint32_t>(samples.size());
  PlaySamples(samples, count, info, options, state);
  ports::PowerOff();
  return pcm;
}

TEST(Explore, Rates) {
  for (Device d : {Device::kSpeaker, Device::kTandy, Device::kPrinter, Device::kBlaster}) {
    for (uint32_t rate : {4000u, 8000u, 11025u, 16000u, 22050u, 32000u, 44100u}) {
      SoundInfo info;
      info.rate = static_cast<uint16_t>(rate);
      PlayerOptions options;
      auto pcm = PlayOn(d, SineTone(rate, 0.5, 440), info, options);
      Measure m = MeasureTone(pcm);
      std::printf("dev %d rate %5u: %.1f Hz (%+.2f%%) %.3f s (%+.2f%%)\n", int(d), rate, m.hz,
                  (m.hz / 440 - 1) * 100, m.seconds, (m.seconds / 0.5 - 1) * 100);
    }
  }
}

}  // namespace
