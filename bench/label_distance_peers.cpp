// Connected components and the Euclidean distance map of 4096 x 4096 masks
// beside OpenCV on one thread.
//  - Labelling: ours labels every region of a binary image of random blobs
//    (tolerance 0), the zero pixels' regions included; OpenCV labels the
//    non-zero pixels only, so the peer runs cv::connectedComponents on the
//    mask and on its inverse (CV_32S labels), the same job. 4 neighbours
//    (the low connectivity) and 8.
//  - Distance: the Euclidean distance to seeds at about one pixel in 1000,
//    in place on a float image (`distance(0, 2)`), against
//    cv::distanceTransform (DIST_L2, DIST_MASK_PRECISE, CV_32F output).
// Warm: outputs reused (the inputs are copied in untimed); cold: fresh memory.
#include <cstdio>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/alternating.h"
#include "bench/source_image.h"
#include "library/kovo.h"

using kovo_library::Kovo;
using kovo_library::kovo_uint64;

namespace {

namespace kovo = kovo_library::kovo;

// Blobs: the source blurred and cut at its middle value, 0 or 1.
const Kovo<float> &blobs() {
  static const Kovo<float> img = [] {
    Kovo<float> res = vamo_bench::source().get_blur(3, kovo::boundary::neumann, true);
    for (float &v : res) v = v > 127.5f ? 1.0f : 0.0f;
    return res;
  }();
  return img;
}

// The mask as 8-bit values (0 or 1), or its inverse.
cv::Mat mask_mat(const Kovo<float> &img, bool is_inverse) {
  cv::Mat res((int)img.height, (int)img.width, CV_8U);
  for (std::size_t k = 0; k < (std::size_t)img.width * img.height; ++k) res.data[k] = (img.data[k] != 0) != is_inverse;
  return res;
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

void label_rows(bool is_high, int rounds) {
  const Kovo<float> &src = blobs();
  const cv::Mat mask = mask_mat(src, false), inverse = mask_mat(src, true);
  Kovo<kovo_uint64> ours_labels;
  cv::Mat peer_labels[2];
  auto ours = [&] { ours_labels = src.get_label_map(is_high, 0, true); };
  auto peer = [&] {
    const int connectivity = is_high ? 8 : 4;
    cv::connectedComponents(mask, peer_labels[0], connectivity, CV_32S);
    cv::connectedComponents(inverse, peer_labels[1], connectivity, CV_32S);
  };
  const char *const what = is_high ? "label, high connectivity vs connectedComponents x2"
                                   : "label, low connectivity vs connectedComponents x2";
  vamo_bench::print_alternation(what, "warm", vamo_bench::alternate(ours, peer, rounds));
  auto fresh = [&] {
    ours_labels.assign();
    peer_labels[0].release();
    peer_labels[1].release();
    vamo_bench::release_freed_memory();
  };
  vamo_bench::print_alternation(what, "cold", vamo_bench::alternate(ours, peer, rounds, fresh));
}

void distance_rows(int rounds) {
  const Kovo<float> &seeds = seed_mask();
  const cv::Mat src = mask_mat(seeds, false);
  Kovo<float> ours_map;
  cv::Mat peer_map;
  auto ours = [&] { ours_map.distance(0, 2); };
  auto peer = [&] { cv::distanceTransform(src, peer_map, cv::DIST_L2, cv::DIST_MASK_PRECISE, CV_32F); };
  const char *const what = "distance (Euclidean) vs distanceTransform";
  vamo_bench::print_alternation(what, "warm",
                                vamo_bench::alternate(ours, peer, rounds, [&] { ours_map.assign(seeds); }));
  auto fresh = [&] {
    ours_map.assign();
    ours_map.assign(seeds);
    peer_map.release();
    vamo_bench::release_freed_memory();
  };
  vamo_bench::print_alternation(what, "cold", vamo_bench::alternate(ours, peer, rounds, fresh));
}

} // namespace

int main() {
  cv::setNumThreads(1);
  blobs();
  seed_mask();
  vamo_bench::keep_freed_memory();
  std::printf("4096x4096 masks, one thread\n");
  label_rows(false, 9);
  label_rows(true, 5);
  distance_rows(7);
  return 0;
}
