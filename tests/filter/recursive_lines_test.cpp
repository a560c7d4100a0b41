// The recursive Gaussian smoothing that runs many lines side by side (and
// along x on transposed blocks of rows) gives, bit for bit, what a plain
// line-by-line recursion gives: on random float and double images whose
// sizes are not multiples of the blocks, for every axis, both boundary
// rules and both instruction sets; and the blur polls the abort flag.
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/core/simd.h"
#include "library/filter/recursive_smooth.h"
#include "tests/filter/filter_test_util.h"
#include "tests/common/same_bits.h"

namespace recursive_lines_test {

namespace kovo = kovo_library::kovo;

namespace {

using vamo_test::same_bits;
using namespace filter_test;
using kovo_library::kovo_detail::scoped_simd_level;
using kovo_library::kovo_detail::simd_level;
namespace kf = kovo_library::kovo::filter;

// One line of N values `step` apart, smoothed in place: the causal
// recursion from the first value, the Triggs-Sdika end values, then the
// anti-causal recursion over the stored causal results.
template<typename T>
void reference_line(T *v, std::size_t N, std::size_t step, const double f[4], bool boundary) {
  const double B = f[0], a1 = f[1], a2 = f[2], a3 = f[3], sum = B * B;
  const double r = 1 / (1 - a1 - a2 - a3);
  const double uplus = (boundary ? (double)v[(N - 1) * step] : 0) * r, vplus = r * uplus;
  double y1 = boundary ? (double)v[0] / B : 0, y2 = y1, y3 = y1;
  for (std::size_t n = 0; n < N; ++n) {
    const double y = (double)v[n * step] + a1 * y1 + a2 * y2 + a3 * y3;
    v[n * step] = (T)y;
    y3 = y2;
    y2 = y1;
    y1 = y;
  }
  const kf::boundary_matrix bm(f);
  const double *M = bm.M, u0 = y1 - uplus, u1 = y2 - uplus, u2 = y3 - uplus;
  double z1 = (M[0] * u0 + M[1] * u1 + M[2] * u2 + vplus) * sum;
  double z2 = (M[3] * u0 + M[4] * u1 + M[5] * u2 + vplus) * sum;
  double z3 = (M[6] * u0 + M[7] * u1 + M[8] * u2 + vplus) * sum;
  v[(N - 1) * step] = (T)z1;
  for (std::size_t n = N - 1; n-- > 0;) {
    const double z = sum * (double)v[n * step] + a1 * z1 + a2 * z2 + a3 * z3;
    v[n * step] = (T)z;
    z3 = z2;
    z2 = z1;
    z1 = z;
  }
}

// Every line of img along axis a (0 x, 1 y, 2 z, 3 c), one by one.
template<typename T>
void reference_axis(Kovo<T> &img, int a, float sigma, bool boundary) {
  double f[4];
  kf::vanvliet_filter(sigma, f);
  const std::size_t n[4] = { img.width, img.height, img.depth, img.spectrum };
  std::size_t step = 1;
  for (int k = 0; k < a; ++k) step *= n[k];
  for (std::size_t i = 0; i < img.size(); ++i)
    if ((i / step) % n[a] == 0) reference_line(img.data + i, n[a], step, f, boundary);
}

struct sizes {
  unsigned int w, h, d, s;
};
// Single values and lines, blocks of rows with a remainder, widths across
// chunks of columns, and sizes that fill no register tile.
const sizes shapes[] = { { 1, 1, 1, 1 }, { 1, 9, 1, 1 }, { 9, 1, 1, 1 }, { 2, 2, 1, 1 },     { 37, 35, 2, 2 },
                         { 300, 19, 1, 3 }, { 17, 300, 1, 1 }, { 3, 5, 7, 2 }, { 129, 33, 1, 1 } };

template<typename T>
void check_type() {
  for (const simd_level level : { simd_level::generic, simd_level::avx2 }) {
    const scoped_simd_level scope(level);
    std::uint32_t seed = 1;
    for (const sizes &z : shapes)
      for (const float sigma : { 0.7f, 2.0f, 10.0f })
        for (const bool boundary : { false, true }) {
          Kovo<T> src = random_image<T>(z.w, z.h, z.d, z.s, seed++);
          for (T &v : src) v *= 100;
          const std::string where = std::to_string(z.w) + "x" + std::to_string(z.h) + "x" + std::to_string(z.d) +
                                    "x" + std::to_string(z.s) + " sigma " + std::to_string(sigma) +
                                    (boundary ? " neumann" : " zero") +
                                    (level == simd_level::avx2 ? " avx2" : " generic");
          SCOPED_TRACE(where);
          for (int a = 0; a < 4; ++a) {
            Kovo<T> got(src), expected(src);
            got.vanvliet(sigma, 0, "xyzc"[a], kovo::boundary_of_code(boundary));
            if (expected.width * expected.height * expected.depth * expected.spectrum > 0)
              reference_axis(expected, a, sigma, boundary);
            EXPECT_TRUE(same_bits(got, expected)) << "axis " << "xyzc"[a];
          }
          Kovo<T> expected(src);
          const unsigned int n[3] = { src.width, src.height, src.depth };
          for (int a = 0; a < 3; ++a)
            if (n[a] >= 2) reference_axis(expected, a, sigma, boundary);
          EXPECT_TRUE(same_bits(src.get_blur(sigma, kovo::boundary_of_code(boundary), true), expected)) << "get_blur";
        }
  }
}

TEST(RecursiveSmoothing, SideBySideEqualsOneLineAtATimeFloat) { check_type<float>(); }
TEST(RecursiveSmoothing, SideBySideEqualsOneLineAtATimeDouble) { check_type<double>(); }

TEST(RecursiveSmoothing, ReferenceIsTheLibrarysOneLineFilter) {
  // The plain recursion above agrees with the library's static one-line
  // filter, so that the checks above hold the blur to its earlier values.
  for (const unsigned int N : { 1U, 2U, 3U, 50U })
    for (const bool boundary : { false, true }) {
      const Kovo<double> src = random_image<double>(N, 1, 1, 1, N + 7);
      double f[4];
      kf::vanvliet_filter(2.5f, f);
      Kovo<double> a(src), b(src);
      reference_line(a.data, N, 1, f, boundary);
      Kovo<double>::apply_recursive_filter(b.data, f, (int)N, 1, 0, kovo::boundary_of_code(boundary));
      EXPECT_TRUE(same_bits(a, b)) << N << " " << boundary;
    }
}

TEST(RecursiveSmoothing, BlurOfAPercentageOnAWideImage) {
  // The sigma of a percentage comes from the largest side; x reads the
  // source, y runs in place.
  const Kovo<float> src = random_image<float>(260, 40, 1, 2, 77);
  Kovo<float> expected(src);
  const float sigma = -3.0f * -0.01f * 260;
  reference_axis(expected, 0, sigma, true);
  reference_axis(expected, 1, sigma, true);
  EXPECT_TRUE(same_bits(src.get_blur(-3, kovo::boundary::neumann, true), expected));
}

TEST(RecursiveSmoothing, BlurStopsOnTheAbortFlagBetweenBlocks) {
  // 300 x 200: many blocks of rows along x and of columns along y; the
  // flag is polled before every block once some work is done.
  const Kovo<float> src = random_image<float>(300, 200, 1, 1, 5);
  std::atomic<bool> abort{ true };
  const kovo_library::kovo::abort_flag_scope scope(&abort);
  EXPECT_THROW(src.get_blur(2, kovo::boundary::neumann, true), kovo_library::KovoAbortException);
  EXPECT_THROW(src.get_blur(2, kovo::boundary::neumann, false), kovo_library::KovoAbortException);
  for (const char axis : { 'x', 'y' }) {
    Kovo<float> img(src);
    EXPECT_THROW(img.vanvliet(2, 0, axis, kovo::boundary::neumann), kovo_library::KovoAbortException) << axis;
  }
  // A small blur completes.
  const Kovo<float> small = random_image<float>(8, 8, 1, 1, 6);
  EXPECT_EQ(small.get_blur(2, kovo::boundary::neumann, true).width, 8U);
}

} // namespace

} // namespace recursive_lines_test
