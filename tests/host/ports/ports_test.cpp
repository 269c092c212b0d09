#include "host/ports/ports.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// One PIT tick and one output sample, worked out here from the chip's and the sink's
// rates rather than taken from the emulation.
constexpr double kTickNs = 1e9 / 1193182.0;
constexpr double kBinNs = 1e9 / 44100.0;

struct Session {
  std::vector<int16_t> pcm;
  explicit Session(ports::MachineSetup setup = {}) { ports::PowerOn(ports::MakeMemorySink(pcm), setup); }
  std::vector<int16_t>& Off() {
    ports::PowerOff();
    return pcm;
  }
};

// Waits until the emulated clock reaches `ns`.
void SpinUntil(uint64_t ns) {
  while (ports::NowNs() < ns) ports::Spin(1);
}

uint16_t ReadCounter() {
  uint16_t low = ports::In(0x42);
  return static_cast<uint16_t>(low | ports::In(0x42) << 8);
}

TEST(Timer, Mode2CountsWhileTheGateIsHigh) {
  Session s;
  ports::Out(0x61, 0);
  ports::Out(0x43, 0xB4);
  ports::Out(0x42, 0);
  ports::Out(0x42, 0);
  uint64_t start = ports::NowNs();
  ports::Out(0x61, 1);  // the gate rises at `start`
  ports::Spin(4000);    // 1 ms
  uint64_t stop = ports::NowNs();
  ports::Out(0x61, 0);
  ports::Spin(4000);  // the count holds while the gate is low
  uint16_t elapsed = static_cast<uint16_t>(-ReadCounter());
  double expected = (stop - start) / kTickNs;
  EXPECT_NEAR(elapsed, expected, 1.0);
  EXPECT_NEAR(elapsed, 1193, 3);
  s.Off();
}

TEST(Timer, LatchedReadingsAreOfOneInstant) {
  Session s;
  ports::Out(0x43, 0xB4);
  ports::Out(0x42, 0x34);
  ports::Out(0x42, 0x12);
  ports::Out(0x43, 0x80);  // latch channel 2
  ports::Out(0x61, 1);     // counting begins; the latch keeps the loaded count
  ports::Spin(40000);
  EXPECT_EQ(ReadCounter(), 0x1234);
  s.Off();
}

// Drives the speaker as a pulse-width modulator: periods of `periodNs`, the line held
// low for `widths[i]` ticks at the start of period i.
std::vector<int16_t> Pulses(const std::vector<uint8_t>& widths, uint64_t periodNs) {
  Session s;
  ports::Out(0x43, 0x92);
  uint64_t t = ports::NowNs() + 10000;
  for (uint8_t width : widths) {
    ports::Out(0x42, width);
    SpinUntil(t);
    ports::Out(0x61, 3);
    ports::Out(0x61, 2);
    t += periodNs;
  }
  return s.Off();
}

double LevelOfWidth(uint8_t ticks, uint64_t periodNs) {
  double high = 1 - ticks * kTickNs / periodNs;
  return (2 * high - 1) * 32767;
}

TEST(Speaker, PulseWidthBecomesLevel) {
  // The speaker passes no DC: a steady width is silent, a change of width a step of
  // the difference of the levels, which then decays.
  const uint64_t period = 50000;  // 20 kHz pulses
  struct Case {
    uint8_t from, to;
  } cases[] = {{0, 20}, {45, 25}, {25, 10}, {10, 25}, {30, 30}};
  for (auto c : cases) {
    std::vector<uint8_t> widths(1000, c.from);
    widths.resize(2000, c.to);
    std::vector<int16_t> pcm = Pulses(widths, period);
    // The change comes 50 ms in, 12 microseconds after bin 2205 begins.
    ASSERT_GT(pcm.size(), 2300u);
    for (size_t i = 10; i < 2200; i += 100) ASSERT_EQ(pcm[i], 0) << int(c.from) << " " << i;
    double step = LevelOfWidth(c.to, period) - LevelOfWidth(c.from, period);
    EXPECT_NEAR(pcm[2207], step, 0.02 * 32767) << int(c.from) << "->" << int(c.to);
  }
}

TEST(Speaker, SoundsEndAndStartWithoutAStep) {
  // Pulses at a steady width, a pause, then more: nothing but silence comes out.
  std::vector<uint8_t> widths(500, 12);
  Session s;
  ports::Out(0x43, 0x92);
  for (int burst = 0; burst < 2; ++burst) {
    for (uint8_t width : widths) {
      ports::Out(0x42, width);
      ports::Out(0x61, 3);
      ports::Spin(180);
      ports::Out(0x61, 2);
    }
    ports::Spin(40000);  // 10 ms
  }
  std::vector<int16_t>& pcm = s.Off();
  ASSERT_GT(pcm.size(), 1000u);
  for (size_t i = 0; i < pcm.size(); ++i) ASSERT_LE(std::abs(pcm[i]), 2) << i;
}

