#include "common/sound_ports.h"

#include "host/ports/ports.h"

void StartSoundHardware() { ports::PowerOnFromEnvironment(); }
void EndSoundHardware() { ports::PowerOff(); }
uint8_t PortIn(uint16_t port) { return ports::In(port); }
void PortOut(uint16_t port, uint8_t value) { ports::Out(port, value); }
void WaitLoops(uint32_t count) { ports::Spin(count); }
void WaitClockTicks(int ticks) {
  // A BIOS tick is 65536 counts of the timer; the emulated machine's clock moves by its
  // busy-wait loops.
  for (int i = 0; i < ticks; ++i) {
    const uint64_t ns = uint64_t{65536} * 1'000'000'000 / ports::kTimerHz;
    ports::Spin(static_cast<uint32_t>(ns / ports::kWaitLoopNs));
  }
}
uint16_t BiosDataWord(uint16_t offset) { return ports::BiosDataWord(offset); }
