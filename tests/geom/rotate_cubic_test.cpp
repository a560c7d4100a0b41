// Rotation by cubic interpolation with zero outside: the tiled path (eight
// values at a time with AVX2, one at a time otherwise) gives, bit for bit,
// a plain per-value computation of the mapping and of the Catmull-Rom
// combination of the 4 x 4 cells around each position, zero beyond the
// edges; on random float and double images of many sizes, at angles that
// leave the corners partly outside.
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "library/core/simd.h"
#include "tests/geom/transform_test_util.h"
#include "tests/common/same_bits.h"

namespace rotate_cubic_test {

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

template<typename S> S catmull_rom(S Ip, S Ic, S In, S Ia, float t) {
  return Ic + 0.5f * t * ((In - Ip) + t * ((2 * Ip - 5 * Ic + 4 * In - Ia) + t * (3 * (Ic - In) + Ia - Ip)));
}

// The cell of a coordinate: its whole part, one further left below 0, and
// the fraction from there.
void cell(float f, long &i, float &d) {
  i = (long)f;
  if (f < 0) --i;
  d = f - (float)i;
}

// The cubic value at (X, Y) of plane (z, c) with zero outside, in the
// precision S (double for double images, else single): rows first, then
// the column of the four row values.
template<typename T>
T reference_value(const Kovo<T> &src, float X, float Y, int z, int c) {
  typedef typename std::conditional<std::is_same<T, double>::value, double, float>::type S;
  long ix, iy;
  float dx, dy;
  cell(X, ix, dx);
  cell(Y, iy, dy);
  auto at = [&](long x, long y) -> S {
    if (x < 0 || y < 0 || x >= (long)src.width || y >= (long)src.height) return (S)0;
    return (S)src(x, y, z, c);
  };
  S rows[4];
  for (int k = 0; k < 4; ++k)
    rows[k] = catmull_rom<S>(at(ix - 1, iy - 1 + k), at(ix, iy - 1 + k), at(ix + 1, iy - 1 + k), at(ix + 2, iy - 1 + k),
                             dx);
  return (T)catmull_rom<S>(rows[0], rows[1], rows[2], rows[3], dy);
}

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
const sizes shapes[] = { { 1, 1, 1, 1 }, { 2, 3, 1, 1 }, { 4, 4, 1, 1 },  { 1, 9, 1, 1 },
                         { 7, 5, 1, 1 }, { 33, 17, 2, 3 }, { 300, 200, 1, 1 }, { 129, 70, 1, 2 } };
const float angles[] = { 30, 33, 17.5f, 200, 271, 359.5f, 45, 0.25f };

template<typename T>
void check_type() {
  for (const simd_level level : { simd_level::generic, simd_level::avx2 }) {
    const scoped_simd_level scope(level);
    unsigned seed = 11;
    for (const sizes &z : shapes) {
      const Kovo<T> src = random_values<T>(z.w, z.h, z.d, z.s, seed++);
      for (const float angle : angles)
        for (const unsigned int boundary : { 0U, 7U }) {
          SCOPED_TRACE(std::to_string(z.w) + "x" + std::to_string(z.h) + "x" + std::to_string(z.d) + "x" +
                       std::to_string(z.s) + " angle " + std::to_string(angle) + " boundary " +
                       std::to_string(boundary) + (level == simd_level::avx2 ? " avx2" : " generic"));
          const Kovo<T> boxed = src.get_rotate(angle, 2, kovo::boundary_of_code(boundary));
          const float w1 = (float)z.w - 1, h1 = (float)z.h - 1;
          EXPECT_TRUE(same_bits(boxed, reference_rotation(src, angle, boxed.width, boxed.height, w1 / 2, h1 / 2,
                                                          ((float)boxed.width - 1) / 2,
                                                          ((float)boxed.height - 1) / 2)));
          const float cx = 0.3f * (float)z.w, cy = 0.6f * (float)z.h;
          EXPECT_TRUE(same_bits(src.get_rotate(angle, cx, cy, 2, kovo::boundary_of_code(boundary)),
                                reference_rotation(src, angle, z.w, z.h, cx, cy, cx, cy)));
        }
    }
  }
}

TEST(RotateCubic, TiledPathEqualsPlainComputationFloat) { check_type<float>(); }
TEST(RotateCubic, TiledPathEqualsPlainComputationDouble) { check_type<double>(); }

TEST(RotateCubic, ValuesBeyondTheEdgesAreZeroAndNotTheNearestValue) {
  // A constant 5 x 5 image of 10 turned by 45 degrees into its bounding box:
  // the corners of the result lie outside the source's reach and are 0,
  // the centre keeps 10 (every cell around it holds 10).
  const Kovo<float> src(5, 5, 1, 1, 10.0f);
  for (const simd_level level : { simd_level::generic, simd_level::avx2 }) {
    const scoped_simd_level scope(level);
    const Kovo<float> res = src.get_rotate(45, 2, kovo::boundary::dirichlet);
    ASSERT_EQ(res.width, 7U);
    EXPECT_EQ(res(0, 0), 0.0f);
    EXPECT_EQ(res(6, 6), 0.0f);
    EXPECT_EQ(res(3, 3), 10.0f);
  }
}

} // namespace

} // namespace rotate_cubic_test
