// Rotating a 4096 x 4096 one-channel float image by 30 degrees into its
// bounding box (linear and cubic, boundary 0) beside OpenCV's
// cv::warpAffine with the same inverse matrix and output size
// (INTER_LINEAR / INTER_CUBIC, BORDER_CONSTANT); and a two-dimensional
// backward-relative linear warp (boundary 0) beside cv::remap with the
// equivalent absolute maps. One thread each, a new output per iteration,
// and a copy of the output size as the limit. The closing table gives each
// peer's time divided by ours (above 1: we are faster).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/ratio_reporter.h"
#include "bench/source_image.h"
#include "library/kovo.h"

using kovo_library::Kovo;

namespace {

constexpr int side = vamo_bench::source_side;
constexpr float angle = 30;

using vamo_bench::source;

// The size of the rotated image, as the library computes it.
void rotated_size(int &W, int &H) {
  const Kovo<float> probe = Kovo<float>(side, side, 1, 1, 0.0f).get_rotate(angle, 0, 1);
  W = (int)probe.width;
  H = (int)probe.height;
}

void kovo_rotate(benchmark::State &state, unsigned int interpolation) {
  const Kovo<float> &src = source();
  for (auto _ : state) {
    Kovo<float> res = src.get_rotate(angle, interpolation, 0);
    benchmark::DoNotOptimize(res.data);
  }
}

void opencv_rotate(benchmark::State &state, int mode) {
  cv::setNumThreads(1);
  int W = 0, H = 0;
  rotated_size(W, H);
  // dst(x, y) = src(M (x, y, 1)): the library's inverse mapping.
  const float theta = (float)(angle * 0.017453292519943295), s = std::sin(theta), c = std::cos(theta);
  const double scx = (side - 1) / 2.0, scy = scx, dcx = (W - 1) / 2.0, dcy = (H - 1) / 2.0;
  const cv::Matx23d M(c, s, scx - dcx * c - dcy * s, -s, c, scy + dcx * s - dcy * c);
  const cv::Mat src(side, side, CV_32F, (void *)source().data);
  for (auto _ : state) {
    cv::Mat res;
    cv::warpAffine(src, res, M, cv::Size(W, H), mode | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, 0);
    benchmark::DoNotOptimize(res.data);
  }
}

// A smooth displacement field of a few pixels.
const Kovo<float> &displacements() {
  static const Kovo<float> field = [] {
    Kovo<float> res(side, side, 1, 2);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        res(x, y, 0, 0) = 3 * std::sin(y / 50.0f);
        res(x, y, 0, 1) = 3 * std::cos(x / 70.0f);
      }
    return res;
  }();
  return field;
}

void kovo_warp(benchmark::State &state) {
  const Kovo<float> &src = source(), &field = displacements();
  for (auto _ : state) {
    Kovo<float> res = src.get_warp(field, 1, 1, 0);
    benchmark::DoNotOptimize(res.data);
  }
}

void opencv_remap(benchmark::State &state) {
  cv::setNumThreads(1);
  const Kovo<float> &field = displacements();
  cv::Mat map_x(side, side, CV_32F), map_y(side, side, CV_32F);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      map_x.at<float>(y, x) = (float)x - field(x, y, 0, 0);
      map_y.at<float>(y, x) = (float)y - field(x, y, 0, 1);
    }
  const cv::Mat src(side, side, CV_32F, (void *)source().data);
  for (auto _ : state) {
    cv::Mat res;
    cv::remap(src, res, map_x, map_y, cv::INTER_LINEAR, cv::BORDER_CONSTANT, 0);
    benchmark::DoNotOptimize(res.data);
  }
}

void copy_limit(benchmark::State &state, int W, int H) {
  const Kovo<float> full(W, H, 1, 1, 1.0f);
  for (auto _ : state) {
    Kovo<float> res(W, H, 1, 1);
    std::memcpy(res.data, full.data, full.size() * sizeof(float));
    benchmark::DoNotOptimize(res.data);
  }
}

} // namespace

int main(int argc, char **argv) {
  cv::setNumThreads(1);
  benchmark::Initialize(&argc, argv);
  int W = 0, H = 0;
  rotated_size(W, H);
  benchmark::RegisterBenchmark("kovo/rotate/linear", kovo_rotate, 1U)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("opencv/rotate/linear", opencv_rotate, (int)cv::INTER_LINEAR)
    ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("kovo/rotate/cubic", kovo_rotate, 2U)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("opencv/rotate/cubic", opencv_rotate, (int)cv::INTER_CUBIC)
    ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("copy/rotate", copy_limit, W, H)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("kovo/warp/linear", kovo_warp)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("opencv/warp/linear", opencv_remap)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("copy/warp", copy_limit, side, side)->Unit(benchmark::kMillisecond);
  vamo_bench::ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-22s %10s %10s %10s %12s %12s\n", "4096x4096, 1 thread", "ours ms", "opencv ms", "copy ms",
              "opencv/ours", "copy/ours");
  const struct { const char *row, *ours, *peer, *copy; } rows[] = {
    { "rotate 30 linear", "kovo/rotate/linear", "opencv/rotate/linear", "copy/rotate" },
    { "rotate 30 cubic", "kovo/rotate/cubic", "opencv/rotate/cubic", "copy/rotate" },
    { "warp relative linear", "kovo/warp/linear", "opencv/warp/linear", "copy/warp" },
  };
  for (const auto &r : rows) {
    const double ours = reporter.get(r.ours), peer = reporter.get(r.peer), copy = reporter.get(r.copy);
    if (ours <= 0) continue;
    std::printf("%-22s %10.2f %10.2f %10.2f %12.2f %12.2f\n", r.row, ours, peer, copy, peer / ours, copy / ours);
  }
  benchmark::Shutdown();
  return 0;
}
