// The DACs: the Tandy DAC at 0x1E4-0x1E7, an 8-bit DAC on the data lines of each
// installed printer port, and a Sound Blaster DSP at 0x220 in direct mode. Each holds
// the last sample written (128 is silence) until the next one.
#include "host/ports/devices.h"

namespace ports {

namespace {

constexpr uint16_t kTandyData = 0x1E5;
constexpr uint16_t kDspReset = 0x226;
constexpr uint16_t kDspRead = 0x22A;
constexpr uint16_t kDspWrite = 0x22C;
constexpr uint16_t kDspReadStatus = 0x22E;

int32_t LevelOf(uint8_t sample) { return (int32_t{sample} - 128) * 256; }

int PrinterPortAt(const PlainDevices& devices, uint16_t port) {
  for (int i = 0; i < 3; ++i)
    if (devices.printerPorts[i] != 0 && devices.printerPorts[i] == port) return i;
  return -1;
}

void SetLevel(PlainDevices& devices, Mixer& mixer, int32_t& level, int32_t value, uint64_t now) {
  DepositPlainUntil(devices, mixer, now);
  level = value;
}

// Arguments that follow a DSP command byte, for the commands a program may send
// before or after direct output; the rest take none.
int ArgumentsOf(uint8_t command) {
  switch (command) {
    case 0x10: case 0x38: case 0x40: case 0xE0: case 0xE4: return 1;
    case 0x14: case 0x16: case 0x17: case 0x24: case 0x48: case 0x74: case 0x75:
    case 0x76: case 0x77: case 0x80: return 2;
    default: return 0;
  }
}

void DspCommand(PlainDevices& devices, Mixer& mixer, uint8_t value, uint64_t now) {
  Dsp& dsp = devices.dsp;
  if (dsp.argumentsLeft > 0) {
    --dsp.argumentsLeft;
    if (dsp.command == 0x10) {
      dsp.directSample = value;
      SetLevel(devices, mixer, devices.dspLevel, dsp.speakerOn ? LevelOf(value) : 0, now);
    }
    return;
  }
  dsp.command = value;
  dsp.argumentsLeft = ArgumentsOf(value);
  if (value == 0xD1) {
    dsp.speakerOn = true;
    SetLevel(devices, mixer, devices.dspLevel, LevelOf(dsp.directSample), now);
  } else if (value == 0xD3) {
    dsp.speakerOn = false;
    SetLevel(devices, mixer, devices.dspLevel, 0, now);
  } else if (value == 0xE1) {  // version: a Sound Blaster 2.0
    dsp.toRead = {2, 0};
  }
}

}  // namespace

bool PlainIn(PlainDevices& devices, uint16_t port, uint8_t& value) {
  if (int i = PrinterPortAt(devices, port); i >= 0) {
    value = devices.printerData[i];
    return true;
  }
  Dsp& dsp = devices.dsp;
  if (!dsp.present) return false;
  if (port == kDspRead) {
    value = dsp.toRead.empty() ? 0xFF : dsp.toRead.front();
    if (!dsp.toRead.empty()) dsp.toRead.pop_front();
    return true;
  }
  if (port == kDspReadStatus) {
    value = dsp.toRead.empty() ? 0x7F : 0xFF;
    return true;
  }
  if (port == kDspWrite) {
    value = 0x7F;  // always ready for the next byte
    return true;
  }
  return false;
}

void PlainOut(PlainDevices& devices, Mixer& mixer, uint16_t port, uint8_t value, uint64_t now) {
  if (port == kTandyData) {
    SetLevel(devices, mixer, devices.tandyLevel, LevelOf(value), now);
    return;
  }
  if (int i = PrinterPortAt(devices, port); i >= 0) {
    devices.printerData[i] = value;
    SetLevel(devices, mixer, devices.printerLevel[i], LevelOf(value), now);
    return;
  }
  Dsp& dsp = devices.dsp;
  if (!dsp.present) return;
  if (port == kDspReset) {
    bool reset = value & 1;
    if (dsp.inReset && !reset) {
      dsp.toRead = {0xAA};
      dsp.argumentsLeft = 0;
      dsp.speakerOn = false;
      dsp.directSample = 128;
      SetLevel(devices, mixer, devices.dspLevel, 0, now);
    }
    dsp.inReset = reset;
  } else if (port == kDspWrite && !dsp.inReset) {
    DspCommand(devices, mixer, value, now);
  }
}

void DepositPlainUntil(PlainDevices& devices, Mixer& mixer, uint64_t until) {
  if (until <= devices.depositedUntil) return;
  int32_t level = devices.tandyLevel + devices.dspLevel;
  for (int32_t printer : devices.printerLevel) level += printer;
  Deposit(mixer, Channel::kPlain, devices.depositedUntil, until, level);
  devices.depositedUntil = until;
}

}  // namespace ports
