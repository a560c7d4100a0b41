// The small-kernel correlation (3x3, 5x5, 3x3x3, neumann) with the generic
// and the AVX2 kernels: on small whole numbers every sum is exact whatever
// its order, so the result must equal the definition computed here value
// for value; on random real values both kernels must agree bit for bit and
// stay within rounding of a sum in double. Widths that are no multiple of a
// vector, one-pixel and one-line images, dilations and normalization.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "library/core/simd.h"
#include "library/kovo.h"

namespace correlate_paths_test {

namespace {

using kovo_library::Kovo;
using kovo_library::kovo_detail::scoped_simd_level;
using kovo_library::kovo_detail::simd_level;

template<typename T>
Kovo<T> random_image(unsigned int w, unsigned int h, unsigned int d, bool is_whole, unsigned int seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> value(-8, 8);
  Kovo<T> img(w, h, d, 1);
  for (T &v : img) v = is_whole ? (T)std::floor(value(rng)) : (T)value(rng);
  return img;
}

// Sum over the kernel of k(p, q, r) I(clamp(x + (p - c) dx), ...), centre c
// the middle tap, in double.
template<typename T>
std::vector<double> reference(const Kovo<T> &img, const Kovo<T> &K, int dilation) {
  const int w = (int)img.width, h = (int)img.height, d = (int)img.depth;
  const int cw = (int)K.width / 2, ch = (int)K.height / 2, cd = (int)K.depth / 2;
  auto clamp = [](int v, int n) { return std::min(std::max(v, 0), n - 1); };
  std::vector<double> res;
  for (int z = 0; z < d; ++z)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        double S = 0;
        for (int r = 0; r < (int)K.depth; ++r)
          for (int q = 0; q < (int)K.height; ++q)
            for (int p = 0; p < (int)K.width; ++p)
              S += (double)K(p, q, r) * (double)img(clamp(x + (p - cw) * dilation, w),
                                                   clamp(y + (q - ch) * dilation, h), clamp(z + (r - cd), d));
        res.push_back(S);
      }
  return res;
}

template<typename T>
Kovo<T> run(const Kovo<T> &img, const Kovo<T> &K, int dilation, bool is_normalized = false) {
  return img.correlate(K, 1, is_normalized, 1, 1, 1, 1, (float)dilation, (float)dilation, 1, ~0U, ~0U, ~0U, 0, 0, 0,
                       ~0U, ~0U, ~0U, false);
}

struct shape {
  unsigned int w, h, d, kw, kd;
  int dilation;
};
const shape shapes[] = {
  { 1, 1, 1, 5, 1, 1 },   { 1, 23, 1, 5, 1, 1 },  { 29, 1, 1, 5, 1, 1 }, { 37, 21, 1, 5, 1, 1 },
  { 70, 13, 1, 5, 1, 2 }, { 45, 17, 1, 3, 1, 1 }, { 9, 8, 7, 3, 3, 1 },  { 3, 3, 1, 5, 1, 1 },
  { 100, 6, 1, 5, 1, 1 }, { 31, 9, 1, 3, 1, 3 },  { 26, 5, 1, 5, 1, 0 },
};

template<typename T>
void check_whole_values() {
  for (const shape &s : shapes)
    for (const simd_level level : { simd_level::generic, simd_level::avx2 }) {
      SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h << "x" << s.d << " kernel " << s.kw << " dilation "
                                        << s.dilation << (level == simd_level::avx2 ? " avx2" : " generic"));
      const scoped_simd_level scope(level);
      const Kovo<T> img = random_image<T>(s.w, s.h, s.d, true, s.w + 7 * s.h);
      const Kovo<T> K = random_image<T>(s.kw, s.kw, s.kd, true, s.kw + 3);
      const Kovo<T> res = run(img, K, s.dilation);
      EXPECT_EQ(std::vector<double>(res.begin(), res.end()), reference(img, K, s.dilation));
    }
}

TEST(CorrelatePaths, WholeValuesFloat) { check_whole_values<float>(); }
TEST(CorrelatePaths, WholeValuesDouble) { check_whole_values<double>(); }

template<typename T>
void check_real_values(double tolerance) {
  for (const shape &s : shapes)
    for (const bool is_normalized : { false, true }) {
      SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h << "x" << s.d << " kernel " << s.kw << " dilation "
                                        << s.dilation << (is_normalized ? " normalized" : ""));
      const Kovo<T> img = random_image<T>(s.w, s.h, s.d, false, s.w + 5 * s.h);
      const Kovo<T> K = random_image<T>(s.kw, s.kw, s.kd, false, s.kw + 1);
      Kovo<T> generic, avx2;
      {
        const scoped_simd_level scope(simd_level::generic);
        generic = run(img, K, s.dilation, is_normalized);
      }
      {
        const scoped_simd_level scope(simd_level::avx2);
        avx2 = run(img, K, s.dilation, is_normalized);
      }
      ASSERT_EQ(generic.size(), avx2.size());
      EXPECT_TRUE(std::equal(generic.begin(), generic.end(), avx2.begin()));
      if (is_normalized) continue;
      const std::vector<double> expected = reference(img, K, s.dilation);
      for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR((double)generic[k], expected[k], tolerance) << k;
    }
}

// 25 products of magnitude below 64 each, rounded in float: well within 1e-3.
TEST(CorrelatePaths, RealValuesFloat) { check_real_values<float>(1e-3); }
TEST(CorrelatePaths, RealValuesDouble) { check_real_values<double>(1e-10); }

} // namespace

} // namespace correlate_paths_test
