// The image the peer benchmarks work on: 4096 x 4096, one float channel of
// uniform values in [0, 255) from a fixed seed, made once per program.
#ifndef VAMO_BENCH_SOURCE_IMAGE_H
#define VAMO_BENCH_SOURCE_IMAGE_H

#include <random>

#include "library/kovo.h"

namespace vamo_bench {

constexpr int source_side = 4096;

inline const kovo_library::Kovo<float> &source() {
  static const kovo_library::Kovo<float> img = [] {
    kovo_library::Kovo<float> res(source_side, source_side, 1, 1);
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> value(0, 255);
    for (float &v : res) v = value(rng);
    return res;
  }();
  return img;
}

} // namespace vamo_bench

#endif
