// Morphology on one thread, beside OpenCV (cv::setNumThreads(1)), timed in
// alternation in process CPU time (bench/alternating.h), each row warm and
// cold:
// - erosion and dilation of the 4096 x 4096 float source by an 11x11 box
//   against cv::erode / cv::dilate (MORPH_RECT, BORDER_REPLICATE), three
//   ways. From the source: both sides leave the source alone and write the
//   result into an image of their own (ours by erode_box_into /
//   dilate_box_into, which read the source in their first pass), OpenCV
//   into its destination; warm, both results exist already and are reused,
//   cold, both are fresh memory (ours from the library's allocator, as any
//   image). In place (warm): both sides erode an image that exists into
//   itself, neither copying it first at the call;
// - the same by the kernel form with an 11x11 kernel of ones (a new image
//   per call on our side, a new matrix on OpenCV's);
// - the watershed of a 1024 x 1024 image from a few hundred seeds along a
//   gradient-magnitude priority against cv::watershed (8-bit 3-channel
//   image, CV_32S markers; OpenCV floods the lowest values first, so ours
//   gets the inverted magnitude).
// Fast marching and both Dijkstras on 1024 x 1024 have no peer and are only
// timed. Ratios are peer / ours (above 1: we are faster).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/alternating.h"
#include "bench/source_image.h"
#include "library/kovo.h"
#include "library/morph/erode_box.h"

using kovo_library::Kovo;

