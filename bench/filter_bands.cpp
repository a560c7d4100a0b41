// The filters that run over the layer cut into bands, one thread of
// `parallel` per band, on a 4000 x 3000 RGB layer (smooth shapes, edges and
// noise), at their defaults, in wall time:
//   before     the whole layer in one thread (the band count forced to 1),
//              pinned to one core;
//   one core   the bands, pinned to one core (as under `taskset -c 0`);
//   all cores  the bands on every core of the machine.
// The runs alternate (before, one core, all cores, then the order turned
// round), warm (one untimed run first, freed memory kept) and cold (freed
// memory given back before every run). Each row prints the median and min
// of each, and the ratios "one core / all cores" and "before / all cores"
// (above 1: all cores are faster). The load of the machine is printed with
// the figures: other work on the machine slows the all-core runs most.
//
// Arguments: [rounds (default 3)] [width height] [filter name part]
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/alternating.h"
#include "interpreter/vamo.h"
#include "library/kovo.h"

using kovo_library::KovoList;

namespace {

struct Banded {
  const char *name, *line;
};

const Banded filters[] = {
  { "patch_denoise", "fx_patch_denoise 15,5,6,10" },
  { "curvature_blur", "fx_curvature_blur 15" },
  { "edge_diffusion", "fx_edge_diffusion 20,20,0" },
  { "tv_denoise", "fx_tv_denoise 15,25" },
  { "adaptive_wiener", "fx_adaptive_wiener 8,3" },
  { "trimmed_mean", "fx_trimmed_mean 0,25" },
};

std::string load_text() {
  std::ifstream f("/proc/loadavg");
  std::string s;
  std::getline(f, s);
  return s;
}

void pin(bool one_core, const cpu_set_t &all) {
  if (one_core) {
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &all)) {
        CPU_SET(c, &one);
        break;
      }
    sched_setaffinity(0, sizeof one, &one);
  } else {
    sched_setaffinity(0, sizeof all, &all);
  }
}

struct Samples {
  std::vector<double> ms;
  double median() const {
    std::vector<double> s = ms;
    std::sort(s.begin(), s.end());
    return s.empty() ? 0 : s.size() % 2 ? s[s.size() / 2] : 0.5 * (s[s.size() / 2 - 1] + s[s.size() / 2]);
  }
  double min() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
};

} // namespace

int main(int argc, char **argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const int width = argc > 3 ? std::atoi(argv[2]) : 4000, height = argc > 3 ? std::atoi(argv[3]) : 3000;
  const char *only = argc > 4 ? argv[4] : "";
  cpu_set_t all;
  CPU_ZERO(&all);
  sched_getaffinity(0, sizeof all, &all);
  std::printf("Banded filters on a %dx%d RGB layer, %d cores, %d rounds; wall ms; ratios one core / all cores "
              "and before / all cores (above 1: all cores faster).\n",
              width, height, CPU_COUNT(&all), rounds);
  std::printf("load average at the start: %s\n", load_text().c_str());

  vamo_lang::vamo interpreter(nullptr, nullptr);
  KovoList<float> layer;
  KovoList<char> names;
  const std::string make = "i " + std::to_string(width) + "," + std::to_string(height) +
                           ",1,3,'128+60*sin(x/37+c)*cos(y/23)+50*(x>" + std::to_string(width / 2) +
                           ")-20*(y>" + std::to_string(height / 3) + ")' noise 8 b 1 c 0,255";
  interpreter.run_command_line(make.c_str(), layer, names);

  for (const Banded &f : filters) {
    if (*only && !std::strstr(f.name, only)) continue;
    for (const bool cold : { false, true }) {
      if (cold) vamo_bench::release_freed_memory();
      else vamo_bench::keep_freed_memory();
      struct Variant {
        const char *prefix;
        bool one_core;
        Samples s;
      } variants[3] = { { "_fx_band_count=1 ", true, {} }, { "", true, {} }, { "", false, {} } };
      auto run = [&](Variant &v, bool timed) {
        KovoList<float> images(layer);
        KovoList<char> image_names(names);
        const std::string line = std::string(v.prefix) + f.line;
        pin(v.one_core, all);
        if (cold) vamo_bench::release_freed_memory();
        const auto t0 = std::chrono::steady_clock::now();
        interpreter.run_command_line(line.c_str(), images, image_names);
        const auto t1 = std::chrono::steady_clock::now();
        pin(false, all);
        if (timed) v.s.ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      };
      if (!cold)
        for (Variant &v : variants) run(v, false);
      for (int r = 0; r < rounds; ++r)
        for (int k = 0; k < 3; ++k) run(variants[r % 2 ? 2 - k : k], true);
      const Samples &before = variants[0].s, &one = variants[1].s, &many = variants[2].s;
      std::printf("%-16s %s  before %8.0f / %8.0f   one core %8.0f / %8.0f   all cores %8.0f / %8.0f  (median / "
                  "min)   one core / all cores %5.2f / %5.2f   before / all cores %5.2f / %5.2f\n",
                  f.name, cold ? "cold" : "warm", before.median(), before.min(), one.median(), one.min(),
                  many.median(), many.min(), one.median() / many.median(), one.min() / many.min(),
                  before.median() / many.median(), before.min() / many.min());
      std::fflush(stdout);
    }
  }
  std::printf("load average at the end: %s\n", load_text().c_str());
  return 0;
}
