/*
 * Runs whole sound files through PlayOpenedFile and checks what a user would get: the status, the
 * printed lines and the sound. Play powers up a simulated machine for each call, captures both
 * outputs and powers it off again, so each case starts afresh. The tests compare the text exactly,
 * but judge the sound by its measured pitch and length, its median level or its silence.
 */
#include "player/play_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "host/ports/ports.h"
#include "tests/player/sound_bytes.h"
#include "tests/player/tone_measure.h"

namespace {

struct Outcome {
  int status = 0;
  std::string printed;
  std::vector<int16_t> pcm;
};

// Plays `bytes` as the file `name` on the Tandy DAC, whose PCM is the sample itself.
Outcome Play(const std::string& name, const std::string& bytes, PlayerOptions options = {}) {
  Outcome run;
  ports::PowerOn(ports::MakeMemorySink(run.pcm), ports::MachineSetup{});
  // options is a copy, so the caller can reuse its own for the next call.
  options.dacPort = 0x1E5;
  PlaybackState state;
  // Flushing before and after the capture keeps buffered text on its own side of it.
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  run.status = PlayOpenedFile(name, SoundFileOver(bytes), options, state);
  std::fflush(stdout);
  run.printed = testing::internal::GetCapturedStdout();
  ports::PowerOff();
  return run;
}

// The level most of the output sits at.
int16_t Median(std::vector<int16_t> pcm) {
  // Works on its own copy, because nth_element reorders it. An even count gives the upper of the
  // two middle values.
  if (pcm.empty()) return 0;
  std::nth_element(pcm.begin(), pcm.begin() + pcm.size() / 2, pcm.end());
  return pcm[pcm.size() / 2];
}

// True for an empty capture as well, so a sound that produces no output counts as silent.
bool Silent(const std::vector<int16_t>& pcm) {
  return std::all_of(pcm.begin(), pcm.end(), [](int16_t s) { return s == 0; });
}

std::string Wave8(uint32_t rate, const std::string& data) {
  return Wave(RiffChunk("fmt ", WaveFmt(1, 1, rate, 8)) + RiffChunk("data", data));
}

TEST(PlayFile, InformationLines) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* printed;
  } cases[] = {
      {"A.WAV", Wave8(11025, std::string(20000, '\x80')),
       "Microsoft WAVE file\n8 Bit Mono Unsigned\nFrequency: 11025\nNumber of samples: 20000 \n"},
      {"TONE16.WAV", Fixture("tone16.wav"),
       "Microsoft WAVE file\n16 Bit Mono Signed\nFrequency: 22050\nNumber of samples: 22050 \n"},
      {"TONE8S.WAV", Fixture("tone8s.wav"),
       "Microsoft WAVE file\n8 Bit Stereo Unsigned\nFrequency: 11025\nNumber of samples: 11024 \n"},
      {"TONE.IFF", Fixture("tone.iff"),
       "Electronic Arts IFF file\n8 Bit Mono Signed\nFrequency: 8363\nNumber of samples: 4182 \n"},
      {"B.SND", TandySnd(8000, std::string(300, '\x80')),
       "Tandy SND File\n8 Bit Mono Unsigned\nFrequency: 8000\nNumber of samples: 300 \n"},
      // No header: the whole file at the default rate.
      {"NOISE.RAW", std::string(1234, '\x80'),
       "File format not known. Using defaults!\n8 Bit Mono Unsigned\nFrequency: 11000\nNumber of samples: 1234 \n"},
      {"EMPTY.WAV", "",
       "Unknown file format using defaults for playback.\n8 Bit Mono Unsigned\nFrequency: 11000\n"
       "Number of samples: 0 \n"},
      // A count past the end of the file is bounded by what was read.
      {"CUT.WAV", Wave(RiffChunk("fmt ", WaveFmt(1, 1, 8000, 8)) + "data" + Le(100000, 4) + std::string(1000, 'x')),
       "Microsoft WAVE file\n8 Bit Mono Unsigned\nFrequency: 8000\nNumber of samples: 1000 \n"},
      // Longer than the ten blocks: its first 640,000 bytes.
      {"LONG.RAW", std::string(700000, '\x80'),
       "File format not known. Using defaults!\n8 Bit Mono Unsigned\nFrequency: 11000\nNumber of samples: 640000 \n"},
  };
  for (const Case& c : cases) {
    Outcome run = Play(c.name, c.bytes);
    EXPECT_EQ(run.status, kPlayed) << c.name;
    EXPECT_EQ(run.printed, c.printed) << c.name;
  }
}

TEST(PlayFile, MessagesNameEachConversionInOrder) {
  PlayerOptions options;
  options.messages = true;
  options.magnitude = 1;
  // The sound goes to 8 bits, then to unsigned, then is rescaled, yet the information lines still
  // describe the file's own format, 16 Bit Mono Signed.
  Outcome run = Play("TONE16.WAV", Fixture("tone16.wav"), options);
  EXPECT_EQ(run.printed,
            "Microsoft WAVE file\nConverting data to 8 bit\nConverting data to unsigned\n"
            "Increasing Magnitude of Data Values\n16 Bit Mono Signed\nFrequency: 22050\n"
            "Number of samples: 22050 \n");
  // messages stays on from above, so turning info off drops the format line and the details but
  // keeps the conversion line.
  options.magnitude = -1;
  options.info = false;
  EXPECT_EQ(Play("TONE8.WAV", Fixture("tone8.wav"), options).printed, "Decreasing Magnitude of Data Values\n");
}