namespace {

namespace kovo = kovo_library::kovo;

constexpr int rounds = 15;

const cv::Mat &source_mat() {
  static const cv::Mat m(vamo_bench::source_side, vamo_bench::source_side, CV_32F,
                         (void *)vamo_bench::source().data);
  return m;
}

// ---- erosion and dilation ----

void box_rows(bool is_dilate) {
  const Kovo<float> &src = vamo_bench::source();
  const cv::Mat element = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(11, 11));
  const char *what = is_dilate ? "dilate 11x11 box from a source" : "erode 11x11 box from a source";
  auto ours_into = [&](Kovo<float> &res) {
    if (is_dilate) kovo_library::dilate_box_into(src, res, 11, 11, 1);
    else kovo_library::erode_box_into(src, res, 11, 11, 1);
  };
  auto peer_into = [&](cv::Mat &dst) {
    if (is_dilate) cv::dilate(source_mat(), dst, element, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
    else cv::erode(source_mat(), dst, element, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
  };
  {
    Kovo<float> res(src);
    cv::Mat dst(src.height, src.width, CV_32F);
    const vamo_bench::alternation a = vamo_bench::alternate(
      [&] { ours_into(res); }, [&] { peer_into(dst); }, rounds);
    vamo_bench::print_alternation(what, "warm", a);
  }
  {
    // In place on both sides: an image that exists is eroded into itself.
    Kovo<float> res(src);
    cv::Mat mat(src.height, src.width, CV_32F, res.data);
    const vamo_bench::alternation a = vamo_bench::alternate(
      [&] {
        if (is_dilate) res.dilate(11, 11, 1);
        else res.erode(11, 11, 1);
      },
      [&] {
        if (is_dilate) cv::dilate(mat, mat, element, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
        else cv::erode(mat, mat, element, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
      },
      rounds);
    vamo_bench::print_alternation(is_dilate ? "dilate 11x11 box, in place" : "erode 11x11 box, in place", "warm", a);
  }
  const vamo_bench::alternation a = vamo_bench::alternate(
    [&] {
      Kovo<float> res;
      ours_into(res);
    },
    [&] {
      cv::Mat dst;
      peer_into(dst);
    },
    rounds, vamo_bench::release_freed_memory);
  vamo_bench::print_alternation(what, "cold", a);
}

void kernel_rows(bool is_dilate) {
  const Kovo<float> &src = vamo_bench::source();
  const Kovo<float> ones(11, 11, 1, 1, 1.0f);
  const cv::Mat element = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(11, 11));
  const char *what = is_dilate ? "dilate 11x11 kernel of ones" : "erode 11x11 kernel of ones";
  auto ours = [&] {
    Kovo<float> res = is_dilate ? src.get_dilate(ones) : src.get_erode(ones);
  };
  auto peer = [&] {
    cv::Mat dst;
    if (is_dilate) cv::dilate(source_mat(), dst, element, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
    else cv::erode(source_mat(), dst, element, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
  };
  vamo_bench::print_alternation(what, "warm", vamo_bench::alternate(ours, peer, 3));
  vamo_bench::print_alternation(what, "cold", vamo_bench::alternate(ours, peer, 3, vamo_bench::release_freed_memory));
}

// ---- watershed ----

constexpr int shed_side = 1024, nb_seeds = 300;

struct shed_input {
  Kovo<float> seeds, priority;
  cv::Mat color, markers;
};

const shed_input &shed() {
  static const shed_input in = [] {
    shed_input res;
    const Kovo<float> smooth = vamo_bench::source()
                                 .get_crop(0, 0, 0, 0, shed_side - 1, shed_side - 1, 0, 0)
                                 .get_blur(4, kovo::boundary::neumann, true);
    // Gradient magnitude by centred differences; ours floods the highest
    // first, so it reads 255 - magnitude.
    Kovo<float> magnitude(shed_side, shed_side, 1, 1);
    res.color = cv::Mat(shed_side, shed_side, CV_8UC3);
    for (int y = 0; y < shed_side; ++y)
      for (int x = 0; x < shed_side; ++x) {
        const float gx = smooth(std::min(x + 1, shed_side - 1), y) - smooth(std::max(x - 1, 0), y);
        const float gy = smooth(x, std::min(y + 1, shed_side - 1)) - smooth(x, std::max(y - 1, 0));
        magnitude(x, y) = std::min(255.0f, std::sqrt(gx * gx + gy * gy) * 8);
        const unsigned char v = (unsigned char)magnitude(x, y);
        cv::Vec3b &px = res.color.at<cv::Vec3b>(y, x);
        px[0] = px[1] = px[2] = v;
      }
    res.priority = magnitude;
    for (float &v : res.priority) v = 255 - v;
    res.seeds.assign(shed_side, shed_side, 1, 1, 0.0f);
    res.markers = cv::Mat::zeros(shed_side, shed_side, CV_32S);
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> at(0, shed_side - 1);
    for (int k = 1; k <= nb_seeds; ++k) {
      const int x = at(rng), y = at(rng);
      res.seeds(x, y) = (float)k;
      res.markers.at<int>(y, x) = k;
    }
    return res;
  }();
  return in;
}

void watershed_rows(bool is_high) {
  const shed_input &in = shed();
  Kovo<float> res(in.seeds);
  cv::Mat markers = in.markers.clone();
  const char *what = is_high ? "watershed 1024 high" : "watershed 1024 low";
  // Both sides start from their seeds copied into an existing image.
  vamo_bench::print_alternation(what, "warm", vamo_bench::alternate(
    [&] {
      std::memcpy(res.data, in.seeds.data, in.seeds.size() * sizeof(float));
      res.watershed(in.priority, is_high);
    },
    [&] {
      in.markers.copyTo(markers);
      cv::watershed(in.color, markers);
    },
    rounds));
  vamo_bench::print_alternation(what, "cold", vamo_bench::alternate(
    [&] { Kovo<float> r = in.seeds.get_watershed(in.priority, is_high); },
    [&] {
      cv::Mat m = in.markers.clone();
      cv::watershed(in.color, m);
    },
    rounds, vamo_bench::release_freed_memory));
}

// ---- distances over a metric, without peer ----

// Seeds (value 0) at about one pixel in 1000, 1 elsewhere, metric 1 + the
// source / 255, on 1024 x 1024.
void metric_distance_rows() {
  Kovo<float> seeds = vamo_bench::source().get_crop(0, 0, 0, 0, 1023, 1023, 0, 0), metric(seeds);
  for (float &v : seeds) v = v < 0.255f ? 0.0f : 1.0f;
  for (float &v : metric) v = 1 + v / 255;
  const char *names[3] = { "fast marching 1024", "dijkstra low 1024", "dijkstra high 1024" };
  for (int algorithm = 0; algorithm < 3; ++algorithm) {
    vamo_bench::cpu_samples s;
    for (int r = 0; r < 5; ++r) {
      const double t0 = vamo_bench::process_cpu_ms();
      Kovo<float> res =
        algorithm == 0 ? seeds.distance_eikonal(0, metric) : seeds.distance_dijkstra(0, metric, algorithm == 2);
      s.ms.push_back(vamo_bench::process_cpu_ms() - t0);
    }
    std::printf("%-48s ours median %9.2f ms  min %9.2f ms (no peer)\n", names[algorithm], s.median(), s.min());
  }
}

} // namespace

int main(int argc, char **argv) {
  cv::setNumThreads(1);
  vamo_bench::keep_freed_memory();
  const bool is_quick = argc > 1 && !std::strcmp(argv[1], "--box");  // the box rows only
  box_rows(false);
  box_rows(true);
  if (is_quick) return 0;
  kernel_rows(false);
  kernel_rows(true);
  watershed_rows(true);
  watershed_rows(false);
  metric_distance_rows();
  return 0;
}
