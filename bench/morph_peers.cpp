// Morphology and segmentation on one thread, beside OpenCV: connected
// components of a 4096 x 4096 binary image of random blobs (tolerance 0,
// 4 and 8 neighbours) against cv::connectedComponents (CV_32S labels;
// OpenCV leaves the zero pixels unlabelled, a smaller job), and the
// watershed of a 1024 x 1024 image from a few hundred seeds along a
// gradient-magnitude priority against cv::watershed (8-bit 3-channel image,
// CV_32S markers; OpenCV floods the lowest values first, so ours gets the
// inverted magnitude). Erosion and dilation of the 4096 x 4096 source by an
// 11x11 box against cv::erode / cv::dilate (MORPH_RECT, BORDER_REPLICATE),
// the kernel form with an 11x11 kernel of ones beside them, and the
// euclidean distance to scattered seeds against cv::distanceTransform
// (DIST_L2, DIST_MASK_PRECISE, CV_32F). Fast marching and both Dijkstras on
// 1024 x 1024 have no peer and are only timed. The closing table gives
// each peer's time divided by ours (above 1: we are faster).
#include <cmath>
#include <cstdio>
#include <random>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/ratio_reporter.h"
#include "bench/source_image.h"
#include "library/kovo.h"

using kovo_library::Kovo;