TEST(Speaker, PulseWidthsFollowASine) {
  // 440 Hz carried on 22 kHz pulses comes out as 440 Hz.
  Session s;
  ports::Out(0x43, 0x92);
  const uint64_t period = 45000;
  uint64_t t = 0;
  for (int i = 0; i < 22222; ++i) {
    double phase = 2 * M_PI * 440 * (t / 1e9);
    ports::Out(0x42, static_cast<uint8_t>(std::lround(26 + 20 * std::sin(phase))));
    SpinUntil(t);
    ports::Out(0x61, 3);
    ports::Out(0x61, 2);
    t += period;
  }
  std::vector<int16_t>& pcm = s.Off();
  // The level falls as the width grows: count where the PCM crosses zero downward.
  int crossings = 0;
  for (size_t i = 4410; i + 1 < 40000 && i + 1 < pcm.size(); ++i)
    if (pcm[i] >= 0 && pcm[i + 1] < 0) ++crossings;
  double seconds = (std::min<size_t>(40000, pcm.size()) - 4410) / 44100.0;
  EXPECT_NEAR(crossings / seconds, 440, 440 * 0.02);
}

// Rising crossings of the middle level, with a margin so that the decay of the DC
// blocker between edges does not count, and where the first and last one lie.
struct Crossings {
  int count = 0;
  size_t first = 0, last = 0;
};
Crossings RisingCrossings(const std::vector<int16_t>& pcm, size_t from, size_t to) {
  Crossings c;
  bool low = false;
  for (size_t i = from; i < to && i < pcm.size(); ++i) {
    if (pcm[i] < -8000) low = true;
    if (low && pcm[i] > 8000) {
      low = false;
      if (c.count++ == 0) c.first = i;
      c.last = i;
    }
  }
  return c;
}

TEST(Speaker, Mode3BeepsAtTheCountsFrequencyWhileBothBitsAreSet) {
  // A beep as programs make it: mode 3, the count, then both bits of port 0x61; a
  // second count changes the pitch; clearing the bits ends it.
  Session s;
  ports::Spin(40000);  // 10 ms of silence first
  struct Tone {
    double hz;
    uint32_t loops;  // 100 ms
  } tones[] = {{600, 400000}, {400, 400000}};
  for (const Tone& tone : tones) {
    uint16_t count = static_cast<uint16_t>(std::lround(1193182.0 / tone.hz));
    ports::Out(0x43, 0xB6);
    ports::Out(0x42, count & 0xFF);
    ports::Out(0x42, count >> 8);
    ports::Out(0x61, 3);
    ports::Spin(tone.loops);
  }
  ports::Out(0x61, 0);
  ports::Spin(40000);
  std::vector<int16_t>& pcm = s.Off();
  const size_t bin10ms = 441, bin100ms = 4410;
  for (size_t i = 0; i < bin10ms - 2; ++i) ASSERT_EQ(pcm[i], 0) << i;
  Crossings first = RisingCrossings(pcm, bin10ms, bin10ms + bin100ms);
  Crossings second = RisingCrossings(pcm, bin10ms + bin100ms, bin10ms + 2 * bin100ms);
  EXPECT_NEAR((first.count - 1) * 44100.0 / (first.last - first.first), 600, 3);
  EXPECT_NEAR((second.count - 1) * 44100.0 / (second.last - second.first), 400, 3);
  // 60 and 40 periods; the first rise, from the rest, is not a crossing.
  EXPECT_EQ(first.count, 59);
  EXPECT_EQ(second.count, 39);
  // After the bits are cleared only the DC blocker's decay is left.
  EXPECT_EQ(RisingCrossings(pcm, bin10ms + 2 * bin100ms + 5, pcm.size()).count, 0);
}

TEST(Speaker, Mode3IsSilentWithTheSpeakerBitClear) {
  Session s;
  ports::Out(0x43, 0xB6);
  ports::Out(0x42, 0xA9);
  ports::Out(0x42, 0x07);
  ports::Out(0x61, 1);  // the gate alone: the timer runs, the speaker is off
  ports::Spin(400000);
  std::vector<int16_t>& pcm = s.Off();
  ASSERT_GT(pcm.size(), 4000u);
  for (size_t i = 0; i < pcm.size(); ++i) ASSERT_EQ(pcm[i], 0) << i;
}

TEST(Dacs, HoldTheirSampleUntilTheNext) {
  struct Case {
    const char* name;
    uint16_t port;
    ports::MachineSetup setup;
  } cases[] = {
      {"tandy", 0x1E5, {}},
      {"lp1", 0x378, {}},
      {"lp2", 0x278, {}},
      {"lp3", 0x3BC, {}},
  };
  for (const Case& c : cases) {
    Session s(c.setup);
    // 0.5 ms of 200, then 0.5 ms of 40, then 128 (silence).
    SpinUntil(100000);
    ports::Out(c.port, 200);
    SpinUntil(600000);
    ports::Out(c.port, 40);
    SpinUntil(1100000);
    ports::Out(c.port, 128);
    std::vector<int16_t>& pcm = s.Off();
    for (size_t i = 0; i < 60; ++i) {
      double from = i * kBinNs, to = (i + 1) * kBinNs;
      auto overlap = [&](double a, double b) { return std::max(0.0, std::min(to, b) - std::max(from, a)); };
      double expected =
          (overlap(100000, 600000) * (200 - 128) + overlap(600000, 1100000) * (40 - 128)) * 256 / kBinNs;
      ASSERT_NEAR(pcm[i], expected, 2) << c.name << " " << i;
    }
  }
}

