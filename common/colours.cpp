/*
 * Keeps the one shared table in a function-local static, built from the defaults on first use.
 */
#include "common/colours.h"

ColourTable& Colours() {
  static ColourTable table = DefaultColourTable();
  return table;
}

void SetDefaultColours() { Colours() = DefaultColourTable(); }

void GetColour(std::string_view name, int& foreground, int& background) {
  FindColour(Colours(), name, foreground, background);
}
