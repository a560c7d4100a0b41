// Filling a 4096 x 4096 float image from a few math expressions with
// Kovo<T>::fill_from_expression, against hand-written C++ loops computing
// the same values (the limit an expression fill can approach).
#include <cmath>

#include <benchmark/benchmark.h>

#include "library/kovo.h"

using kovo_library::Kovo;
using kovo_library::KovoException;

namespace {

constexpr unsigned int side = 4096;

struct formula {
  const char *text;
  float (*native)(float x, float y, float w, float h);
};

const formula formulas[] = {
  { "x+y", [](float x, float y, float, float) { return x + y; } },
  { "x*y/(w*h)", [](float x, float y, float w, float h) { return (float)((double)x * y / ((double)w * h)); } },
  { "(x-w/2)^2+(y-h/2)^2<(w/3)^2?255:0",
    [](float x, float y, float w, float h) {
      const double dx = x - w / 2.0, dy = y - h / 2.0;
      return dx * dx + dy * dy < (w / 3.0) * (w / 3.0) ? 255.0f : 0.0f;
    } },
  { "(x*3+y*7)%256",
    [](float x, float y, float, float) {
      const double a = (double)x * 3 + (double)y * 7;
      return (float)(a - std::floor(a / 256) * 256);
    } },
};

void by_expression(benchmark::State &state) {
  const formula &f = formulas[state.range(0)];
  Kovo<float> img(side, side, 1, 1, 0.0f);
  try {
    img.fill_from_expression(f.text, 1);
  } catch (KovoException &e) {
    state.SkipWithError(e.what());
    return;
  }
  for (auto _ : state) {
    img.fill_from_expression(f.text, 1);
    benchmark::DoNotOptimize(img.data);
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_pixel"] = benchmark::Counter((double)state.iterations() * side * side,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(f.text);
}

void by_cpp_loop(benchmark::State &state) {
  const formula &f = formulas[state.range(0)];
  Kovo<float> img(side, side, 1, 1, 0.0f);
  for (auto _ : state) {
    float *ptr = img.data;
    for (unsigned int y = 0; y < side; ++y)
      for (unsigned int x = 0; x < side; ++x) *(ptr++) = f.native((float)x, (float)y, (float)side, (float)side);
    benchmark::DoNotOptimize(img.data);
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_pixel"] = benchmark::Counter((double)state.iterations() * side * side,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(f.text);
}

} // namespace

BENCHMARK(by_expression)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(by_cpp_loop)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
