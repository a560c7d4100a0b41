// Small images for the tests of warping, rotation and shifting: images
// from value lists, values as vectors, and a deterministic fill.
#ifndef VAMO_TESTS_GEOM_TRANSFORM_TEST_UTIL_H
#define VAMO_TESTS_GEOM_TRANSFORM_TEST_UTIL_H

#include <cmath>
#include <vector>

#include "library/kovo.h"
#include "tests/common/quiet_exceptions.h"

namespace transform_test {

using kovo_library::Kovo;

template<typename T = float>
Kovo<T> image(unsigned int w, unsigned int h, unsigned int d, unsigned int s, const std::vector<double> &values) {
  Kovo<T> img(w, h, d, s);
  for (std::size_t k = 0; k < img.size(); ++k) img.data[k] = (T)values[k];
  return img;
}

template<typename T = float> Kovo<T> row(const std::vector<double> &values) {
  return image<T>((unsigned int)values.size(), 1, 1, 1, values);
}

template<typename T> std::vector<double> values(const Kovo<T> &img) {
  return std::vector<double>(img.data, img.data + (img.is_empty() ? 0 : img.size()));
}

// Distinct, irregular values: 1 + (k * 37 mod 101) / 10.
template<typename T = float> Kovo<T> ramp(unsigned int w, unsigned int h, unsigned int d = 1, unsigned int s = 1) {
  Kovo<T> img(w, h, d, s);
  for (std::size_t k = 0; k < img.size(); ++k) img.data[k] = (T)(1 + (double)((k * 37) % 101) / 10);
  return img;
}

} // namespace transform_test

#endif
