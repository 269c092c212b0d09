// SNDOUT: plays a Tandy SND, Creative VOC, WAVE or IFF 8SVX sound file on the PC
// speaker, a DAC or a Sound Blaster.
#include <string>
#include <vector>

#include "common/dos_services.h"
#include "common/sound_ports.h"
#include "player/command_line.h"
#include "player/play_file.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  StartServices();
  StartSoundHardware();
  PlayerOptions options;
  PlaybackState state;
  int status = kNotOpened;
  if (!AsksForUsage(args)) {
    size_t words = 1;
    NamedFile file = FindNamedFile(args, words);
    TakeOptions(std::span<const std::string>(args).subspan(words), options);
    status = PlayFile(file, options, state);
  }
  EndSoundHardware();
  EndServices();
  return status & 0xFF;
}
