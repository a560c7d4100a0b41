// The relative two-axis warp by linear interpolation with zero outside
// (eight values at a time with AVX2, one at a time otherwise) gives, bit
// for bit, a plain per-value computation: the position is the pixel's own
// minus the displacement, and the bilinear combination of the four cells
// around it reads 0 beyond the edges. Random float and double images and
// fields that carry part of the positions outside, widths that fill no
// vector or leave a remainder, several planes and channels.
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "library/core/simd.h"
#include "tests/geom/transform_test_util.h"
#include "tests/common/same_bits.h"

namespace warp_linear_test {

namespace kovo = kovo_library::kovo;

namespace {

using vamo_test::same_bits;
using kovo_library::Kovo;
using kovo_library::kovo_detail::scoped_simd_level;
using kovo_library::kovo_detail::simd_level;

template<typename T> Kovo<T> random_values(unsigned int w, unsigned int h, unsigned int d, unsigned int s,
                                           double lo, double hi, unsigned seed) {
  Kovo<T> img(w, h, d, s);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> value(lo, hi);
  for (T &v : img) v = (T)value(rng);
  return img;
}

template<typename T>
Kovo<T> reference_warp(const Kovo<T> &src, const Kovo<T> &field) {
  typedef typename std::conditional<std::is_same<T, double>::value, double, float>::type S;
  Kovo<T> res(src.width, src.height, src.depth, src.spectrum);
  for (unsigned int c = 0; c < src.spectrum; ++c)
    for (unsigned int z = 0; z < src.depth; ++z)
      for (unsigned int y = 0; y < src.height; ++y)
        for (unsigned int x = 0; x < src.width; ++x) {
          const float X = (float)x - (float)field(x, y, z, 0), Y = (float)y - (float)field(x, y, z, 1);
          // The cell: the whole part, one further left below 0.
          long ix = (long)X, iy = (long)Y;
          if (X < 0) --ix;
          if (Y < 0) --iy;
          const float dx = X - (float)ix, dy = Y - (float)iy;
          auto at = [&](long u, long v) -> S {
            if (u < 0 || v < 0 || u >= (long)src.width || v >= (long)src.height) return 0;
            return (S)src(u, v, z, c);
          };
          const S Icc = at(ix, iy), Inc = at(ix + 1, iy), Icn = at(ix, iy + 1), Inn = at(ix + 1, iy + 1);
          res(x, y, z, c) = (T)(Icc + dy * (Icn - Icc) + dx * ((Inc - Icc) + dy * (Icc + Inn - Icn - Inc)));
        }
  return res;
}

struct warp_case {
  unsigned int w, h, d, s;
  double reach;  // displacements in [-reach, reach]
};
const warp_case cases[] = { { 1, 1, 1, 1, 0.7 },  { 5, 3, 1, 1, 2 },   { 8, 8, 1, 1, 0.3 }, { 37, 11, 1, 1, 3 },
                            { 64, 20, 1, 1, 1 },  { 19, 9, 2, 3, 4 },  { 40, 40, 1, 1, 60 }, { 16, 2, 1, 1, 0 } };

template<typename T> void check_type() {
  for (const simd_level level : { simd_level::generic, simd_level::avx2 }) {
    const scoped_simd_level scope(level);
    unsigned seed = 5;
    for (const warp_case &wc : cases)
      for (const unsigned int boundary : { 0U, 9U }) {
        const Kovo<T> src = random_values<T>(wc.w, wc.h, wc.d, wc.s, -100, 100, seed++),
                      field = random_values<T>(wc.w, wc.h, wc.d, 2, -wc.reach, wc.reach, seed++);
        EXPECT_TRUE(same_bits(src.get_warp(field, 1, 1, kovo::boundary_of_code(boundary)), reference_warp(src, field)))
          << wc.w << "x" << wc.h << "x" << wc.d << "x" << wc.s << " reach " << wc.reach << " boundary " << boundary
          << (level == simd_level::avx2 ? " avx2" : " generic");
      }
  }
}

TEST(WarpLinear, RelativeZeroOutsideEqualsPlainComputationFloat) { check_type<float>(); }
TEST(WarpLinear, RelativeZeroOutsideEqualsPlainComputationDouble) { check_type<double>(); }

} // namespace

} // namespace warp_linear_test
