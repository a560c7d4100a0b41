// Erosion and dilation by a box on random float and double images, with the
// generic and the AVX2 kernels, against the definition computed here: every
// position takes the extreme of its box clipped to the image. Covers widths
// that are no multiple of a vector, one-pixel and one-line images, volumes,
// even sizes, boxes longer than the image, boxes whose rings of rows go
// through in strips of columns, and the abort flag. The forms that write
// into a result image from a source (erode_box_into, dilate_box_into) give
// the same values on the same cases, into a fresh, a reused, a differently
// sized result, or the source itself, and leave a source of their own
// untouched.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "library/core/abort.h"
#include "library/core/simd.h"
#include "library/kovo.h"
#include "library/morph/erode_box.h"

namespace erode_box_paths_test {

namespace {

using kovo_library::Kovo;
using kovo_library::KovoAbortException;
using kovo_library::kovo_detail::scoped_simd_level;
using kovo_library::kovo_detail::simd_level;
using kovo_library::dilate_box_into;
using kovo_library::erode_box_into;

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

// Same sizes and the same values, without copying large images.
template<typename T>
bool same_values(const Kovo<T> &a, const Kovo<T> &b) {
  return a.width == b.width && a.height == b.height && a.depth == b.depth && a.spectrum == b.spectrum &&
         std::equal(a.begin(), a.end(), b.begin());
}

template<typename T>
Kovo<T> &box_into(const Kovo<T> &src, Kovo<T> &dst, unsigned int sx, unsigned int sy, unsigned int sz,
                  bool is_dilate) {
  return is_dilate ? dilate_box_into(src, dst, sx, sy, sz) : erode_box_into(src, dst, sx, sy, sz);
}

// The forms from a source: into an empty image, into one of the same size
// holding other values (its buffer kept), into one of another size, and into
// the source itself. A source other than the result keeps its values.
template<typename T>
void check_into(const Kovo<T> &img, unsigned int sx, unsigned int sy, unsigned int sz, bool is_dilate,
                const std::vector<T> &expected) {
  const Kovo<T> src(img);
  Kovo<T> fresh, reused(img.width, img.height, img.depth, img.spectrum, (T)12345), resized(3, 4, 1, 1, (T)7);
  const T *const reused_buffer = reused.data;
  EXPECT_EQ(&box_into(src, fresh, sx, sy, sz, is_dilate), &fresh);
  box_into(src, reused, sx, sy, sz, is_dilate);
  box_into(src, resized, sx, sy, sz, is_dilate);
  EXPECT_EQ(values(src), values(img)) << "the source changed";
  for (const Kovo<T> *res : { &fresh, &reused, &resized }) {
    EXPECT_EQ(values(*res), expected);
    EXPECT_TRUE(res->width == img.width && res->height == img.height && res->depth == img.depth &&
                res->spectrum == img.spectrum);
  }
  EXPECT_EQ(reused.data, reused_buffer);
  Kovo<T> self(img);
  box_into(self, self, sx, sy, sz, is_dilate);
  EXPECT_EQ(values(self), expected);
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
        const std::vector<T> expected = box_reference(img, c.sx, c.sy, c.sz, is_dilate);
        Kovo<T> res(img);
        if (is_dilate) res.dilate(c.sx, c.sy, c.sz);
        else res.erode(c.sx, c.sy, c.sz);
        EXPECT_EQ(values(res), expected);
        check_into(img, c.sx, c.sy, c.sz, is_dilate, expected);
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
      check_into(img, 7, 880, 1, is_dilate, values(expected));
      Kovo<double> y_only(img), y_only_expected(img);
      line_reference(y_only_expected, 880, true, is_dilate);
      check_into(img, 1, 880, 1, is_dilate, values(y_only_expected));
    }
}

// Results of 16 MiB and more written from a source go past the caches:
// whole rows with the x pass on the way (a width that is no multiple of a
// vector, so rows start off the vector alignment) and strips of columns of
// a box along y alone; the x pass alone before strips of a long box stays
// in the caches. In place, the same boxes keep the plain stores.
TEST(BoxMorphologyPaths, LargeResultsFromASource) {
  const struct {
    unsigned int w, h, sx, sy;
  } cases[] = { { 2051, 2050, 11, 11 }, { 8195, 520, 1, 5 }, { 16384, 260, 3, 33 } };
  for (const auto &c : cases) {
    const Kovo<float> img = random_image<float>(c.w, c.h, 1, 1, c.w + c.sy);
    Kovo<float> res(3, 3, 1, 1, 0.0f), in_place(img), expected(img);  // buffers reused from case to case
    for (const bool is_dilate : { false, true }) {
      expected = img;
      if (c.sx > 1) line_reference(expected, c.sx, false, is_dilate);
      line_reference(expected, c.sy, true, is_dilate);
      for (const simd_level level : { simd_level::generic, simd_level::avx2 }) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " box " << c.sx << "x" << c.sy
                                          << (is_dilate ? " dilate" : " erode")
                                          << (level == simd_level::avx2 ? " avx2" : " generic"));
        const scoped_simd_level scope(level);
        in_place = img;
        box_into(img, res, c.sx, c.sy, 1, is_dilate);
        box_into(in_place, in_place, c.sx, c.sy, 1, is_dilate);
        EXPECT_TRUE(same_values(res, expected));
        EXPECT_TRUE(same_values(in_place, expected));
      }
    }
    EXPECT_TRUE(same_values(img, random_image<float>(c.w, c.h, 1, 1, c.w + c.sy))) << "the source changed";
  }
}

