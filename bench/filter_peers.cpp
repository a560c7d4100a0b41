// Filters of a 4096 x 4096 one-channel float image on one thread, beside
// OpenCV (cv::setNumThreads(1)) and libvips (VIPS_CONCURRENCY=1), timed in
// alternation in process CPU time (bench/alternating.h), each row warm
// (freed memory kept and reused, OpenCV writing into a matrix that exists)
// and cold (every call on fresh memory):
// - the 5x5 median (get_median_filtered(5)) against cv::medianBlur(5);
// - a 5x5 correlation with neumann boundaries (correlate, random taps)
//   against cv::filter2D (BORDER_REPLICATE, the same taps: filter2D
//   correlates) and vips_conv at float precision (vips convolves: it gets
//   the taps reversed).
// Ratios are peer / ours (above 1: we are faster).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vips/vips.h>

#include "bench/alternating.h"
#include "bench/source_image.h"
#include "library/kovo.h"

using kovo_library::Kovo;

namespace {

namespace kovo = kovo_library::kovo;

constexpr int side = vamo_bench::source_side, rounds = 15;

using vamo_bench::source;

const cv::Mat &source_mat() {
  static const cv::Mat m(side, side, CV_32F, (void *)source().data);
  return m;
}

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

// Ours makes a new image per call (its interface); warm, the freed one of
// the call before is reused.
void rows(const char *what, const std::function<Kovo<float>()> &ours, const std::function<void(cv::Mat &)> &peer) {
  {
    Kovo<float> res;
    cv::Mat dst(side, side, CV_32F);
    vamo_bench::print_alternation(what, "warm", vamo_bench::alternate([&] { res = ours(); }, [&] { peer(dst); }, rounds));
  }
  vamo_bench::print_alternation(what, "cold", vamo_bench::alternate(
    [&] { Kovo<float> res = ours(); },
    [&] {
      cv::Mat dst;
      peer(dst);
    },
    rounds, vamo_bench::release_freed_memory));
}

Kovo<float> kovo_correlate() {
  return source().correlate(kernel5(), kovo::boundary::neumann, false, 1, 1, 1, 1, 1, 1, 1, ~0U, ~0U, ~0U, 0, 0, 0,
                            ~0U, ~0U, ~0U, false);
}

// libvips writes its result to memory it allocates, once per call.
void vips_rows() {
  double taps[25];
  for (int k = 0; k < 25; ++k) taps[k] = kernel5().data[24 - k];
  VipsImage *mask = vips_image_new_matrix_from_array(5, 5, taps, 25);
  VipsImage *src = vips_image_new_from_memory(source().data, (size_t)side * side * sizeof(float), side, side, 1,
                                              VIPS_FORMAT_FLOAT);
  auto peer = [&] {
    VipsImage *out = nullptr;
    size_t bytes = 0;
    void *memory = nullptr;
    if (!vips_conv(src, &out, mask, "precision", VIPS_PRECISION_FLOAT, nullptr))
      memory = vips_image_write_to_memory(out, &bytes);
    if (!memory) std::fprintf(stderr, "vips_conv: %s\n", vips_error_buffer());
    g_free(memory);
    if (out) g_object_unref(out);
  };
  Kovo<float> res;
  const char *what = "correlate 5x5 neumann, beside vips_conv";
  vamo_bench::print_alternation(what, "warm", vamo_bench::alternate([&] { res = kovo_correlate(); }, peer, 7));
  vamo_bench::print_alternation(what, "cold", vamo_bench::alternate([&] { Kovo<float> r = kovo_correlate(); }, peer, 7,
                                                                     vamo_bench::release_freed_memory));
  g_object_unref(src);
  g_object_unref(mask);
}

} // namespace

int main(int argc, char **argv) {
  setenv("VIPS_CONCURRENCY", "1", 1);
  if (VIPS_INIT(argv[0])) return 1;
  vips_concurrency_set(1);
  vips_cache_set_max(0);
  cv::setNumThreads(1);
  vamo_bench::keep_freed_memory();
  const char *only = argc > 1 ? argv[1] : "";  // "median" or "correlate": that row only
  if (!*only || !std::strcmp(only, "median"))
    rows("median 5x5 (get_median_filtered(5))", [] { return source().get_median_filtered(5); },
         [](cv::Mat &dst) { cv::medianBlur(source_mat(), dst, 5); });
  if (!*only || !std::strcmp(only, "correlate")) {
    const cv::Mat k(5, 5, CV_32F, (void *)kernel5().data);
    rows("correlate 5x5 neumann (correlate)", kovo_correlate,
         [&](cv::Mat &dst) { cv::filter2D(source_mat(), dst, -1, k, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE); });
    vips_rows();
  }
  vips_shutdown();
  return 0;
}
