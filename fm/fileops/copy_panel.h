// What the copy engine shows and asks while it works, behind one interface: the copy
// panel of the screen (ScreenCopyPanel) or another face, so that the engine can be
// driven by a test or a command that has no panel on the screen.
#pragma once

#include <cstdint>
#include <string_view>

struct CopyRun;

class CopyPanel {
 public:
  virtual ~CopyPanel() = default;
  // The item under way: the operation's word, its source and the target as shown
  // (empty for a rename, which shows no target).
  virtual void ShowStep(std::string_view word, std::string_view source, std::string_view target) = 0;
  // The free space of the drives of the target and, when given, the source.
  virtual void ShowFreeSpace(std::string_view targetDrive, std::string_view sourceDrive) = 0;
  // An item skipped (its source), and the counters as they are now.
  virtual void ShowSkipped(std::string_view source, const CopyRun& run) = 0;
  // The counters, the selection and the time after an item was done.
  virtual void ShowDone(const CopyRun& run) = 0;
  // One file copied block by block: its size at the start, how far it came, its end.
  virtual void ShowFileStart(int64_t size, int32_t bufferSize) = 0;
  virtual void ShowFileProgress(int64_t position, int64_t size, int percent) = 0;
  virtual void ShowFileEnd() = 0;
  // The clock, shown while a long step goes on.
  virtual void ShowClock() = 0;
  // True when the user asked to stop (`step` counts the caller's steps).
  virtual bool AskAbort(std::string_view question, int64_t step) = 0;
};

// The copy panel of the screen (rows 8 to 17, drawn by the command).
CopyPanel& ScreenCopyPanel();
