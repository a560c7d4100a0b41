// Helpers of the linear-algebra tests: matrices from rows of values,
// comparisons within a tolerance, the instance part of library messages, an
// independent product in long double, and a private generator of values.
#ifndef VAMO_TESTS_LINALG_TEST_UTIL_H
#define VAMO_TESTS_LINALG_TEST_UTIL_H

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/kovo.h"

namespace linalg_test {

using kovo_library::Kovo;

// A matrix given row by row.
template<typename T = float>
Kovo<T> matrix(std::initializer_list<std::initializer_list<double>> rows) {
  const unsigned int h = (unsigned int)rows.size(), w = h ? (unsigned int)rows.begin()->size() : 0;
  Kovo<T> res(w, h, 1, 1);
  std::size_t k = 0;
  for (const auto &row : rows)
    for (double v : row) res[k++] = (T)v;
  return res;
}

// A column vector.
template<typename T = float>
Kovo<T> column(std::initializer_list<double> values) {
  Kovo<T> res(1, (unsigned int)values.size(), 1, 1);
  std::size_t k = 0;
  for (double v : values) res[k++] = (T)v;
  return res;
}

// Values in [-1, 1] from a fixed linear congruential sequence.
struct Values {
  std::uint64_t s;
  explicit Values(std::uint64_t seed) : s(seed) {}
  double next() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return (double)(s >> 11) * (2.0 / 9007199254740992.0) - 1;
  }
  template<typename T> Kovo<T> matrix(unsigned int w, unsigned int h) {
    Kovo<T> res(w, h, 1, 1);
    for (T &v : res) v = (T)next();
    return res;
  }
};

// Sizes, then every value within 'tolerance' (NaN matching NaN).
template<typename T>
::testing::AssertionResult near(const Kovo<T> &got, unsigned int w, unsigned int h,
                                const std::vector<double> &expected, double tolerance) {
  if (got.width != w || got.height != h || got.depth != 1 || got.spectrum != 1)
    return ::testing::AssertionFailure() << "sizes " << got.width << "x" << got.height << "x" << got.depth << "x"
                                         << got.spectrum << ", expected " << w << "x" << h;
  if (got.size() != expected.size()) return ::testing::AssertionFailure() << "expected values do not fit";
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const double g = (double)got[k], e = expected[k];
    const bool same = (std::isnan(g) && std::isnan(e)) || g == e || std::abs(g - e) <= tolerance;
    if (!same) return ::testing::AssertionFailure() << "value " << k << " is " << g << ", expected " << e;
  }
  return ::testing::AssertionSuccess();
}

// Largest |a - b| over two images of the same size.
template<typename T, typename U>
double max_difference(const Kovo<T> &a, const Kovo<U> &b) {
  double res = 0;
  for (std::size_t k = 0; k < a.size() && k < b.size(); ++k)
    res = std::max(res, std::abs((double)a[k] - (double)b[k]));
  return res;
}

// The product a * b computed in long double, term by term.
template<typename T>
Kovo<double> reference_product(const Kovo<T> &a, const Kovo<T> &b) {
  Kovo<double> res(b.width, a.height, 1, 1);
  for (unsigned int i = 0; i < a.height; ++i)
    for (unsigned int j = 0; j < b.width; ++j) {
      long double s = 0;
      for (unsigned int k = 0; k < a.width; ++k) s += (long double)a(k, i) * (long double)b(j, k);
      res(j, i) = (double)s;
    }
  return res;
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

// The message of the library exception that 'f' throws, or "" when none.
template<typename F>
std::string message_of(F f) {
  try {
    f();
  } catch (kovo_library::KovoException &e) {
    return e.what();
  }
  return "";
}

} // namespace linalg_test

#endif
