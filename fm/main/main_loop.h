// The main loop: the file manager's interactive life between start-up and exit. It
// prepares the two panes, then repeats one cycle until the user quits: bring the panes
// up to date, wait for one key or click, translate it into a key name, dispatch it to
// its command, and run the speed search.
#pragma once

#include <array>
#include <string>
#include <string_view>

// What the loop keeps for the run of the program besides the pane state.
struct LoopState {
  // The pane that was current at the end of the last cycle. Setting it to the other
  // pane is how a command asks for both panes to be drawn again.
  int previous = 1;
  // The DOS current directory when the loop started; also takes the working directory
  // of a hot-key command.
  std::string startDirectory;
  std::string searchText;  // the speed search typed so far
  std::string batchCommand, batchFileName;  // the last texts entered for CTRL+B
  int mouseColumn = 0, mouseRow = 0, mouseButton = 0;  // 0-based cell; 1 left, 2 right
  char typed = 0;  // the character the key produced, if any
  int dosMajor = 0;
  bool windowsRunning = false;
  std::string ext;  // extension field of the entry under the cursor, lower case
  int page = 20;    // rows a PGUP or PGDN moves
  std::array<std::string, 2> globalFilespec;  // a pane's filespec while it shows a global list
  bool quit = false;
  bool autoReread = false;       // "Auto Reread", read at every cycle
  double lastRereadCheck = -1e9;  // when the wait last looked at the directories
};

// Long file names are there when the DOS major version is above 6 and Windows runs.
bool LongNamesAvailable(const LoopState& loop);

// Runs the loop; returns when the user quits, the window settings saved and the pane
// files closed (or at once, without saving, when the start-up warning is left with ESC).
void MainLoop();

// The loop's view of the key as the user pressed it: SHIFT+CTRL dropped, the mouse, the
// archive and global-list panes and the aliases applied.
std::string TranslateKey(LoopState& loop, std::string key);
