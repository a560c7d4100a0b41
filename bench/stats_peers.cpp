// Value statistics on a 4096 x 4096 float image against their peers, one
// thread each: a 256-bin histogram against OpenCV's calcHist; the sort of
// all values against std::sort; the running sums along y and the mapping
// through a 256-entry RGB palette against hand-written loops (the limit).
// Also times palette indexing with dithering of a 1024 x 1024 RGB image
// onto 16 colours, whose peer (the external converter) is timed by
// bench/index_vs_convert.sh. Prints, after the table, the CPU-time ratio
// of each operation to its peer (below 1: faster than the peer), from the
// best of the repetitions (--benchmark_repetitions=N) on a busy machine.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "library/kovo.h"

using kovo_library::Kovo;
using kovo_library::kovo_uint64;

namespace {

namespace kovo = kovo_library::kovo;

constexpr unsigned int side = 4096;

// Uniform values in [0, 1), the same for every benchmark.
const Kovo<float> &random_image() {
  static const Kovo<float> img = [] {
    Kovo<float> res(side, side, 1, 1);
    std::mt19937 gen(42);
    std::uniform_real_distribution<float> any(0, 1);
    for (float &v : res) v = any(gen);
    return res;
  }();
  return img;
}

void per_value(benchmark::State &state, std::size_t n) {
  state.counters["ns_per_value"] =
    benchmark::Counter((double)state.iterations() * (double)n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ---- Histogram ----

void histogram_kovo(benchmark::State &state) {
  const Kovo<float> &img = random_image();
  for (auto _ : state) {
    Kovo<kovo_uint64> h = img.get_histogram(256, 0.0f, 1.0f);
    benchmark::DoNotOptimize(h.data);
  }
  per_value(state, img.size());
}

void histogram_opencv(benchmark::State &state) {
  const Kovo<float> &img = random_image();
  const cv::Mat src((int)img.height, (int)img.width, CV_32F, (void *)img.data);
  const int channels[] = { 0 }, sizes[] = { 256 };
  const float range[] = { 0, 1 };
  const float *ranges[] = { range };
  for (auto _ : state) {
    cv::Mat h;
    cv::calcHist(&src, 1, channels, cv::Mat(), h, 1, sizes, ranges, true, false);
    benchmark::DoNotOptimize(h.data);
  }
  per_value(state, img.size());
}

// ---- Sort of all values ----

void sort_kovo(benchmark::State &state) {
  const Kovo<float> &src = random_image();
  Kovo<float> img(src, false);
  for (auto _ : state) {
    std::memcpy(img.data, src.data, src.size() * sizeof(float));
    img.sort(true);
    benchmark::DoNotOptimize(img.data);
  }
  per_value(state, src.size());
}

void sort_std(benchmark::State &state) {
  const Kovo<float> &src = random_image();
  std::vector<float> values(src.size());
  for (auto _ : state) {
    std::memcpy(values.data(), src.data, src.size() * sizeof(float));
    std::sort(values.begin(), values.end());
    benchmark::DoNotOptimize(values.data());
  }
  per_value(state, src.size());
}

// ---- Running sums along y ----

void cumulate_kovo(benchmark::State &state) {
  Kovo<float> img(random_image(), false);
  for (auto _ : state) {
    img.cumulate('y');
    benchmark::DoNotOptimize(img.data);
  }
  per_value(state, img.size());
}

void cumulate_loop(benchmark::State &state) {
  Kovo<float> img(random_image(), false);
  std::vector<double> sums(side);
  for (auto _ : state) {
    std::fill(sums.begin(), sums.end(), 0.0);
    for (unsigned int y = 0; y < side; ++y) {
      float *const row = img.data + (std::size_t)y * side;
      for (unsigned int x = 0; x < side; ++x) row[x] = (float)(sums[x] += row[x]);
    }
    benchmark::DoNotOptimize(img.data);
  }
  per_value(state, img.size());
}

// ---- Mapping through a 256-entry RGB palette ----

const Kovo<float> &index_image() {
  static const Kovo<float> img = [] {
    Kovo<float> res(random_image(), false);
    for (float &v : res) v = (float)(int)(v * 256);
    return res;
  }();
  return img;
}

Kovo<float> palette256() {
  Kovo<float> pal(256, 1, 1, 3);
  for (unsigned int k = 0; k < pal.size(); ++k) pal[k] = (float)((k * 37) % 256);
  return pal;
}

void map_kovo(benchmark::State &state) {
  const Kovo<float> &img = index_image();
  const Kovo<float> pal = palette256();
  for (auto _ : state) {
    Kovo<float> res = img.get_map(pal, kovo::boundary::dirichlet);
    benchmark::DoNotOptimize(res.data);
  }
  per_value(state, img.size());
}

void map_loop(benchmark::State &state) {
  const Kovo<float> &img = index_image();
  const Kovo<float> pal = palette256();
  const std::size_t n = img.size();
  for (auto _ : state) {
    Kovo<float> res(side, side, 1, 3);
    float *const r = res.data, *const g = r + n, *const b = g + n;
    for (std::size_t k = 0; k < n; ++k) {
      const unsigned int e = (unsigned int)img.data[k];
      if (e < 256) r[k] = pal[e], g[k] = pal[e + 256], b[k] = pal[e + 512];
      else r[k] = g[k] = b[k] = 0;
    }
    benchmark::DoNotOptimize(res.data);
  }
  per_value(state, n);
}

// ---- Palette indexing with dithering (peer: bench/index_vs_convert.sh) ----

// The image and palette that index_vs_convert.sh writes for the converter.
const unsigned char palette16[16][3] = {
  { 0, 0, 0 },       { 255, 255, 255 }, { 255, 0, 0 },   { 0, 255, 0 },     { 0, 0, 255 },     { 255, 255, 0 },
  { 0, 255, 255 },   { 255, 0, 255 },   { 128, 128, 128 }, { 192, 192, 192 }, { 128, 0, 0 },   { 0, 128, 0 },
  { 0, 0, 128 },     { 128, 128, 0 },   { 0, 128, 128 }, { 128, 0, 128 },
};

void index_dithered(benchmark::State &state) {
  constexpr unsigned int n = 1024;
  Kovo<float> img(n, n, 1, 3), pal(16, 1, 1, 3);
  for (unsigned int y = 0; y < n; ++y)
    for (unsigned int x = 0; x < n; ++x) {
      img(x, y, 0, 0) = (float)(x * 255 / (n - 1));
      img(x, y, 0, 1) = (float)(y * 255 / (n - 1));
      img(x, y, 0, 2) = (float)((x + y) * 255 / (2 * (n - 1)));
    }
  for (unsigned int k = 0; k < 16; ++k)
    for (unsigned int c = 0; c < 3; ++c) pal(k, 0, 0, c) = palette16[k][c];
  for (auto _ : state) {
    Kovo<float> res = img.index(pal, 1, true);
    benchmark::DoNotOptimize(res.data);
  }
  per_value(state, (std::size_t)n * n);
}

// Console output, then the ratio of each operation to its peer.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
        const std::string name = r.run_name.function_name;  // the best of the repetitions
        const double t = r.GetAdjustedCPUTime();
        if (!cpu.count(name) || t < cpu[name]) cpu[name] = t;
      }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const char *const pairs[][3] = {
      { "histogram_kovo", "histogram_opencv", "histogram 256 bins / OpenCV calcHist" },
      { "sort_kovo", "sort_std", "sort 16M values / std::sort" },
      { "cumulate_kovo", "cumulate_loop", "cumulate along y / hand-written loop" },
      { "map_kovo", "map_loop", "map through 256 RGB entries / hand-written loop" },
    };
    std::printf("\nCPU-time ratios (below 1: faster than the peer)\n");
    for (const auto &p : pairs) {
      const auto a = cpu.find(p[0]), b = cpu.find(p[1]);
      if (a != cpu.end() && b != cpu.end() && b->second > 0)
        std::printf("  %-50s %6.2f\n", p[2], a->second / b->second);
    }
    const auto i = cpu.find("index_dithered");
    if (i != cpu.end()) std::printf("  index with dithering, 1024x1024 RGB: %.2f ms (peer: index_vs_convert.sh)\n", i->second);
  }

private:
  std::map<std::string, double> cpu;
};

} // namespace

BENCHMARK(histogram_kovo)->Unit(benchmark::kMillisecond);
BENCHMARK(histogram_opencv)->Unit(benchmark::kMillisecond);
BENCHMARK(sort_kovo)->Unit(benchmark::kMillisecond);
BENCHMARK(sort_std)->Unit(benchmark::kMillisecond);
BENCHMARK(cumulate_kovo)->Unit(benchmark::kMillisecond);
BENCHMARK(cumulate_loop)->Unit(benchmark::kMillisecond);
BENCHMARK(map_kovo)->Unit(benchmark::kMillisecond);
BENCHMARK(map_loop)->Unit(benchmark::kMillisecond);
BENCHMARK(index_dithered)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  cv::setNumThreads(1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
