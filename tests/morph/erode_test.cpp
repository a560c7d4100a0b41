// Erosion and dilation: by a kernel against a brute-force reference (both
// modes and boundaries, even and odd sizes, channel counts), by a box
// against the binary neumann kernel of ones, the hand-worked rows, the
// shortcuts and the abort flag.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "library/kovo.h"
#include "tests/pointwise/pointwise_test_util.h"

namespace erode_test {

namespace kovo = kovo_library::kovo;

namespace {

using kovo_library::Kovo;
using kovo_library::KovoAbortException;
using pointwise_test::image;
using pointwise_test::same_values;

// The whole state is the seed, so a failing case can be repeated exactly from the same seed.
struct lcg {
  std::uint64_t s;
  unsigned int next(unsigned int n) {
    // Unsigned arithmetic wraps modulo 2^64 by definition, and the generator relies on that
    // overflow.
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    // The shift drops the low bits, which repeat with short periods under a power-of-two modulus.
    // n must not be 0.
    return (unsigned int)((s >> 33) % n);
  }
};

// Values are whole numbers from lowest to lowest + levels - 1, so -9 to 9 by default. Such small
// integers add and subtract exactly in float, so the results can be compared with the reference
// without a tolerance.
Kovo<float> random_image(unsigned int w, unsigned int h, unsigned int d, unsigned int s, std::uint64_t seed,
                         int lowest = -9, unsigned int levels = 19) {
  lcg g{ seed };
  Kovo<float> img(w, h, d, s);
  // The cast to int comes before the addition; in unsigned arithmetic a negative lowest would wrap
  // to a huge value.
  for (float &v : img) v = (float)(lowest + (int)g.next(levels));
  return img;
}

// The definition, position by position.
std::vector<double> brute_morph(const Kovo<float> &img, const Kovo<float> &K, bool is_neumann, bool is_real,
                                bool is_erode) {
  // Sizes become signed because the sample positions computed below can be negative.
  const int w = (int)img.width, h = (int)img.height, d = (int)img.depth;
  const int kw = (int)K.width, kh = (int)K.height, kd = (int)K.depth;
  // Cells before the anchor: size 3 gives 3 - 1 - 1 = 1, size 4 gives 4 - 1 - 2 = 1 and size 2
  // gives 0. With an even size, erosion therefore reaches one cell further to the right than to
  // the left.
  const int bx = kw - 1 - kw / 2, by = kh - 1 - kh / 2, bz = kd - 1 - kd / 2;
  // The side with fewer channels is reused cyclically through the modulo in the lookups, so a
  // one-channel image with a three-channel kernel gives three channels.
  const unsigned int S = std::max(img.spectrum, K.spectrum);
  std::vector<double> res;
  // A binary kernel without any set value: dilation copies, erosion gives
  // zeros, both with the image's channels.
  if (!is_real && std::all_of(K.begin(), K.end(), [](float v) { return v == 0; })) {
    for (const float v : img) res.push_back(is_erode ? 0.0 : v);
    return res;
  }
  for (unsigned int c = 0; c < S; ++c)
    for (int z = 0; z < d; ++z)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // The start value is finite, so an infinite candidate cannot get past it: erosion of
          // infinities ends at the largest float, not at infinity.
          double m = is_erode ? std::numeric_limits<float>::max() : std::numeric_limits<float>::lowest();
          for (int k = 0; k < kd; ++k)
            for (int j = 0; j < kh; ++j)
              for (int i = 0; i < kw; ++i) {
                const double kv = K(i, j, k, c % K.spectrum);
                // In binary mode the kernel is only a mask: zero cells are skipped, and any other
                // value, negative ones included, selects its pixel unweighted.
                if (!is_real && kv == 0) continue;
                // Dilation walks the kernel mirrored. With size 2 (bx = 0), erosion reads x and x
                // + 1 while dilation reads x and x - 1, which is what lets an erosion with the
                // same kernel undo the dilated dot in KnownCases.
                int sx = is_erode ? x + i - bx : x - i + bx, sy = is_erode ? y + j - by : y - j + by,
                    sz = is_erode ? z + k - bz : z - k + bz;
                double v;
                if (sx >= 0 && sy >= 0 && sz >= 0 && sx < w && sy < h && sz < d)
                  v = img(sx, sy, sz, c % img.spectrum);
                else if (is_neumann)
                  v = img(std::min(std::max(sx, 0), w - 1), std::min(std::max(sy, 0), h - 1),
                          std::min(std::max(sz, 0), d - 1), c % img.spectrum);
                else
                  v = 0;
                // The kernel value also applies to samples outside the image, so with the zero
                // border such a cell still contributes -kv or +kv.
                if (is_real) v = is_erode ? v - kv : v + kv;
                m = is_erode ? std::min(m, v) : std::max(m, v);
              }
          // Channel is the outermost loop and x the innermost, so results are appended in the
          // storage order of the image.
          res.push_back(m);
        }
  return res;
}

TEST(KernelMorphology, MatchesBruteForce) {
  // The list includes kernels larger than the image (8x9 on 6x5, 5x5x5 on 3x3x3), where windows
  // cross both borders at once, and a kernel with more channels than the image.
  const struct {
    unsigned int w, h, d, s, kw, kh, kd, ks;
  } cases[] = {
    { 13, 1, 1, 1, 3, 1, 1, 1 },  { 13, 9, 1, 1, 4, 3, 1, 1 }, { 11, 8, 1, 3, 2, 5, 1, 1 },
    { 9, 7, 5, 1, 3, 2, 4, 1 },   { 6, 5, 1, 1, 8, 9, 1, 1 },  { 7, 6, 1, 1, 2, 2, 1, 3 },
    { 5, 4, 3, 2, 1, 1, 1, 1 },   { 3, 3, 3, 1, 5, 5, 5, 1 },  { 1, 12, 1, 1, 1, 4, 1, 1 },
  };
  std::uint64_t seed = 3;
  for (const auto &c : cases) {
    const Kovo<float> img = random_image(c.w, c.h, c.d, c.s, seed++);
    // Kernels with zeros, negatives and ones.
    const Kovo<float> K = random_image(c.kw, c.kh, c.kd, c.ks, seed++, -1, 3);
    for (bool is_neumann : { false, true })
      for (bool is_real : { false, true }) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << "x" << c.d << "x" << c.s << " kernel " << c.kw
                                          << "x" << c.kh << "x" << c.kd << "x" << c.ks
                                          << (is_neumann ? " neumann" : " dirichlet") << (is_real ? " real" : " binary"));
        // The bool is passed as code 0 or 1; the reference expects 0 to read zeros outside the
        // image and 1 to repeat the nearest edge pixel.
        const kovo::boundary rule = kovo::boundary_of_code(is_neumann);
        EXPECT_TRUE(same_values(img.get_erode(K, rule, is_real), brute_morph(img, K, is_neumann, is_real, true)));
        EXPECT_TRUE(same_values(img.get_dilate(K, rule, is_real), brute_morph(img, K, is_neumann, is_real, false)));
      }
  }
}

