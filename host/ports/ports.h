// The sound hardware of a PC, emulated for the sound player: timer channel 2 and
// port 0x61 driving the speaker, the Tandy DAC, DACs on the three printer ports and a
// Sound Blaster DSP. The player times its output with calibrated busy waits, so every
// port access and every loop of a busy wait advances an emulated clock instead of
// taking real time; each device turns its writes, stamped with that clock, into PCM
// for a sink. Given the same program and input, the PCM is the same on every machine.
// Only the device services of common/ include this header.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ports {

// What the emulated machine costs in time. A port access on the ISA bus takes about a
// microsecond; the busy-wait loop is that of a fast 386.
inline constexpr uint64_t kPortAccessNs = 1000;
inline constexpr uint64_t kWaitLoopNs = 250;
inline constexpr uint32_t kTimerHz = 1193182;
// Rate of the PCM handed to every sink: 16-bit signed, one channel.
inline constexpr uint32_t kPcmRate = 44100;

// Where the PCM goes. The real face is the host's audio device; the scripted faces are
// a WAV file, a buffer in memory (tests) and silence.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void Write(std::span<const int16_t> samples) = 0;
  // Called once after the last Write: lets the device finish playing, completes a file.
  virtual void Finish() = 0;
};

// A WAV file at a host path; nullptr when it cannot be created.
std::unique_ptr<Sink> MakeWavSink(const std::string& hostPath);
// An ALSA device ("default": the host's audio device), through the library loaded at
// run time; nullptr when the library or the device is missing. Writing blocks while
// the device is busy, so the emulated machine then runs in real time.
std::unique_ptr<Sink> MakeAlsaSink(const std::string& device = "default");
std::unique_ptr<Sink> MakeSilentSink();
// Appends every sample to `samples`, which must outlive the machine's session.
std::unique_ptr<Sink> MakeMemorySink(std::vector<int16_t>& samples);

struct MachineSetup {
  bool soundBlaster = true;  // a card at 0x220
  // Printer-port base addresses in the BIOS data area (0040:0008, 000A, 000C); 0 is a
  // port that is not installed.
  uint16_t printerPorts[3] = {0x378, 0x278, 0x3BC};
};

// Starts the emulated machine with its clock at 0 and the sink given.
void PowerOn(std::unique_ptr<Sink> sink, const MachineSetup& setup);
// Starts it as the environment says: NX_SOUND_OUT names a WAV file to write; without
// it the host's audio device plays, or nothing when there is none. NX_SOUND_BLASTER
// "none" leaves the card out.
void PowerOnFromEnvironment();
// Hands the PCM still pending to the sink, finishes it and stops the machine.
void PowerOff();

uint8_t In(uint16_t port);
void Out(uint16_t port, uint8_t value);
// `loops` iterations of an empty busy-wait loop.
void Spin(uint32_t loops);
// A 16-bit word of the BIOS data area at segment 0x40.
uint16_t BiosDataWord(uint16_t offset);
// The emulated clock, in nanoseconds since power-on.
uint64_t NowNs();

}  // namespace ports
