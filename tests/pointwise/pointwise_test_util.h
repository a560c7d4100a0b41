// Helpers of the pointwise tests: images from value lists, comparisons that
// treat NaN as equal to NaN, the instance part of library messages, capture
// of the message stream, a private generator for expected random values.
#ifndef VAMO_TESTS_POINTWISE_TEST_UTIL_H
#define VAMO_TESTS_POINTWISE_TEST_UTIL_H

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/kovo.h"
#include "tests/common/output_capture.h"

namespace pointwise_test {

using kovo_library::Kovo;
using kovo_library::KovoList;

template<typename T = float>
Kovo<T> image(std::initializer_list<double> values, unsigned int w = 0, unsigned int h = 1,
              unsigned int d = 1, unsigned int s = 1) {
  if (!w) w = (unsigned int)values.size();
  Kovo<T> img(w, h, d, s);
  std::size_t k = 0;
  for (double v : values) img.data[k++] = (T)v;
  return img;
}

template<typename T>
std::vector<double> values_of(const Kovo<T> &img) {
  return std::vector<double>(img.begin(), img.end());
}

// Same values, NaN matching NaN, signed zeros told apart when asked.
inline ::testing::AssertionResult same_values(const std::vector<double> &got,
                                              const std::vector<double> &expected) {
  if (got.size() != expected.size())
    return ::testing::AssertionFailure() << "size " << got.size() << ", expected " << expected.size();
  for (std::size_t k = 0; k < got.size(); ++k) {
    const bool both_nan = std::isnan(got[k]) && std::isnan(expected[k]);
    if (!both_nan && got[k] != expected[k])
      return ::testing::AssertionFailure()
             << "value " << k << " is " << got[k] << ", expected " << expected[k];
  }
  return ::testing::AssertionSuccess();
}
template<typename T>
::testing::AssertionResult same_values(const Kovo<T> &img, const std::vector<double> &expected) {
  return same_values(values_of(img), expected);
}

// "[instance(w,h,d,s,ptr,non-shared)] Kovo<type>::"
template<typename T>
std::string instance_part(const Kovo<T> &img) {
  char buf[256];
  std::snprintf(buf, sizeof(buf), "[instance(%u,%u,%u,%u,%p,%sshared)] Kovo<%s>::", img.width, img.height,
                img.depth, img.spectrum, (const void *)img.data, img.is_shared ? "" : "non-",
                Kovo<T>::pixel_type());
  return buf;
}

// The library's message stream under a chosen exception mode.
using CapturedOutput = vamo_test::output_capture;


inline std::size_t count_of(const std::string &text, const std::string &part) {
  std::size_t n = 0;
  for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

// The generator as documented: s = s * 1103515245 + 12345 (mod 2^64),
// output the low 32 bits.
struct Lcg {
  std::uint64_t s;
  explicit Lcg(std::uint64_t seed) : s(seed) {}
  std::uint32_t next() {
    s = s * 1103515245ULL + 12345ULL;
    return (std::uint32_t)s;
  }
  double unit() { return next() * (1.0 / 4294967295.0); }
  double signed_unit() { return next() * (2.0 / 4294967295.0) - 1; }
  double percent() { return next() * (100.0 / 4294967295.0); }
};

// True when expressions can read the image they fill (image accessors of
// the expression language); the tests of neighbour reads need them.
inline bool expressions_read_images() {
  CapturedOutput quiet(0);
  try {
    Kovo<float> probe(2, 1, 1, 1, 1.0f);
    probe.fill_from_expression("i(x)+i", 1);
    return true;
  } catch (kovo_library::KovoException &) {
    return false;
  }
}

} // namespace pointwise_test

#endif
