// The emulated machine: its clock, the port decoder and the session with a sink. The
// player runs with interrupts disabled and counts loops to keep time, so the clock
// moves only when the program touches a port or spins; with a file as the sink a
// whole sound is produced as fast as the host computes it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/ports/devices.h"

namespace ports {

namespace {

// A short rest after the last write lets the final pulse period and the speaker's
// DC blocker settle before the sink is closed.
constexpr uint64_t kTailNs = 10'000'000;

struct Machine {
  bool on = false;
  uint64_t now = 0;
  Mixer mixer;
  Speaker speaker;
  PlainDevices plain;
};

Machine& TheMachine() {
  static Machine machine;
  return machine;
}

bool SpeakerPort(uint16_t port) { return port == 0x42 || port == 0x43 || port == 0x61; }

void Settle(Machine& m) {
  uint64_t complete = SettleSpeaker(m.speaker, m.mixer, m.now);
  if (BinStart(m.mixer.firstBin + 1) > complete) return;
  DepositPlainUntil(m.plain, m.mixer, complete);
  RenderUntil(m.mixer, complete);
}

Machine& Running() {
  Machine& m = TheMachine();
  if (!m.on) PowerOn(MakeSilentSink(), MachineSetup{});
  return m;
}

}  // namespace

void PowerOn(std::unique_ptr<Sink> sink, const MachineSetup& setup) {
  Machine& m = TheMachine();
  m = Machine{};
  m.on = true;
  m.mixer.sink = std::move(sink);
  m.plain.dsp.present = setup.soundBlaster;
  for (int i = 0; i < 3; ++i) m.plain.printerPorts[i] = setup.printerPorts[i];
}

void PowerOnFromEnvironment() {
  MachineSetup setup;
  const char* blaster = std::getenv("NX_SOUND_BLASTER");
  if (blaster && std::string(blaster) == "none") setup.soundBlaster = false;
  std::unique_ptr<Sink> sink;
  const char* out = std::getenv("NX_SOUND_OUT");
  if (out && *out) {
    sink = MakeWavSink(out);
    if (!sink) std::fprintf(stderr, "nx: cannot write the sound file %s (NX_SOUND_OUT)\n", out);
  } else {
    sink = MakeAlsaSink();
  }
  PowerOn(sink ? std::move(sink) : MakeSilentSink(), setup);
}

void PowerOff() {
  Machine& m = TheMachine();
  if (!m.on) return;
  m.now += kTailNs;
  Settle(m);
  DepositPlainUntil(m.plain, m.mixer, m.now);
  RenderUntil(m.mixer, m.now);
  FlushToSink(m.mixer);
  if (m.mixer.sink) m.mixer.sink->Finish();
  m = Machine{};
}

uint8_t In(uint16_t port) {
  Machine& m = Running();
  uint8_t value = 0xFF;
  if (SpeakerPort(port)) value = SpeakerIn(m.speaker, m.mixer, port, m.now);
  else PlainIn(m.plain, port, value);
  m.now += kPortAccessNs;
  Settle(m);
  return value;
}

void Out(uint16_t port, uint8_t value) {
  Machine& m = Running();
  if (SpeakerPort(port)) SpeakerOut(m.speaker, m.mixer, port, value, m.now);
  else PlainOut(m.plain, m.mixer, port, value, m.now);
  m.now += kPortAccessNs;
  Settle(m);
}

void Spin(uint32_t loops) {
  Machine& m = Running();
  m.now += uint64_t{loops} * kWaitLoopNs;
  Settle(m);
}

uint16_t BiosDataWord(uint16_t offset) {
  Machine& m = Running();
  if (offset == 8 || offset == 10 || offset == 12) return m.plain.printerPorts[(offset - 8) / 2];
  return 0;
}

uint64_t NowNs() { return Running().now; }

}  // namespace ports
