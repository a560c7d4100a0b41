// Smoothing and convolution of a 4096 x 4096 one-channel float image on one
// thread: the recursive Gaussian blur (sigma 10, gaussian and
// quasi-gaussian kernels, neumann boundary) beside OpenCV's
// cv::GaussianBlur (BORDER_REPLICATE) and libvips's vips_gaussblur, and a
// 5x5 convolution (neumann) beside cv::filter2D (BORDER_REPLICATE) and
// vips_conv (float precision). Every operation makes a new output image
// per iteration; a plain copy of the image is the limit. The closing table
// gives each peer's time divided by ours (above 1: we are faster).
//
// The blurs match in sigma only: OpenCV and libvips convolve with a
// truncated sampled Gaussian, ours is recursive.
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
constexpr float sigma = 10;

using vamo_bench::source;

const Kovo<float> &kernel5() {
  static const Kovo<float> k = [] {
    Kovo<float> res(5, 5, 1, 1);
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> value(-1, 1);
    for (float &v : res) v = value(rng);
    return res;
  }();
  return k;
}

void kovo_blur(benchmark::State &state, bool is_gaussian) {
  const Kovo<float> &src = source();
  for (auto _ : state) {
    Kovo<float> res = src.get_blur(sigma, true, is_gaussian);
    benchmark::DoNotOptimize(res.data);
  }
}

void kovo_convolve(benchmark::State &state) {
  const Kovo<float> &src = source();
  for (auto _ : state) {
    Kovo<float> res =
      src.correlate(kernel5(), 1, false, 1, 1, 1, 1, 1, 1, 1, ~0U, ~0U, ~0U, 0, 0, 0, ~0U, ~0U, ~0U, true);
    benchmark::DoNotOptimize(res.data);
  }
}

void opencv_blur(benchmark::State &state) {
  const cv::Mat src(side, side, CV_32F, (void *)source().data);
  for (auto _ : state) {
    cv::Mat res;
    cv::GaussianBlur(src, res, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
    benchmark::DoNotOptimize(res.data);
  }
}

void opencv_convolve(benchmark::State &state) {
  const cv::Mat src(side, side, CV_32F, (void *)source().data);
  // filter2D correlates: flip the kernel for a convolution.
  cv::Mat k(5, 5, CV_32F, (void *)kernel5().data), flipped;
  cv::flip(k, flipped, -1);
  for (auto _ : state) {
    cv::Mat res;
    cv::filter2D(src, res, -1, flipped, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    benchmark::DoNotOptimize(res.data);
  }
}

// Runs a libvips operation on the source image and writes its result to
// memory, once per iteration.
template<typename Op>
void vips_run(benchmark::State &state, Op op) {
  VipsImage *src = vips_image_new_from_memory(source().data, (size_t)side * side * sizeof(float), side, side, 1,
                                              VIPS_FORMAT_FLOAT);
  for (auto _ : state) {
    VipsImage *out = nullptr;
    const int failed = op(src, &out);
    vamo_bench::collect_vips_output(state, failed, out, (size_t)side * side * sizeof(float));
  }
  g_object_unref(src);
}

void vips_blur(benchmark::State &state) {
  vips_run(state, [](VipsImage *src, VipsImage **out) {
    return vips_gaussblur(src, out, (double)sigma, "precision", VIPS_PRECISION_FLOAT, nullptr);
  });
}

void vips_convolve(benchmark::State &state) {
  double taps[25];
  for (int k = 0; k < 25; ++k) taps[k] = kernel5().data[k];
  VipsImage *mask = vips_image_new_matrix_from_array(5, 5, taps, 25);
  vips_run(state, [mask](VipsImage *src, VipsImage **out) {
    return vips_conv(src, out, mask, "precision", VIPS_PRECISION_FLOAT, nullptr);
  });
  g_object_unref(mask);
}

void copy_limit(benchmark::State &state) {
  const Kovo<float> &src = source();
  for (auto _ : state) {
    Kovo<float> res(side, side, 1, 1);
    std::memcpy(res.data, src.data, src.size() * sizeof(float));
    benchmark::DoNotOptimize(res.data);
  }
}

} // namespace

int main(int argc, char **argv) {
  setenv("VIPS_CONCURRENCY", "1", 1);
  if (VIPS_INIT(argv[0])) return 1;
  vips_concurrency_set(1);
  vips_cache_set_max(0);
  cv::setNumThreads(1);
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("kovo/gaussian", kovo_blur, true)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("kovo/quasi-gaussian", kovo_blur, false)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("opencv/blur", opencv_blur)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("vips/blur", vips_blur)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("kovo/convolve5x5", kovo_convolve)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("opencv/convolve5x5", opencv_convolve)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("vips/convolve5x5", vips_convolve)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("copy/limit", copy_limit)->Unit(benchmark::kMillisecond);
  vamo_bench::ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const struct {
    const char *row, *ours, *opencv, *vips;
  } rows[] = {
    { "blur sigma 10 gaussian", "kovo/gaussian", "opencv/blur", "vips/blur" },
    { "blur sigma 10 quasi", "kovo/quasi-gaussian", "opencv/blur", "vips/blur" },
    { "convolve 5x5", "kovo/convolve5x5", "opencv/convolve5x5", "vips/convolve5x5" },
  };
  std::printf("\n%-24s %10s %10s %10s %10s %12s %12s\n", "4096x4096 float", "ours ms", "opencv ms", "vips ms",
              "copy ms", "opencv/ours", "vips/ours");
  for (const auto &r : rows) {
    const double ours = reporter.get(r.ours), cv_ms = reporter.get(r.opencv), vips_ms = reporter.get(r.vips),
                 copy_ms = reporter.get("copy/limit");
    if (ours <= 0) continue;
    std::printf("%-24s %10.2f %10.2f %10.2f %10.2f %12.2f %12.2f\n", r.row, ours, cv_ms, vips_ms, copy_ms,
                cv_ms / ours, vips_ms / ours);
  }
  benchmark::Shutdown();
  vips_shutdown();
  return 0;
}
