// Helpers of the filter tests: random images, lines of values, comparisons
// within a tolerance, and the message of a library exception.
#ifndef VAMO_TESTS_FILTER_TEST_UTIL_H
#define VAMO_TESTS_FILTER_TEST_UTIL_H

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/kovo.h"
#include "tests/pointwise/pointwise_test_util.h"

namespace filter_test {

using kovo_library::Kovo;
using kovo_library::KovoArgumentException;
using kovo_library::KovoException;
using pointwise_test::image;
using pointwise_test::instance_part;
using pointwise_test::values_of;

// Values in [-1, 1) from a private generator (reproducible).
template<typename T = float>
Kovo<T> random_image(unsigned int w, unsigned int h = 1, unsigned int d = 1, unsigned int s = 1,
                     std::uint32_t seed = 1) {
  Kovo<T> img(w, h, d, s);
  std::uint64_t state = seed * 2654435761ULL + 1;
  for (T &v : img) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    v = (T)((double)(state >> 40) / (double)(1ULL << 24) * 2 - 1);
  }
  return img;
}

// Every value within `tolerance` of the expected one.
template<typename T>
::testing::AssertionResult near_values(const Kovo<T> &img, const std::vector<double> &expected, double tolerance) {
  if (img.size() != expected.size())
    return ::testing::AssertionFailure() << "size " << img.size() << ", expected " << expected.size();
  for (std::size_t k = 0; k < expected.size(); ++k)
    if (!(std::fabs((double)img[k] - expected[k]) <= tolerance))
      return ::testing::AssertionFailure() << "value " << k << " is " << (double)img[k] << ", expected "
                                           << expected[k];
  return ::testing::AssertionSuccess();
}

// Same sizes and values within `tolerance`.
template<typename T>
::testing::AssertionResult near_images(const Kovo<T> &got, const Kovo<T> &expected, double tolerance) {
  if (got.width != expected.width || got.height != expected.height || got.depth != expected.depth ||
      got.spectrum != expected.spectrum)
    return ::testing::AssertionFailure() << "sizes (" << got.width << "," << got.height << "," << got.depth << ","
                                         << got.spectrum << "), expected (" << expected.width << ","
                                         << expected.height << "," << expected.depth << "," << expected.spectrum
                                         << ")";
  return near_values(got, std::vector<double>(expected.begin(), expected.end()), tolerance);
}

// The message of the library exception that `f` throws ("" when none).
inline std::string thrown_message(const std::function<void()> &f) {
  try {
    f();
  } catch (const KovoException &e) {
    return e.what();
  }
  return "";
}

} // namespace filter_test

#endif
