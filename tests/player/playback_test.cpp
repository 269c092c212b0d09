#include "player/playback.h"

#include <gtest/gtest.h>

#include <string>

#include "host/ports/ports.h"
#include "tests/player/tone_measure.h"

namespace {

enum class Device { kSpeaker, kTandy, kPrinter, kBlaster };
const char* NameOf(Device d) {
  const char* names[] = {"speaker", "Tandy DAC", "LP1 DAC", "Sound Blaster"};
  return names[static_cast<int>(d)];
}
constexpr Device kDevices[] = {Device::kSpeaker, Device::kTandy, Device::kPrinter, Device::kBlaster};

struct Played {
  std::vector<int16_t> pcm;
  PlaybackState state;
};

Played PlayOn(Device device, std::vector<uint8_t> samples, SoundInfo info, PlayerOptions options = {}) {
  Played played;
  ports::PowerOn(ports::MakeMemorySink(played.pcm), ports::MachineSetup{});
  if (device == Device::kTandy) SelectTandyDac(options);
  if (device == Device::kPrinter) SelectPrinterDac(1, options);
  if (device == Device::kBlaster) SelectSoundBlaster(options);
  PlaySamples(samples, static_cast<uint32_t>(samples.size()), info, options, played.state);
  ports::PowerOff();
  return played;
}

SoundInfo At(uint16_t rate) {
  SoundInfo info;
  info.rate = rate;
  return info;
}

TEST(Playback, EveryDevicePlaysAtThePitchAndLengthOfTheSound) {
  for (Device d : kDevices) {
    for (uint16_t rate : {5000, 8000, 11025, 16000, 22050, 32000, 44100}) {
      Measure m = MeasureTone(PlayOn(d, SineTone(rate, 0.5, 440), At(rate)).pcm);
      EXPECT_NEAR(m.hz, 440, 440 * 0.03) << NameOf(d) << " at " << rate;
      EXPECT_NEAR(m.seconds, 0.5, 0.5 * 0.03) << NameOf(d) << " at " << rate;
    }
  }
}

TEST(Playback, PitchAddsLoopsToEverySampleWait) {
  // Waits per sample: the DACs one; the speaker one per pulse, two pulses per sample
  // below 15000 Hz; the Sound Blaster two, of half the count each.
  struct Case {
    Device device;
    double waitsPerSample;
  } cases[] = {{Device::kSpeaker, 2}, {Device::kTandy, 1}, {Device::kPrinter, 1}, {Device::kBlaster, 1}};
  const uint16_t rate = 11025;
  for (const Case& c : cases) {
    Played base = PlayOn(c.device, SineTone(rate, 0.5, 440), At(rate));
    double baseHz = MeasureTone(base.pcm).hz;
    for (int16_t pitch : {10, 100, -20}) {
      PlayerOptions options;
      options.pitch = pitch;
      Played p = PlayOn(c.device, SineTone(rate, 0.5, 440), At(rate), options);
      const OutputRoutine& r = c.device == Device::kSpeaker ? p.state.speaker
                               : c.device == Device::kBlaster ? p.state.blaster : p.state.dac;
      const OutputRoutine& r0 = c.device == Device::kSpeaker ? base.state.speaker
                                : c.device == Device::kBlaster ? base.state.blaster : base.state.dac;
      EXPECT_EQ(r.delay - r0.delay, pitch - 1) << NameOf(c.device);
      double period = 1.0 / baseHz * 440 / rate;  // seconds per sample as played at P:1
      double longer = period + c.waitsPerSample * (pitch - 1) * ports::kWaitLoopNs * 1e-9;
      EXPECT_NEAR(MeasureTone(p.pcm).hz, baseHz * period / longer, baseHz * 0.01)
          << NameOf(c.device) << " P:" << pitch;
    }
  }
}

TEST(Playback, SpeakerDoublesSlowRates) {
  // An 8000 Hz sound is played as 16000 pulses a second, each sample twice: the wait
  // per pulse is that of a 16000 Hz sound, which is played once per sample.
  Played slow = PlayOn(Device::kSpeaker, SineTone(8000, 0.1, 440), At(8000));
  Played fast = PlayOn(Device::kSpeaker, SineTone(16000, 0.1, 440), At(16000));
  EXPECT_EQ(slow.state.speaker.delay, fast.state.speaker.delay);
  EXPECT_GT(slow.state.speaker.delay, 0);
}

TEST(Playback, SoundBlasterSkipsSamplesOfFastRates) {
  // A 22050 Hz sound is played as every second sample at 11025 Hz.
  Played fast = PlayOn(Device::kBlaster, SineTone(22050, 0.1, 440), At(22050));
  Played slow = PlayOn(Device::kBlaster, SineTone(11025, 0.1, 440), At(11025));
  EXPECT_TRUE(fast.state.blaster.skip);
  EXPECT_FALSE(slow.state.blaster.skip);
  EXPECT_EQ(fast.state.blaster.delay, slow.state.blaster.delay);
}

TEST(Playback, DoubleRateAndStereoRaiseTheRate) {
  // Samples doubled by the 16-bit conversion, and interleaved stereo, play at twice the
  // rate; 16-bit stereo from 22050 Hz on would need more than 16 bits, and is thinned.
  struct Case {
    uint16_t rate;
    bool doubleRate;
    int channels;
  } cases[] = {{11025, true, 1}, {11025, false, 2}, {11025, true, 2}, {22050, true, 2}, {44100, true, 2}};
  for (const Case& c : cases) {
    int copies = (c.doubleRate ? 2 : 1) * c.channels;
    std::vector<uint8_t> tone = SineTone(c.rate, 0.25, 440), repeated;
    for (uint8_t s : tone) repeated.insert(repeated.end(), copies, s);
    SoundInfo info = At(c.rate);
    info.channels = static_cast<int16_t>(c.channels);
    PlayerOptions options;
    options.doubleRate = c.doubleRate;
    for (Device d : kDevices) {
      Measure m = MeasureTone(PlayOn(d, repeated, info, options).pcm);
      EXPECT_NEAR(m.hz, 440, 440 * 0.03) << NameOf(d) << " " << c.rate << "x" << copies;
      EXPECT_NEAR(m.seconds, 0.25, 0.25 * 0.03) << NameOf(d) << " " << c.rate << "x" << copies;
    }
  }
}

TEST(Playback, SpeakerTables) {
  const auto& linear = SpeakerTable(0);
  const auto& shaped = SpeakerTable(1);
  for (int s = 0; s < 256; ++s) EXPECT_EQ(linear[s], 31 - s / 8) << s;
  EXPECT_EQ(linear[128], 15);
  EXPECT_EQ(shaped[128], 0x19);
  EXPECT_EQ(shaped[0], 0x35);
  EXPECT_EQ(shaped[127], 0x1b);
  EXPECT_EQ(shaped[255], 0);
  for (int s = 1; s < 256; ++s) EXPECT_LE(shaped[s], shaped[s - 1]) << s;
  // Either table plays the tone.
  PlayerOptions options;
  options.speakerTable = 0;
  EXPECT_NEAR(MeasureTone(PlayOn(Device::kSpeaker, SineTone(11025, 0.2, 440), At(11025), options).pcm).hz,
              440, 440 * 0.03);
}

TEST(Playback, DeviceChoice) {
  std::vector<int16_t> pcm;
  // Without a card at 0x220, D:5 leaves the output as it was.
  ports::MachineSetup none;
  none.soundBlaster = false;
  ports::PowerOn(ports::MakeMemorySink(pcm), none);
  PlayerOptions options;
  SelectSoundBlaster(options);
  EXPECT_EQ(options.blasterBase, 0);
  SelectTandyDac(options);
  EXPECT_EQ(options.dacPort, 0x1E5);
  SelectPrinterDac(2, options);
  EXPECT_EQ(options.dacPort, 0x278);
  SelectPrinterDac(3, options);
  EXPECT_EQ(options.dacPort, 0x3BC);
  ports::PowerOff();

  ports::PowerOn(ports::MakeMemorySink(pcm), ports::MachineSetup{});
  SelectSoundBlaster(options);
  EXPECT_EQ(options.blasterBase, 0x220);
  ports::PowerOff();
}

TEST(Playback, SameSoundSameCapture) {
  for (Device d : kDevices) {
    std::vector<int16_t> first = PlayOn(d, SineTone(11025, 0.2, 440), At(11025)).pcm;
    EXPECT_EQ(first, PlayOn(d, SineTone(11025, 0.2, 440), At(11025)).pcm) << NameOf(d);
  }
}

}  // namespace
