// The plot viewer's two views without a window, one thread: the background
// view of a 3-channel signal of 1,000,000 values at 1280 x 720 against
// draw_graph of the same three channels into a plot area alone (the limit),
// and the current view rebuilt on a mouse move (the selection unchanged) against a plain copy of the
// background (the limit). Prints the ratios.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "bench/ratio_reporter.h"
#include "library/display/plot_view.h"
#include "library/kovo.h"

using namespace kovo_library;

namespace {

constexpr unsigned int W = 1280, H = 720, N = 1000000;

// Built on the first call and kept for the whole run. Channel c ends at a phase of about 100 * (c
// + 1) radians, and the i % 7 term adds a ripple of 0 to 0.6, so neighbouring samples differ.
const Kovo<float> &signal() {
  static const Kovo<float> data = [] {
    Kovo<float> res(N, 1, 1, 3);
    for (unsigned int c = 0; c < 3; ++c)
      for (unsigned int i = 0; i < N; ++i) res(i, 0, 0, c) = std::sin(i * 0.0001f * (c + 1)) + 0.1f * (i % 7);
    return res;
  }();
  return data;
}

// Calls signal() itself, so a benchmark that runs setup() before its loop keeps the generation of
// the data out of its timing.
plot_detail::plot_setup setup() {
  plot_detail::plot_setup s;
  s.W = W, s.H = H, s.N = N, s.S = 3, s.plot_type = 1, s.vertex_type = 0;
  // All four bounds go in as 0 and are read back after the call, as resolve_ranges may change
  // them.
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  plot_detail::resolve_ranges(signal(), xmin, xmax, ymin, ymax);
  s.xmin = xmin, s.xmax = xmax, s.ymin = ymin, s.ymax = ymax;
  return s;
}

void BM_background_view(benchmark::State &state) {
  const plot_detail::plot_setup s = setup();
  for (auto _ : state) benchmark::DoNotOptimize(plot_detail::background_view(signal(), s).data);
}
BENCHMARK(BM_background_view)->Unit(benchmark::kMillisecond);

void BM_draw_graph_limit(benchmark::State &state) {
  const plot_detail::plot_setup s = setup();
  const unsigned char colors[3][3] = { { 220, 10, 10 }, { 10, 220, 10 }, { 10, 10, 220 } };
  for (auto _ : state) {
    // Allocated and filled with 255 in each iteration, so that cost counts towards the limit. The
    // area is 1248 x 688.
    Kovo<unsigned char> area(W - 32, H - 32, 1, 3, (unsigned char)255);
    for (unsigned int c = 0; c < 3; ++c) {
      // Channels lie one after another in memory: channel 2 starts at value 2,000,000.
      const Kovo<float> channel(signal().data + (std::size_t)c * N, N, 1, 1, 1, true);
      // Plot type 1, vertex type 0 and the y bounds match setup(), so that the limit draws with
      // the settings of the full view.
      area.draw_graph(channel, colors[c], 1.0f, 1, 0, s.ymax, s.ymin);
    }
    benchmark::DoNotOptimize(area.data);
  }
}
BENCHMARK(BM_draw_graph_limit)->Unit(benchmark::kMillisecond);

void BM_current_view(benchmark::State &state) {
  const plot_detail::plot_setup s = setup();
  plot_detail::selection sel;
  sel.x0 = 1000, sel.x1 = 400000;
  // Made once before the loop, so only current_view is timed.
  const Kovo<unsigned char> selected =
    plot_detail::selection_view(plot_detail::background_view(signal(), s), s, sel);
  int mx = 100;
  for (auto _ : state) {
    benchmark::DoNotOptimize(plot_detail::current_view(selected, signal(), s, sel, mx, 300).data);
    // The pointer steps one pixel per iteration from 100 to 1200, then returns to 100, staying
    // inside the 1280-pixel width.
    mx = mx == 1200 ? 100 : mx + 1;
  }
}
BENCHMARK(BM_current_view)->Unit(benchmark::kMicrosecond);

void BM_copy_limit(benchmark::State &state) {
  const Kovo<unsigned char> background = plot_detail::background_view(signal(), setup());
  for (auto _ : state) {
    Kovo<unsigned char> copy(background, false);
    benchmark::DoNotOptimize(copy.data);
  }
}
BENCHMARK(BM_copy_limit)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  vamo_bench::ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The names must match the registered functions. Both benchmarks of a ratio use the same time
  // unit, so the units cancel out.
  const double bg = reporter.get_cpu("BM_background_view"), graph = reporter.get_cpu("BM_draw_graph_limit"),
               cur = reporter.get_cpu("BM_current_view"), copy = reporter.get_cpu("BM_copy_limit");
  // The guard avoids a division by zero.
  if (graph > 0) std::printf("background view / draw_graph of the channels: %.2f (goal <= 1.5)\n", bg / graph);
  if (copy > 0) std::printf("current view on a mouse move / plain copy: %.2f (goal <= 2)\n", cur / copy);
  return 0;
}
