// Resizing float images beside OpenCV's cv::resize and libvips's
// vips_resize / vips_shrink, one thread each, a new output per call on
// every side. Warm figures reuse freed memory on both sides (no first-touch
// page faults), cold ones start every call on fresh memory; CPU time,
// median and min over alternating runs, printed as the peer's time divided
// by ours (above 1: we are faster).
//
// Rows: a 2048 x 2048 image of 3 channels enlarged twice by the linear
// mode (OpenCV INTER_LINEAR on each of the 3 planes), and a 4096 x 4096
// one-channel image resized to 2048 x 2048 and to 6000 x 6000 in the
// linear, cubic and average modes. Only the sizes are matched: the
// semantics differ (our boundary 0 maps the corners onto the corners; our
// linear and cubic modes shrink by box averaging and our average mode
// enlarges by repetition, where OpenCV's area mode interpolates and
// libvips repeats with its nearest kernel).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vips/vips.h>

#include "bench/alternating.h"
#include "bench/source_image.h"
#include "library/kovo.h"

using kovo_library::Kovo;

namespace {

namespace kovo = kovo_library::kovo;

constexpr int side = vamo_bench::source_side;
constexpr int rounds = 7;

volatile float sink;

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

void both_figures(const char *what, const std::function<void()> &ours, const std::function<void()> &peer,
                  const char *peer_name) {
  const std::string row = std::string(what) + " vs " + peer_name;
  vamo_bench::print_alternation(row.c_str(), "warm", vamo_bench::alternate(ours, peer, rounds));
  vamo_bench::print_alternation(row.c_str(), "cold",
                                vamo_bench::alternate(ours, peer, rounds, vamo_bench::release_freed_memory));
}

// 2048 x 2048 x 3 -> 4096 x 4096 x 3, linear.
void three_channel_row() {
  const int n = 2048, m = 4096;
  Kovo<float> src(n, n, 1, 3);
  std::mt19937 rng(2);
  std::uniform_real_distribution<float> value(0, 255);
  for (float &v : src) v = value(rng);
  auto ours = [&] {
    Kovo<float> res = src.get_resize(m, m, 1, 3, 3, kovo::boundary::dirichlet, 0, 0, 0, 0);
    sink = res[res.size() / 2];
  };
  auto peer = [&] {
    for (int c = 0; c < 3; ++c) {
      const cv::Mat plane(n, n, CV_32F, (void *)(src.data + (std::size_t)c * n * n));
      cv::Mat res;
      cv::resize(plane, res, cv::Size(m, m), 0, 0, cv::INTER_LINEAR);
      sink = res.at<float>(m / 2, m / 2);
    }
  };
  both_figures("linear x2 up, 2048x2048x3 -> 4096x4096x3", ours, peer, "opencv");
}

void one_channel_rows(const mode_row &mode, int target) {
  const Kovo<float> &src = vamo_bench::source();
  auto ours = [&] {
    Kovo<float> res = src.get_resize(target, target, 1, 1, mode.kovo_mode, kovo::boundary::dirichlet, 0, 0, 0, 0);
    sink = res[res.size() / 2];
  };
  const cv::Mat in(side, side, CV_32F, (void *)src.data);
  auto opencv = [&] {
    cv::Mat res;
    cv::resize(in, res, cv::Size(target, target), 0, 0, mode.opencv_mode);
    sink = res.at<float>(target / 2, target / 2);
  };
  VipsImage *vin = vips_image_new_from_memory(src.data, (size_t)side * side * sizeof(float), side, side, 1,
                                              VIPS_FORMAT_FLOAT);
  const double scale = (double)target / side;
  const bool box = !std::strcmp(mode.name, "average");
  auto vips = [&] {
    VipsImage *out = nullptr;
    int failed;
    if (box && target < side) failed = vips_shrink(vin, &out, 1 / scale, 1 / scale, nullptr);
    else
      failed = vips_resize(vin, &out, scale, "kernel",
                           box ? VIPS_KERNEL_NEAREST : mode.kovo_mode == 3 ? VIPS_KERNEL_LINEAR : VIPS_KERNEL_CUBIC,
                           nullptr);
    size_t bytes = 0;
    void *memory = failed ? nullptr : vips_image_write_to_memory(out, &bytes);
    if (!memory) {
      std::fprintf(stderr, "libvips: %s\n", vips_error_buffer());
      vips_error_clear();
    }
    g_free(memory);
    if (out) g_object_unref(out);
  };
  const std::string what = std::string(mode.name) + " 4096x4096 -> " + std::to_string(target);
  both_figures(what.c_str(), ours, opencv, "opencv");
  both_figures(what.c_str(), ours, vips, "vips");
  g_object_unref(vin);
}

} // namespace

int main(int, char **argv) {
  setenv("VIPS_CONCURRENCY", "1", 1);
  if (VIPS_INIT(argv[0])) return 1;
  vips_concurrency_set(1);
  vips_cache_set_max(0);
  cv::setNumThreads(1);
  vamo_bench::keep_freed_memory();
  three_channel_row();
  for (const int target : { 2048, 6000 })
    for (const mode_row &m : modes) one_channel_rows(m, target);
  vips_shutdown();
  return 0;
}
