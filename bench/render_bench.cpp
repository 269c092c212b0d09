// What the terminal renderer costs: the bytes sent for a one-line change on a full
// screen, and the time of a full 80 x 50 repaint, each beside a naive redraw of the
// whole screen (every cell with its colours).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/term/render.h"

namespace {

// A screen like the file manager's: two panes of file rows in a few colours.
std::vector<uint8_t> PaneScreen(int rows) {
  std::vector<uint8_t> cells(static_cast<size_t>(rows) * 160);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 80; ++c) {
      std::string row = "NAME" + std::to_string(r) + ".TXT    12,345  12-22-26  10:00";
      uint8_t ch = (c == 0 || c == 40 || c == 79) ? 0xBA : static_cast<uint8_t>(row[static_cast<size_t>(c % 40) % row.size()]);
      uint8_t at = r == 5 ? 0x70 : (r % 7 == 0 ? 0x1E : 0x1B);
      cells[static_cast<size_t>(r * 80 + c) * 2] = ch;
      cells[static_cast<size_t>(r * 80 + c) * 2 + 1] = at;
    }
  }
  return cells;
}

void OneLineChange(benchmark::State& state) {
  auto cells = PaneScreen(25);
  term::RenderState shown;
  std::string out;
  term::Render(shown, cells.data(), 25, {}, out);
  size_t bytes = 0;
  int flip = 0;
  for (auto _ : state) {
    // One row of the pane gets new text, as when an entry is renamed.
    std::string text = flip ? "REPORT.DOC   4,096  01-01-27  09:30" : "LETTER.TXT     123  11-11-26  17:45";
    for (int c = 1; c < 1 + static_cast<int>(text.size()); ++c)
      cells[static_cast<size_t>(10 * 80 + c) * 2] = static_cast<uint8_t>(text[static_cast<size_t>(c - 1)]);
    flip ^= 1;
    out.clear();
    term::Render(shown, cells.data(), 25, {}, out);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  std::string naive;
  term::RenderNaive(cells.data(), 25, false, naive);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["naive_bytes"] = static_cast<double>(naive.size());
}
BENCHMARK(OneLineChange);

void CursorBarMove(benchmark::State& state) {
  auto cells = PaneScreen(25);
  term::RenderState shown;
  std::string out;
  term::Render(shown, cells.data(), 25, {}, out);
  size_t bytes = 0;
  int flip = 0;
  for (auto _ : state) {
    // The cursor bar moves one row: two rows change colour.
    int from = 5 + flip, to = 6 - flip;
    for (int c = 0; c < 80; ++c) {
      cells[static_cast<size_t>(from * 80 + c) * 2 + 1] = 0x1B;
      cells[static_cast<size_t>(to * 80 + c) * 2 + 1] = 0x70;
    }
    flip ^= 1;
    out.clear();
    term::Render(shown, cells.data(), 25, {}, out);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  std::string naive;
  term::RenderNaive(cells.data(), 25, false, naive);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["naive_bytes"] = static_cast<double>(naive.size());
}
BENCHMARK(CursorBarMove);

void OneCellChange(benchmark::State& state) {
  auto cells = PaneScreen(25);
  term::RenderState shown;
  std::string out;
  term::Render(shown, cells.data(), 25, {}, out);
  size_t bytes = 0;
  int tick = 0;
  for (auto _ : state) {
    cells[(24 * 80 + 79) * 2] = static_cast<uint8_t>('0' + (tick++ % 10));  // the clock's last digit
    out.clear();
    term::Render(shown, cells.data(), 25, {}, out);
    bytes = out.size();
  }
  std::string naive;
  term::RenderNaive(cells.data(), 25, false, naive);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["naive_bytes"] = static_cast<double>(naive.size());
}
BENCHMARK(OneCellChange);

void FullRepaint80x50(benchmark::State& state) {
  auto cells = PaneScreen(50);
  std::string out;
  for (auto _ : state) {
    term::RenderState shown;  // knows nothing: every cell is drawn
    out.clear();
    term::Render(shown, cells.data(), 50, {}, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(FullRepaint80x50);

void FullRepaint80x50Naive(benchmark::State& state) {
  auto cells = PaneScreen(50);
  std::string out;
  for (auto _ : state) {
    out.clear();
    term::RenderNaive(cells.data(), 50, false, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(FullRepaint80x50Naive);

}  // namespace

BENCHMARK_MAIN();
