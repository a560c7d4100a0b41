// Helpers of the statistics tests, beside those of the pointwise tests: a
// NaN and the four sizes of an image.
#ifndef VAMO_TESTS_STATS_TEST_UTIL_H
#define VAMO_TESTS_STATS_TEST_UTIL_H

#include <limits>
#include <vector>

#include "tests/pointwise/pointwise_test_util.h"

namespace stats_test {

const double nan_value = std::numeric_limits<double>::quiet_NaN();

inline std::vector<unsigned int> sizes_of(const kovo_library::Kovo<float> &img) {
  return { img.width, img.height, img.depth, img.spectrum };
}

} // namespace stats_test

#endif
