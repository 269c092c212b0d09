// The scripted face: the programs run unchanged, their keys come from the script that
// NX_KEYS names and their screen is written to NX_SCREEN as text before each step.
// Where a run has got to is kept in a state file, so that a program started after
// another (the relaunch loop, a child program) goes on with the next step.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

#include "host/machine/clock.h"
#include "host/term/face.h"
#include "host/term/input_decoder.h"
#include "host/term/key_script.h"
#include "host/term/term_state.h"

namespace term::detail {
namespace {

struct Script {
  std::vector<ScriptStep> steps;
  std::string screenFile, stateFile;
  bool attributes = false;
  // Where the run stands (kept in the state file).
  size_t next = 0;         // index of the next step to take
  size_t textOffset = 0;   // characters of a text step already typed
  int waitLeft = 0;        // milliseconds of a wait step still to pass
  int64_t clockStart = 0, clockElapsed = 0;
  int frame = 0;
};

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

void WriteFrame(const Script& s, const std::string& label) {
  if (s.screenFile.empty()) return;
  std::ofstream out(s.screenFile, std::ios::app | std::ios::binary);
  out << "=== " << label << '\n' << DumpScreen(s.attributes);
}

void SaveState(const Script& s) {
  std::ofstream out(s.stateFile, std::ios::trunc);
  out << s.next << ' ' << s.textOffset << ' ' << s.waitLeft << ' ' << s.clockStart << ' '
      << machine::ScriptClockElapsedMs() << ' ' << static_cast<int>(S().held) << ' ' << S().mouseX
      << ' ' << S().mouseY << '\n';
}

void LoadState(Script& s) {
  std::ifstream in(s.stateFile);
  int held = 0;
  int64_t elapsed = 0;
  if (in >> s.next >> s.textOffset >> s.waitLeft >> s.clockStart >> elapsed >> held >> S().mouseX >> S().mouseY) {
    s.clockElapsed = elapsed;
    S().held = static_cast<uint8_t>(held);
  } else {
    s.next = s.textOffset = 0;
    s.waitLeft = 0;
    S().held = 0;
    S().mouseX = 320;
    S().mouseY = 96;
    S().leftPresses = S().rightPresses = 0;
    S().keys.clear();
    std::string fixed = Env("NX_CLOCK");  // "YYYY-MM-DD HH:MM:SS", local time
    std::tm tm{};
    if (!fixed.empty() && strptime(fixed.c_str(), "%Y-%m-%d %H:%M:%S", &tm)) {
      tm.tm_isdst = -1;
      s.clockStart = static_cast<int64_t>(std::mktime(&tm)) * 1000;
    } else {
      s.clockStart = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    }
    s.clockElapsed = 0;
  }
  machine::UseScriptClock(s.clockStart, s.clockElapsed);
}

[[noreturn]] void EndOfScript(const Script& s) {
  WriteFrame(s, "end of script");
  SaveState(s);
  std::fprintf(stderr, "key script ended\n");
  std::fflush(stderr);
  std::_Exit(3);
}

// Takes the next step of the script (at most one per call).
void TakeStep(Script& s) {
  if (s.next >= s.steps.size()) EndOfScript(s);
  const ScriptStep& step = s.steps[s.next];
  if (step.kind == ScriptStep::Kind::Text && s.textOffset > 0) {
    // The rest of a text being typed: one character per read, no frame between.
  } else {
    WriteFrame(s, std::to_string(s.next + 1) + " " + step.line);
  }
  switch (step.kind) {
    case ScriptStep::Kind::Key:
      QueueKey(step.key);
      ++s.next;
      break;
    case ScriptStep::Kind::Text: {
      KeyEvent k;
      if (s.textOffset < step.text.size() && KeyEventOfChar(static_cast<uint8_t>(step.text[s.textOffset]), k))
        QueueKey(k);
      if (++s.textOffset >= step.text.size()) {
        s.textOffset = 0;
        ++s.next;
      }
      break;
    }
    case ScriptStep::Kind::Paste:
      for (char c : step.text) QueueKey(PastedKey(static_cast<uint8_t>(c)));
      ++s.next;
      break;
    case ScriptStep::Kind::Wait:
      s.waitLeft = step.milliseconds;
      ++s.next;
      break;
    case ScriptStep::Kind::Hold:
      S().held = step.held;
      ++s.next;
      break;
    case ScriptStep::Kind::Click:
      S().mouseX = step.column * 8;
      S().mouseY = step.row * 8;
      if (step.buttons & 1) ++S().leftPresses;
      if (step.buttons & 2) ++S().rightPresses;
      ++s.next;
      break;
    case ScriptStep::Kind::Move:
      S().mouseX = step.column * 8;
      S().mouseY = step.row * 8;
      ++s.next;
      break;
    case ScriptStep::Kind::Wheel:
      S().mouseX = step.column * 8;
      S().mouseY = step.row * 8;
      S().wheel += step.wheel;
      ++s.next;
      break;
    case ScriptStep::Kind::Snap:
      ++s.next;
      break;
  }
  SaveState(s);
}

class ScriptedFace : public Face {
 public:
  explicit ScriptedFace(Script script) : s_(std::move(script)) { LoadState(s_); }
  void Stop() override {
    WriteFrame(s_, "exit");
    SaveState(s_);
  }
  // The child goes on from where this program stands: the script's clock and a wait
  // under way included (else a wait would start again after every child).
  void Suspend() override { SaveState(s_); }
  // A child program may have taken keys from the script.
  void Resume() override { LoadState(s_); }
  void ShowHost(const std::string& prompt) override;
  // The screen is written before each step, not drawn.
  void RowsChanged() override {}
  void Present(bool) override {}
  void Feed() override;
  // A script's input comes only when a key is read.
  void Collect() override {}
  void Wait(int milliseconds) override;

