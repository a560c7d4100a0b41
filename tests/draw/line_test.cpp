// Lines: the walk (pixels, direction, clipping, rounding, far end points),
// the pattern position across calls and threads, the opacity rule on each
// image type, depth-buffered and textured lines, and their checks.
#include <random>
#include <thread>

#include "draw_test_util.h"

namespace line_test {

namespace {

using namespace draw_test;

template<typename T> class Lines : public ::testing::Test {};
TYPED_TEST_SUITE(Lines, image_types);

struct line_case {
  const char *what;
  int x0, y0, x1, y1, w, h;
  unsigned int pattern;
  pixel_set expected;
};

// Cases whose pixels the definition of the walk states outright.
const line_case stated_cases[] = {
  { "solid (0,0)-(4,2)", 0, 0, 4, 2, 8, 8, ~0U, pixels({ { 0, 0 }, { 1, 1 }, { 2, 1 }, { 3, 2 }, { 4, 2 } }) },
  { "solid (4,2)-(0,0)", 4, 2, 0, 0, 8, 8, ~0U, pixels({ { 0, 0 }, { 1, 1 }, { 2, 1 }, { 3, 2 }, { 4, 2 } }) },
  { "0xFFFFFFFE (4,2)-(0,0) walks from (4,2)", 4, 2, 0, 0, 8, 8, 0xFFFFFFFEU,
    pixels({ { 4, 2 }, { 3, 1 }, { 2, 1 }, { 1, 0 }, { 0, 0 } }) },
  { "(10,0)-(0,5) walked from x = 0", 10, 0, 0, 5, 16, 8, ~0U,
    pixels({ { 0, 5 }, { 1, 4 }, { 2, 4 }, { 3, 3 }, { 4, 3 }, { 5, 2 }, { 6, 2 }, { 7, 1 }, { 8, 1 }, { 9, 0 },
             { 10, 0 } }) },
  { "zero length", 3, 3, 3, 3, 8, 8, ~0U, pixels({ { 3, 3 } }) },
  { "diagonal steps along y", 0, 0, 3, 3, 8, 8, ~0U, pixels({ { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 } }) },
  { "beyond the right side", 8, 0, 12, 3, 8, 8, ~0U, pixels({}) },
  { "above the image", 0, -1, 7, -5, 8, 8, ~0U, pixels({}) },
};

TYPED_TEST(Lines, StatedPixelSets) {
  const float color[1] = { 9 };
  for (const line_case &c : stated_cases) {
    SCOPED_TRACE(c.what);
    Kovo<TypeParam> img = canvas<TypeParam>(c.w, c.h);
    img.draw_line(c.x0, c.y0, c.x1, c.y1, color, 1.0f, c.pattern, true);
    EXPECT_EQ(show(changed(img)), show(c.expected));
  }
}

TYPED_TEST(Lines, DashesAndClippedStart) {
  const float color[1] = { 1 };
  Kovo<TypeParam> img = canvas<TypeParam>(40, 1);
  img.draw_line(0, 0, 39, 0, color, 1.0f, 0xFFFF0000U, true);
  pixel_set expected;
  for (int x = 0; x < 40; ++x)
    if (x < 16 || x >= 32) expected.insert(pixel(x, 0));
  EXPECT_EQ(show(changed(img)), show(expected));

  // The part left of the image does not advance the pattern: x = 0 tests bit 31.
  Kovo<TypeParam> clipped = canvas<TypeParam>(16, 1);
  clipped.draw_line(-10, 0, 20, 0, color, 1.0f, 0x80000001U, true);
  EXPECT_EQ(show(changed(clipped)), show(pixels({ { 0, 0 } })));
  Kovo<TypeParam> even = canvas<TypeParam>(16, 1);
  even.draw_line(-10, 0, 20, 0, color, 1.0f, 0xAAAAAAAAU, true);
  pixel_set evens;
  for (int x = 0; x < 16; x += 2) evens.insert(pixel(x, 0));
  EXPECT_EQ(show(changed(even)), show(evens));
}

TYPED_TEST(Lines, PatternContinuesWithoutRestart) {
  const float color[1] = { 1 };
  // 6 + 6 pixels of 0xF0F0F0F0: the second line goes on at bit 25.
  Kovo<TypeParam> joined = canvas<TypeParam>(12, 2), restarted = canvas<TypeParam>(12, 2);
  joined.draw_line(0, 0, 5, 0, color, 1.0f, 0xF0F0F0F0U, true);
  joined.draw_line(6, 0, 11, 0, color, 1.0f, 0xF0F0F0F0U, false);
  restarted.draw_line(0, 0, 5, 0, color, 1.0f, 0xF0F0F0F0U, true);
  restarted.draw_line(6, 0, 11, 0, color, 1.0f, 0xF0F0F0F0U, true);
  EXPECT_EQ(show(changed(joined)), show(pixels({ { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 }, { 8, 0 }, { 9, 0 },
                                                 { 10, 0 }, { 11, 0 } })));
  EXPECT_EQ(show(changed(restarted)), show(pixels({ { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 }, { 6, 0 }, { 7, 0 },
                                                    { 8, 0 }, { 9, 0 } })));
  // A line that draws nothing (pattern 0, opacity 0, outside) keeps the position.
  Kovo<TypeParam> kept = canvas<TypeParam>(12, 2);
  kept.draw_line(0, 0, 5, 0, color, 1.0f, 0xF0F0F0F0U, true);
  kept.draw_line(0, 1, 5, 1, color, 1.0f, 0U, true);
  kept.draw_line(0, 1, 5, 1, color, 0.0f, 0xF0F0F0F0U, true);
  kept.draw_line(20, 1, 25, 1, color, 1.0f, 0xF0F0F0F0U, true);
  kept.draw_line(6, 0, 11, 0, color, 1.0f, 0xF0F0F0F0U, false);
  EXPECT_EQ(show(changed(kept)), show(changed(joined)));
}

// Random lines, many far outside, against the reference walk, each line
// continuing the pattern of the one before.
TYPED_TEST(Lines, RandomLinesMatchTheReferenceWalk) {
  std::mt19937 rng(12345);
  const int ranges[] = { 20, 200, 100000, 2000000000 };
  const unsigned int patterns[] = { ~0U, 0xF0F0F0F0U, 0x12345678U, 0x80000000U };
  unsigned int hatch = 0x80000000U;
  const float color[1] = { 1 };
  for (int k = 0; k < 400; ++k) {
    const int r = ranges[k % 4];
    std::uniform_int_distribution<int> coord(-r, r);
    const int x0 = coord(rng), y0 = coord(rng), x1 = coord(rng), y1 = coord(rng);
    const unsigned int pattern = patterns[(k / 4) % 4];
    const bool init = k % 3 == 0;
    Kovo<TypeParam> img = canvas<TypeParam>(13, 9);
    img.draw_line(x0, y0, x1, y1, color, 1.0f, pattern, init);
    const pixel_set expected = drawn_pixels(reference_walk(x0, y0, x1, y1, 13, 9, pattern, hatch, init));
    ASSERT_EQ(show(changed(img)), show(expected)) << x0 << "," << y0 << " - " << x1 << "," << y1;
  }
}

// Far end points: the products of the walk exceed 32 bits.
TYPED_TEST(Lines, FarEndPointsKeepTheirSlope) {
  const float color[1] = { 1 };
  Kovo<TypeParam> img = canvas<TypeParam>(5, 5);
  img.draw_line(-100000, -100000, 100000, 100000, color);
  EXPECT_EQ(show(changed(img)), show(pixels({ { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 } })));
  Kovo<TypeParam> extreme = canvas<TypeParam>(5, 5);
  extreme.draw_line(-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647, color);
  unsigned int hatch = 0x80000000U;
  EXPECT_EQ(show(changed(extreme)), show(drawn_pixels(reference_walk(-2147483648LL, -2147483648LL, 2147483647,
                                                                    2147483647, 5, 5, ~0U, hatch, true))));
}

TYPED_TEST(Lines, OpacityRuleOnEveryChannel) {
  const float color[3] = { 200, 100, 300 };
  const float opacities[] = { 1, 1.5f, 0.5f, 0.25f, -0.5f, -1, 0 };
  for (const float o : opacities) {
    SCOPED_TRACE(o);
    Kovo<TypeParam> img = canvas<TypeParam>(3, 1, 3, 100);
    img.draw_line(0, 0, 2, 0, color, o);
    for (unsigned int c = 0; c < 3; ++c)
      for (unsigned int x = 0; x < 3; ++x) EXPECT_EQ((double)img(x, 0, 0, c), blended<TypeParam>(100, color[c], o));
  }
  // Only slice 0 is drawn.
  Kovo<TypeParam> volume = canvas<TypeParam>(3, 1, 1, 0, 2);
  volume.draw_line(0, 0, 2, 0, color);
  EXPECT_EQ((double)volume(1, 0, 1), 0.0);
  EXPECT_EQ((double)volume(1, 0, 0), blended<TypeParam>(0, 200, 1));
}

// ---- Depth buffer ----

TYPED_TEST(Lines, DepthBufferTestsAndWrites) {
  const unsigned char color[1] = { 50 };
  Kovo<TypeParam> img = canvas<TypeParam>(6, 1);
  Kovo<float> zb(6, 1, 1, 1, 0.0f);
  // 1/z from 1 (z = 1) to 0.25 (z = 4) along x.
  img.draw_line(zb, 0, 0, 1.0f, 5, 0, 4.0f, color);
  const float q0 = 1, dq = 0.25f - 1, inv_d = 1.0f / 5;
  for (int x = 0; x < 6; ++x) EXPECT_EQ(zb(x, 0), (float)x * dq * inv_d + q0) << x;
  EXPECT_EQ(show(changed(img)), show(pixels({ { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 }, { 5, 0 } })));

  // Equal depth draws again; a nearer stored value keeps pixel and buffer.
  const unsigned char other[1] = { 70 };
  zb(0, 0) = 2;  // nearer than this line's 1/z = 1 at x = 0
  img.draw_line(zb, 0, 0, 1.0f, 5, 0, 4.0f, other);
  EXPECT_EQ((double)img(0, 0), 50.0);
  EXPECT_EQ(zb(0, 0), 2.0f);
  for (int x = 1; x < 6; ++x) EXPECT_EQ((double)img(x, 0), 70.0) << x;

  // Reversed solid line: the depths go with their points.
  Kovo<TypeParam> rev = canvas<TypeParam>(6, 1);
  Kovo<float> zr(6, 1, 1, 1, 0.0f);
  rev.draw_line(zr, 5, 0, 4.0f, 0, 0, 1.0f, color);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(zr(x, 0), zb(x, 0) == 2 ? 1.0f : zb(x, 0)) << x;
}

TYPED_TEST(Lines, DepthAndTextureLinesChecksInOrder) {
  Kovo<TypeParam> img = canvas<TypeParam>(4, 4, 3);
  Kovo<float> zb(4, 4, 1, 1, 0.0f), bad_zb(3, 4, 1, 1, 0.0f);
  const float color[3] = { 1, 2, 3 };
  const float *no_color = nullptr;
  Kovo<float> texture(2, 2, 1, 3, 5.0f), thin(2, 2, 1, 2, 5.0f), thick(2, 2, 2, 3, 5.0f), empty;
  // Silent returns come first: z <= 0, NaN z, opacity 0.
  EXPECT_EQ(argument_error([&] { img.draw_line(zb, 0, 0, 0.0f, 3, 3, 1.0f, no_color); }), "");
  EXPECT_EQ(argument_error([&] { img.draw_line(zb, 0, 0, NAN, 3, 3, 1.0f, no_color); }), "");
  EXPECT_EQ(argument_error([&] { img.draw_line(bad_zb, 0, 0, 1.0f, 3, 3, -1.0f, texture, 0, 0, 1, 1); }), "");
  EXPECT_EQ(argument_error([&] { img.draw_line(bad_zb, 0, 0, 1.0f, 3, 3, 1.0f, no_color, 0.0f); }), "");
  EXPECT_EQ(argument_error([&] { img.draw_line(zb, 0, 0, 1.0f, 3, 3, 1.0f, no_color); }),
            message(img, "draw_line(): Specified color is (null)."));
  EXPECT_EQ(argument_error([&] { img.draw_line(bad_zb, 0, 0, 1.0f, 3, 3, 1.0f, color); }),
            message(img, format("draw_line(): Instance and specified Z-buffer (3,4,1,1,%p) have different "
                                "dimensions.", (const void *)bad_zb.data)));
  // The depth buffer is reported before the texture.
  EXPECT_EQ(argument_error([&] { img.draw_line(bad_zb, 0, 0, 1.0f, 3, 3, 1.0f, thin, 0, 0, 1, 1); }),
            message(img, format("draw_line(): Instance and specified Z-buffer (3,4,1,1,%p) have different "
                                "dimensions.", (const void *)bad_zb.data)));
  for (const Kovo<float> *t : { &thin, &thick, &empty }) {
    const std::string expected =
      message(img, format("draw_line(): Invalid specified texture (%u,%u,%u,%u,%p).", t->width, t->height, t->depth,
                          t->spectrum, (const void *)t->data));
    EXPECT_EQ(argument_error([&] { img.draw_line(zb, 0, 0, 1.0f, 3, 3, 1.0f, *t, 0, 0, 1, 1); }), expected);
    EXPECT_EQ(argument_error([&] { img.draw_line(0, 0, 1.0f, 3, 3, 1.0f, *t, 0, 0, 1, 1); }), expected);
  }
  EXPECT_TRUE(changed(img).empty());
  EXPECT_TRUE(changed(zb).empty());
  // An empty image returns before any check.
  Kovo<TypeParam> none;
  EXPECT_EQ(argument_error([&] { none.draw_line(bad_zb, 0, 0, 1.0f, 3, 3, 1.0f, no_color); }), "");
}

// ---- Textures ----

TYPED_TEST(Lines, TextureCoordinatesArePerspectiveCorrectAndClamped) {
  // A texture whose texel x holds x.
  Kovo<float> texture(13, 1, 1, 1);
  for (int x = 0; x < 13; ++x) texture(x, 0) = (float)x;
  Kovo<TypeParam> img = canvas<TypeParam>(11, 1, 1, 99);
  img.draw_line(0, 0, 1.0f, 10, 0, 3.0f, texture, 0, 0, 12, 0);
  // At t, with q = 1/z and a = tx/z interpolated: X = floor(a / q + 0.5).
  const float q0 = 1, q1 = 1.0f / 3, a0 = 0, a1 = 12 * q1, inv_d = 1.0f / 10;
  for (int t = 0; t <= 10; ++t) {
    const float q = (float)t * (q1 - q0) * inv_d + q0, a = (float)t * (a1 - a0) * inv_d + a0;
    EXPECT_EQ((double)img(t, 0), std::floor(a * (1 / q) + 0.5f)) << t;
  }
  EXPECT_EQ((double)img(5, 0), 3.0);  // halfway in screen space reads texel 3

  // Coordinates beyond the texture read its border texels.
  Kovo<TypeParam> clamped = canvas<TypeParam>(5, 1);
  clamped.draw_line(0, 0, 1.0f, 4, 0, 1.0f, texture, -8, 0, 40, 5);
  EXPECT_EQ((double)clamped(0, 0), 0.0);
  EXPECT_EQ((double)clamped(4, 0), 12.0);

  // With a depth buffer the texel of a passing pixel is drawn, others kept.
  Kovo<TypeParam> deep = canvas<TypeParam>(11, 1, 1, 99);
  Kovo<float> zb(11, 1, 1, 1, 0.0f);
  zb(5, 0) = 10;
  deep.draw_line(zb, 0, 0, 1.0f, 10, 0, 3.0f, texture, 0, 0, 12, 0);
  for (int t = 0; t <= 10; ++t) EXPECT_EQ((double)deep(t, 0), t == 5 ? 99.0 : (double)img(t, 0)) << t;
}

TYPED_TEST(Lines, TextureSharingTheImageIsReadFromACopy) {
  Kovo<TypeParam> img(6, 1, 1, 1);
  for (int x = 0; x < 6; ++x) img(x, 0) = (TypeParam)(10 * x);
  const Kovo<TypeParam> before(img, false);
  // The texture is the image itself: texel x + 1 goes to pixel x.
  const Kovo<TypeParam> view(img, true);
  img.draw_line(0, 0, 1.0f, 4, 0, 1.0f, view, 1, 0, 5, 0);
  for (int x = 0; x < 5; ++x) EXPECT_EQ((double)img(x, 0), (double)before(x + 1, 0)) << x;
}

// ---- Threads ----

// Each thread's dashed lines, continuing one pattern, give what the same
// sequence gives alone: the pattern position is per thread.
TEST(LineThreads, EachThreadContinuesItsOwnPattern) {
  const auto sequence = [](Kovo<float> &img) {
    const float color[1] = { 1 };
    for (int k = 0; k < 2000; ++k)
      img.draw_line(0, k % 32, 62, (k * 7) % 32, color, 1.0f, 0xF0F0F00FU, k % 100 == 0);
  };
  Kovo<float> alone(64, 32, 1, 1, 0.0f);
  std::thread([&] { sequence(alone); }).join();
  Kovo<float> a(64, 32, 1, 1, 0.0f), b(64, 32, 1, 1, 0.0f);
  std::thread ta([&] { sequence(a); }), tb([&] { sequence(b); });
  ta.join();
  tb.join();
  EXPECT_EQ(show(changed(a)), show(changed(alone)));
  EXPECT_EQ(show(changed(b)), show(changed(alone)));
}

} // namespace

} // namespace line_test
