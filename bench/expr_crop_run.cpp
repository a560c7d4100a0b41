// A 3 x 3 mean filled into a 1024 x 1024 float image, once written with
// crop() and once with nine i(x+dx,y+dy) reads (the limit the block read
// should approach); and the cost of one run() of a command line that does
// nothing, measured in an interpreter against the same fill without it.
// At the end, timed in alternation (warm and cold): the 3x3 mean by crop()
// against nine i() reads, and an 800x600 crop of a 4000x3000 RGB layer
// filled with 255-i against the same crop and evaluation written by hand.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/alternating.h"

#include "interpreter/vamo.h"
#include "library/kovo.h"

using kovo_library::Kovo;
using kovo_library::KovoException;
using kovo_library::KovoList;

namespace {

constexpr unsigned int side = 1024;
constexpr unsigned int run_calls = 4096;

Kovo<float> source() {
  Kovo<float> img(side, side, 1, 1);
  for (std::size_t k = 0; k < img.size(); ++k) img.data[k] = (float)(k % 251);
  return img;
}

void fill_with(benchmark::State &state, const char *formula) {
  const Kovo<float> src = source();
  Kovo<float> img;
  for (auto _ : state) {
    state.PauseTiming();
    img.assign(src);
    state.ResumeTiming();
    try {
      img.fill_from_expression(formula, 1);
    } catch (KovoException &e) {
      state.SkipWithError(e.what());
      return;
    }
    benchmark::DoNotOptimize(img.data);
  }
}

void mean_crop(benchmark::State &state) { fill_with(state, "sum(crop(x-1,y-1,3,3))/9"); }
void mean_reads(benchmark::State &state) {
  fill_with(state, "(i(x-1,y-1)+i(x,y-1)+i(x+1,y-1)+i(x-1,y)+i(x,y)+i(x+1,y)+i(x-1,y+1)+i(x,y+1)+"
                   "i(x+1,y+1))/9");
}

// One interpreter command line that fills a row of run_calls values.
void interpreter_fill(benchmark::State &state, const char *line) {
  vamo_lang::vamo interp(nullptr, nullptr);
  KovoList<float> images;
  KovoList<char> names;
  for (auto _ : state) {
    try {
      interp.run_command_line(line, images, names);
    } catch (vamo_lang::vamo_exception &e) {
      state.SkipWithError(e.what());
      return;
    }
    images.assign();
    names.assign();
  }
}

const std::string run_line = std::to_string(run_calls) + ",1 fill \"run('x=1');x\"";
const std::string plain_line = std::to_string(run_calls) + ",1 fill \"x\"";
void run_noop(benchmark::State &state) { interpreter_fill(state, run_line.c_str()); }
void run_none(benchmark::State &state) { interpreter_fill(state, plain_line.c_str()); }

class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
        const std::string name = r.run_name.function_name;
        const double t = r.GetAdjustedCPUTime();  // in the benchmark's unit (microseconds)
        if (!cpu.count(name) || t < cpu[name]) cpu[name] = t;
      }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nCPU-time ratios (below 1: faster than the limit)\n");
    const auto a = cpu.find("mean_crop"), b = cpu.find("mean_reads");
    if (a != cpu.end() && b != cpu.end() && b->second > 0)
      std::printf("  3x3 mean with crop() / nine i() reads, %ux%u:   %6.2f\n", side, side, a->second / b->second);
    const auto r = cpu.find("run_noop"), n = cpu.find("run_none");
    if (r != cpu.end() && n != cpu.end())
      std::printf("  run() of a no-op command line: %.2f us per call\n", (r->second - n->second) / run_calls);
  }

private:
  std::map<std::string, double> cpu;
};

} // namespace

BENCHMARK(mean_crop)->Unit(benchmark::kMicrosecond);
BENCHMARK(mean_reads)->Unit(benchmark::kMicrosecond);
BENCHMARK(run_noop)->Unit(benchmark::kMicrosecond);
BENCHMARK(run_none)->Unit(benchmark::kMicrosecond);

namespace {

constexpr char mean_crop_formula[] = "sum(crop(x-1,y-1,3,3))/9";
constexpr char mean_reads_formula[] =
  "(i(x-1,y-1)+i(x,y-1)+i(x+1,y-1)+i(x-1,y)+i(x,y)+i(x+1,y)+i(x-1,y+1)+i(x,y+1)+i(x+1,y+1))/9";

void fill_or_exit(Kovo<float> &img, const char *formula) {
  try {
    img.fill_from_expression(formula, 1);
  } catch (KovoException &e) {
    std::fprintf(stderr, "%s: %s\n", formula, e.what());
    std::exit(1);
  }
  benchmark::DoNotOptimize(img.data);
  benchmark::ClobberMemory();
}

void row_mean() {
  const Kovo<float> src = source();
  Kovo<float> a(src), b(src);
  const auto warm = vamo_bench::alternate(
    [&] {
      a.assign(src);
      fill_or_exit(a, mean_crop_formula);
    },
    [&] {
      b.assign(src);
      fill_or_exit(b, mean_reads_formula);
    },
    7);
  vamo_bench::print_alternation("3x3 mean: crop() (ours) vs nine i() (peer)", "warm", warm);
}

// The part of a preview after the layer is fetched: crop the view, fill
// it with 255-i.
constexpr unsigned int layer_w = 4000, layer_h = 3000, view_w = 800, view_h = 600, view_x = 1600, view_y = 1200;

void by_expression(const Kovo<float> &layer) {
  Kovo<float> view = layer.get_crop(view_x, view_y, 0, 0, view_x + view_w - 1, view_y + view_h - 1, 0, 2);
  fill_or_exit(view, "255-i");
}

void by_hand(const Kovo<float> &layer) {
  Kovo<float> view(view_w, view_h, 1, 3);
  float *ptr = view.data;
  for (unsigned int c = 0; c < 3; ++c)
    for (unsigned int y = 0; y < view_h; ++y) {
      const float *row = layer.data + layer.offset(view_x, view_y + y, 0, c);
      for (unsigned int x = 0; x < view_w; ++x) *(ptr++) = (float)(255.0 - (double)row[x]);
    }
  benchmark::DoNotOptimize(view.data);
  benchmark::ClobberMemory();
}

void row_view() {
  Kovo<float> layer(layer_w, layer_h, 1, 3);
  for (std::size_t k = 0; k < layer.size(); ++k) layer.data[k] = (float)(k % 251);
  const char *const what = "800x600 crop of 4000x3000x3, 255-i vs by hand";
  vamo_bench::print_alternation(what, "warm",
                                vamo_bench::alternate([&] { by_expression(layer); }, [&] { by_hand(layer); }, 15));
  vamo_bench::print_alternation(what, "cold",
                                vamo_bench::alternate([&] { by_expression(layer); }, [&] { by_hand(layer); }, 15,
                                                      vamo_bench::release_freed_memory));
}

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  vamo_bench::keep_freed_memory();
  std::printf("\nAlternating runs, one core (peer/ours above 1: ours is faster)\n");
  row_mean();
  row_view();
  return 0;
}
