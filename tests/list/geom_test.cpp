// Cropping with its boundary rules, blitting with opacity, mirroring, row
// and slice ranges, and nearest-neighbour resizing.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/list/list_test_util.h"

namespace geom_test {

namespace kovo = kovo_library::kovo;

using namespace list_test;
using kovo_library::KovoArgumentException;
using kovo_library::KovoInstanceException;

namespace {

// Builds the start of the library's exception messages for an image. It includes the buffer
// address, so call it on the same object that threw and while its size and buffer are unchanged.
template<typename T> std::string image_prefix(const Kovo<T> &img) {
  char buf[256];
  std::snprintf(buf, sizeof(buf), "[instance(%u,%u,%u,%u,%p,%sshared)] Kovo<%s>::", img.width, img.height,
                img.depth, img.spectrum, (const void *)img.data, img.is_shared ? "" : "non-",
                Kovo<T>::pixel_type());
  return buf;
}

// Source index along one axis by the rule, straight from its definition;
// -1 for a zero (dirichlet) value.
long long ref_index(long long v, long long n, unsigned int rule) {
  // Inside the image the rules agree; they differ from here on. The arithmetic is in long long, so
  // doubling n or adding to v cannot overflow for int coordinates.
  if (v >= 0 && v < n) return v;
  switch (rule) {
  case 1: return v < 0 ? 0 : n - 1;
  // In C++ the remainder takes the sign of the dividend, so n is added and the remainder taken
  // again. For v = -1 and n = 3: -1 + 3 = 2, the last index.
  case 2: return ((v % n) + n) % n;
  case 3: {
    // The mirrored pattern repeats every 2n and shows the edge value twice. For n = 3, v = 3 gives
    // m = 3 and index 2, while v = -1 gives m = 5 and index 0.
    const long long m = ((v % (2 * n)) + 2 * n) % (2 * n);
    return m < n ? m : 2 * n - 1 - m;
  }
  // Code 0 and unknown codes both end here, matching the crop tests that expect codes 7 and 9 to
  // be accepted.
  default: return -1;
  }
}

// Slow per-pixel model of a crop. Both corners are inclusive, which is why each size gets + 1, and
// lo must not exceed hi on any axis because nothing is swapped here.
Kovo<float> ref_crop(const Kovo<float> &src, const int lo[4], const int hi[4], unsigned int rule) {
  Kovo<float> res(hi[0] - lo[0] + 1, hi[1] - lo[1] + 1, hi[2] - lo[2] + 1, hi[3] - lo[3] + 1);
  // The sizes are turned into signed values, so that comparing them with negative coordinates
  // works as expected.
  const long long n[4] = { src.width, src.height, src.depth, src.spectrum };
  for (unsigned int c = 0; c < res.spectrum; ++c)
    for (unsigned int z = 0; z < res.depth; ++z)
      for (unsigned int y = 0; y < res.height; ++y)
        for (unsigned int x = 0; x < res.width; ++x) {
          const long long p[4] = { lo[0] + (long long)x, lo[1] + (long long)y, lo[2] + (long long)z,
                                   lo[3] + (long long)c };
          long long s[4];
          bool zero = false;
          for (int k = 0; k < 4; ++k) {
            s[k] = ref_index(p[k], n[k], rule);
            // One coordinate outside on any axis makes the whole pixel zero. The flag also keeps a
            // -1 from being cast to unsigned and used as an index below.
            zero = zero || s[k] < 0;
          }
          res(x, y, z, c) = zero ? 0.f : src((unsigned int)s[0], (unsigned int)s[1], (unsigned int)s[2], (unsigned int)s[3]);
        }
  return res;
}

} // namespace

TEST(Crop, BoundaryRulesOnARowAlongEachAxis) {
  const double a = 1, b = 2, c = 3;
  // The crop runs from -3 to 5 over three values: three places before, the values themselves and
  // three after. Each rule thus shows one full period on both sides, and the unknown code 7 must
  // behave like 0.
  const struct { unsigned int rule; std::vector<double> expected; } cases[] = {
    { 0, { 0, 0, 0, a, b, c, 0, 0, 0 } },
    { 1, { a, a, a, a, b, c, c, c, c } },
    { 2, { a, b, c, a, b, c, a, b, c } },
    { 3, { c, b, a, a, b, c, c, b, a } },
    { 7, { 0, 0, 0, a, b, c, 0, 0, 0 } },
  };
  for (const auto &cs : cases) {
    const Kovo<float> x = row<float>({ a, b, c });
    EXPECT_EQ(values(x.get_crop(-3, 0, 0, 0, 5, 0, 0, 0,
                                kovo::boundary_of_code(cs.rule))), cs.expected) << "x rule " << cs.rule;
    // Swapping the corners must neither reverse the values nor fail.
    EXPECT_EQ(values(x.get_crop(5, 0, 0, 0, -3, 0, 0, 0,
                                kovo::boundary_of_code(cs.rule))), cs.expected) << "reversed corners";
    // The same numbers are laid along y, z and the channels in turn, since each axis could go
    // wrong on its own.
    const Kovo<float> y = make<float>(1, 3, 1, 1, { a, b, c });
    const Kovo<float> cy = y.get_crop(0, -3, 0, 0, 0, 5, 0, 0, kovo::boundary_of_code(cs.rule));
    EXPECT_EQ(sizes(cy), (std::vector<unsigned int>{ 1, 9, 1, 1 }));
    EXPECT_EQ(values(cy), cs.expected) << "y rule " << cs.rule;
    const Kovo<float> z = make<float>(1, 1, 3, 1, { a, b, c });
    EXPECT_EQ(values(z.get_crop(0, 0, -3, 0, 0, 0, 5, 0,
                                kovo::boundary_of_code(cs.rule))), cs.expected) << "z rule " << cs.rule;
    const Kovo<double> ch = make<double>(1, 1, 1, 3, { a, b, c });
    EXPECT_EQ(values(ch.get_crop(0, 0, 0, -3, 0, 0, 0, 5,
                                 kovo::boundary_of_code(cs.rule))), cs.expected) << "c rule " << cs.rule;
  }
}

TEST(Crop, BoxesAgainstTheReference) {
  const Kovo<float> src = ramp<float>(3, 2, 2, 2, 1);
  // The fixed seed repeats the same boxes on every run with a given standard library, so a
  // reported trial number can be reproduced.
  std::mt19937 gen(7);
  // The range goes past a full mirror period on both sides, which is 6 for the width of 3, so
  // repeated wrapping is covered as well as single steps outside.
  std::uniform_int_distribution<int> coord(-7, 8);
  for (int trial = 0; trial < 200; ++trial) {
    int p0[4], p1[4], lo[4], hi[4];
    for (int k = 0; k < 4; ++k) {
      p0[k] = coord(gen);
      p1[k] = coord(gen);
      // The reference needs sorted corners, while get_crop receives them in the drawn order and
      // has to sort each axis by itself.
      lo[k] = std::min(p0[k], p1[k]);
      hi[k] = std::max(p0[k], p1[k]);
    }
    for (unsigned int rule = 0; rule < 4; ++rule) {
      const Kovo<float> got = src.get_crop(p0[0], p0[1], p0[2], p0[3], p1[0], p1[1], p1[2], p1[3],
                                           kovo::boundary_of_code(rule));
      const Kovo<float> expected = ref_crop(src, lo, hi, rule);
      ASSERT_EQ(sizes(got), sizes(expected));
      ASSERT_EQ(values(got), values(expected)) << "trial " << trial << " rule " << rule;
    }
  }
}

TEST(Crop, InsideWholeOutsideAndErrors) {
  const Kovo<float> img = ramp<float>(4, 3, 1, 1);
  for (unsigned int rule : { 0u, 1u, 2u, 3u, 9u }) {
    // The box lies fully inside, so no rule, not even the unknown code 9, may affect the result.
    const Kovo<float> inner = img.get_crop(1, 1, 0, 0, 2, 2, 0, 0, kovo::boundary_of_code(rule));
    EXPECT_EQ(values(inner), (std::vector<double>{ 5, 6, 9, 10 }));
    const Kovo<float> whole = img.get_crop(0, 0, 0, 0, 3, 2, 0, 0, kovo::boundary_of_code(rule));
    EXPECT_EQ(values(whole), values(img));
    // A crop to the full size must still be a copy in its own buffer.
    EXPECT_NE(whole.data, img.data);
    EXPECT_FALSE(whole.is_shared);
  }
  const Kovo<float> outside = img.get_crop(10, -5, 0, 0, 11, -4, 0, 0, kovo::boundary::dirichlet);
  EXPECT_EQ(values(outside), (std::vector<double>{ 0, 0, 0, 0 }));
  const Kovo<float> r = row<float>({ 1, 2, 3 });
  EXPECT_EQ(values(r.get_crop(5, 0, 0, 0, 6, 0, 0, 0, kovo::boundary::neumann)), (std::vector<double>{ 3, 3 }));
  // Index 5 % 3 = 2 gives 3 and 6 % 3 = 0 gives 1.
  EXPECT_EQ(values(r.get_crop(5, 0, 0, 0, 6, 0, 0, 0, kovo::boundary::periodic)), (std::vector<double>{ 3, 1 }));
  // Index 5 is the last place of the period of 6 and folds back to 0. Index 6 starts the next
  // period, again at 0, so both places read 1.
  EXPECT_EQ(values(r.get_crop(5, 0, 0, 0, 6, 0, 0, 0, kovo::boundary::mirror)), (std::vector<double>{ 1, 1 }));
  // Far away coordinates are handled without overflow.
  EXPECT_EQ(values(r.get_crop(INT_MIN, 0, 0, 0, INT_MIN + 1, 0, 0, 0,
                              kovo::boundary::dirichlet)), (std::vector<double>{ 0, 0 }));
  EXPECT_EQ(values(r.get_crop(INT_MAX - 1, 0, 0, 0, INT_MAX, 0, 0, 0,
                              kovo::boundary::neumann)), (std::vector<double>{ 3, 3 }));
  // The expected value is 1 plus the wrapped index, computed in long long. INT_MIN % 3 is -2,
  // which wraps to index 1, and the next coordinate wraps to index 2.
  EXPECT_EQ(values(r.get_crop(INT_MIN, 0, 0, 0, INT_MIN + 1, 0, 0, 0, kovo::boundary::periodic)),
            (std::vector<double>{ 1 + ((((long long)INT_MIN % 3) + 3) % 3), 1 + ((((long long)INT_MIN + 1) % 3 + 3) % 3) }));
  // This box would be 2^32 wide, one more than a 32-bit unsigned size can hold. The call must
  // throw instead of wrapping round to a width of 0.
  EXPECT_THROW(r.get_crop(INT_MIN, 0, 0, 0, INT_MAX, 0, 0, 0, kovo::boundary::dirichlet), KovoArgumentException);

  const Kovo<float> empty;
  EXPECT_EQ(message_of<KovoInstanceException>([&] { empty.get_crop(0, 0, 0, 0, 0, 0, 0, 0); }),
            image_prefix(empty) + "crop(): Empty instance.");
  Kovo<unsigned char> view_source(2, 1, 1, 1, (unsigned char)1);
  const Kovo<unsigned char> view = view_source.get_shared();
  // Cropping a view to a larger box works because get_crop returns a new image. The call passes no
  // rule and expects zeros outside.
  EXPECT_EQ(values(view.get_crop(-1, 0, 0, 0, 2, 0, 0, 0)), (std::vector<double>{ 0, 1, 1, 0 }));
}

TEST(DrawImage, OpacityRules) {
  // From 0 to 1 the result is opacity * 4 + (1 - opacity) * 10, so 0.25 gives 1 + 7.5 = 8.5, and 2
  // acts like 1. A negative opacity adds to the untouched background: -0.5 gives 10 + 2 = 12.
  const struct { float opacity; double expected; } cases[] = {
    { 1, 4 }, { 2, 4 }, { 0.5f, 7 }, { 0, 10 }, { -0.5f, 12 }, { -1, 14 }, { 0.25f, 8.5 },
  };
  for (const auto &c : cases) {
    Kovo<float> img(3, 1, 1, 1, 10.f);
    Kovo<float> &res = img.draw_image(1, 0, 0, 0, Kovo<float>(1, 1, 1, 1, 4.f), c.opacity);
    // The call returns the image itself, so calls can be chained.
    EXPECT_EQ(&res, &img);
    EXPECT_EQ(values(img), (std::vector<double>{ 10, c.expected, 10 })) << "opacity " << c.opacity;
  }
  Kovo<unsigned char> u(1, 1, 1, 1, (unsigned char)0);
  u.draw_image(0, 0, 0, 0, Kovo<unsigned char>(1, 1, 1, 1, (unsigned char)255), 0.5f);
  // 255 * 0.5 = 127.5 is truncated, not rounded to 128.
  EXPECT_EQ(u[0], 127);
  Kovo<double> d(1, 1, 1, 1, 1.0);
  d.draw_image(0, 0, 0, 0, Kovo<double>(1, 1, 1, 1, 1e-12), 0.5f);
  // Near 0.5 a float cannot hold a part as small as 0.5e-12, so blending through float would lose
  // it and fail this exact comparison.
  EXPECT_EQ(d[0], 0.5 + 0.5e-12) << "double images blend in double precision";
  // Adding beyond the range of an integer type saturates instead of wrapping.
  Kovo<unsigned char> sat(2, 1, 1, 1, (unsigned char)200);
  // 200 + 100 = 300 does not fit an unsigned char. It must stop at 255, where wrapping would give
  // 44.
  sat.draw_image(0, 0, 0, 0, Kovo<unsigned char>(2, 1, 1, 1, (unsigned char)100), -1);
  EXPECT_EQ(values(sat), (std::vector<double>{ 255, 255 }));
  Kovo<short> neg(1, 1, 1, 1, (short)-3);
  neg.draw_image(0, 0, 0, 0, Kovo<short>(1, 1, 1, 1, (short)2), 0.5f);
  EXPECT_EQ(neg[0], 0) << "-0.5 truncates toward zero";
}

TEST(DrawImage, ClippingOnEveryAxis) {
  // Values start at 100 while the background ramp stays below 72, so a misplaced pixel cannot
  // match by chance.
  const Kovo<float> sprite = ramp<float>(3, 3, 2, 2, 100);
  std::mt19937 gen(3);
  // The offsets reach from fully before the image to fully past it on each axis, so cases without
  // any overlap are drawn too.
  std::uniform_int_distribution<int> off(-4, 5);
  for (int trial = 0; trial < 100; ++trial) {
    Kovo<float> img = ramp<float>(4, 3, 2, 3);
    // Braces evaluate their entries from left to right, so the four draws reach the axes in a
    // fixed order.
    const int o[4] = { off(gen), off(gen), off(gen), off(gen) };
    Kovo<float> expected(img);
    for (unsigned int c = 0; c < expected.spectrum; ++c)
      for (unsigned int z = 0; z < expected.depth; ++z)
        for (unsigned int y = 0; y < expected.height; ++y)
          for (unsigned int x = 0; x < expected.width; ++x) {
            // The cast to int is needed before subtracting: with unsigned operands a position left
            // of the sprite would become a huge number instead of a negative one.
            const int s[4] = { (int)x - o[0], (int)y - o[1], (int)z - o[2], (int)c - o[3] };
            if (s[0] >= 0 && s[0] < 3 && s[1] >= 0 && s[1] < 3 && s[2] >= 0 && s[2] < 2 && s[3] >= 0 && s[3] < 2)
              expected(x, y, z, c) = sprite(s[0], s[1], s[2], s[3]);
          }
    img.draw_image(o[0], o[1], o[2], o[3], sprite, 1);
    ASSERT_EQ(values(img), values(expected)) << o[0] << "," << o[1] << "," << o[2] << "," << o[3];
  }
  Kovo<float> img = ramp<float>(2, 2, 1, 1);
  const std::vector<double> before = values(img);
  // These offsets miss the image by the smallest possible step: 2 is the first column past the
  // edge, and -3 puts the last sprite column just before column 0.
  img.draw_image(2, 0, 0, 0, sprite);
  img.draw_image(0, 2, 0, 0, sprite);
  img.draw_image(-3, 0, 0, 0, sprite);
  img.draw_image(0, 0, 0, 0, Kovo<float>());
  EXPECT_EQ(values(img), before);
  Kovo<float> empty;
  empty.draw_image(0, 0, 0, 0, sprite);
  EXPECT_TRUE(empty.is_empty());
  img.draw_image(-1, -1, 0, 0, sprite); // larger and at a negative offset
  // The visible part starts at sprite position (1,1), which holds 100 + 1 + 3 = 104. Its second
  // slice and channel fall outside and are cut off.
  EXPECT_EQ(values(img), (std::vector<double>{ 104, 105, 107, 108 }));
}

TEST(DrawImage, OverlappingSpritesAndWholeImageCopies) {
  Kovo<float> r = row<float>({ 1, 2, 3 });
  // Source and target overlap. Copying in place from left to right would read the value just
  // written and give 1 1 1, so the sprite's old values must be used.
  r.draw_image(1, 0, 0, 0, r);
  EXPECT_EQ(values(r), (std::vector<double>{ 1, 1, 2 }));
  Kovo<float> s = row<float>({ 1, 2, 3, 4 });
  // The sprite is a view of the values 2 3 4 in the same buffer. Each place blends with its old
  // right neighbour, (1 + 2) / 2 = 1.5 and so on, and the last value is not covered.
  s.draw_image(0, 0, 0, 0, s.get_shared_points(1, 3), 0.5f);
  EXPECT_EQ(values(s), (std::vector<double>{ 1.5, 2.5, 3.5, 4 }));

  Kovo<float> img = ramp<float>(2, 2, 1, 1);
  float *const buf = img.data;
  img.draw_image(0, 0, 0, 0, ramp<float>(2, 2, 1, 1, 10));
  // Even when the sprite covers the image completely, the pixels are written into the existing
  // buffer, so pointers and views to it stay valid.
  EXPECT_EQ(img.data, buf);
  EXPECT_EQ(values(img), (std::vector<double>{ 10, 11, 12, 13 }));
  Kovo<float> owner = ramp<float>(2, 2, 1, 1);
  Kovo<float> view = owner.get_shared();
  // A full-size draw onto a view must write through to the owner and must not turn the view into
  // an image of its own.
  view.draw_image(0, 0, 0, 0, ramp<float>(2, 2, 1, 1, 20));
  EXPECT_TRUE(view.is_shared);
  EXPECT_EQ(values(owner), (std::vector<double>{ 20, 21, 22, 23 }));
}

TEST(Mirror, EveryAxisAgainstTheReference) {
  const Kovo<float> src = ramp<float>(3, 2, 3, 2);
  for (char axis : { 'x', 'y', 'z', 'c', 'X', 'C' }) {
    Kovo<float> got(src);
    got.mirror(axis);
    Kovo<float> expected(src.width, src.height, src.depth, src.spectrum);
    // Upper-case letters must give the same result, so the reference reduces them to one spelling.
    const char a = (char)std::tolower(axis);
    // The reference reads every source pixel in order and writes it to the mirrored place. The
    // unsigned subtractions cannot wrap because x stays below width, and the other axes likewise.
    for (unsigned int c = 0; c < src.spectrum; ++c)
      for (unsigned int z = 0; z < src.depth; ++z)
        for (unsigned int y = 0; y < src.height; ++y)
          for (unsigned int x = 0; x < src.width; ++x)
            expected(a == 'x' ? src.width - 1 - x : x, a == 'y' ? src.height - 1 - y : y,
                     a == 'z' ? src.depth - 1 - z : z, a == 'c' ? src.spectrum - 1 - c : c) = src(x, y, z, c);
    EXPECT_EQ(values(got), values(expected)) << axis;
    EXPECT_EQ(values(src.get_mirror(axis)), values(expected)) << axis;
    // Mirroring is its own inverse, so the second call has to bring back the source exactly.
    got.mirror(axis);
    EXPECT_EQ(values(got), values(src)) << "twice restores " << axis;
  }
  Kovo<int> thin = ramp<int>(1, 4, 1, 1);
  // Along an axis of size 1 there is nothing to swap, and the four rows must stay in place.
  thin.mirror('x');
  EXPECT_EQ(values(thin), (std::vector<double>{ 0, 1, 2, 3 }));
  thin.mirror('y');
  EXPECT_EQ(values(thin), (std::vector<double>{ 3, 2, 1, 0 }));
}

TEST(Mirror, InvalidAxis) {
  Kovo<float> empty;
  // An empty image accepts even an unknown axis letter; the same letter throws once there are
  // pixels.
  EXPECT_NO_THROW(empty.mirror('q'));
  Kovo<float> img = row<float>({ 1, 2 });
  EXPECT_EQ(message_of<KovoArgumentException>([&] { img.mirror('q'); }),
            image_prefix(img) + "mirror(): Invalid specified axis 'q'.");
  EXPECT_EQ(values(img), (std::vector<double>{ 1, 2 }));
}

TEST(RowsAndSlices, RangesInEitherOrderWithZerosOutside) {
  Kovo<float> img = ramp<float>(2, 4, 1, 1);
  // The bounds are sorted to 2..5. Rows 2 and 3 exist and supply 4 to 7, while rows 4 and 5 lie
  // outside and become zeros, so the height stays 4 although half the content changed.
  img.rows(5, 2);
  EXPECT_EQ(sizes(img), (std::vector<unsigned int>{ 2, 4, 1, 1 }));
  EXPECT_EQ(values(img), (std::vector<double>{ 4, 5, 6, 7, 0, 0, 0, 0 }));
  Kovo<float> top = ramp<float>(2, 4, 1, 1);
  top.rows(-1, 0);
  EXPECT_EQ(values(top), (std::vector<double>{ 0, 0, 0, 1 }));
  Kovo<float> vol = ramp<float>(1, 1, 3, 2);
  // The range applies to each channel separately: 1 2 from the first channel and 4 5 from the
  // second.
  vol.slices(1, 2);
  EXPECT_EQ(sizes(vol), (std::vector<unsigned int>{ 1, 1, 2, 2 }));
  EXPECT_EQ(values(vol), (std::vector<double>{ 1, 2, 4, 5 }));

  Kovo<float> owner = ramp<float>(2, 2, 1, 1);
  Kovo<float> view = owner.get_shared();
  // Sorted, this is the full range of the view, so the value count does not change and the call is
  // allowed.
  view.rows(1, 0);
  EXPECT_EQ(values(owner), (std::vector<double>{ 0, 1, 2, 3 }));
  // Three rows need 6 values and the view has room for 4. It must throw and keep its old size.
  EXPECT_THROW(view.rows(0, 2), KovoArgumentException);
  EXPECT_EQ(sizes(view), (std::vector<unsigned int>{ 2, 2, 1, 1 }));
  Kovo<float> empty;
  EXPECT_THROW(empty.rows(0, 1), KovoInstanceException);
  EXPECT_THROW(empty.slices(0, 1), KovoInstanceException);
}

TEST(ResizeNearest, RepeatsAndDropsValues) {
  // Output place k reads source index k * from / to, rounded down. Going from 3 to 5 reads 0 0 1 1
  // 2, and from 5 to 3 reads 0 1 3, so the values 3 and 5 are dropped.
  const struct { std::vector<double> src; int to; std::vector<double> expected; } cases[] = {
    { { 1, 2, 3 }, 5, { 1, 1, 2, 2, 3 } },
    { { 1, 2, 3, 4, 5 }, 3, { 1, 2, 4 } },
    { { 7 }, 4, { 7, 7, 7, 7 } },
  };
  for (const auto &c : cases) {
    Kovo<float> img((unsigned int)c.src.size(), 1, 1, 1);
    for (std::size_t k = 0; k < c.src.size(); ++k) img[k] = (float)c.src[k];
    EXPECT_EQ(values(img.get_resize(c.to, 1, 1, 1, 1, kovo::boundary::dirichlet, 0, 0, 0, 0)), c.expected);
    // A negative size is a percentage of the current one, so -100 leaves that axis as it is.
    img.resize(c.to, -100, -100, -100, 1, kovo::boundary::dirichlet, 0, 0, 0, 0);
    EXPECT_EQ(values(img), c.expected);
  }
  // A one-channel mask becomes one copy per colour channel.
  Kovo<unsigned char> mask = make<unsigned char>(2, 1, 1, 1, { 0, 255 });
  mask.resize(-100, -100, 1, 3, 1, kovo::boundary::dirichlet, 0, 0, 0, 0);
  EXPECT_EQ(sizes(mask), (std::vector<unsigned int>{ 2, 1, 1, 3 }));
  EXPECT_EQ(values(mask), (std::vector<double>{ 0, 255, 0, 255, 0, 255 }));
  // Percentages: -50 of 3 is 1, -10 of 5 is raised to 1, -150 of 4 is 6.
  const Kovo<float> r = ramp<float>(3, 5, 4, 1);
  EXPECT_EQ(sizes(r.get_resize(-50, -10, -150, -100, 1,
                               kovo::boundary::dirichlet, 0, 0, 0, 0)), (std::vector<unsigned int>{ 1, 1, 6, 1 }));
}

TEST(ResizeNearest, SpecialSizesViewsAndErrors) {
  Kovo<float> img = ramp<float>(4, 2, 1, 1);
  float *const buf = img.data;
  // Nothing changes in size, so the call must leave the buffer alone and return without judging
  // interpolation 9 or centering 2, both of which are invalid.
  img.resize(-100, -100, -100, -100, 9, kovo::boundary::dirichlet, 2, 0, 0, 0);
  EXPECT_EQ(img.data, buf);
  // The copying form has to return an image with its own pixels even when the size stays the same
  // and the source is a view.
  const Kovo<float> copy = img.get_shared().get_resize(-100, -100, -100, -100, 9,
                                                       kovo::boundary::dirichlet, 0, 0, 0, 0);
  EXPECT_FALSE(copy.is_shared);
  EXPECT_NE(copy.data, buf);
  EXPECT_EQ(values(copy), values(img));

  EXPECT_EQ(message_of<KovoArgumentException>([&] { img.get_resize(3, 3, 1, 1, 1,
                                                                   kovo::boundary::dirichlet, 1.5f, 0, 0, 0); }),
            image_prefix(img) + "resize(): Specified centering arguments (1.5,0,0,0) are outside range [0,1].");
  // A zero size does not excuse a bad centering value here: it is checked first. With valid
  // centering the next line gets an empty image.
  EXPECT_THROW(img.get_resize(0, 1, 1, 1, 1, kovo::boundary::dirichlet, 2, 0, 0, 0), KovoArgumentException);
  EXPECT_TRUE(img.get_resize(0, 1, 1, 1, 1, kovo::boundary::dirichlet, 0, 0, 0, 0).is_empty());
  // 7 and -2 are the nearest values outside the accepted range of -1 to 6.
  for (int bad : { 7, -2 })
    EXPECT_EQ(message_of<KovoArgumentException>([&] { img.get_resize(3, 3, 1, 1, bad,
                                                                     kovo::boundary::dirichlet, 0, 0, 0, 0); }),
              image_prefix(img) + "resize(): Invalid specified interpolation " + std::to_string(bad) +
                " (should be { -1=raw | 0=none | 1=nearest | 2=average | 3=linear | 4=grid | 5=cubic | 6=lanczos }).");

  Kovo<float> empty;
  // 100 percent of nothing is raised to 1 on each axis, which turns an empty image into a single
  // zero pixel.
  empty.resize(-100, -100, -100, -100, 9, kovo::boundary::dirichlet, 0, 0, 0, 0);
  EXPECT_EQ(values(empty), (std::vector<double>{ 0 }));
  Kovo<float> empty2;
  // Resizing an empty image in place just creates zeros, with no complaint about the interpolation
  // or centering. The copying form in the next check does reject the same centering.
  empty2.resize(3, 2, 1, 1, 9, kovo::boundary::dirichlet, 2, 0, 0, 0);
  EXPECT_EQ(values(empty2), (std::vector<double>{ 0, 0, 0, 0, 0, 0 }));
  EXPECT_THROW(Kovo<float>().get_resize(3, 2, 1, 1, 9, kovo::boundary::dirichlet, 2, 0, 0, 0), KovoArgumentException);
  Kovo<float> gone = ramp<float>(2, 2, 1, 1);
  // In place, a zero size empties the image before the other arguments are looked at, unlike the
  // copying form above.
  gone.resize(0, 2, 1, 1, 9, kovo::boundary::dirichlet, 2, 0, 0, 0);
  EXPECT_TRUE(gone.is_empty());

  Kovo<float> owner = ramp<float>(4, 2, 1, 1);
  Kovo<float> view = owner.get_shared();
  // 4x2 and 2x4 both hold 8 values, so the view may change its shape and write into the owner's
  // memory. Source and target are the same buffer, so the old pixels must be read before they are
  // overwritten.
  view.resize(2, 4, 1, 1, 1, kovo::boundary::dirichlet, 0, 0, 0, 0);
  EXPECT_EQ(view.data, owner.data);
  EXPECT_EQ(values(owner), (std::vector<double>{ 0, 2, 0, 2, 4, 6, 4, 6 }));
  // 16 values do not fit into the 8 the view covers, so it throws and keeps the shape from the
  // previous resize.
  EXPECT_THROW(view.resize(4, 4, 1, 1, 1, kovo::boundary::dirichlet, 0, 0, 0, 0), KovoArgumentException);
  EXPECT_EQ(sizes(view), (std::vector<unsigned int>{ 2, 4, 1, 1 }));
}

} // namespace geom_test