// Sizes that run no pass: the result is a copy of the source, whatever the
// result held before.
TEST(BoxMorphologyPaths, IntoWithoutPassCopiesTheSource) {
  const struct {
    unsigned int w, h, d, sx, sy, sz;
  } cases[] = { { 17, 9, 1, 1, 1, 1 }, { 17, 9, 1, 0, 0, 0 }, { 1, 9, 1, 5, 1, 1 },
                { 17, 1, 1, 1, 5, 1 }, { 17, 9, 1, 1, 1, 5 }, { 1, 1, 1, 4, 4, 4 } };
  for (const auto &c : cases)
    for (const bool is_dilate : { false, true }) {
      const Kovo<float> img = random_image<float>(c.w, c.h, c.d, 2, 11);
      Kovo<float> res(c.w, c.h, c.d, 2, -1.0f);
      box_into(img, res, c.sx, c.sy, c.sz, is_dilate);
      EXPECT_EQ(values(res), values(img)) << c.w << "x" << c.h << "x" << c.d << " box " << c.sx << "x" << c.sy << "x"
                                          << c.sz;
    }
}

// An empty source empties the result. A result that views the source's
// buffer under other sizes gets the values computed from the source as it
// was; one that views a part of it too small for the result is refused
// before the source is touched.
TEST(BoxMorphologyPaths, IntoEmptyAndOverlappingResults) {
  Kovo<float> res(4, 4, 1, 1, 1.0f);
  erode_box_into(Kovo<float>(), res, 3, 3, 1);
  EXPECT_TRUE(res.is_empty());
  const Kovo<float> img = random_image<float>(6, 5, 1, 2, 17);
  for (const bool is_dilate : { false, true }) {
    Kovo<float> src(img);
    Kovo<float> view(src.data, 10, 6, 1, 1, true);
    box_into(src, view, 3, 2, 1, is_dilate);
    EXPECT_EQ(values(view), box_reference(img, 3, 2, 1, is_dilate));
    EXPECT_EQ(view.width, 6U);
    EXPECT_EQ(view.spectrum, 2U);
    Kovo<float> again(img);
    Kovo<float> channel = again.get_shared_channels(1, 1);
    EXPECT_THROW(box_into(again, channel, 3, 2, 1, is_dilate), kovo_library::KovoArgumentException);
    EXPECT_EQ(values(again), values(img));
  }
}

// Values where the order of comparisons could show (NaN, signed zeros,
// infinities): the form from a source gives, bit for bit, what a copy of
// the source eroded or dilated in place gives, on every path.
TEST(BoxMorphologyPaths, IntoMatchesInPlaceBitForBit) {
  const float specials[] = { std::numeric_limits<float>::quiet_NaN(), 0.0f, -0.0f,
                             std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() };
  Kovo<float> img = random_image<float>(45, 38, 3, 2, 23);
  std::mt19937 rng(29);
  for (float &v : img)
    if (rng() % 4 == 0) v = specials[rng() % 5];
  const struct {
    unsigned int sx, sy, sz;
  } boxes[] = { { 11, 11, 1 }, { 4, 6, 2 }, { 1, 1, 3 }, { 7, 1, 1 }, { 3, 70, 1 } };
  for (const simd_level level : { simd_level::generic, simd_level::avx2 })
    for (const auto &b : boxes)
      for (const bool is_dilate : { false, true }) {
        const scoped_simd_level scope(level);
        Kovo<float> in_place(img), into;
        if (is_dilate) in_place.dilate(b.sx, b.sy, b.sz);
        else in_place.erode(b.sx, b.sy, b.sz);
        box_into(img, into, b.sx, b.sy, b.sz, is_dilate);
        ASSERT_EQ(into.size(), in_place.size());
        EXPECT_EQ(std::memcmp(into.data, in_place.data, into.size() * sizeof(float)), 0)
          << "box " << b.sx << "x" << b.sy << "x" << b.sz << (is_dilate ? " dilate" : " erode");
      }
}

TEST(BoxMorphologyPaths, AbortFlagStopsTheCall) {
  std::atomic<bool> flag{ true };
  const kovo_library::kovo::abort_flag_scope scope(&flag);
  Kovo<float> img = random_image<float>(64, 64, 1, 1, 3);
  EXPECT_THROW(img.erode(5, 5, 1), KovoAbortException);
  EXPECT_THROW(img.dilate(5, 1, 1), KovoAbortException);
  const Kovo<float> src(img);
  Kovo<float> res;
  EXPECT_THROW(erode_box_into(src, res, 5, 5, 1), KovoAbortException);
  EXPECT_THROW(dilate_box_into(src, res, 5, 1, 1), KovoAbortException);
  EXPECT_EQ(values(src), values(img));
  flag = false;
  EXPECT_NO_THROW(img.dilate(5, 5, 1));
}

} // namespace

} // namespace erode_box_paths_test
