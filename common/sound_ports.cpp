#include "common/sound_ports.h"

#include "host/ports/ports.h"

void StartSoundHardware() { ports::PowerOnFromEnvironment(); }
void EndSoundHardware() { ports::PowerOff(); }
uint8_t PortIn(uint16_t port) { return ports::In(port); }
void PortOut(uint16_t port, uint8_t value) { ports::Out(port, value); }
void WaitLoops(uint32_t count) { ports::Spin(count); }
uint16_t BiosDataWord(uint16_t offset) { return ports::BiosDataWord(offset); }
