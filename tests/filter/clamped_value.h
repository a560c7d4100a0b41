// The value of an image at a position whose coordinates are clamped into
// the image: the reading that the derivative formulas use at the borders.
#ifndef VAMO_TESTS_FILTER_CLAMPED_VALUE_H
#define VAMO_TESTS_FILTER_CLAMPED_VALUE_H

#include <algorithm>

#include "library/kovo.h"

namespace filter_test {

template<typename T>
T clamped(const kovo_library::Kovo<T> &img, long x, long y, long z, long c) {
  auto clamp = [](long v, unsigned int n) { return std::min(std::max(v, 0L), (long)n - 1); };
  return img((unsigned int)clamp(x, img.width), (unsigned int)clamp(y, img.height), (unsigned int)clamp(z, img.depth),
             (unsigned int)c);
}

} // namespace filter_test

#endif