TEST(Dacs, PrinterPortsComeFromTheBiosDataArea) {
  Session s;
  EXPECT_EQ(ports::BiosDataWord(8), 0x378);
  EXPECT_EQ(ports::BiosDataWord(10), 0x278);
  EXPECT_EQ(ports::BiosDataWord(12), 0x3BC);
  EXPECT_EQ(ports::BiosDataWord(14), 0);
  s.Off();
}

bool DspAnswers() {
  ports::Out(0x226, 1);
  ports::Out(0x226, 0);
  for (int i = 0; i < 100; ++i)
    if (ports::In(0x22A) == 0xAA) return true;
  return false;
}

TEST(SoundBlaster, ResetAnswersOnlyWhenTheCardIsThere) {
  {
    Session s;
    EXPECT_TRUE(DspAnswers());
    s.Off();
  }
  {
    ports::MachineSetup none;
    none.soundBlaster = false;
    Session s(none);
    EXPECT_FALSE(DspAnswers());
    s.Off();
  }
}

TEST(SoundBlaster, DirectOutputSoundsOnlyWithTheSpeakerOn) {
  Session s;
  ASSERT_TRUE(DspAnswers());
  auto direct = [](uint8_t sample) {
    ports::Out(0x22C, 0x10);
    ports::Out(0x22C, sample);
    ports::Spin(4000);
  };
  direct(255);  // speaker still off after the reset
  ports::Out(0x22C, 0xD1);
  direct(255);
  ports::Out(0x22C, 0xD3);
  direct(255);
  std::vector<int16_t>& pcm = s.Off();
  // Each stretch is a millisecond: 44 samples.
  auto at = [&](double ms) { return pcm[static_cast<size_t>(ms * 44.1)]; };
  EXPECT_EQ(at(0.5), 0);
  EXPECT_EQ(at(1.5), 127 * 256);
  EXPECT_EQ(at(2.5), 0);
}

TEST(Clock, PortsAndLoopsCostTheirTime) {
  Session s;
  uint64_t t0 = ports::NowNs();
  ports::Out(0x80, 0);
  ports::In(0x80);
  ports::Spin(10);
  EXPECT_EQ(ports::NowNs() - t0, 2 * ports::kPortAccessNs + 10 * ports::kWaitLoopNs);
  s.Off();
}

std::vector<int16_t> SomeSound() {
  Session s;
  ports::Out(0x43, 0x92);
  for (int i = 0; i < 3000; ++i) {
    ports::Out(0x42, static_cast<uint8_t>(i * 7 % 50));
    ports::Out(0x61, 3);
    ports::Spin(150);
    ports::Out(0x61, 2);
    ports::Out(0x378, static_cast<uint8_t>(i * 13));
  }
  return s.Off();
}

TEST(Clock, TheSameProgramGivesTheSamePcm) {
  std::vector<int16_t> first = SomeSound();
  EXPECT_GT(first.size(), 1000u);
  EXPECT_EQ(first, SomeSound());
}

TEST(WavSink, WritesA16BitMonoFileWithItsSizes) {
  char path[] = "/tmp/nx-ports-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  std::vector<int16_t> samples = {0, 1000, -1000, 32767, -32768};
  {
    std::unique_ptr<ports::Sink> sink = ports::MakeWavSink(path);
    ASSERT_TRUE(sink);
    sink->Write(samples);
    sink->Finish();
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path);
  ASSERT_EQ(bytes.size(), 44u + 10);
  auto le = [&](size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
    return v;
  };
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(le(4, 4), 36u + 10);
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(le(20, 2), 1u);
  EXPECT_EQ(le(22, 2), 1u);
  EXPECT_EQ(le(24, 4), 44100u);
  EXPECT_EQ(le(34, 2), 16u);
  EXPECT_EQ(bytes.substr(36, 4), "data");
  EXPECT_EQ(le(40, 4), 10u);
  EXPECT_EQ(static_cast<int16_t>(le(46, 2)), 1000);
  EXPECT_EQ(static_cast<int16_t>(le(52, 2)), -32768);
}

TEST(WavSink, AnUnwritablePathGivesNoSink) {
  EXPECT_FALSE(ports::MakeWavSink("/nonexistent-dir/x.wav"));
}

}  // namespace

namespace {

TEST(AlsaSink, PlaysIntoTheNullDevice) {
  // ALSA's "null" device takes PCM without any sound card; without the library there
  // is no sink at all, and the programs are silent.
  std::unique_ptr<ports::Sink> sink = ports::MakeAlsaSink("null");
  if (!sink) GTEST_SKIP() << "no ALSA library here";
  std::vector<int16_t> samples(4410, 1000);
  sink->Write(samples);
  sink->Finish();
  EXPECT_FALSE(ports::MakeAlsaSink("no-such-device-here"));
}

}  // namespace
