// Whatever bytes a terminal (or anything writing to it) sends: decoding them never
// crashes, never keeps more than one unfinished sequence, and gives the same events
// whether the bytes come at once or split at any point.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/term/input_decoder.h"

namespace {

std::vector<term::KeyEvent> Keys(const std::vector<term::InputEvent>& events) {
  std::vector<term::KeyEvent> keys;
  for (const auto& e : events)
    if (auto k = term::ToKeyEvent(e, 0)) keys.push_back(*k);
  return keys;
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
  if (Keys(a) != Keys(b)) std::abort();
  return 0;
}
