#include "common/colours.h"

#include "common/command_line.h"
#include "common/dos_services.h"
#include "common/names.h"

ColourTable& Colours() {
  static ColourTable table = DefaultColourTable();
  return table;
}

void LoadColours() {
  ColourTable& table = Colours();
  table = DefaultColourTable();
  if (CommandWordPresent("NOCOLOUR")) return;
  std::string text;
  if (ReadWholeFile(HomeDir() + "\\NX4.CFG", text) != 0) return;
  ApplyColourSection(table, text, "COLOURS");
}

void GetColour(std::string_view name, int& foreground, int& background) {
  FindColour(Colours(), name, foreground, background);
}
