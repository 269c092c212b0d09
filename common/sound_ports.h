// The sound hardware as the sound player programs it: I/O ports, the printer-port
// addresses of the BIOS data area, and the empty busy-wait loop by which the player
// times its output (there is no other clock while it plays with interrupts disabled).
#pragma once

#include <cstdint>

// Switches the sound hardware on for this program, with the output the user set up,
// and off again at the end, letting the last sound finish.
void StartSoundHardware();
void EndSoundHardware();

uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);
// Runs the empty busy-wait loop `count` times.
void WaitLoops(uint32_t count);
// Lets `ticks` of the BIOS clock (18.2 a second) pass while the hardware sounds, as a
// program waits on the tick counter; a tone started before it lasts that long.
void WaitClockTicks(int ticks);
// The word at 0040:offset.
uint16_t BiosDataWord(uint16_t offset);
