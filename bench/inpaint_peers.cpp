// Inpainting on one thread, beside OpenCV. Propagation (high-connectivity
// average) on a 1024 x 1024 three-channel image, a smoothed crop of the
// source with shifted copies as channels, with scattered round holes
// covering about 5 % of it, against cv::inpaint (INPAINT_TELEA, radius 3,
// on an 8-bit copy). Patch inpainting with its default arguments on a
// 512 x 512 three-channel texture with a 40 x 40 hole, against
// cv::xphoto::inpaint (INPAINT_SHIFTMAP): different algorithms, so only
// the times are compared. Every run fills a fresh copy of the input. The
// closing table gives each peer's time divided by ours (above 1: we are
// faster).
#include <cmath>
#include <cstdio>
#include <random>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/photo.hpp>
#include <opencv2/xphoto.hpp>

#include "bench/ratio_reporter.h"
#include "bench/source_image.h"
#include "library/kovo.h"

using kovo_library::Kovo;

namespace {

namespace kovo = kovo_library::kovo;

struct holed_input {
  Kovo<float> img, mask;
  cv::Mat img8, mask8;
};

// The 8-bit interleaved copy of a three-channel image, and the mask as
// 0/255 (inverted for a peer that marks the known pixels).
void to_mats(holed_input &in, bool known_marked) {
  const int w = (int)in.img.width, h = (int)in.img.height;
  in.img8.create(h, w, CV_8UC3);
  in.mask8.create(h, w, CV_8U);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 3; ++c)
        in.img8.at<cv::Vec3b>(y, x)[c] = (unsigned char)std::min(255.0f, std::max(0.0f, in.img(x, y, 0, c)));
      const bool masked = in.mask(x, y) != 0;
      in.mask8.at<unsigned char>(y, x) = masked != known_marked ? 255 : 0;
    }
}

const holed_input &scattered() {
  static const holed_input in = [] {
    holed_input res;
    const int side = 1024;
    const Kovo<float> smooth =
      vamo_bench::source().get_crop(0, 0, 0, 0, side + 15, side + 15, 0, 0).get_blur(3, kovo::boundary::neumann, true);
    res.img.assign(side, side, 1, 3);
    for (int c = 0; c < 3; ++c)
      for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) res.img(x, y, 0, c) = smooth(x + 5 * c, y + 3 * c);
    res.img.normalize(0, 255);
    // Discs of radius 1 to 5 until 5 % of the pixels are masked.
    res.mask.assign(side, side, 1, 1, 0.0f);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pos(0, side - 1), radius(1, 5);
    std::size_t masked = 0;
    while (masked < (std::size_t)side * side / 20) {
      const int cx = pos(rng), cy = pos(rng), r = radius(rng);
      for (int y = std::max(0, cy - r); y <= std::min(side - 1, cy + r); ++y)
        for (int x = std::max(0, cx - r); x <= std::min(side - 1, cx + r); ++x)
          if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r && res.mask(x, y) == 0) {
            res.mask(x, y) = 1;
            ++masked;
          }
    }
    to_mats(res, false);
    return res;
  }();
  return in;
}

const holed_input &textured() {
  static const holed_input in = [] {
    holed_input res;
    const int side = 512;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> noise(-12, 12);
    res.img.assign(side, side, 1, 3);
    for (int c = 0; c < 3; ++c)
      for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
          res.img(x, y, 0, c) = 128 + 60 * std::sin(0.31f * x + 0.17f * y + c) + 30 * std::cos(0.05f * y) + noise(rng);
    res.mask.assign(side, side, 1, 1, 0.0f);
    for (int y = 236; y < 276; ++y)
      for (int x = 236; x < 276; ++x) res.mask(x, y) = 1;
    to_mats(res, true);
    return res;
  }();
  return in;
}

void kovo_propagation(benchmark::State &state) {
  const holed_input &in = scattered();
  for (auto _ : state) {
    Kovo<float> img(in.img, false);
    img.inpaint(in.mask, 1);
    benchmark::DoNotOptimize(img.data);
  }
}

void opencv_telea(benchmark::State &state) {
  const holed_input &in = scattered();
  cv::Mat dst;
  for (auto _ : state) {
    cv::inpaint(in.img8, in.mask8, dst, 3, cv::INPAINT_TELEA);
    benchmark::DoNotOptimize(dst.data);
  }
}

void kovo_patch(benchmark::State &state) {
  const holed_input &in = textured();
  for (auto _ : state) {
    Kovo<float> img(in.img, false);
    img.inpaint_patch(in.mask);
    benchmark::DoNotOptimize(img.data);
  }
}

void opencv_shiftmap(benchmark::State &state) {
  const holed_input &in = textured();
  cv::Mat dst;
  for (auto _ : state) {
    cv::xphoto::inpaint(in.img8, in.mask8, dst, cv::xphoto::INPAINT_SHIFTMAP);
    benchmark::DoNotOptimize(dst.data);
  }
}

} // namespace

int main(int argc, char **argv) {
  cv::setNumThreads(1);
  benchmark::Initialize(&argc, argv);
  const auto ms = benchmark::kMillisecond;
  benchmark::RegisterBenchmark("kovo/inpaint_propagation", kovo_propagation)->Unit(ms);
  benchmark::RegisterBenchmark("opencv/inpaint_telea", opencv_telea)->Unit(ms);
  benchmark::RegisterBenchmark("kovo/inpaint_patch", kovo_patch)->Unit(ms);
  benchmark::RegisterBenchmark("opencv/xphoto_shiftmap", opencv_shiftmap)->Unit(ms);
  vamo_bench::ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const struct {
    const char *row, *ours, *opencv;
  } rows[] = {
    { "propagation 1024 vs telea", "kovo/inpaint_propagation", "opencv/inpaint_telea" },
    { "patch 512 vs shiftmap", "kovo/inpaint_patch", "opencv/xphoto_shiftmap" },
  };
  std::printf("\n%-28s %10s %10s %12s\n", "one thread", "ours ms", "opencv ms", "opencv/ours");
  for (const auto &r : rows) {
    const double ours = reporter.get_cpu(r.ours), cv_ms = reporter.get_cpu(r.opencv);
    if (ours <= 0) continue;
    std::printf("%-28s %10.2f %10.2f %12.2f\n", r.row, ours, cv_ms, cv_ms / ours);
  }
  benchmark::Shutdown();
  return 0;
}
