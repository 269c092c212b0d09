// The real face: the terminal in raw mode. The program's screen lives on the
// terminal's alternate screen, entered at the first drawing, so that the terminal's
// own screen (the "DOS screen" of the user's commands) stays as it was. Whatever
// way the program ends, normally or by a signal, the terminal is left as it was found.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/machine/clock.h"
#include "host/term/cp437.h"
#include "host/term/face.h"
#include "host/term/input_decoder.h"
#include "host/term/render.h"
#include "host/term/term_state.h"

namespace term::detail {
namespace {

// Progressive keyboard protocol flags asked for: disambiguate (1), report event types
// (2, for SHIFT, CTRL and ALT held alone), alternate keys (4, the US position of a key
// on any layout), all keys as escapes (8, so modifier keys are reported), text (16).
constexpr const char* kKeyboardOn = "\x1b[>31u";
constexpr const char* kKeyboardOff = "\x1b[<u";
constexpr const char* kOtherKeysOn = "\x1b[>4;2m";
constexpr const char* kOtherKeysOff = "\x1b[>4m";
// The program's screen: alternate screen, no autowrap, hidden cursor (blinking
// underline when shown, as on a PC), keypad in application mode, mouse reports,
// bracketed paste (a paste comes marked, so that it is never taken for keys).
constexpr const char* kProgramScreenOn =
    "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[3 q\x1b=\x1b[?1000h\x1b[?1003h\x1b[?1006h\x1b[?2004h";
constexpr const char* kProgramScreenOff =
    "\x1b[?2004l\x1b[?1006l\x1b[?1003l\x1b[?1000l\x1b>\x1b[0 q\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";
// How long a paste whose end mark has not come waits for more before it is taken as
// it stands (a terminal sends a long paste in several writes, close together).
constexpr double kPasteWaitSeconds = 1.0;

struct Real {
  int in = -1, out = -1;
  bool ownFd = false;
  termios saved{};
  bool raw = false;
  bool programScreen = false;  // on the alternate screen
  // The keyboard protocol's flags are a stack per screen: pushed once, popped once.
  bool pushedMain = false, pushedAlt = false;
  RenderState render;
  InputDecoder decoder;
  double lastByte = 0;
  double lastPresent = -1;
  int escDelayMs = 40;
  int termColumns = 80, termRows = 25;
  bool tooSmallShown = false;
  std::vector<InputEvent> events;
};

Real& R() {
  static Real real;
  return real;
}

volatile sig_atomic_t resized = 1;
volatile sig_atomic_t continued = 0;

void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 100);
        continue;
      }
      return;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

void Send(const std::string& s) { WriteAll(R().out, s.data(), s.size()); }
void Send(const char* s) { WriteAll(R().out, s, std::strlen(s)); }

void SetRaw() {
  termios t = R().saved;
  cfmakeraw(&t);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  tcsetattr(R().in, TCSANOW, &t);
  R().raw = true;
}

void Pop(bool& pushed) {
  if (pushed) WriteAll(R().out, kKeyboardOff, std::strlen(kKeyboardOff));
  pushed = false;
}

void Push(bool& pushed) {
  if (!pushed) WriteAll(R().out, kKeyboardOn, std::strlen(kKeyboardOn));
  pushed = true;
}

// Only async-signal-safe calls: the signal handlers use this too.
void RestoreTerminal() {
  Real& r = R();
  if (r.programScreen) {
    Pop(r.pushedAlt);
    WriteAll(r.out, kProgramScreenOff, std::strlen(kProgramScreenOff));
  }
  Pop(r.pushedMain);
  WriteAll(r.out, kOtherKeysOff, std::strlen(kOtherKeysOff));
  if (r.raw) tcsetattr(r.in, TCSANOW, &r.saved);
}

void TakeTerminal() {
  SetRaw();
  Send(kOtherKeysOn);
  Push(R().pushedMain);
  Send("\x1b[?u\x1b[c");  // is the progressive protocol there? (answers come as input)
}

void EnterProgramScreen() {
  Send(kProgramScreenOn);
  Push(R().pushedAlt);
  R().programScreen = true;
  R().render = RenderState{};
  R().render.trueColour = [] {
    const char* forced = std::getenv("NX_COLOURS");
    if (forced && std::strcmp(forced, "24") == 0) return true;
    if (forced && std::strcmp(forced, "16") == 0) return false;
    const char* ct = std::getenv("COLORTERM");
    return ct && (std::strcmp(ct, "truecolor") == 0 || std::strcmp(ct, "24bit") == 0);
  }();
}

void LeaveProgramScreen() {
  Pop(R().pushedAlt);
  Send(kProgramScreenOff);
  R().programScreen = false;
}

void OnFatal(int sig) {
  RestoreTerminal();
  signal(sig, SIG_DFL);
  raise(sig);
}

void OnStop(int) {
  int saved = errno;
  bool wasProgram = R().programScreen;
  RestoreTerminal();
  R().programScreen = wasProgram;  // comes back on SIGCONT
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  errno = saved;
}

void OnContinue(int) {
  continued = 1;
  signal(SIGTSTP, OnStop);
}

