// Rotating a 4096 x 4096 one-channel float image by 30 degrees into its
// bounding box (linear and cubic, boundary 0) beside OpenCV's
// cv::warpAffine with the same inverse matrix and output size
// (INTER_LINEAR / INTER_CUBIC, BORDER_CONSTANT); and a two-dimensional
// backward-relative linear warp (boundary 0) beside cv::remap with the
// equivalent absolute maps. One thread each, a new output per call on both
// sides. Warm figures reuse freed memory on both sides (no first-touch
// page faults), cold ones start every call on fresh memory; CPU time,
// median and min over alternating runs, printed as OpenCV's time divided
// by ours (above 1: we are faster).
#include <cmath>
#include <cstdio>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/alternating.h"
#include "bench/source_image.h"
#include "library/kovo.h"

using kovo_library::Kovo;

namespace {

namespace kovo = kovo_library::kovo;

constexpr int side = vamo_bench::source_side;
constexpr float angle = 30;

using vamo_bench::source;

// The size of the rotated image, as the library computes it.
void rotated_size(int &W, int &H) {
  const Kovo<float> probe = Kovo<float>(side, side, 1, 1, 0.0f).get_rotate(angle, 0, kovo::boundary::neumann);
  W = (int)probe.width;
  H = (int)probe.height;
}

volatile float sink;
constexpr int rounds = 9;

void rotate_row(const char *what, unsigned int interpolation, int opencv_mode) {
  int W = 0, H = 0;
  rotated_size(W, H);
  // dst(x, y) = src(M (x, y, 1)): the library's inverse mapping.
  const float theta = (float)(angle * 0.017453292519943295), s = std::sin(theta), c = std::cos(theta);
  const double scx = (side - 1) / 2.0, scy = scx, dcx = (W - 1) / 2.0, dcy = (H - 1) / 2.0;
  const cv::Matx23d M(c, s, scx - dcx * c - dcy * s, -s, c, scy + dcx * s - dcy * c);
  const Kovo<float> &src = source();
  const cv::Mat in(side, side, CV_32F, (void *)src.data);
  auto ours = [&] {
    Kovo<float> res = src.get_rotate(angle, interpolation, kovo::boundary::dirichlet);
    sink = res[res.size() / 2];
  };
  auto peer = [&] {
    cv::Mat res;
    cv::warpAffine(in, res, M, cv::Size(W, H), opencv_mode | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, 0);
    sink = res.at<float>(H / 2, W / 2);
  };
  vamo_bench::print_alternation(what, "warm", vamo_bench::alternate(ours, peer, rounds));
  vamo_bench::print_alternation(what, "cold",
                                vamo_bench::alternate(ours, peer, rounds, vamo_bench::release_freed_memory));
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

void warp_row() {
  const Kovo<float> &src = source(), &field = displacements();
  cv::Mat map_x(side, side, CV_32F), map_y(side, side, CV_32F);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      map_x.at<float>(y, x) = (float)x - field(x, y, 0, 0);
      map_y.at<float>(y, x) = (float)y - field(x, y, 0, 1);
    }
  const cv::Mat in(side, side, CV_32F, (void *)src.data);
  auto ours = [&] {
    Kovo<float> res = src.get_warp(field, 1, 1, kovo::boundary::dirichlet);
    sink = res[res.size() / 2];
  };
  auto peer = [&] {
    cv::Mat res;
    cv::remap(in, res, map_x, map_y, cv::INTER_LINEAR, cv::BORDER_CONSTANT, 0);
    sink = res.at<float>(side / 2, side / 2);
  };
  const char *what = "warp relative linear, 4096x4096 float";
  vamo_bench::print_alternation(what, "warm", vamo_bench::alternate(ours, peer, rounds));
  vamo_bench::print_alternation(what, "cold",
                                vamo_bench::alternate(ours, peer, rounds, vamo_bench::release_freed_memory));
}

} // namespace

int main() {
  cv::setNumThreads(1);
  vamo_bench::keep_freed_memory();
  source();
  rotate_row("rotate 30 linear, 4096x4096 float", 1, cv::INTER_LINEAR);
  rotate_row("rotate 30 cubic, 4096x4096 float", 2, cv::INTER_CUBIC);
  warp_row();
  return 0;
}
