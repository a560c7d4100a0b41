// Rotation by linear interpolation with zero outside: the tiled path (eight
// values at a time with AVX2, one at a time otherwise) gives, bit for bit,
// a plain per-value computation of the mapping and of the bilinear
// combination with zero beyond the edges; on random float and double
// images of many sizes, at angles that leave the four corners partly
// outside, and it polls the abort flag.
#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "library/core/simd.h"
#include "tests/geom/transform_test_util.h"
#include "tests/common/same_bits.h"

namespace rotate_linear_test {

namespace kovo = kovo_library::kovo;

namespace {

using vamo_test::same_bits;
using kovo_library::Kovo;
using kovo_library::kovo_detail::scoped_simd_level;
using kovo_library::kovo_detail::simd_level;

template<typename T> Kovo<T> random_values(unsigned int w, unsigned int h, unsigned int d, unsigned int s, unsigned seed) {
  Kovo<T> img(w, h, d, s);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> value(-100, 100);
  for (T &v : img) v = (T)value(rng);
  return img;
}

// The value at (X, Y) of plane (z, c): the cell whose corner is the floor
// of each coordinate, corners beyond the image read as 0, combined in the
// precision S (double for double images, else single).
template<typename T>
T reference_value(const Kovo<T> &src, float X, float Y, int z, int c) {
  typedef typename std::conditional<std::is_same<T, double>::value, double, float>::type S;
  const long ix = (long)std::floor(X), iy = (long)std::floor(Y);
  const float dx = X - (float)ix, dy = Y - (float)iy;
  auto at = [&](long x, long y) -> S {
    if (x < 0 || y < 0 || x >= (long)src.width || y >= (long)src.height) return 0;
    return (S)src(x, y, z, c);
  };
  const S Icc = at(ix, iy), Inc = at(ix + 1, iy), Icn = at(ix, iy + 1), Inn = at(ix + 1, iy + 1);
  return (T)(Icc + dy * (Icn - Icc) + dx * ((Inc - Icc) + dy * (Icc + Inn - Icn - Inc)));
}

// The rotation by `angle` degrees (in [0, 360)) mapping result (x, y)
// around (dcx, dcy) back to the source around (scx, scy).
template<typename T>
Kovo<T> reference_rotation(const Kovo<T> &src, float angle, unsigned int W, unsigned int H, float scx, float scy,
                           float dcx, float dcy) {
  const float theta = (float)(angle * 0.017453292519943295), s = std::sin(theta), c = std::cos(theta);
  Kovo<T> res(W, H, src.depth, src.spectrum);
  for (unsigned int ch = 0; ch < src.spectrum; ++ch)
    for (unsigned int z = 0; z < src.depth; ++z)
      for (unsigned int y = 0; y < H; ++y)
        for (unsigned int x = 0; x < W; ++x) {
          const float xc = (float)x - dcx, yc = (float)y - dcy;
          const float X = (scx + yc * s) + xc * c, Y = (scy + yc * c) - xc * s;
          res(x, y, z, ch) = reference_value(src, X, Y, (int)z, (int)ch);
        }
  return res;
}

struct sizes {
  unsigned int w, h, d, s;
};
const sizes shapes[] = { { 1, 1, 1, 1 }, { 2, 1, 1, 1 }, { 1, 9, 1, 1 },   { 7, 5, 1, 1 },
                         { 33, 17, 2, 3 }, { 300, 200, 1, 1 }, { 129, 70, 1, 2 } };
const float angles[] = { 30, 33, 17.5f, 200, 271, 359.5f, 45 };

template<typename T>
void check_type() {
  for (const simd_level level : { simd_level::generic, simd_level::avx2 }) {
    const scoped_simd_level scope(level);
    unsigned seed = 1;
    for (const sizes &z : shapes) {
      const Kovo<T> src = random_values<T>(z.w, z.h, z.d, z.s, seed++);
      for (const float angle : angles)
        for (const unsigned int boundary : { 0U, 7U }) {
          SCOPED_TRACE(std::to_string(z.w) + "x" + std::to_string(z.h) + "x" + std::to_string(z.d) + "x" +
                       std::to_string(z.s) + " angle " + std::to_string(angle) + " boundary " +
                       std::to_string(boundary) + (level == simd_level::avx2 ? " avx2" : " generic"));
          // Into the bounding box.
          const Kovo<T> boxed = src.get_rotate(angle, 1, kovo::boundary_of_code(boundary));
          const float w1 = (float)z.w - 1, h1 = (float)z.h - 1;
          EXPECT_TRUE(same_bits(boxed, reference_rotation(src, angle, boxed.width, boxed.height, w1 / 2, h1 / 2,
                                                          ((float)boxed.width - 1) / 2,
                                                          ((float)boxed.height - 1) / 2)));
          // Around a centre off the middle, in the image's own frame.
          const float cx = 0.3f * (float)z.w, cy = 0.6f * (float)z.h;
          EXPECT_TRUE(same_bits(src.get_rotate(angle, cx, cy, 1, kovo::boundary_of_code(boundary)),
                                reference_rotation(src, angle, z.w, z.h, cx, cy, cx, cy)));
        }
    }
  }
}

TEST(RotateLinear, TiledPathEqualsPlainComputationFloat) { check_type<float>(); }
TEST(RotateLinear, TiledPathEqualsPlainComputationDouble) { check_type<double>(); }

TEST(RotateLinear, StopsOnTheAbortFlagBetweenBands) {
  // 256 x 256 turned by 30 degrees: many bands of result rows; the flag is
  // polled before every band (every row for the other samplers) once some
  // work is done.
  const Kovo<float> src = random_values<float>(256, 256, 1, 1, 3);
  std::atomic<bool> abort{ true };
  const kovo_library::kovo::abort_flag_scope scope(&abort);
  for (const unsigned int interpolation : { 0U, 1U, 2U })
    EXPECT_THROW(src.get_rotate(30, interpolation,
                                kovo::boundary::dirichlet), kovo_library::KovoAbortException) << interpolation;
  EXPECT_THROW(src.get_rotate(30, 1, kovo::boundary::neumann), kovo_library::KovoAbortException);
  // A small rotation completes.
  EXPECT_EQ(random_values<float>(4, 4, 1, 1, 4).get_rotate(30, 1, kovo::boundary::dirichlet).spectrum, 1U);
}

} // namespace

} // namespace rotate_linear_test
