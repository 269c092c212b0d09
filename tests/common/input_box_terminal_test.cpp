// The input box in a real terminal. input_box_tmux_test.sh starts this program inside
// tmux with NX_PROBE_OUT set and types at it as a person would; in an ordinary test
// run the probe is disabled.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "common/device_services.h"
#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/line_edit.h"
#include "common/text_screen.h"

TEST(InputBoxInTerminal, DISABLED_Probe) {
  const char* out = std::getenv("NX_PROBE_OUT");
  if (!out) GTEST_SKIP() << "run by input_box_tmux_test.sh";
  StartServices();
  ASSERT_TRUE(StartDevices());
  InitKeyboard();
  SetTextColours(7, 0);
  ClearScreen();
  std::string keyName;
  std::string answer = InputBox("Enter new name", "README.TXT", 20, keyName, "<none>", "ESC cancels");
  std::ofstream(out, std::ios::binary) << answer << "\n" << keyName << "\n";
}