 private:
  Script s_;
};

void ScriptedFace::Feed() {
  if (!S().keys.empty() || S().leftPresses || S().rightPresses || S().wheel) return;
  if (s_.waitLeft > 0) {
    int step = s_.waitLeft < 55 ? s_.waitLeft : 55;
    s_.waitLeft -= step;
    machine::AdvanceScriptClock(step);
    return;
  }
  TakeStep(s_);
}

// Advances the script's wait, if one runs.
void ScriptedFace::Wait(int milliseconds) {
  if (s_.waitLeft <= 0) return;
  int step = s_.waitLeft < milliseconds ? s_.waitLeft : milliseconds;
  s_.waitLeft -= step;
  machine::AdvanceScriptClock(step);
}

void ScriptedFace::ShowHost(const std::string& prompt) {
  WriteFrame(s_, "host screen" + (prompt.empty() ? std::string() : ": " + prompt));
  for (;;) {
    Feed();
    if (!S().keys.empty()) {
      S().keys.pop_front();
      return;
    }
    if (S().leftPresses || S().rightPresses) {
      S().leftPresses = S().rightPresses = 0;
      return;
    }
  }
}

}  // namespace

std::unique_ptr<Face> MakeScriptedFace(const std::string& keysPath) {
  Script s;
  std::ifstream in(keysPath, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read the key script %s\n", keysPath.c_str());
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  int bad = 0;
  std::string reason;
  if (!ParseKeyScript(text.str(), s.steps, bad, reason)) {
    std::fprintf(stderr, "%s:%d: %s\n", keysPath.c_str(), bad, reason.c_str());
    return nullptr;
  }
  s.screenFile = Env("NX_SCREEN");
  s.attributes = Env("NX_SCREEN_ATTRS") == "1";
  s.stateFile = Env("NX_KEYS_STATE");
  if (s.stateFile.empty()) s.stateFile = (s.screenFile.empty() ? keysPath : s.screenFile) + ".state";
  return std::make_unique<ScriptedFace>(std::move(s));
}

}  // namespace term::detail
