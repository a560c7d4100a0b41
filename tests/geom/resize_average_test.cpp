// Shrinking by box averaging (resize mode 2, and modes 3 and 5 when they
// shrink): the passes (with AVX2, eight floats at a time along lines of an
// integer ratio and along whole rows) give, bit for bit, the definition
// computed by its counters on a common grid of n * m units: each source
// value covers m units, each result n, the sum of value times overlap
// (single precision, double for double images) divided by n. Float, double
// and unsigned char images, ratios 2, 3, 4 and others, both axes.
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "library/core/simd.h"
#include "library/kovo.h"
#include "tests/common/same_bits.h"

namespace resize_average_test {

namespace kovo = kovo_library::kovo;

namespace {

using vamo_test::same_bits;
using kovo_library::Kovo;
using kovo_library::kovo_detail::scoped_simd_level;
using kovo_library::kovo_detail::simd_level;

// One line of n values `step` apart shrunk to m by the counters.
template<typename T>
void reference_line(const T *in, std::size_t n, std::size_t in_step, T *out, std::size_t m, std::size_t out_step) {
  typedef typename std::conditional<std::is_same<T, double>::value, double, float>::type F;
  std::uint64_t total = (std::uint64_t)n * m, b = n, c = m;
  std::size_t j = 0, k = 0;
  F sum = 0;
  while (total) {
    const std::uint64_t q = std::min(b, c);
    total -= q;
    b -= q;
    c -= q;
    sum += (F)in[j * in_step] * (F)q;
    if (!b) {
      out[k++ * out_step] = (T)(sum / (F)n);
      sum = 0;
      b = n;
    }
    if (!c) {
      ++j;
      c = m;
    }
  }
}

template<typename T> Kovo<T> reference_axis(const Kovo<T> &src, int a, unsigned int m) {
  unsigned int s[4] = { src.width, src.height, src.depth, src.spectrum };
  const std::size_t n = s[a];
  if (n == m) return src;
  s[a] = m;
  Kovo<T> res(s[0], s[1], s[2], s[3]);
  std::size_t inner = 1, outer = 1;
  for (int k = 0; k < a; ++k) inner *= s[k];
  for (int k = a + 1; k < 4; ++k) outer *= s[k];
  for (std::size_t o = 0; o < outer; ++o)
    for (std::size_t i = 0; i < inner; ++i)
      reference_line(src.data + o * n * inner + i, n, inner, res.data + o * m * inner + i, m, inner);
  return res;
}

struct shrink_case {
  unsigned int from[4], to[4];
};
const shrink_case cases[] = {
  { { 2, 1, 1, 1 }, { 1, 1, 1, 1 } },      { { 4, 3, 1, 1 }, { 2, 1, 1, 1 } },    { { 34, 18, 1, 1 }, { 17, 9, 1, 1 } },
  { { 99, 12, 1, 2 }, { 33, 4, 1, 2 } },   { { 64, 64, 1, 1 }, { 16, 16, 1, 1 } }, { { 50, 30, 1, 3 }, { 21, 13, 1, 3 } },
  { { 9, 40, 1, 1 }, { 9, 20, 1, 1 } },    { { 5, 5, 6, 2 }, { 5, 5, 3, 1 } },     { { 4098, 3, 1, 1 }, { 2049, 1, 1, 1 } },
};

template<typename T> void check_type() {
  for (const simd_level level : { simd_level::generic, simd_level::avx2 }) {
    const scoped_simd_level scope(level);
    unsigned seed = 3;
    for (const shrink_case &sc : cases)
      for (const int mode : { 2, 3, 5 }) {
        Kovo<T> src(sc.from[0], sc.from[1], sc.from[2], sc.from[3]);
        std::mt19937 rng(seed++);
        std::uniform_real_distribution<double> value(0, 255);
        for (T &v : src) v = (T)value(rng);
        Kovo<T> expected = src;
        for (int a = 0; a < 4; ++a) expected = reference_axis(expected, a, sc.to[a]);
        const Kovo<T> got = src.get_resize((int)sc.to[0], (int)sc.to[1], (int)sc.to[2], (int)sc.to[3], mode,
                                           kovo::boundary::dirichlet, 0, 0, 0, 0);
        EXPECT_TRUE(same_bits(got, expected))
          << sc.from[0] << "x" << sc.from[1] << "x" << sc.from[2] << "x" << sc.from[3] << " -> " << sc.to[0] << "x"
          << sc.to[1] << "x" << sc.to[2] << "x" << sc.to[3] << " mode " << mode
          << (level == simd_level::avx2 ? " avx2" : " generic");
      }
  }
}

TEST(ResizeAverage, ShrinkingEqualsTheCounters) {
  check_type<float>();
  check_type<double>();
  check_type<unsigned char>();
}

} // namespace

} // namespace resize_average_test