TEST(KernelMorphology, KnownCases) {
  const Kovo<float> row = image({ 3, 1, 4, 1, 5 });
  // 1x1x1 kernel: real mode subtracts or adds; binary changes nothing.
  EXPECT_TRUE(same_values(row.get_erode(image({ 2 }), kovo::boundary::neumann, true), { 1, -1, 2, -1, 3 }));
  EXPECT_TRUE(same_values(row.get_dilate(image({ 2 }), kovo::boundary::neumann, true), { 5, 3, 6, 3, 7 }));
  EXPECT_TRUE(same_values(row.get_erode(image({ 2 }), kovo::boundary::neumann, false), { 3, 1, 4, 1, 5 }));
  // 2x1 kernel of ones: erosion min(I(x), I(x+1)), dilation max(I(x-1), I(x)).
  EXPECT_TRUE(same_values(row.get_erode(image({ 1, 1 })), { 1, 1, 1, 1, 5 }));
  EXPECT_TRUE(same_values(row.get_dilate(image({ 1, 1 })), { 3, 3, 4, 4, 5 }));
  // The last position reads one pixel past the right end: min(5, 0) = 0, where the default border
  // above repeats the 5.
  EXPECT_TRUE(same_values(row.get_erode(image({ 1, 1 }), kovo::boundary::dirichlet), { 1, 1, 1, 1, 0 }));
  // Here the outside pixel lies on the left, and max(0, 3) = 3 hides it; the negative row on the
  // next line makes the zero visible.
  EXPECT_TRUE(same_values(row.get_dilate(image({ 1, 1 }), kovo::boundary::dirichlet), { 3, 3, 4, 4, 5 }));
  EXPECT_TRUE(same_values(image({ -3, -1 }).get_dilate(image({ 1, 1 }), kovo::boundary::dirichlet), { 0, -1 }));
  // A negative kernel value is set in binary mode.
  // Offsets -1 and +1 are set: min(I(x - 1), I(x + 1)).
  EXPECT_TRUE(same_values(row.get_erode(image({ -2, 0, 1 })), { 1, 3, 1, 4, 1 }));
  // All-zero binary kernels: dilation copies, erosion gives zeros, both
  // with the image's own channels.
  const Kovo<float> zero2(2, 1, 1, 2, 0.0f);
  EXPECT_TRUE(same_values(row.get_dilate(zero2), { 3, 1, 4, 1, 5 }));
  EXPECT_TRUE(same_values(row.get_erode(zero2), { 0, 0, 0, 0, 0 }));
  // Channel counts: max of image and kernel.
  EXPECT_EQ(row.get_dilate(Kovo<float>(1, 1, 1, 2, 1.0f)).spectrum, 2U);
  EXPECT_EQ(Kovo<float>(3, 1, 1, 3, 1.0f).get_dilate(image({ 1 })).spectrum, 3U);
  // A 4x4 kernel on a single bright pixel, and back by erosion.
  Kovo<float> dot(8, 8, 1, 1, 0.0f);
  dot(3, 3) = 1;
  // Size 4 has one cell before the anchor, so dilation reads x - 2 to x + 1 and finds the dot at 3
  // for x = 2 to 5.
  const Kovo<float> ones4(4, 4, 1, 1, 1.0f), square = dot.get_dilate(ones4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(square(x, y), x >= 2 && x <= 5 && y >= 2 && y <= 5 ? 1.0f : 0.0f) << x << "," << y;
  // Erosion reads x - 1 to x + 2, which stays inside 2 to 5 only for x = 3, so just the original
  // dot is left.
  EXPECT_TRUE(same_values(square.get_erode(ones4), pointwise_test::values_of(dot)));
  // -infinity candidates give the lowest finite value.
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(image({ -inf, -inf }).get_dilate(image({ 1, 1 }))(0), std::numeric_limits<float>::lowest());
  EXPECT_EQ(image({ inf, inf }).get_erode(image({ 1, 1 }))(1), std::numeric_limits<float>::max());
  // Empty image or kernel: a copy.
  EXPECT_TRUE(same_values(row.get_erode(Kovo<float>()), { 3, 1, 4, 1, 5 }));
  EXPECT_TRUE(Kovo<float>().get_dilate(image({ 1 })).is_empty());
  // The in-place forms.
  Kovo<float> in_place = row;
  EXPECT_TRUE(same_values(in_place.dilate(image({ 1, 1, 1 })), { 3, 4, 4, 5, 5 }));
}

TEST(KernelMorphology, AbortBeforeTheCall) {
  std::atomic<bool> flag(true);
  // The flag is declared before the scope and so outlives it; the scope holds its address.
  kovo_library::kovo::abort_flag_scope scope(&flag);
  Kovo<float> img = image({ 3, 1, 4 });
  EXPECT_THROW(img.get_erode(image({ 1, 1 })), KovoAbortException);
  // The in-place form must throw before it writes to the image, which the next check confirms.
  EXPECT_THROW(img.dilate(image({ 1, 1 }), kovo::boundary::neumann, true), KovoAbortException);
  EXPECT_TRUE(same_values(img, { 3, 1, 4 }));
  // The shortcuts return without reading the flag.
  EXPECT_TRUE(same_values(img.get_erode(image({ 0, 0 })), { 0, 0, 0 }));
  EXPECT_TRUE(same_values(img.get_dilate(Kovo<float>()), { 3, 1, 4 }));
}

// ---- boxes ----

TEST(BoxMorphology, Rows) {
  // Boxes are anchored like kernels: dilation by 4 reads x - 2 to x + 1, so 1 2 3 4 5 gives 2 3 4
  // 5 5. Sizes 0 and 1 leave the row unchanged. 4000000000 does not fit a 32-bit signed int, and
  // its window covers the whole row, so each result is the minimum 2.
  const struct {
    std::vector<double> row;
    unsigned int size;
    bool is_dilate;
    std::vector<double> expected;
  } cases[] = {
    { { 1, 5, 2, 8 }, 2, true, { 1, 5, 5, 8 } },   { { 1, 5, 2, 8 }, 2, false, { 1, 2, 2, 8 } },
    { { 5, 1, 2 }, 3, true, { 5, 5, 2 } },         { { 1, 5, 2 }, 3, false, { 1, 1, 2 } },
    { { 1, 2, 3, 4, 5 }, 4, true, { 2, 3, 4, 5, 5 } }, { { 5, 4, 3, 2, 1 }, 4, false, { 3, 2, 1, 1, 1 } },
    { { 1, 3 }, 2, true, { 1, 3 } },               { { 1, 3 }, 2, false, { 1, 3 } },
    { { 4, 9, 2 }, 5, true, { 9, 9, 9 } },         { { 4, 9, 2 }, 4000000000U, false, { 2, 2, 2 } },
    { { 4, 9, 2 }, 1, true, { 4, 9, 2 } },         { { 4, 9, 2 }, 0, false, { 4, 9, 2 } },
  };
  for (const auto &c : cases) {
    Kovo<float> img((unsigned int)c.row.size());
    for (unsigned int k = 0; k < img.width; ++k) img(k) = (float)c.row[k];
    if (c.is_dilate) img.dilate(c.size, 1, 1);
    else img.erode(c.size, 1, 1);
    EXPECT_TRUE(same_values(img, c.expected)) << c.size << (c.is_dilate ? " dilate" : " erode");
  }
  Kovo<float> empty;
  EXPECT_TRUE(empty.dilate(3).is_empty());
}

TEST(BoxMorphology, EqualsTheKernelOfOnes) {
  const struct {
    unsigned int w, h, d, s;
  } shapes[] = { { 17, 1, 1, 1 }, { 12, 9, 1, 2 }, { 7, 6, 5, 1 }, { 3, 2, 1, 1 }, { 1, 11, 1, 1 }, { 2, 2, 7, 1 },
                 { 40, 3, 1, 1 } };
  std::uint64_t seed = 21;
  for (const auto &sh : shapes)
    for (unsigned int sx = 1; sx <= 6; ++sx) {
      // As sx runs from 1 to 6, sy runs from 6 down to 1 and sz takes 3, 5, 1, 3, 5, 1, so long
      // and short sides are combined. Several boxes are larger than the image along an axis.
      const unsigned int sy = 1 + (sx * 5) % 6, sz = 1 + (sx * 2) % 6;
      // Increasing and decreasing runs force rescans; random values ties.
      Kovo<float> img = random_image(sh.w, sh.h, sh.d, sh.s, seed++, 0, sx % 2 ? 4 : 100);
      // Flat images get a depth of 1, and the box calls take their depth from this kernel so that
      // both sides use the same size.
      const Kovo<float> ones(sx, sy, sh.d > 1 ? sz : 1, 1, 1.0f);
      SCOPED_TRACE(::testing::Message() << sh.w << "x" << sh.h << "x" << sh.d << " box " << sx << "x" << sy << "x"
                                        << ones.depth);
      // The box calls change their image in place, so they work on copies and img stays the source
      // for the kernel results.
      Kovo<float> dilated = img, eroded = img;
      dilated.dilate(sx, sy, ones.depth);
      eroded.erode(sx, sy, ones.depth);
      EXPECT_TRUE(same_values(dilated, pointwise_test::values_of(img.get_dilate(ones))));
      EXPECT_TRUE(same_values(eroded, pointwise_test::values_of(img.get_erode(ones))));
    }
  // Monotonic lines: the extreme always sits at the oldest position.
  Kovo<float> ramp(50, 1, 1, 1);
  // The ramp falls from 50 to 1, so the maximum is at the left end of each window: for S = 3 at x
  // = 10 the values are 41, 40, 39. The mirrored ramp rises and does the same for the minimum.
  for (unsigned int x = 0; x < 50; ++x) ramp(x) = (float)(50 - x);
  for (unsigned int S = 2; S <= 9; ++S) {
    Kovo<float> a = ramp, b = ramp;
    b.mirror('x');
    EXPECT_TRUE(same_values(a.dilate(S, 1, 1), pointwise_test::values_of(ramp.get_dilate(Kovo<float>(S, 1, 1, 1, 1.0f)))));
    // The erosion below overwrites b, and the order in which the two arguments are evaluated is
    // not fixed, so the kernel side needs its own copy.
    const Kovo<float> up = b;
    EXPECT_TRUE(same_values(b.erode(S, 1, 1), pointwise_test::values_of(up.get_erode(Kovo<float>(S, 1, 1, 1, 1.0f)))));
  }
}

} // namespace

} // namespace erode_test
