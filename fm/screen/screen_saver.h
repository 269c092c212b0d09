// The screen saver: while the program waits for a key it blanks the screen after the
// idle time of "Screen Saver Time", or at once when the mouse pointer is put into the
// top-right corner. It runs the program's own animation, or the outside programs that
// "Screen Saver Command" names, and puts the whole screen back afterwards.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One piece of "Screen Saver Command", in the order the setting gives them.
struct SaverStep {
  bool internal = false;  // the program's own animation
  std::string command;    // otherwise the command line, its first "%Q" replaced
};
// The pieces of the setting: empty or "INTERNAL" is the animation alone; otherwise the
// ";"-separated commands, where "INTERNAL" (exactly) and "%SAVER" (any letter case)
// stand for the animation. The first "%Q" of a command becomes the home directory with
// a "\" behind it, as literal text of the command line.
std::vector<SaverStep> SaverSteps(std::string_view setting, std::string_view homeDir);

// The animation's three effects, one drawing step at a time. `random` gives uniform
// fractions from 0 up to 1; the screen is the visible one, all its rows.
class SaverAnimation {
 public:
  enum class Effect { RovingClock = 1, RisingLetters = 2, Marquee = 3 };
  SaverAnimation(Effect effect, std::function<double()> random);
  // Draws what is due at this moment: `seconds` on a clock that never goes back,
  // `timeText` the time of day as "HH:MM:SS". The clock and the letters move once a
  // second (when the time's text changes), the marquee every tenth of a second.
  void Step(double seconds, const std::string& timeText);
  // The text of the marquee as it stands (the part not yet run off the screen).
  const std::string& MarqueeText() const { return marquee_; }
  int MarqueeRow() const { return row_; }

 private:
  int RandomUpTo(int n);
  void StartMarquee();

  Effect effect_;
  std::function<double()> random_;
  std::string lastTime_;
  double lastStep_ = -1;
  std::string marquee_;
  int row_ = 1;
  int colour_ = 7;
};
// The full text of the marquee: 80 dots, the banner filled with dots to 79 characters,
// 80 dots and a blank.
std::string MarqueeFullText();

// The animation until a key is pressed (it is consumed), a mouse button is pressed,
// the wheel turned or the pointer moved, or SHIFT, CTRL or ALT is pressed. Then the
// pointer is put at cell column 39, row 10. The wait between steps lets the processor
// rest.
void InternalSaver();
// The whole screen saver, as GetKey runs it: the sounds, the screen kept in
// "SCRNSAVE.TMP" (deleted afterwards), the animation or the outside commands (not run
// under NOSHELL), the screen back and the pointer out of the corner.
void RunScreenSaver();
// Makes GetKey run the screen saver.
void InstallScreenSaver();
