/*
 * Makes a named colour current; a part still -1 stays unchanged.
 */
#include "common/colours.h"
#include "common/text_screen.h"

void SetColour(std::string_view name) {
  int fg = -1, bg = -1;
  GetColour(name, fg, bg);
  SetTextColours(fg, bg);
}
