// Filling a 4096 x 4096 float image from math expressions with
// Kovo<T>::fill_from_expression, against the same formulas written as
// inlined C++ loops (the limit an expression fill can approach) and against
// muparser evaluating each row in bulk mode (one thread). Prints the times
// and the ratios of the same run, then the rows timed in alternation (warm
// and cold, process CPU time): 255-i against 255-x on a 4000 x 3000 RGB
// image, and x+y and the circle test against C++ loops in double and in
// float whose bounds are known at compile time. With --rows_only only the
// alternation rows run.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <muParser.h>

#include "bench/alternating.h"
#include "bench/ratio_reporter.h"
#include "expr/math_parser.h"
#include "library/kovo.h"

using kovo_library::Kovo;
using kovo_library::KovoException;

namespace {

constexpr unsigned int side = 4096;

struct formula {
  const char *label;    // the project's expression
  const char *muparser; // the same in muparser's syntax
  double target;        // the ratio to the C++ loop aimed at (0: none)
};

const formula formulas[] = {
  { "x+y", "x+y", 1.3 },
  { "x*y/(w*h)", "x*y/(w*h)", 0 },
  { "(x-w/2)^2+(y-h/2)^2<(w/3)^2?255:0", "(x-w/2)^2+(y-h/2)^2<(w/3)^2?255:0", 2.5 },
  { "(x*3+y*7)%256", "(x*3+y*7)%256", 2 },
  { "sin(x/100)*cos(y/100)*127+128", "sin(x/100)*cos(y/100)*127+128", 1.3 },
};
constexpr int n_formulas = sizeof(formulas) / sizeof(*formulas);

void count_pixels(benchmark::State &state) {
  state.counters["ns_per_pixel"] = benchmark::Counter((double)state.iterations() * side * side,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void by_expression(benchmark::State &state, int which) {
  Kovo<float> img(side, side, 1, 1, 0.0f);
  try {
    img.fill_from_expression(formulas[which].label, 1);
  } catch (KovoException &e) {
    state.SkipWithError(e.what());
    return;
  }
  for (auto _ : state) {
    img.fill_from_expression(formulas[which].label, 1);
    benchmark::DoNotOptimize(img.data);
    benchmark::ClobberMemory();
  }
  count_pixels(state);
}

// The evaluation point by point through the parser, as the fill did before
// it evaluated runs of pixels.
void by_point(benchmark::State &state, int which) {
  Kovo<float> img(side, side, 1, 1, 0.0f);
  Kovo<float>::kovo_math_parser mp(formulas[which].label, "fill", img, &img, nullptr, nullptr, true);
  for (auto _ : state) {
    float *ptr = img.data;
    for (unsigned int y = 0; y < side; ++y)
      for (unsigned int x = 0; x < side; ++x) *(ptr++) = (float)mp(x, y, 0, 0);
    benchmark::DoNotOptimize(img.data);
    benchmark::ClobberMemory();
  }
  count_pixels(state);
}

// The C++ loop: the formula is a lambda, inlined into the loop.
template<class F>
void by_cpp_loop(benchmark::State &state, F f) {
  Kovo<float> img(side, side, 1, 1, 0.0f);
  for (auto _ : state) {
    float *ptr = img.data;
    const double w = side, h = side;
    for (unsigned int y = 0; y < side; ++y)
      for (unsigned int x = 0; x < side; ++x) *(ptr++) = (float)f((double)x, (double)y, w, h);
    benchmark::DoNotOptimize(img.data);
    benchmark::ClobberMemory();
  }
  count_pixels(state);
}

double mod(double a, double m) { return a - std::floor(a / m) * m; }

void register_cpp_loops() {
  benchmark::RegisterBenchmark("cpp/0", [](benchmark::State &s) {
    by_cpp_loop(s, [](double x, double y, double, double) { return x + y; });
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("cpp/1", [](benchmark::State &s) {
    by_cpp_loop(s, [](double x, double y, double w, double h) { return x * y / (w * h); });
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("cpp/2", [](benchmark::State &s) {
    by_cpp_loop(s, [](double x, double y, double w, double h) {
      const double dx = x - w / 2, dy = y - h / 2;
      return dx * dx + dy * dy < (w / 3) * (w / 3) ? 255.0 : 0.0;
    });
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("cpp/3", [](benchmark::State &s) {
    by_cpp_loop(s, [](double x, double y, double, double) { return mod(x * 3 + y * 7, 256); });
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("cpp/4", [](benchmark::State &s) {
    by_cpp_loop(s, [](double x, double y, double, double) {
      return std::sin(x / 100) * std::cos(y / 100) * 127 + 128;
    });
  })->Unit(benchmark::kMillisecond);
}

double mu_mod(double a, double m) { return mod(a, m); }

// muparser in bulk mode: x and y are arrays of one row.
void by_muparser(benchmark::State &state, int which) {
  Kovo<float> img(side, side, 1, 1, 0.0f);
  std::vector<double> xs(side), ys(side), out(side);
  for (unsigned int x = 0; x < side; ++x) xs[x] = x;
  mu::Parser p;
  try {
    p.DefineVar("x", xs.data());
    p.DefineVar("y", ys.data());
    p.DefineConst("w", side);
    p.DefineConst("h", side);
    p.DefineOprt("%", mu_mod, mu::prMUL_DIV);
    p.SetExpr(formulas[which].muparser);
    p.Eval(out.data(), 1);
  } catch (mu::Parser::exception_type &e) {
    state.SkipWithError(e.GetMsg().c_str());
    return;
  }
  for (auto _ : state) {
    float *ptr = img.data;
    for (unsigned int y = 0; y < side; ++y) {
      for (unsigned int x = 0; x < side; ++x) ys[x] = y;
      p.Eval(out.data(), (int)side);
      for (unsigned int x = 0; x < side; ++x) *(ptr++) = (float)out[x];
    }
    benchmark::DoNotOptimize(img.data);
    benchmark::ClobberMemory();
  }
  count_pixels(state);
}

// ---- rows timed in alternation ---------------------------------------------

constexpr unsigned int rgb_w = 4000, rgb_h = 3000;
constexpr int rounds = 9;

Kovo<float> rgb_source() {
  Kovo<float> img(rgb_w, rgb_h, 1, 3);
  for (std::size_t k = 0; k < img.size(); ++k) img.data[k] = (float)(k * 7 % 256);
  return img;
}

void fill_or_fail(Kovo<float> &img, const char *text, const Kovo<float> *source = nullptr) {
  try {
    img.fill_from_expression(text, 1, nullptr, nullptr, "fill", source);
  } catch (KovoException &e) {
    std::fprintf(stderr, "%s: %s\n", text, e.what());
    std::exit(1);
  }
  benchmark::DoNotOptimize(img.data);
  benchmark::ClobberMemory();
}

// 255-i (in place) against 255-x on the same image. Cold: each side fills
// a new image, 255-i reading the source.
void row_current_read() {
  Kovo<float> a = rgb_source(), b = rgb_source();
  const auto warm = vamo_bench::alternate([&] { fill_or_fail(a, "255-i"); }, [&] { fill_or_fail(b, "255-x"); },
                                          rounds);
  vamo_bench::print_alternation("fill 255-i vs 255-x, 4000x3000x3 float", "warm", warm);
  const Kovo<float> src = rgb_source();
  const auto cold = vamo_bench::alternate(
    [&] {
      Kovo<float> img(rgb_w, rgb_h, 1, 3);
      fill_or_fail(img, "255-i", &src);
    },
    [&] {
      Kovo<float> img(rgb_w, rgb_h, 1, 3);
      fill_or_fail(img, "255-x");
    },
    rounds, vamo_bench::release_freed_memory);
  vamo_bench::print_alternation("fill 255-i vs 255-x, 4000x3000x3 float", "cold", cold);
}

// The C++ limits: loops over constant bounds, in double or in float.
template<typename V>
void loop_sum(float *p) {
  for (unsigned int y = 0; y < side; ++y)
    for (unsigned int x = 0; x < side; ++x) *(p++) = (float)((V)x + (V)y);
}
template<typename V>
void loop_circle(float *p) {
  const V w = side, h = side;
  for (unsigned int y = 0; y < side; ++y)
    for (unsigned int x = 0; x < side; ++x) {
      const V dx = (V)x - w / 2, dy = (V)y - h / 2;
      *(p++) = dx * dx + dy * dy < (w / 3) * (w / 3) ? 255.0f : 0.0f;
    }
}

void row_against_loop(const char *label, const char *text, void (*loop)(float *)) {
  Kovo<float> a(side, side, 1, 1, 0.0f), b(side, side, 1, 1, 0.0f);
  const auto peer = [&](Kovo<float> &img) {
    loop(img.data);
    benchmark::DoNotOptimize(img.data);
    benchmark::ClobberMemory();
  };
  const auto warm = vamo_bench::alternate([&] { fill_or_fail(a, text); }, [&] { peer(b); }, rounds);
  vamo_bench::print_alternation(label, "warm", warm);
  const auto cold = vamo_bench::alternate(
    [&] {
      Kovo<float> img(side, side, 1, 1);
      fill_or_fail(img, text);
    },
    [&] {
      Kovo<float> img(side, side, 1, 1);
      peer(img);
    },
    rounds, vamo_bench::release_freed_memory);
  vamo_bench::print_alternation(label, "cold", cold);
}

void print_rows() {
  vamo_bench::keep_freed_memory();
  std::printf("\nAlternating runs, one core (peer/ours above 1: ours is faster)\n");
  row_current_read();
  const char *const circle = "(x-w/2)^2+(y-h/2)^2<(w/3)^2?255:0";
  row_against_loop("fill x+y vs C++ double loop, 4096x4096", "x+y", &loop_sum<double>);
  row_against_loop("fill x+y vs C++ float loop, 4096x4096", "x+y", &loop_sum<float>);
  row_against_loop("fill circle vs C++ double loop, 4096x4096", circle, &loop_circle<double>);
  row_against_loop("fill circle vs C++ float loop, 4096x4096", circle, &loop_circle<float>);
}

} // namespace

int main(int argc, char **argv) {
  // muparser's bulk mode runs on OpenMP, which reads its thread count when
  // it is loaded: start again with one thread when that is not set.
  const char *threads = getenv("OMP_NUM_THREADS");
  if (!threads || std::strcmp(threads, "1")) {
    setenv("OMP_NUM_THREADS", "1", 1);
    execv("/proc/self/exe", argv);
  }
  bool rows_only = false;
  for (int k = 1; k < argc; ++k)
    if (!std::strcmp(argv[k], "--rows_only")) rows_only = true;
  if (rows_only) {
    print_rows();
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  for (int k = 0; k < n_formulas; ++k) {
    benchmark::RegisterBenchmark(("kovo/" + std::to_string(k)).c_str(), by_expression, k)
      ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("muparser/" + std::to_string(k)).c_str(), by_muparser, k)
      ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("point/" + std::to_string(k)).c_str(), by_point, k)
      ->Unit(benchmark::kMillisecond);
  }
  register_cpp_loops();
  vamo_bench::ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-36s %9s %9s %9s %9s %10s %10s %8s %14s\n", "fill 4096x4096 float", "ours ms", "point ms",
              "C++ ms", "mu ms", "point/C++", "ours/C++", "target", "muparser/ours");
  for (int k = 0; k < n_formulas; ++k) {
    const std::string n = std::to_string(k);
    const double ours = reporter.get_cpu("kovo/" + n), cpp = reporter.get_cpu("cpp/" + n),
                 mu = reporter.get_cpu("muparser/" + n), point = reporter.get_cpu("point/" + n);
    if (ours <= 0 || cpp <= 0) continue;
    char target[16] = "-";
    if (formulas[k].target > 0) std::snprintf(target, sizeof(target), "<= %.1f", formulas[k].target);
    std::printf("%-36s %9.2f %9.2f %9.2f %9.2f %10.2f %10.2f %8s %14.2f\n", formulas[k].label, ours, point, cpp,
                mu, point / cpp, ours / cpp, target, mu > 0 ? mu / ours : 0.0);
  }
  benchmark::Shutdown();
  print_rows();
  return 0;
}
