// Nanoseconds per pixel of compiled math expressions evaluated over a
// 2048 x 2048 image through the parser's run loop, beside the same
// formulas written in C++; then the fill of the same formulas (evaluated
// over runs of pixels) against the C++ loop, timed in alternation, warm and
// cold.
#include <cmath>
#include <cstring>

#include <benchmark/benchmark.h>

#include "bench/alternating.h"

#include "expr/math_parser.h"

using kovo_library::Kovo;

namespace {

constexpr unsigned int side = 2048;

// The index into this table is the benchmark argument and the selector in native(), so a new or
// moved formula needs the matching case there, and the bounds in DenseRange(0, 3) and print_rows()
// changed too.
const char *const formulas[] = {
  "x+y",
  "(x-1024)^2+(y-1024)^2<500^2?255:0",
  "(x*3+y*7)%256",
  "x*y+c*3-y",
};

double native(int which, double x, double y, double c) {
  switch (which) {
    case 0: return x + y;
    case 1: {
      const double dx = x - 1024, dy = y - 1024;
      // 250000 is 500^2 worked out by hand; the comparison is strict, so a pixel exactly 500 from
      // the centre gives 0.
      return dx * dx + dy * dy < 250000 ? 255 : 0;
    }
    case 2: {
      // Subtracting the floored multiple keeps the result in 0 to 255 here: x=100, y=10 gives 370,
      // and 370 - 256 = 114.
      const double a = x * 3 + y * 7;
      return a - std::floor(a / 256) * 256;
    }
    default: return x * y + c * 3 - y;
  }
}

void per_pixel(benchmark::State &state, bool compiled) {
  const int which = (int)state.range(0);
  Kovo<float> img(side, side, 1, 1, 0.f);
  // Built before the timed loop, so compiling the formula is not counted in the time per pixel.
  Kovo<float>::kovo_math_parser mp(formulas[which], "bench", img, &img);
  for (auto _ : state) {
    float *ptr = img.data;
    for (unsigned int y = 0; y < side; ++y)
      for (unsigned int x = 0; x < side; ++x)
        *(ptr++) = (float)(compiled ? mp(x, y, 0, 0) : native(which, x, y, 0));
    benchmark::DoNotOptimize(img.data);
    benchmark::ClobberMemory();
  }
  // An inverted rate is seconds per pixel: 10 iterations are 41943040 pixels, and 0.1 s of CPU
  // time gives about 2.4e-9. The cast comes first so that the product is computed in double.
  state.counters["ns_per_pixel"] = benchmark::Counter(
    (double)state.iterations() * side * side,
    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(formulas[which]);
}

void compiled(benchmark::State &state) { per_pixel(state, true); }
void native_cpp(benchmark::State &state) { per_pixel(state, false); }

} // namespace

BENCHMARK(compiled)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(native_cpp)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

namespace {

void native_fill(int which, Kovo<float> &img) {
  float *ptr = img.data;
  for (unsigned int y = 0; y < side; ++y)
    for (unsigned int x = 0; x < side; ++x) *(ptr++) = (float)native(which, x, y, 0);
  benchmark::DoNotOptimize(img.data);
  benchmark::ClobberMemory();
}

void expression_fill(int which, Kovo<float> &img) {
  // The formula goes in as text on each call, so any parsing is part of the timed fill, unlike in
  // per_pixel().
  img.fill_from_expression(formulas[which], 1);
  benchmark::DoNotOptimize(img.data);
  benchmark::ClobberMemory();
}

void print_rows() {
  vamo_bench::keep_freed_memory();
  std::printf("\nfill over runs against the C++ loop, 2048x2048 float (peer/ours above 1: ours is faster)\n");
  for (int which = 0; which < 4; ++which) {
    // Filled with zeros up front, so the warm runs write to memory that has already been touched.
    Kovo<float> a(side, side, 1, 1, 0.f), b(side, side, 1, 1, 0.f);
    const auto warm = vamo_bench::alternate([&] { expression_fill(which, a); }, [&] { native_fill(which, b); }, 9);
    vamo_bench::print_alternation(formulas[which], "warm", warm);
    const auto cold = vamo_bench::alternate(
      [&] {
        // Constructed inside the timed call, so the cold figures include allocating and freeing
        // the image on both sides.
        Kovo<float> img(side, side, 1, 1);
        expression_fill(which, img);
      },
      [&] {
        Kovo<float> img(side, side, 1, 1);
        native_fill(which, img);
      },
      9, vamo_bench::release_freed_memory);
    vamo_bench::print_alternation(formulas[which], "cold", cold);
  }
}

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  print_rows();
  return 0;
}
