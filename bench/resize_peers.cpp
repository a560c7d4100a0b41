// Resizing a 4096 x 4096 one-channel float image to 2048 x 2048 and to
// 6000 x 6000 in the linear, cubic and average modes, beside OpenCV's
// cv::resize and libvips's vips_resize / vips_shrink on one thread, and a
// plain copy of the output size as the limit. Each operation makes a new
// output image per iteration. The closing table gives each peer's time
// divided by ours (above 1: we are faster).
//
// Only the sizes are matched: the semantics differ (our boundary 0 maps
// the corners onto the corners; our linear and cubic modes shrink by box
// averaging and our average mode enlarges by repetition, where OpenCV's
// area mode interpolates and libvips repeats with its nearest kernel).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vips/vips.h>

#include "bench/ratio_reporter.h"
#include "bench/vips_output.h"
#include "bench/source_image.h"
#include "library/kovo.h"

using kovo_library::Kovo;

namespace {

constexpr int side = vamo_bench::source_side;

using vamo_bench::source;

struct mode_row {
  const char *name;
  int kovo_mode;
  int opencv_mode;
};
const mode_row modes[] = {
  { "linear", 3, cv::INTER_LINEAR },
  { "cubic", 5, cv::INTER_CUBIC },
  { "average", 2, cv::INTER_AREA },
};

void kovo_resize(benchmark::State &state, const mode_row &mode, int target) {
  const Kovo<float> &src = source();
  for (auto _ : state) {
    Kovo<float> res = src.get_resize(target, target, 1, 1, mode.kovo_mode, 0, 0, 0, 0, 0);
    benchmark::DoNotOptimize(res.data);
  }
}

void opencv_resize(benchmark::State &state, const mode_row &mode, int target) {
  cv::setNumThreads(1);
  const cv::Mat src(side, side, CV_32F, (void *)source().data);
  for (auto _ : state) {
    cv::Mat res;
    cv::resize(src, res, cv::Size(target, target), 0, 0, mode.opencv_mode);
    benchmark::DoNotOptimize(res.data);
  }
}

void vips_run(benchmark::State &state, const mode_row &mode, int target) {
  VipsImage *src = vips_image_new_from_memory(source().data, (size_t)side * side * sizeof(float), side, side, 1,
                                              VIPS_FORMAT_FLOAT);
  const double scale = (double)target / side;
  const bool box = !std::strcmp(mode.name, "average");
  for (auto _ : state) {
    VipsImage *out = nullptr;
    int failed;
    if (box && target < side) failed = vips_shrink(src, &out, 1 / scale, 1 / scale, nullptr);
    else
      failed = vips_resize(src, &out, scale, "kernel",
                           box ? VIPS_KERNEL_NEAREST : mode.kovo_mode == 3 ? VIPS_KERNEL_LINEAR : VIPS_KERNEL_CUBIC,
                           nullptr);
    vamo_bench::collect_vips_output(state, failed, out, (size_t)target * target * sizeof(float));
  }
  g_object_unref(src);
}

void copy_limit(benchmark::State &state, int target) {
  const Kovo<float> full(target, target, 1, 1, 1.0f);
  for (auto _ : state) {
    Kovo<float> res(target, target, 1, 1);
    std::memcpy(res.data, full.data, full.size() * sizeof(float));
    benchmark::DoNotOptimize(res.data);
  }
}

std::string name(const char *who, const char *mode, int target) {
  return std::string(who) + "/" + mode + "/" + std::to_string(target);
}

} // namespace

int main(int argc, char **argv) {
  setenv("VIPS_CONCURRENCY", "1", 1);
  if (VIPS_INIT(argv[0])) return 1;
  vips_concurrency_set(1);
  vips_cache_set_max(0);
  cv::setNumThreads(1);
  benchmark::Initialize(&argc, argv);
  for (const int target : { 2048, 6000 }) {
    for (const mode_row &m : modes) {
      benchmark::RegisterBenchmark(name("kovo", m.name, target).c_str(), kovo_resize, m, target)
        ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(name("opencv", m.name, target).c_str(), opencv_resize, m, target)
        ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(name("vips", m.name, target).c_str(), vips_run, m, target)
        ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark(name("copy", "limit", target).c_str(), copy_limit, target)
      ->Unit(benchmark::kMillisecond);
  }
  vamo_bench::ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nSizes matched, semantics not (see the head of bench/resize_peers.cpp).\n");
  std::printf("%-22s %10s %10s %10s %10s %12s %12s\n", "4096x4096 ->", "ours ms", "opencv ms", "vips ms",
              "copy ms", "opencv/ours", "vips/ours");
  for (const int target : { 2048, 6000 })
    for (const mode_row &m : modes) {
      const double ours = reporter.get(name("kovo", m.name, target)),
                   cv_ms = reporter.get(name("opencv", m.name, target)),
                   vips_ms = reporter.get(name("vips", m.name, target)),
                   copy_ms = reporter.get(name("copy", "limit", target));
      if (ours <= 0) continue;
      const std::string row = std::to_string(target) + " " + m.name;
      std::printf("%-22s %10.2f %10.2f %10.2f %10.2f %12.2f %12.2f\n", row.c_str(), ours, cv_ms, vips_ms, copy_ms,
                  cv_ms / ours, vips_ms / ours);
    }
  benchmark::Shutdown();
  vips_shutdown();
  return 0;
}
