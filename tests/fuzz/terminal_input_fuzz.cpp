// Whatever bytes a terminal (or anything writing to it) sends: decoding them never
// crashes, never keeps more than one unfinished sequence, and gives the same events
// (keys, pastes and their text, mouse reports and wheel notches) whether the bytes come
// at once or split at any point. A paste's text never holds a control character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/term/input_decoder.h"

namespace {

// The events as text, for comparing.
std::string Shown(const std::vector<term::InputEvent>& events) {
  std::string out;
  for (const auto& e : events) {
    if (auto k = term::ToKeyEvent(e, 0)) {
      out += "k" + std::to_string(k->ascii) + "," + std::to_string(k->scan) + "," + std::to_string(k->shifts) + ";";
    } else if (e.kind == term::InputEvent::Kind::Paste) {
      for (unsigned char c : e.text)
        if (c < 0x20 || c == 0x7F) std::abort();
      out += "p" + e.text + ";";
    } else if (e.kind == term::InputEvent::Kind::Mouse) {
      out += "m" + std::to_string(e.column) + "," + std::to_string(e.row) + "," + std::to_string(e.button) + "," +
             std::to_string(e.press) + "," + std::to_string(e.wheel) + ";";
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t split = data[0] % size;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  split = split > bytes.size() ? bytes.size() : split;

  term::InputDecoder whole;
  std::vector<term::InputEvent> a;
  term::DecodeInput(whole, bytes, a);
  if (whole.pending.size() > 80) std::abort();
  term::ResolvePending(whole, a);

  term::InputDecoder parts;
  std::vector<term::InputEvent> b;
  term::DecodeInput(parts, bytes.substr(0, split), b);
  term::DecodeInput(parts, bytes.substr(split), b);
  term::ResolvePending(parts, b);
  if (Shown(a) != Shown(b)) std::abort();
  return 0;
}
