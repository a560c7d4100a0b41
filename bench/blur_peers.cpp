// The recursive Gaussian blur (get_blur, gaussian, Neumann boundaries) of a
// 4096 x 4096 one-channel float image at sigma 2 and 10, beside OpenCV's
// cv::GaussianBlur with the same sigma and BORDER_REPLICATE, on one thread.
// Both sides make a new output per call. Warm figures reuse freed memory on
// both sides (no first-touch page faults), cold ones start every call on
// fresh memory; CPU time, median and min over alternating runs.
//
// The floor row times the least any blur has to do: one read of the image
// and one write of its result into memory that is already there.
//
// The blurs match in sigma and border only: OpenCV convolves with a
// truncated sampled kernel whose cost grows with sigma, ours runs a
// recursive filter whose cost does not.
#include <cstdio>
#include <cstring>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/alternating.h"
#include "bench/source_image.h"
#include "library/kovo.h"

using kovo_library::Kovo;

namespace {

namespace kovo = kovo_library::kovo;

constexpr int side = vamo_bench::source_side;
constexpr int rounds = 9;

volatile float sink;

void blur_row(float sigma) {
  const Kovo<float> &src = vamo_bench::source();
  const cv::Mat in(side, side, CV_32F, (void *)src.data);
  auto ours = [&] {
    Kovo<float> res = src.get_blur(sigma, kovo::boundary::neumann, true);
    sink = res[res.size() / 2];
  };
  auto peer = [&] {
    cv::Mat res;
    cv::GaussianBlur(in, res, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
    sink = res.at<float>(side / 2, side / 2);
  };
  char what[64];
  std::snprintf(what, sizeof what, "gaussian blur sigma %g, 4096x4096 float", (double)sigma);
  vamo_bench::print_alternation(what, "warm", vamo_bench::alternate(ours, peer, rounds));
  vamo_bench::print_alternation(what, "cold",
                                vamo_bench::alternate(ours, peer, rounds, vamo_bench::release_freed_memory));
}

// One read and one write of the image into an output that exists already.
void floor_row() {
  const Kovo<float> &src = vamo_bench::source();
  Kovo<float> out(side, side, 1, 1, 0.0f);
  vamo_bench::cpu_samples samples;
  for (int r = 0; r < rounds; ++r) {
    const double t0 = vamo_bench::process_cpu_ms();
    std::memcpy(out.data, src.data, src.size() * sizeof(float));
    samples.ms.push_back(vamo_bench::process_cpu_ms() - t0);
    sink = out[(unsigned int)r];
  }
  std::printf("%-48s %-4s median %9.2f ms  min %9.2f ms\n", "floor: read + write 4096x4096 float", "warm",
              samples.median(), samples.min());
}

} // namespace

int main() {
  cv::setNumThreads(1);
  vamo_bench::keep_freed_memory();
  vamo_bench::source();
  for (const float sigma : { 2.0f, 10.0f }) blur_row(sigma);
  floor_row();
  return 0;
}