void OnResize(int) { resized = 1; }

// While a child program has the terminal, CTRL+C and CTRL+\ are the child's: the file
// manager waits on. (A handler, unlike ignoring, is not inherited by the child.)
void WhileChildRuns(int) {}

void SetInterruptHandler(void (*handler)(int)) {
  for (int sig : {SIGINT, SIGQUIT}) {
    struct sigaction sa{};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = handler == WhileChildRuns ? SA_RESTART : SA_RESETHAND;
    sigaction(sig, &sa, nullptr);
  }
}

void InstallSignals() {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
    struct sigaction sa{};
    sa.sa_handler = OnFatal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    sigaction(sig, &sa, nullptr);
  }
  struct sigaction sa{};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnStop;
  sigaction(SIGTSTP, &sa, nullptr);
  sa.sa_handler = OnContinue;
  sigaction(SIGCONT, &sa, nullptr);
  sa.sa_handler = OnResize;
  sa.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &sa, nullptr);
}

void CheckSize() {
  if (!resized) return;
  resized = 0;
  winsize ws{};
  if (ioctl(R().out, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) {
    R().termColumns = ws.ws_col;
    R().termRows = ws.ws_row;
  }
  R().render.valid = false;  // a resized terminal may have moved or cleared anything
  S().dirty = true;
}

void AfterContinue() {
  if (!continued) return;
  continued = 0;
  TakeTerminal();
  if (R().programScreen) EnterProgramScreen();
  resized = 1;
}

// What the screen shows: page 0 with the mouse pointer as an inverted cell.
const uint8_t* VisibleCells(std::vector<uint8_t>& scratch) {
  const uint8_t* page = S().pages[0].data();
  // The driver's pointer starts mid-screen, where no one put it: it shows only once
  // the terminal has reported the mouse.
  if (!S().pointerVisible || !S().mouseUsed) return page;
  int col = S().mouseX / 8, row = S().mouseY / 8;
  if (col < 0 || col >= 80 || row < 0 || row >= S().rows) return page;
  scratch.assign(page, page + static_cast<size_t>(S().rows) * 160);
  scratch[static_cast<size_t>(row * 80 + col) * 2 + 1] ^= 0x77;
  return scratch.data();
}

void ReadAvailable(int waitMs) {
  Real& r = R();
  pollfd p{r.in, POLLIN, 0};
  int timeout = waitMs;
  const int delayMs = r.decoder.inPaste ? static_cast<int>(kPasteWaitSeconds * 1000) : r.escDelayMs;
  if (!r.decoder.pending.empty() || r.decoder.inPaste) {
    int left = delayMs - static_cast<int>((machine::MonotonicSeconds() - r.lastByte) * 1000);
    if (left < 0) left = 0;
    if (timeout > left) timeout = left;
  }
  int n = ::poll(&p, 1, timeout);
  if (n > 0 && !(p.revents & POLLIN) && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
    raise(SIGHUP);  // the terminal is gone: end as a hang-up ends a program
    return;
  }
  if (n > 0 && (p.revents & POLLIN)) {
    char buffer[4096];
    ssize_t got = ::read(r.in, buffer, sizeof buffer);
    if (got == 0 && (p.revents & POLLHUP)) {
      raise(SIGHUP);
      return;
    }
    for (; got > 0; got = ::read(r.in, buffer, sizeof buffer)) {
      DecodeInput(r.decoder, std::string_view(buffer, static_cast<size_t>(got)), r.events);
      r.lastByte = machine::MonotonicSeconds();
      if (got < static_cast<ssize_t>(sizeof buffer)) break;
    }
  }
  if ((!r.decoder.pending.empty() || r.decoder.inPaste) &&
      (machine::MonotonicSeconds() - r.lastByte) * 1000 >= delayMs)
    ResolvePending(r.decoder, r.events);
  for (const InputEvent& e : r.events) {
    switch (e.kind) {
      case InputEvent::Kind::Key:
        if (auto k = ToKeyEvent(e, r.decoder.held)) QueueKey(*k);
        break;
      case InputEvent::Kind::Mouse:
        S().mouseX = e.column * 8;
        S().mouseY = e.row * 8;
        S().mouseUsed = true;
        if (e.press && e.button == 0) ++S().leftPresses;
        if (e.press && e.button == 2) ++S().rightPresses;
        S().wheel += e.wheel;
        if (S().pointerVisible) S().dirty = true;
        break;
      case InputEvent::Kind::Paste:
        for (char c : e.text) QueueKey(PastedKey(static_cast<uint8_t>(c)));
        break;
      case InputEvent::Kind::Modifiers:
        S().held = e.held;
        break;
      case InputEvent::Kind::Reply:
        break;
    }
  }
  r.events.clear();
  S().held = r.decoder.held;
}

bool Open() {
  Real& r = R();
  if (isatty(0) && isatty(1)) {
    r.in = 0;
    r.out = 1;
  } else {
    r.in = r.out = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    r.ownFd = true;
    if (r.in < 0) {
      const char* msg = "This program needs a terminal (or a key script named by NX_KEYS).\n";
      WriteAll(2, msg, std::strlen(msg));
      return false;
    }
  }
  if (tcgetattr(r.in, &r.saved) != 0) return false;
  if (const char* d = std::getenv("NX_ESC_DELAY")) {
    int v = std::atoi(d);
    if (v >= 5 && v <= 2000) r.escDelayMs = v;
  }
  InstallSignals();
  TakeTerminal();
  return true;
}

// The face's state is R() and the flags above, not members: the signal handlers must
// reach them to give the terminal back.
class RealFace : public Face {
 public:
  void Stop() override;
  void Suspend() override;
  void Resume() override;
  void ShowHost(const std::string& prompt) override;
  void RowsChanged() override;
  void Present(bool force) override;
  void Feed() override { Pump(0); }
  void Collect() override { Pump(0); }
  void Wait(int milliseconds) override { Pump(milliseconds); }

 private:
  void Pump(int waitMs);
};

void RealFace::Stop() {
  Real& r = R();
  // The screen the program leaves behind stays readable on the terminal's own
  // screen, as it would on a PC: its rows down to the last one holding text.
  std::string text;
  int last = -1;
  const uint8_t* page = S().pages[0].data();
  for (int row = 0; row < S().rows; ++row)
    for (int c = 0; c < 80; ++c)
      if (page[(row * 80 + c) * 2] != ' ' && page[(row * 80 + c) * 2] != 0) last = row;
  const std::vector<std::string> glyphs = ShownGlyphs();
  for (int row = 0; row <= last; ++row) {
    std::string line = RowText(row, glyphs);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\r\n";
  }
  bool drew = r.programScreen;
  RestoreTerminal();
  r.programScreen = false;
  r.raw = false;
  if (drew && !text.empty()) Send(text);
  if (r.ownFd) ::close(r.in);
}

void RealFace::Suspend() {
  Real& r = R();
  if (r.programScreen) LeaveProgramScreen();
  r.programScreen = false;
  Pop(r.pushedMain);
  Send(kOtherKeysOff);
  tcsetattr(r.in, TCSANOW, &r.saved);
  r.raw = false;
  SetInterruptHandler(WhileChildRuns);
}

void RealFace::Resume() {
  SetInterruptHandler(OnFatal);
  continued = 0;
  TakeTerminal();
  R().decoder = InputDecoder{};
  S().keys.clear();
  resized = 1;
  S().dirty = true;
}

void RealFace::RowsChanged() {
  R().render.valid = false;
  S().dirty = true;
}

void RealFace::Present(bool force) {
  Real& r = R();
  AfterContinue();
  double now = machine::MonotonicSeconds();
  if (!S().dirty && !resized) return;
  if (!force && r.lastPresent >= 0 && now - r.lastPresent < 0.03 && !resized) return;
  if (!r.programScreen) EnterProgramScreen();
  CheckSize();
  r.lastPresent = now;
  S().dirty = false;
  if (r.termColumns < 80 || r.termRows < S().rows) {
    if (!r.tooSmallShown) {
      // Short lines, so that even a narrow window shows them whole.
      std::string msg = "\x1b[0m\x1b[2J\x1b[H\x1b[?25lThe window is " + std::to_string(r.termColumns) + " x " +
                        std::to_string(r.termRows) + ".\x1b[2;1HThis program needs " +
                        std::to_string(80) + " x " + std::to_string(S().rows) + ".\x1b[3;1HPlease make it larger.";
      Send(msg);
      r.tooSmallShown = true;
    }
    r.render.valid = false;
    return;
  }
  r.tooSmallShown = false;
  std::vector<uint8_t> scratch;
  const uint8_t* cells = VisibleCells(scratch);
  TextCursor cursor{S().cursor.row, S().cursor.column, S().cursor.visible};
  std::string out;
  const std::vector<std::string> glyphs = ShownGlyphs();
  Render(r.render, cells, S().rows, cursor, out, &glyphs);
  if (!out.empty()) Send(out);
}

void RealFace::Pump(int waitMs) {
  AfterContinue();
  Present(waitMs > 0);
  ReadAvailable(waitMs);
  if (resized) S().dirty = true;
}

void RealFace::ShowHost(const std::string& prompt) {
  Real& r = R();
  bool wasProgram = r.programScreen;
  if (wasProgram) LeaveProgramScreen();
  if (!prompt.empty()) Send(Cp437ToUtf8(prompt));
  S().keys.clear();
  S().leftPresses = S().rightPresses = 0;
  for (;;) {
    ReadAvailable(100);
    if (!S().keys.empty() || S().leftPresses || S().rightPresses) break;
  }
  S().keys.clear();
  S().leftPresses = S().rightPresses = 0;
  if (!prompt.empty()) Send("\r\n");
  if (wasProgram) {
    EnterProgramScreen();
    S().dirty = true;
    Present(true);
  }
}

}  // namespace

std::unique_ptr<Face> MakeRealFace() {
  if (!Open()) return nullptr;
  return std::make_unique<RealFace>();
}

}  // namespace term::detail