TEST(PlayFile, SuppressedInformationPrintsNothing) {
  PlayerOptions quiet;
  quiet.info = false;
  Outcome run = Play("TONE8.VOC", Fixture("tone8.voc"), quiet);
  EXPECT_EQ(run.printed, "");
  // The classic VOC sound block stores its rate as a divisor of 1 MHz, so 11025 Hz becomes 1000000
  // / 91 = 10989, and the 440 Hz tone drops to about 438.6.
  EXPECT_NEAR(MeasureTone(run.pcm).hz, 440 * 10989.0 / 11025, 440 * 0.02);
}

// Conversion to 8 bits leaves each sample twice, and stereo interleaves two channels, so pitch and
// length hold only if the playing rate rises to match.
TEST(PlayFile, SixteenBitSoundsPlayAtTheirPitch) {
  for (const char* name : {"TONE16.WAV", "TONE16S.WAV", "TONE16.VOC", "TONE8S.WAV"}) {
    std::string file = name;
    for (char& c : file) c = static_cast<char>(std::tolower(c));
    Outcome run = Play(name, Fixture(file));
    Measure m = MeasureTone(run.pcm);
    EXPECT_NEAR(m.hz, 440, 440 * 0.03) << name;
    EXPECT_NEAR(m.seconds, 0.5, 0.5 * 0.03) << name;
  }
}

TEST(PlayFile, RescalingAndSignedness) {
  // Samples of 0: "!" makes them 128 (silence), "&" 64; "#" reads them as signed 0.
  std::string zeros = TandySnd(8000, std::string(4000, '\0'));
  // The level is (byte - 128) * 256. In the last case the signed 0 first becomes 128, which
  // halving leaves alone; halving first would give 64, then 192, a level of 16384.
  struct Case {
    int16_t magnitude, signedness;
    int16_t level;
  } cases[] = {
      {0, 0, -128 * 256}, {1, 0, 0}, {-1, 0, -64 * 256}, {0, -8, 0}, {-1, -8, 0},
  };
  for (const Case& c : cases) {
    PlayerOptions options;
    options.magnitude = c.magnitude;
    options.signedness = c.signedness;
    EXPECT_EQ(Median(Play("Z.SND", zeros, options).pcm), c.level) << c.magnitude << " " << c.signedness;
  }
  // A file whose header does not match, played with "#": every byte converted.
  PlayerOptions hash;
  hash.signedness = -8;
  Outcome raw = Play("FAKE.WAV", std::string(4000, '\0'), hash);
  EXPECT_EQ(Median(raw.pcm), 0);
  // A short run of unconverted bytes would not move the median, so each sample is checked too.
  EXPECT_TRUE(Silent(raw.pcm));
}

// An unsupported format still returns kPlayed and prints its details, but its bytes of 0x10, which
// would sit at -28672, must not be heard. A file without sound data returns kNoSoundData, while a
// data chunk that is present but empty counts as played.
TEST(PlayFile, RefusedAndEmptySoundsPlayNothing) {
  struct Case {
    const char* name;
    std::string bytes;
    int status;
    const char* printed;
  } cases[] = {
      {"PACKED.SND", TandySnd(8000, std::string(500, '\x10'), 1), kPlayed,
       "Tandy SND File\nCompression method not supported at this time.\n8 Bit Mono Unsigned\n"
       "Frequency: 8000\nNumber of samples: 500 \n"},
      {"FLOAT.WAV", Wave(RiffChunk("fmt ", WaveFmt(3, 1, 8000, 32)) + RiffChunk("data", std::string(400, '\x10'))),
       kPlayed,
       // The frequency is the byte rate, as for every width but 16 bits.
       "Microsoft WAVE file\nSample format not supported at this time.\n32 Bit Mono Unsigned\n"
       "Frequency: 32000\nNumber of samples: 400 \n"},
      {"NODATA.WAV", Wave(RiffChunk("fmt ", WaveFmt(1, 1, 8000, 8))), kNoSoundData,
       "Microsoft WAVE file\nNo sound data found in file.\n"},
      {"EMPTY.VOC", VocHeader() + '\0', kNoSoundData,
       "Creative Labs ver 1.10 VOC file\nNo sound data found in file.\n"},
      {"ZERO.WAV", Wave8(8000, ""), kPlayed,
       "Microsoft WAVE file\n8 Bit Mono Unsigned\nFrequency: 8000\nNumber of samples: 0 \n"},
  };
  for (const Case& c : cases) {
    Outcome run = Play(c.name, c.bytes);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.printed, c.printed) << c.name;
    EXPECT_TRUE(Silent(run.pcm)) << c.name;
  }
}

}  // namespace
