// The two faces of the terminal stand-in, behind one interface: the real one draws on
// the terminal and reads its keys; the scripted one takes its keys from a key script
// and writes the screen as text before each step. term.cpp makes one when the
// terminal starts and drops it when it stops; nothing else knows which one it is.
// Only host/term's own files include this.
#pragma once

#include <memory>
#include <string>

namespace term::detail {

class Face {
 public:
  virtual ~Face() = default;
  // Ends the session: the terminal as it was found, or the script's last frame.
  virtual void Stop() = 0;
  // A child program has the terminal (it may take keys from the script), and gives it
  // back.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // The terminal's own screen with the prompt, until a key or button is pressed.
  virtual void ShowHost(const std::string& prompt) = 0;
  // The screen has a new number of rows.
  virtual void RowsChanged() = 0;
  // Draws page 0 when it changed; `force` even within a frame of the last drawing.
  virtual void Present(bool force) = 0;
  // Brings in the input a key read takes: what the terminal has sent, or the script's
  // next step when nothing is waiting.
  virtual void Feed() = 0;
  // Brings in what the terminal has sent, without asking a script for more.
  virtual void Collect() = 0;
  // Waits up to this long for input (a script's wait step passes that much).
  virtual void Wait(int milliseconds) = 0;
};

// The terminal in raw mode; nullptr, with a message on standard error, when there is
// no terminal.
std::unique_ptr<Face> MakeRealFace();
// The key script at the host path; nullptr, with a message on standard error, when it
// cannot be read or parsed.
std::unique_ptr<Face> MakeScriptedFace(const std::string& keysPath);

}  // namespace term::detail
