// The demo screen capture: with DEMO on the command line a key whose name ends in "="
// saves the screen as a start-up picture; these are the prompt for its name and the
// message when it cannot be written.
#include "fm/main/demo_capture.h"

#include <string>

#include "common/error_text.h"
#include "common/keyboard.h"
#include "common/line_edit.h"
#include "fm/panes/pane.h"

std::string AskDemoFileName() {
  std::string key;
  std::string name = InputBox("Enter filename for demo screen", "", 12, key, "", "");
  // The picture goes into the home directory: a name that leads elsewhere is refused.
  if (name.find_first_of("\\/:") != std::string::npos) {
    ShowPaneMessage("A demo screen name holds no path: " + name, gPanes.current);
    return "";
  }
  return name;
}

void InstallDemoCapture() {
  GetKeyHooks().askDemoFileName = AskDemoFileName;
  GetKeyHooks().demoScreenNotSaved = [](const std::string& path, int error) {
    ShowPaneMessage(path + " not saved: " + ErrorText(error), gPanes.current);
  };
}
