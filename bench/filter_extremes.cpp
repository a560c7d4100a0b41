// Filters of the command library whose sliders make them slow, at their
// defaults and at their slowest extremes, on a photo-like 640 x 480 RGB
// layer (smooth shapes, edges and some noise): Morph Toward Layer Below
// (the layer over a shifted copy of itself) at Precision 5 and 10, Patch Denoise at
// its default sizes and at its largest patch and search sizes. The closing
// table gives the CPU seconds of each run (all threads counted, as on one
// core); a run over 10 s fails the program, since the filters' notes
// promise no longer wait at these extremes.
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/ratio_reporter.h"
#include "interpreter/vamo.h"
#include "library/kovo.h"

using kovo_library::KovoList;

namespace {

const char layers_line[] = "i 640,480,1,3,'128+60*sin(x/37+c)*cos(y/23)+50*(x>300)-20*(y>200)' noise 8 "
                           "b 1 c 0,255 +shift 9,5,0,0,1 rv";

struct Extreme {
  const char *name, *line;
};

const Extreme extremes[] = {
  { "morph_below_precision_5", "fx_morph_below 50,0.2,5" },
  { "morph_below_precision_10", "fx_morph_below 50,0.2,10" },
  { "patch_denoise_defaults", "k[0] fx_patch_denoise 15,5,6,10" },
  { "patch_denoise_largest_sizes", "k[0] fx_patch_denoise 15,9,10,10" },
};

const double limit_seconds = 10;

void run_filter(benchmark::State &state, const char *line) {
  vamo_lang::vamo interpreter(nullptr, nullptr);
  KovoList<float> layers;
  KovoList<char> names;
  interpreter.run_command_line(layers_line, layers, names);
  for (auto _ : state) {
    state.PauseTiming();
    KovoList<float> images(layers);
    KovoList<char> image_names(names);
    state.ResumeTiming();
    interpreter.run_command_line(line, images, image_names);
    benchmark::DoNotOptimize(images.data);
  }
}

} // namespace

int main(int argc, char **argv) {
  for (const Extreme &extreme : extremes)
    benchmark::RegisterBenchmark(extreme.name, run_filter, extreme.line)
      ->Unit(benchmark::kMillisecond)
      ->MeasureProcessCPUTime()
      ->Iterations(1);
  benchmark::Initialize(&argc, argv);
  vamo_bench::ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  int failed = 0;
  std::printf("\nCPU seconds on a 640 x 480 RGB layer (limit %.0f s):\n", limit_seconds);
  for (const Extreme &extreme : extremes) {
    const std::string name = std::string(extreme.name) + "/iterations:1/process_time";
    const double seconds = reporter.get_cpu(name) / 1000;
    if (seconds <= 0) continue;
    const bool over = seconds > limit_seconds;
    failed += over;
    std::printf("%-44s %6.2f%s\n", extreme.name, seconds, over ? "  over the limit" : "");
  }
  return failed ? 1 : 0;
}
