// Cubic enlargement (resize mode 5): the passes (with AVX2, four results of
// a row from one load of eight source values, and whole rows at a time for
// y and above) give, bit for bit, a plain computation of the definition:
// positions accumulated in double, neighbours clamped to the line, the
// Catmull-Rom value in double, clamped to the pixel type's range, stored.
// Float, double and unsigned char images, both boundary rules, lines
// shorter than a block, lines whose last blocks reach past the end, and
// values so large that the overshoot leaves the float range.
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>

#include <gtest/gtest.h>

#include "library/core/simd.h"
#include "library/kovo.h"
#include "tests/common/same_bits.h"

namespace resize_cubic_test {

namespace kovo = kovo_library::kovo;

namespace {

using vamo_test::same_bits;
using kovo_library::Kovo;
using kovo_library::kovo_detail::scoped_simd_level;
using kovo_library::kovo_detail::simd_level;

// A double clamped to T's range, then stored (integers truncated).
template<typename T> T stored(double v) {
  const double lo = (double)std::numeric_limits<T>::lowest(), hi = (double)std::numeric_limits<T>::max();
  v = v < lo ? lo : v > hi ? hi : v;
  return (T)v;
}

template<typename T>
void reference_line(const T *in, std::size_t n, std::size_t in_step, T *out, std::size_t m, std::size_t out_step,
                    bool boundary) {
  const double step = boundary ? (double)n / m : (double)(n - 1) / (m - 1), last = (double)(n - 1);
  double pos = 0;
  auto v = [&](long j) { return (double)in[(std::size_t)(j < 0 ? 0 : j > (long)n - 1 ? (long)n - 1 : j) * in_step]; };
  for (std::size_t k = 0; k < m; ++k) {
    const long i = (long)std::floor(pos);
    const double t = pos - (double)i, a = v(i - 1), b = v(i), c = v(i + 1), d = v(i + 2);
    out[k * out_step] =
      stored<T>(b + 0.5 * t * ((c - a) + t * ((2 * a - 5 * b + 4 * c - d) + t * (3 * (b - c) - a + d))));
    pos = std::min(pos + step, last);
  }
}

// Enlarges along axis a (0 x .. 3 c) to m, or repeats the value when n is 1.
template<typename T> Kovo<T> reference_axis(const Kovo<T> &src, int a, unsigned int m, bool boundary) {
  unsigned int s[4] = { src.width, src.height, src.depth, src.spectrum };
  const std::size_t n = s[a];
  if (n == m) return src;
  s[a] = m;
  Kovo<T> res(s[0], s[1], s[2], s[3]);
  std::size_t inner = 1, outer = 1;
  for (int k = 0; k < a; ++k) inner *= s[k];
  for (int k = a + 1; k < 4; ++k) outer *= s[k];
  for (std::size_t o = 0; o < outer; ++o)
    for (std::size_t i = 0; i < inner; ++i) {
      const T *in = src.data + o * n * inner + i;
      T *out = res.data + o * m * inner + i;
      if (n == 1)
        for (std::size_t k = 0; k < m; ++k) out[k * inner] = in[0];
      else reference_line(in, n, inner, out, m, inner, boundary);
    }
  return res;
}

// Random values; with `is_huge`, float values near the top of the range of
// both signs, whose cubic overshoot leaves it.
template<typename T> Kovo<T> random_values(const unsigned int s[4], unsigned seed, bool is_huge) {
  Kovo<T> img(s[0], s[1], s[2], s[3]);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> value(std::is_signed<T>::value ? -100 : 0, 255);
  std::uniform_int_distribution<int> sign(0, 1);
  for (T &v : img) v = is_huge ? (T)(sign(rng) ? 3.3e38 : -3.3e38) : (T)value(rng);
  return img;
}

struct resize_case {
  unsigned int from[4], to[4];
};
const resize_case cases[] = {
  { { 2, 1, 1, 1 }, { 3, 1, 1, 1 } },     { { 4, 3, 1, 1 }, { 7, 7, 1, 1 } },
  { { 8, 8, 1, 1 }, { 16, 16, 1, 1 } },   { { 13, 9, 1, 3 }, { 40, 18, 1, 3 } },
  { { 37, 5, 1, 2 }, { 100, 11, 1, 2 } }, { { 64, 3, 1, 1 }, { 93, 3, 1, 1 } },
  { { 9, 4, 1, 1 }, { 9, 10, 1, 1 } },    { { 6, 5, 2, 2 }, { 6, 5, 5, 4 } },
  { { 1, 1, 1, 1 }, { 19, 3, 1, 1 } },    { { 203, 2, 1, 1 }, { 297, 5, 1, 1 } },
  { { 10, 6, 1, 1 }, { 11, 13, 1, 1 } },
};

template<typename T> void check_type(bool is_huge) {
  for (const simd_level level : { simd_level::generic, simd_level::avx2 }) {
    const scoped_simd_level scope(level);
    unsigned seed = 1;
    for (const resize_case &rc : cases)
      for (const bool boundary : { false, true }) {
        const Kovo<T> src = random_values<T>(rc.from, seed++, is_huge);
        Kovo<T> expected = src;
        for (int a = 0; a < 4; ++a) expected = reference_axis(expected, a, rc.to[a], boundary);
        const Kovo<T> got = src.get_resize((int)rc.to[0], (int)rc.to[1], (int)rc.to[2], (int)rc.to[3], 5,
                                           boundary ? kovo::boundary::neumann : kovo::boundary::dirichlet, 0, 0,
                                           0, 0);
        EXPECT_TRUE(same_bits(got, expected))
          << rc.from[0] << "x" << rc.from[1] << "x" << rc.from[2] << "x" << rc.from[3] << " -> " << rc.to[0] << "x"
          << rc.to[1] << "x" << rc.to[2] << "x" << rc.to[3] << (boundary ? " boundary 1" : " boundary 0")
          << (level == simd_level::avx2 ? " avx2" : " generic") << (is_huge ? " huge" : "");
      }
  }
}

TEST(ResizeCubic, PassesEqualThePlainComputation) {
  check_type<float>(false);
  check_type<double>(false);
  check_type<unsigned char>(false);
  check_type<short>(false);
}

TEST(ResizeCubic, OvershootBeyondTheFloatRangeIsClamped) {
  check_type<float>(true);
  // Two alternating extremes: the values between them overshoot and stay
  // at the range's limits, never infinite.
  const Kovo<float> line(8, 1, 1, 1, 3.3e38f);
  Kovo<float> zigzag(line);
  for (unsigned int x = 1; x < 8; x += 2) zigzag(x) = -3.3e38f;
  for (const simd_level level : { simd_level::generic, simd_level::avx2 }) {
    const scoped_simd_level scope(level);
    const Kovo<float> res = zigzag.get_resize(29, 1, 1, 1, 5, kovo::boundary::dirichlet, 0, 0, 0, 0);
    for (const float v : res) EXPECT_TRUE(std::isfinite(v)) << v;
  }
}

} // namespace

} // namespace resize_cubic_test
