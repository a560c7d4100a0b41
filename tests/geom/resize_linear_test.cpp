// Linear enlargement (resize mode 3): the two-tap passes (with AVX2, eight
// results of a row from one load of eight source values, and whole rows at
// a time for y and above) give, bit for bit, a plain computation of the
// definition, for every pixel type, both boundary rules, sizes that fill
// no vector and sizes whose last results fall outside the vector windows;
// and the passes poll the abort flag.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "library/core/simd.h"
#include "library/kovo.h"
#include "tests/common/same_bits.h"

namespace resize_linear_test {

namespace kovo = kovo_library::kovo;

namespace {

using vamo_test::same_bits;
using kovo_library::Kovo;
using kovo_library::kovo_detail::scoped_simd_level;
using kovo_library::kovo_detail::simd_level;

// A double stored in T: truncated toward zero for integers, not-a-number
// as 0, non-zero as true.
template<typename T> T stored(double v) {
  if (std::is_same<T, bool>::value) return (T)(v != 0);
  if (std::is_integral<T>::value) {
    if (!(v == v)) return 0;
    if (v <= (double)std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
    if (v >= (double)std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
  }
  return (T)v;
}

// One line of n values `step` apart enlarged to m (m > n >= 2): positions
// advance by (n - 1) / (m - 1) (n / m with boundary 1) up to n - 1, the
// value between the floor and the next index (clamped) of each position.
template<typename T>
void reference_line(const T *in, std::size_t n, std::size_t in_step, T *out, std::size_t m, std::size_t out_step,
                    bool boundary) {
  const double step = boundary ? (double)n / m : (double)(n - 1) / (m - 1), last = (double)(n - 1);
  double pos = 0;
  for (std::size_t k = 0; k < m; ++k) {
    const std::size_t i = (std::size_t)std::floor(pos), j = std::min(i + 1, n - 1);
    const double t = pos - (double)i, b = (double)in[i * in_step], c = (double)in[j * in_step];
    out[k * out_step] = stored<T>(b + t * (c - b));
    pos = std::min(pos + step, last);
  }
}

// Enlarges along axis a (0 x .. 3 c) to m, or copies the lines when n is 1.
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

template<typename T> Kovo<T> random_values(unsigned int w, unsigned int h, unsigned int d, unsigned int s,
                                           unsigned seed) {
  Kovo<T> img(w, h, d, s);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> value(std::is_signed<T>::value ? -100 : 0,
                                               std::is_same<T, bool>::value ? 2 : 200);
  for (T &v : img) v = (T)value(rng);
  return img;
}

struct resize_case {
  unsigned int from[4], to[4];
};
// Lines shorter than a window, x2 and odd ratios, enlargements of y alone,
// of z and c, and a width whose last results leave the windows.
const resize_case cases[] = {
  { { 2, 1, 1, 1 }, { 3, 1, 1, 1 } },     { { 5, 3, 1, 1 }, { 17, 7, 1, 1 } },
  { { 8, 8, 1, 1 }, { 16, 16, 1, 1 } },   { { 13, 9, 1, 3 }, { 40, 18, 1, 3 } },
  { { 37, 5, 1, 2 }, { 100, 11, 1, 2 } }, { { 64, 3, 1, 1 }, { 129, 3, 1, 1 } },
  { { 9, 4, 1, 1 }, { 9, 10, 1, 1 } },    { { 6, 5, 2, 2 }, { 6, 5, 5, 4 } },
  { { 1, 1, 1, 1 }, { 19, 3, 1, 1 } },    { { 200, 2, 1, 1 }, { 401, 2, 1, 1 } },
};

template<typename T> void check_type() {
  for (const simd_level level : { simd_level::generic, simd_level::avx2 }) {
    const scoped_simd_level scope(level);
    unsigned seed = 1;
    for (const resize_case &rc : cases)
      for (const bool boundary : { false, true }) {
        const Kovo<T> src = random_values<T>(rc.from[0], rc.from[1], rc.from[2], rc.from[3], seed++);
        Kovo<T> expected = src;
        for (int a = 0; a < 4; ++a) expected = reference_axis(expected, a, rc.to[a], boundary);
        const Kovo<T> got = src.get_resize((int)rc.to[0], (int)rc.to[1], (int)rc.to[2], (int)rc.to[3], 3,
                                           boundary ? kovo::boundary::neumann : kovo::boundary::dirichlet, 0, 0,
                                           0, 0);
        EXPECT_TRUE(same_bits(got, expected))
          << rc.from[0] << "x" << rc.from[1] << "x" << rc.from[2] << "x" << rc.from[3] << " -> " << rc.to[0] << "x"
          << rc.to[1] << "x" << rc.to[2] << "x" << rc.to[3] << (boundary ? " boundary 1" : " boundary 0")
          << (level == simd_level::avx2 ? " avx2" : " generic");
      }
  }
}

template<typename T> class ResizeLinear : public ::testing::Test {};
typedef ::testing::Types<bool, unsigned char, char, unsigned short, short, unsigned int, int,
                         kovo_library::kovo_uint64, kovo_library::kovo_int64, float, double>
  pixel_types;
TYPED_TEST_SUITE(ResizeLinear, pixel_types);

TYPED_TEST(ResizeLinear, PassesEqualThePlainComputation) { check_type<TypeParam>(); }

TEST(ResizeLinearAbort, PassesStopOnTheAbortFlagBetweenBlocks) {
  // Both passes on three planes, x alone on lines of more than one group,
  // y alone; the flag is polled before every block once some work is done.
  const Kovo<float> src = random_values<float>(2000, 600, 1, 1, 9),
                    planes = random_values<float>(200, 150, 1, 3, 10);
  std::atomic<bool> abort{ true };
  const kovo_library::kovo::abort_flag_scope scope(&abort);
  for (const int mode : { 3, 5 }) {
    EXPECT_THROW(planes.get_resize(400, 300, 1, 3, mode,
                                   kovo::boundary::dirichlet, 0, 0, 0, 0), kovo_library::KovoAbortException) << mode;
    EXPECT_THROW(src.get_resize(4000, 600, 1, 1, mode,
                                kovo::boundary::dirichlet, 0, 0, 0, 0), kovo_library::KovoAbortException) << mode;
    EXPECT_THROW(planes.get_resize(200, 300, 1, 3, mode,
                                   kovo::boundary::dirichlet, 0, 0, 0, 0), kovo_library::KovoAbortException) << mode;
  }
  // A small resize completes.
  EXPECT_EQ(random_values<float>(4, 3, 1, 1, 11).get_resize(8, 6, 1, 1, 3,
                                                            kovo::boundary::dirichlet, 0, 0, 0, 0).width, 8U);
}

} // namespace

} // namespace resize_linear_test
