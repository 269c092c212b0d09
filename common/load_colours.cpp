/*
 * Sets the default colours, then applies the configuration file's over them; NOCOLOUR or an
 * unreadable file leaves the defaults.
 */
#include "common/colours.h"
#include "common/command_line.h"
#include "common/dos_services.h"
#include "common/names.h"

void LoadColours() {
  SetDefaultColours();
  if (CommandWordPresent("NOCOLOUR")) return;
  std::string text;
  if (ReadWholeFile(HomeDir() + "\\NX4.CFG", text) != 0) return;
  ApplyColourSection(Colours(), text, "COLOURS");
}
