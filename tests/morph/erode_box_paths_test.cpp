// Erosion and dilation by a box on random float and double images, with the
// generic and the AVX2 kernels, against the definition computed here: every
// position takes the extreme of its box clipped to the image. Covers widths
// that are no multiple of a vector, one-pixel and one-line images, volumes,
// even sizes, boxes longer than the image, boxes whose rings of rows go
// through in strips of columns, and the abort flag.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "library/core/abort.h"
#include "library/core/simd.h"
#include "library/kovo.h"

namespace erode_box_paths_test {

namespace {

using kovo_library::Kovo;
using kovo_library::KovoAbortException;
using kovo_library::kovo_detail::scoped_simd_level;
using kovo_library::kovo_detail::simd_level;

template<typename T>
Kovo<T> random_image(unsigned int w, unsigned int h, unsigned int d, unsigned int s, unsigned int seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> value(-1000, 1000);
  Kovo<T> img(w, h, d, s);
  for (T &v : img) v = (T)value(rng);
  return img;
}

// The window of p on a line of n for a box of S: the reach before p is
// floor(S/2) for dilation and S - 1 - floor(S/2) for erosion, the rest after.
void window(std::int64_t p, std::int64_t n, unsigned int S, bool is_dilate, std::int64_t &lo, std::int64_t &hi) {
  const std::int64_t a = S / 2, b = (std::int64_t)S - 1 - a;
  lo = std::max<std::int64_t>(0, p - (is_dilate ? a : b));
  hi = std::min<std::int64_t>(n - 1, p + (is_dilate ? b : a));
}

// The whole box, position by position.
template<typename T>
std::vector<T> box_reference(const Kovo<T> &img, unsigned int sx, unsigned int sy, unsigned int sz, bool is_dilate) {
  const std::int64_t w = img.width, h = img.height, d = img.depth;
  std::vector<T> res;
  for (unsigned int c = 0; c < img.spectrum; ++c)
    for (std::int64_t z = 0; z < d; ++z)
      for (std::int64_t y = 0; y < h; ++y)
        for (std::int64_t x = 0; x < w; ++x) {
          std::int64_t x0, x1, y0, y1, z0, z1;
          window(x, w, std::max(sx, 1U), is_dilate, x0, x1);
          window(y, h, std::max(sy, 1U), is_dilate, y0, y1);
          window(z, d, std::max(sz, 1U), is_dilate, z0, z1);
          T m = img(x0, y0, z0, c);
          for (std::int64_t k = z0; k <= z1; ++k)
            for (std::int64_t j = y0; j <= y1; ++j)
              for (std::int64_t i = x0; i <= x1; ++i) m = is_dilate ? std::max(m, img(i, j, k, c)) : std::min(m, img(i, j, k, c));
          res.push_back(m);
        }
  return res;
}

template<typename T>
std::vector<T> values(const Kovo<T> &img) {
  return std::vector<T>(img.begin(), img.end());
}

template<typename T>
void check_shapes() {
  const struct {
    unsigned int w, h, d, s, sx, sy, sz;
  } cases[] = {
    { 1, 1, 1, 1, 11, 11, 1 },   { 1, 1, 1, 2, 3, 3, 3 },     { 37, 1, 1, 1, 11, 11, 1 },
    { 1, 29, 1, 1, 11, 11, 1 },  { 67, 45, 1, 1, 11, 11, 1 }, { 67, 45, 1, 2, 4, 6, 1 },
    { 33, 19, 1, 1, 2, 2, 1 },   { 33, 19, 1, 1, 1, 5, 1 },   { 33, 19, 1, 1, 8, 1, 1 },
    { 13, 7, 1, 1, 25, 40, 1 },  { 9, 8, 7, 1, 3, 5, 4 },     { 6, 5, 9, 2, 1, 1, 6 },
    { 130, 3, 1, 1, 17, 2, 1 },  { 3, 130, 1, 1, 2, 17, 1 },  { 2, 2, 2, 1, 2, 2, 2 },
  };
  for (const auto &c : cases)
    for (const simd_level level : { simd_level::generic, simd_level::avx2 })
      for (const bool is_dilate : { false, true }) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << "x" << c.d << "x" << c.s << " box " << c.sx << "x"
                                          << c.sy << "x" << c.sz << (is_dilate ? " dilate" : " erode")
                                          << (level == simd_level::avx2 ? " avx2" : " generic"));
        const scoped_simd_level scope(level);
        const Kovo<T> img = random_image<T>(c.w, c.h, c.d, c.s, c.w * 131 + c.h * 7 + c.sx);
        Kovo<T> res(img);
        if (is_dilate) res.dilate(c.sx, c.sy, c.sz);
        else res.erode(c.sx, c.sy, c.sz);
        EXPECT_EQ(values(res), box_reference(img, c.sx, c.sy, c.sz, is_dilate));
      }
}

TEST(BoxMorphologyPaths, RandomFloatImages) { check_shapes<float>(); }
TEST(BoxMorphologyPaths, RandomDoubleImages) { check_shapes<double>(); }

// The extreme of every line along one axis, clipped windows, line by line.
template<typename T>
void line_reference(Kovo<T> &img, unsigned int S, bool along_y, bool is_dilate) {
  const std::int64_t n = along_y ? img.height : img.width, m = along_y ? img.width : img.height;
  std::vector<T> out((std::size_t)n);
  for (std::int64_t line = 0; line < m; ++line) {
    auto at = [&](std::int64_t p) -> T & { return along_y ? img(line, p) : img(p, line); };
    for (std::int64_t p = 0; p < n; ++p) {
      std::int64_t lo, hi;
      window(p, n, S, is_dilate, lo, hi);
      T e = at(lo);
      for (std::int64_t i = lo + 1; i <= hi; ++i) e = is_dilate ? std::max(e, at(i)) : std::min(e, at(i));
      out[p] = e;
    }
    for (std::int64_t p = 0; p < n; ++p) at(p) = out[p];
  }
}

// A box long enough that its rows do not fit the cache whole: the y pass
// runs in strips of columns (the last one narrower), after the x pass.
TEST(BoxMorphologyPaths, LongBoxInStrips) {
  for (const simd_level level : { simd_level::generic, simd_level::avx2 })
    for (const bool is_dilate : { false, true }) {
      const scoped_simd_level scope(level);
      const Kovo<double> img = random_image<double>(301, 460, 1, 1, 5);
      Kovo<double> res(img), expected(img);
      if (is_dilate) res.dilate(7, 880, 1);
      else res.erode(7, 880, 1);
      line_reference(expected, 7, false, is_dilate);
      line_reference(expected, 880, true, is_dilate);
      EXPECT_EQ(values(res), values(expected)) << (is_dilate ? "dilate" : "erode");
    }
}

TEST(BoxMorphologyPaths, AbortFlagStopsTheCall) {
  std::atomic<bool> flag{ true };
  const kovo_library::kovo::abort_flag_scope scope(&flag);
  Kovo<float> img = random_image<float>(64, 64, 1, 1, 3);
  EXPECT_THROW(img.erode(5, 5, 1), KovoAbortException);
  EXPECT_THROW(img.dilate(5, 1, 1), KovoAbortException);
  flag = false;
  EXPECT_NO_THROW(img.dilate(5, 5, 1));
}

} // namespace

} // namespace erode_box_paths_test
