// Flood fill and the Mandelbrot set, one thread. The fill runs on a
// 4096 x 4096 one-channel float image (one region over the whole image,
// and a maze of random walls covering 30% of the pixels), with low and
// high connectivity and tolerance 0, beside OpenCV's cv::floodFill (4 and
// 8 connectivity, fixed range, zero differences). Each run fills the
// region back with the value the previous run replaced, so every run
// fills the same pixels. The Mandelbrot set of 1024 x 1024 pixels at 256
// iterations runs beside a plain scalar loop of the same iteration and
// smooth count (the limit). The closing table gives OpenCV's time divided
// by ours for the flood fill (peer/ours) and our time divided by the
// loop's for the fractal (ours/limit), each row naming its direction.
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/ratio_reporter.h"
#include "library/kovo.h"

using kovo_library::Kovo;

namespace {

constexpr int side = 4096;
const char *const scene_names[] = { "full", "maze" };

// The scene: all zeros, or zeros with 30% of the pixels set to 1 (the
// open pixels still percolate, so the region spans the image).
const std::vector<float> &scene(int kind) {
  static std::vector<float> cache[2];
  std::vector<float> &res = cache[kind];
  if (res.empty()) {
    res.assign((std::size_t)side * side, 0.0f);
    if (kind == 1) {
      std::mt19937 random(4096);
      for (float &v : res) v = random() % 10 < 3 ? 1.0f : 0.0f;
      res[(std::size_t)(side / 2) * side + side / 2] = 0;
    }
  }
  return res;
}

void ours_flood(benchmark::State &state) {
  const int kind = (int)state.range(0);
  const bool high = state.range(1) != 0;
  Kovo<float> img(side, side, 1, 1);
  std::copy(scene(kind).begin(), scene(kind).end(), img.data);
  Kovo<unsigned char> region;
  float value[1] = { 2 };
  for (auto _ : state) {
    img.draw_flood_fill(side / 2, side / 2, 0, value, region, 1, 0, high);
    value[0] = value[0] == 2 ? 0.0f : 2.0f;
    benchmark::DoNotOptimize(img.data);
    benchmark::ClobberMemory();
  }
  state.SetLabel(scene_names[kind]);
}

void opencv_flood(benchmark::State &state) {
  cv::setNumThreads(1);
  const int kind = (int)state.range(0);
  const int connectivity = state.range(1) ? 8 : 4;
  cv::Mat img(side, side, CV_32FC1);
  std::copy(scene(kind).begin(), scene(kind).end(), img.ptr<float>());
  double value = 2;
  for (auto _ : state) {
    cv::floodFill(img, cv::Point(side / 2, side / 2), cv::Scalar(value), nullptr, cv::Scalar(0), cv::Scalar(0),
                  connectivity | cv::FLOODFILL_FIXED_RANGE);
    value = value == 2 ? 0 : 2;
    benchmark::DoNotOptimize(img.data);
    benchmark::ClobberMemory();
  }
  state.SetLabel(scene_names[kind]);
}

constexpr int fractal_side = 1024;
constexpr unsigned int iterations = 256;

void ours_mandelbrot(benchmark::State &state) {
  Kovo<float> img(fractal_side, fractal_side, 1, 1, 0.0f);
  const Kovo<float> no_map;
  for (auto _ : state) {
    img.draw_mandelbrot(fractal_side - 1, fractal_side - 1, no_map, 1, -2, -1.5, 1, 1.5, iterations, false, 0, 0);
    benchmark::DoNotOptimize(img.data);
    benchmark::ClobberMemory();
  }
}

// The same iteration and smooth count, written out for one float plane.
void limit_mandelbrot(benchmark::State &state) {
  std::vector<float> img((std::size_t)fractal_side * fractal_side);
  for (auto _ : state) {
    for (int y = 0; y < fractal_side; ++y) {
      const double ci = -1.5 + y * 3.0 / fractal_side;
      for (int x = 0; x < fractal_side; ++x) {
        const double cr = -2 + x * 3.0 / fractal_side;
        double zr = 0, zi = 0, r2 = 0;
        unsigned int k = 1;
        while (k <= iterations && r2 <= 4) {
          const double t = zr * zr - zi * zi + cr;
          zi = 2 * zr * zi + ci;
          zr = t;
          r2 = zr * zr + zi * zi;
          ++k;
        }
        img[(std::size_t)y * fractal_side + x] =
          k <= iterations ? (float)(k + 1) - (float)std::log(std::log(r2)) / 0.693147182f : 0.0f;
      }
    }
    benchmark::DoNotOptimize(img.data());
    benchmark::ClobberMemory();
  }
}

} // namespace

BENCHMARK(ours_flood)->ArgsProduct({ { 0, 1 }, { 0, 1 } })->Unit(benchmark::kMillisecond);
BENCHMARK(opencv_flood)->ArgsProduct({ { 0, 1 }, { 0, 1 } })->Unit(benchmark::kMillisecond);
BENCHMARK(ours_mandelbrot)->Unit(benchmark::kMillisecond);
BENCHMARK(limit_mandelbrot)->Unit(benchmark::kMillisecond);

// The CPU time of a run by name: the median of its repetitions when they
// were asked for (the machine may be busy), else the run itself.
double cpu_time(const vamo_bench::ratio_reporter &reporter, const std::string &name) {
  const double median = reporter.get_cpu(name + "_median");
  return median > 0 ? median : reporter.get_cpu(name);
}

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  vamo_bench::ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nFlood fill: OpenCV's time / ours (peer/ours, target at least 1); Mandelbrot: our time / the "
              "plain loop's (ours/limit, target at most 1.1):\n");
  for (int kind = 0; kind < 2; ++kind)
    for (const int high : { 0, 1 }) {
      const std::string args = "/" + std::to_string(kind) + "/" + std::to_string(high);
      const double a = cpu_time(reporter, "ours_flood" + args), b = cpu_time(reporter, "opencv_flood" + args);
      if (a > 0 && b > 0)
        std::printf("  flood fill %s, %s connectivity: peer/ours %.2f\n", scene_names[kind], high ? "high" : "low",
                    b / a);
    }
  const double a = cpu_time(reporter, "ours_mandelbrot"), b = cpu_time(reporter, "limit_mandelbrot");
  if (a > 0 && b > 0) std::printf("  mandelbrot 1024 x 1024, 256 iterations: ours/limit %.2f\n", a / b);
  benchmark::Shutdown();
  return 0;
}
