// The Sobel gradient (scheme 2, not divided) along x and y of a 4096 x 4096
// one-channel float image on one thread, beside OpenCV's cv::Sobel (CV_32F,
// ksize 3, BORDER_REPLICATE, one call per axis), which computes the same
// values. The closing line gives OpenCV's time divided by ours (above 1: we
// are faster).
#include <cstdio>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/ratio_reporter.h"
#include "bench/source_image.h"
#include "library/kovo.h"

using kovo_library::Kovo;
using kovo_library::KovoList;

namespace {

constexpr int side = vamo_bench::source_side;
using vamo_bench::source;

void kovo_sobel(benchmark::State &state) {
  const Kovo<float> &src = source();
  for (auto _ : state) {
    KovoList<float> res = src.get_gradient("xy", 2);
    benchmark::DoNotOptimize(res[1].data);
  }
}

void opencv_sobel(benchmark::State &state) {
  const cv::Mat src(side, side, CV_32F, (void *)source().data);
  for (auto _ : state) {
    cv::Mat gx, gy;
    cv::Sobel(src, gx, CV_32F, 1, 0, 3, 1, 0, cv::BORDER_REPLICATE);
    cv::Sobel(src, gy, CV_32F, 0, 1, 3, 1, 0, cv::BORDER_REPLICATE);
    benchmark::DoNotOptimize(gy.data);
  }
}

// The largest difference between the two results (they should agree).
double largest_difference() {
  const KovoList<float> ours = source().get_gradient("xy", 2);
  const cv::Mat src(side, side, CV_32F, (void *)source().data);
  cv::Mat g[2];
  cv::Sobel(src, g[0], CV_32F, 1, 0, 3, 1, 0, cv::BORDER_REPLICATE);
  cv::Sobel(src, g[1], CV_32F, 0, 1, 3, 1, 0, cv::BORDER_REPLICATE);
  double res = 0;
  for (int a = 0; a < 2; ++a)
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const double d = (double)ours[a](x, y) - (double)g[a].at<float>(y, x);
        res = d > res ? d : -d > res ? -d : res;
      }
  return res;
}

} // namespace

int main(int argc, char **argv) {
  cv::setNumThreads(1);
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("kovo/sobel_xy", kovo_sobel)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("opencv/sobel_xy", opencv_sobel)->Unit(benchmark::kMillisecond);
  vamo_bench::ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ours = reporter.get("kovo/sobel_xy"), cv_ms = reporter.get("opencv/sobel_xy");
  if (ours > 0)
    std::printf("\n%-28s %10s %10s %12s\n%-28s %10.2f %10.2f %12.2f\n(largest difference to OpenCV: %g)\n",
                "4096x4096 float", "ours ms", "opencv ms", "opencv/ours", "sobel x and y", ours, cv_ms,
                cv_ms / ours, largest_difference());
  benchmark::Shutdown();
  return 0;
}