namespace {

// Blobs: the source blurred and cut at its middle value, 0 or 1.
const Kovo<float> &blobs() {
  static const Kovo<float> img = [] {
    Kovo<float> res = vamo_bench::source().get_blur(3, true, true);
    for (float &v : res) v = v > 127.5f ? 1.0f : 0.0f;
    return res;
  }();
  return img;
}

const cv::Mat &blobs_mat() {
  static const cv::Mat m = [] {
    const Kovo<float> &b = blobs();
    cv::Mat res((int)b.height, (int)b.width, CV_8U);
    for (unsigned int k = 0; k < b.width * b.height; ++k) res.data[k] = (unsigned char)b.data[k];
    return res;
  }();
  return m;
}

void kovo_label(benchmark::State &state, bool is_high) {
  const Kovo<float> &src = blobs();
  for (auto _ : state) {
    Kovo<kovo_library::kovo_uint64> res = src.get_label_map(is_high, 0, true);
    benchmark::DoNotOptimize(res.data);
  }
}

void opencv_label(benchmark::State &state, int connectivity) {
  const cv::Mat &src = blobs_mat();
  cv::Mat labels;
  for (auto _ : state) {
    const int n = cv::connectedComponents(src, labels, connectivity, CV_32S);
    benchmark::DoNotOptimize(n);
  }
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
    const Kovo<float> smooth = vamo_bench::source().get_crop(0, 0, 0, 0, shed_side - 1, shed_side - 1, 0, 0).get_blur(4, true, true);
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

void kovo_watershed(benchmark::State &state, bool is_high) {
  const shed_input &in = shed();
  for (auto _ : state) {
    Kovo<float> res = in.seeds.get_watershed(in.priority, is_high);
    benchmark::DoNotOptimize(res.data);
  }
}

void opencv_watershed(benchmark::State &state) {
  const shed_input &in = shed();
  for (auto _ : state) {
    cv::Mat markers = in.markers.clone();
    cv::watershed(in.color, markers);
    benchmark::DoNotOptimize(markers.data);
  }
}


// ---- erosion, dilation, distances ----

void kovo_box(benchmark::State &state, bool is_dilate) {
  const Kovo<float> &src = vamo_bench::source();
  for (auto _ : state) {
    Kovo<float> res(src);
    if (is_dilate) res.dilate(11, 11, 1);
    else res.erode(11, 11, 1);
    benchmark::DoNotOptimize(res.data);
  }
}

void kovo_kernel(benchmark::State &state, bool is_dilate) {
  const Kovo<float> &src = vamo_bench::source();
  const Kovo<float> ones(11, 11, 1, 1, 1.0f);
  for (auto _ : state) {
    Kovo<float> res = is_dilate ? src.get_dilate(ones) : src.get_erode(ones);
    benchmark::DoNotOptimize(res.data);
  }
}

const cv::Mat &source_mat() {
  static const cv::Mat m(vamo_bench::source_side, vamo_bench::source_side, CV_32F,
                         (void *)vamo_bench::source().data);
  return m;
}

void opencv_box(benchmark::State &state, bool is_dilate) {
  const cv::Mat element = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(11, 11));
  cv::Mat res;
  for (auto _ : state) {
    if (is_dilate) cv::dilate(source_mat(), res, element, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
    else cv::erode(source_mat(), res, element, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
    benchmark::DoNotOptimize(res.data);
  }
}

// Seeds (value 0) at about one pixel in 1000, 1 elsewhere.
const Kovo<float> &seed_mask() {
  static const Kovo<float> img = [] {
    Kovo<float> res(vamo_bench::source());
    for (float &v : res) v = v < 0.255f ? 0.0f : 1.0f;
    return res;
  }();
  return img;
}

void kovo_distance(benchmark::State &state) {
  for (auto _ : state) {
    Kovo<float> res(seed_mask());
    res.distance(0, 2);
    benchmark::DoNotOptimize(res.data);
  }
}

void opencv_distance(benchmark::State &state) {
  const Kovo<float> &mask = seed_mask();
  cv::Mat src((int)mask.height, (int)mask.width, CV_8U), res;
  for (unsigned int k = 0; k < mask.width * mask.height; ++k) src.data[k] = mask.data[k] != 0;
  for (auto _ : state) {
    cv::distanceTransform(src, res, cv::DIST_L2, cv::DIST_MASK_PRECISE, CV_32F);
    benchmark::DoNotOptimize(res.data);
  }
}

// 1024 x 1024: seeds of the mask, metric 1 + the source / 255.
void kovo_metric_distance(benchmark::State &state, int algorithm) {
  static const Kovo<float> seeds = seed_mask().get_crop(0, 0, 0, 0, 1023, 1023, 0, 0);
  static const Kovo<float> metric = [] {
    Kovo<float> res = vamo_bench::source().get_crop(0, 0, 0, 0, 1023, 1023, 0, 0);
    for (float &v : res) v = 1 + v / 255;
    return res;
  }();
  for (auto _ : state) {
    Kovo<float> res = algorithm == 0 ? seeds.distance_eikonal(0, metric) : seeds.distance_dijkstra(0, metric, algorithm == 2);
    benchmark::DoNotOptimize(res.data);
  }
}

} // namespace

int main(int argc, char **argv) {
  cv::setNumThreads(1);
  benchmark::Initialize(&argc, argv);
  const auto ms = benchmark::kMillisecond;
  benchmark::RegisterBenchmark("kovo/label_low", kovo_label, false)->Unit(ms);
  benchmark::RegisterBenchmark("opencv/label_4", opencv_label, 4)->Unit(ms);
  benchmark::RegisterBenchmark("kovo/label_high", kovo_label, true)->Unit(ms);
  benchmark::RegisterBenchmark("opencv/label_8", opencv_label, 8)->Unit(ms);
  benchmark::RegisterBenchmark("kovo/watershed_high", kovo_watershed, true)->Unit(ms);
  benchmark::RegisterBenchmark("kovo/watershed_low", kovo_watershed, false)->Unit(ms);
  benchmark::RegisterBenchmark("opencv/watershed", opencv_watershed)->Unit(ms);
  benchmark::RegisterBenchmark("kovo/erode_box11", kovo_box, false)->Unit(ms);
  benchmark::RegisterBenchmark("kovo/dilate_box11", kovo_box, true)->Unit(ms);
  benchmark::RegisterBenchmark("kovo/erode_kernel11", kovo_kernel, false)->Unit(ms);
  benchmark::RegisterBenchmark("kovo/dilate_kernel11", kovo_kernel, true)->Unit(ms);
  benchmark::RegisterBenchmark("opencv/erode11", opencv_box, false)->Unit(ms);
  benchmark::RegisterBenchmark("opencv/dilate11", opencv_box, true)->Unit(ms);
  benchmark::RegisterBenchmark("kovo/distance_l2", kovo_distance)->Unit(ms);
  benchmark::RegisterBenchmark("opencv/distance_l2", opencv_distance)->Unit(ms);
  benchmark::RegisterBenchmark("kovo/fast_marching1024", kovo_metric_distance, 0)->Unit(ms);
  benchmark::RegisterBenchmark("kovo/dijkstra_low1024", kovo_metric_distance, 1)->Unit(ms);
  benchmark::RegisterBenchmark("kovo/dijkstra_high1024", kovo_metric_distance, 2)->Unit(ms);
  vamo_bench::ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const struct {
    const char *row, *ours, *opencv;
  } rows[] = {
    { "label 4096 low", "kovo/label_low", "opencv/label_4" },
    { "label 4096 high", "kovo/label_high", "opencv/label_8" },
    { "watershed 1024 high", "kovo/watershed_high", "opencv/watershed" },
    { "watershed 1024 low", "kovo/watershed_low", "opencv/watershed" },
    { "erode 11x11 box", "kovo/erode_box11", "opencv/erode11" },
    { "dilate 11x11 box", "kovo/dilate_box11", "opencv/dilate11" },
    { "erode 11x11 kernel", "kovo/erode_kernel11", "opencv/erode11" },
    { "dilate 11x11 kernel", "kovo/dilate_kernel11", "opencv/dilate11" },
    { "distance euclidean", "kovo/distance_l2", "opencv/distance_l2" },
    { "fast marching 1024", "kovo/fast_marching1024", "" },
    { "dijkstra low 1024", "kovo/dijkstra_low1024", "" },
    { "dijkstra high 1024", "kovo/dijkstra_high1024", "" },
  };
  std::printf("\n%-24s %10s %10s %12s\n", "one thread", "ours ms", "opencv ms", "opencv/ours");
  for (const auto &r : rows) {
    const double ours = reporter.get(r.ours), cv_ms = reporter.get(r.opencv);
    if (ours <= 0) continue;
    std::printf("%-24s %10.2f %10.2f %12.2f\n", r.row, ours, cv_ms, cv_ms / ours);
  }
  benchmark::Shutdown();
  return 0;
}
