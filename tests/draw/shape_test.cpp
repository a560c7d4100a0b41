// Points, circles, boxes, rectangle outlines, arrows and gaussian spots:
// their pixels, values and checks.
#include <cmath>

#include "draw_test_util.h"

namespace shape_test {

namespace {

using namespace draw_test;

// Each test below is instantiated for every pixel type in image_types. The fixture holds no state:
// a test builds its own small canvases, draws on them and compares either single values or the set
// of changed (x, y) positions with a literal list, a reference walk or triangle, or a shape drawn
// earlier in the same test. Where a null colour is passed, the error text, or its absence, shows
// which check the drawing call makes first.
template<typename T> class Shapes : public ::testing::Test {};
TYPED_TEST_SUITE(Shapes, image_types);

TYPED_TEST(Shapes, PointsInTwoAndThreeDimensions) {
  const float color[2] = { 60, 200 };
  for (const float o : { 1.0f, 0.5f, -0.5f, 0.0f }) {
    // The arguments of canvas() after the size are channels, fill value and depth, so this image
    // has two channels and two slices filled with 100.
    Kovo<TypeParam> img = canvas<TypeParam>(3, 3, 2, 100, 2);
    img.draw_point(1, 2, color, o);
    img.draw_point(2, 0, 1, color, o);
    EXPECT_EQ((double)img(1, 2, 0, 0), blended<TypeParam>(100, 60, o));
    EXPECT_EQ((double)img(1, 2, 0, 1), blended<TypeParam>(100, 200, o));
    EXPECT_EQ((double)img(2, 0, 1, 1), blended<TypeParam>(100, 200, o));
    // The three-dimensional overload was given z = 1, so slice 0 at the same x and y must keep the
    // fill.
    EXPECT_EQ((double)img(2, 0, 0, 1), 100.0);
  }
  Kovo<TypeParam> img = canvas<TypeParam>(3, 3);
  // The smallest int is written as a subtraction because the literal 2147483648 does not fit an
  // int, and a braced list of mixed types would not compile here.
  for (const int p : { -1, 3, 2147483647, -2147483647 - 1 }) {
    img.draw_point(p, 0, color);
    img.draw_point(0, p, color);
    img.draw_point(0, 0, p, color);
  }
  EXPECT_TRUE(changed(img).empty());
  const float *none = nullptr;
  EXPECT_EQ(argument_error([&] { img.draw_point(0, 0, none); }),
            message(img, "draw_point(): Specified color is (null)."));
  // The point is outside the image as well, so the error shows that the colour is checked before
  // the position. An empty image comes before both and returns silently.
  EXPECT_EQ(argument_error([&] { img.draw_point(9, 9, 0, none); }),
            message(img, "draw_point(): Specified color is (null)."));
  Kovo<TypeParam> empty;
  EXPECT_EQ(argument_error([&] { empty.draw_point(0, 0, none); }), "");
}

// The pixels of s moved by (dx, dy).
pixel_set shifted(const pixel_set &s, long long dx, long long dy) {
  pixel_set res;
  for (const pixel &p : s) res.insert(pixel(p.first + dx, p.second + dy));
  return res;
}

TYPED_TEST(Shapes, CircleOutlinesAndDiscs) {
  const float color[1] = { 100 };
  Kovo<TypeParam> ring1 = canvas<TypeParam>(5, 5);
  ring1.draw_circle(2, 2, 1, color, 1.0f, true);
  EXPECT_EQ(show(changed(ring1)), show(pixels({ { 1, 2 }, { 3, 2 }, { 2, 1 }, { 2, 3 } })));
  Kovo<TypeParam> disc1 = canvas<TypeParam>(5, 5);
  disc1.draw_circle(2, 2, 1, color);
  EXPECT_EQ(show(changed(disc1)), show(pixels({ { 1, 2 }, { 3, 2 }, { 2, 1 }, { 2, 3 }, { 2, 2 } })));
  Kovo<TypeParam> zero = canvas<TypeParam>(5, 5);
  // Radius 0 gives one pixel both filled and outlined; sharing the canvas is enough, since any
  // extra pixel from either call would show.
  zero.draw_circle(2, 2, 0, color);
  zero.draw_circle(2, 2, 0, color, 1.0f, true);
  EXPECT_EQ(show(changed(zero)), show(pixels({ { 2, 2 } })));

  Kovo<TypeParam> ring5 = canvas<TypeParam>(11, 11), disc5 = canvas<TypeParam>(11, 11),
                  disc2 = canvas<TypeParam>(11, 11);
  ring5.draw_circle(5, 5, 5, color, 0.5f, true);  // each pixel blended once
  disc5.draw_circle(5, 5, 5, color, 0.5f);
  disc2.draw_circle(5, 5, 2, color);
  const pixel_set ring = changed(ring5), disc = changed(disc5);
  // The disc's 97 pixels are five rows of 11, two of 9, two of 7 and two of 5.
  EXPECT_EQ(ring.size(), 28u);
  EXPECT_EQ(disc.size(), 97u);
  EXPECT_EQ(changed(disc2).size(), 21u);
  // A pixel blended once at 0.5 goes from 0 to 50, a second time to 75. Requiring the single-blend
  // value on the whole changed set therefore catches pixels drawn twice.
  EXPECT_EQ(show(with_value(ring5, blended<TypeParam>(0, 100, 0.5f))), show(ring));
  EXPECT_EQ(show(with_value(disc5, blended<TypeParam>(0, 100, 0.5f))), show(disc));
  // The disc is the outline and, on each row, the pixels between its ends;
  // both are symmetric.
  std::set<long long> rows;
  for (const pixel &p : ring) {
    rows.insert(p.second);
    // Mirroring in x and swapping x with y together generate all eight symmetries of the circle.
    // The swap works without an offset because the centre (5, 5) lies on the diagonal.
    EXPECT_TRUE(ring.count(pixel(10 - p.first, p.second)) && ring.count(pixel(p.second, p.first)));
  }
  EXPECT_EQ(rows.size(), 11u);
  for (const long long y : rows) {
    // Both start values lie outside the columns 0 to 10, so the first ring pixel of the row
    // replaces them.
    long long lo = 99, hi = -1;
    for (const pixel &p : ring)
      if (p.second == y) lo = std::min(lo, p.first), hi = std::max(hi, p.first);
    for (long long x = 0; x < 11; ++x) EXPECT_EQ(disc.count(pixel(x, y)) == 1, x >= lo && x <= hi) << x << "," << y;
  }
  // Around (0, 0) only the visible quarter is drawn.
  Kovo<TypeParam> corner = canvas<TypeParam>(11, 11), corner_disc = canvas<TypeParam>(11, 11);
  corner.draw_circle(0, 0, 5, color, 1.0f, true);
  corner_disc.draw_circle(0, 0, 5, color);
  pixel_set quarter, quarter_disc;
  // Moving the ring by -5 puts its centre at (0, 0). Only negative coordinates need removing, as
  // the largest one left is 5 on a canvas of 11.
  for (const pixel &p : shifted(ring, -5, -5))
    if (p.first >= 0 && p.second >= 0) quarter.insert(p);
  for (const pixel &p : shifted(disc, -5, -5))
    if (p.first >= 0 && p.second >= 0) quarter_disc.insert(p);
  EXPECT_EQ(show(changed(corner)), show(quarter));
  EXPECT_EQ(show(changed(corner_disc)), show(quarter_disc));
  // A disc whose centre row is outside still draws its visible rows.
  Kovo<TypeParam> below = canvas<TypeParam>(11, 3);
  // The centre moves from row 5 to row -2, hence the shift by -7. Visible rows 0 to 2 are rows 7
  // to 9 of the full disc, 11, 9 and 7 pixels wide.
  below.draw_circle(5, -2, 5, color);
  pixel_set visible;
  for (const pixel &p : shifted(disc, 0, -7))
    if (p.second >= 0 && p.second < 3) visible.insert(p);
  EXPECT_EQ(show(changed(below)), show(visible));
}

TYPED_TEST(Shapes, CircleChecksInTheirOrder) {
  Kovo<TypeParam> img = canvas<TypeParam>(5, 5);
  const float *none = nullptr;
  const std::string null_color = message(img, "draw_circle(): Specified color is (null).");
  // Outline: the colour first; disc: the rejections first.
  EXPECT_EQ(argument_error([&] { img.draw_circle(2, 2, -1, none, 1.0f, true); }), null_color);
  EXPECT_EQ(argument_error([&] { img.draw_circle(20, 2, 3, none, 1.0f, true); }), null_color);
  // The three silent cases are a negative radius, a disc right of the image (20 - 3 is past column
  // 4) and one above it (-9 + 3 is below 0). Only a disc that passes these tests reaches the
  // colour check.
  EXPECT_EQ(argument_error([&] { img.draw_circle(2, 2, -1, none); }), "");
  EXPECT_EQ(argument_error([&] { img.draw_circle(20, 2, 3, none); }), "");
  EXPECT_EQ(argument_error([&] { img.draw_circle(2, -9, 3, none); }), "");
  EXPECT_EQ(argument_error([&] { img.draw_circle(2, 2, 3, none); }), null_color);
}

TYPED_TEST(Shapes, BoxesInAnyCornerOrder) {
  // The corners are given as x, y, z, c, and the cast passes a single value of the pixel type
  // instead of a pointer to colours.
  const auto box = [](int x0, int y0, int x1, int y1) {
    Kovo<TypeParam> img = canvas<TypeParam>(8, 8, 2, 0, 2);
    img.draw_rectangle(x0, y0, 0, 0, x1, y1, 0, 0, (TypeParam)5);
    return changed(img);
  };
  pixel_set four;
  for (int y = 2; y <= 5; ++y)
    for (int x = 2; x <= 5; ++x) four.insert(pixel(x, y));
  EXPECT_EQ(show(box(5, 5, 2, 2)), show(four));
  EXPECT_EQ(show(box(2, 5, 5, 2)), show(four));
  EXPECT_EQ(show(box(-3, -3, 1, 1)), show(pixels({ { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } })));
  EXPECT_TRUE(box(8, 0, 9, 3).empty());

  // All four axes, the opacity rule on the values.
  Kovo<TypeParam> img = canvas<TypeParam>(4, 4, 3, 10, 3);
  // The z range runs backwards from 2 to 1 and the channel range 1 to 9 is clipped to 1 to 2, so
  // only slices and channels from 1 up change, from 10 to 0.5 * 10 + 0.5 * 50 = 30.
  img.draw_rectangle(1, 1, 2, 1, 1, 1, 1, 9, (TypeParam)50, 0.5f);
  for (unsigned int c = 0; c < 3; ++c)
    for (unsigned int z = 0; z < 3; ++z)
      EXPECT_EQ((double)img(1, 1, z, c), z >= 1 && c >= 1 ? blended<TypeParam>(10, 50, 0.5f) : 10.0) << z << c;
  EXPECT_EQ((double)img(2, 1, 1, 1), 10.0);

  // Colour box: channel c gets color[c] over x, y and z.
  const unsigned char color[3] = { 7, 8, 9 };
  Kovo<TypeParam> colored = canvas<TypeParam>(4, 4, 3, 0, 2);
  // Opacity -1 adds the colour to what is there instead of replacing it: channel 0 goes from 0 to
  // 7 and then to 14, which is why the box is drawn twice and 2 * color[c] is expected.
  colored.draw_rectangle(3, 3, 1, 0, 0, 0, color, -1.0f);
  colored.draw_rectangle(3, 3, 1, 0, 0, 0, color, -1.0f);
  for (unsigned int c = 0; c < 3; ++c) {
    EXPECT_EQ((double)colored(2, 2, 1, c), 2.0 * color[c]);
    EXPECT_EQ((double)colored(0, 0, 0, c), 2.0 * color[c]);
  }
  const unsigned char *none = nullptr;
  EXPECT_EQ(argument_error([&] { colored.draw_rectangle(0, 0, 0, 1, 1, 0, none); }),
            message(colored, "draw_rectangle(): Specified color is (null)."));
}

TYPED_TEST(Shapes, RectangleOutlinesRunClockwise) {
  const float color[1] = { 100 };
  Kovo<TypeParam> two_rows = canvas<TypeParam>(8, 8);
  // With only two rows, the top and bottom edges make up the whole outline and no side pixels
  // remain between them.
  two_rows.draw_rectangle(4, 2, 1, 1, color);
  EXPECT_EQ(show(changed(two_rows)),
            show(pixels({ { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 1 }, { 1, 2 }, { 2, 2 }, { 3, 2 }, { 4, 2 } })));
  // Each of the 12 pixels once: blended once at opacity 0.5.
  Kovo<TypeParam> square = canvas<TypeParam>(8, 8);
  square.draw_rectangle(1, 1, 4, 4, color, 0.5f);
  EXPECT_EQ(changed(square).size(), 12u);
  // A corner shared by two edges would be blended twice, leave this set and make its size less
  // than 12.
  EXPECT_EQ(with_value(square, blended<TypeParam>(0, 100, 0.5f)).size(), 12u);
  // Degenerate rectangles are one line.
  Kovo<TypeParam> flat = canvas<TypeParam>(8, 8), upright = canvas<TypeParam>(8, 8);
  flat.draw_rectangle(1, 3, 6, 3, color);
  upright.draw_rectangle(2, 6, 2, 1, color);
  EXPECT_EQ(changed(flat).size(), 6u);
  EXPECT_EQ(changed(upright).size(), 6u);
  // A dash pattern runs on around the outline without restarting: the
  // same pixels as the reference walks of the four edges in clockwise order.
  Kovo<TypeParam> dashed = canvas<TypeParam>(12, 12);
  dashed.draw_rectangle(9, 8, 1, 1, color, 1.0f, 0xE38E38E3U);
  unsigned int hatch = 0;
  // The corners belong to the top and bottom edges, so the sides cover only rows 2 to 7. hatch
  // carries the pattern position from walk to walk, and only the first walk resets it; the order
  // of the four walks therefore matters.
  pixel_set expected = drawn_pixels(reference_walk(1, 1, 9, 1, 12, 12, 0xE38E38E3U, hatch, true));
  for (const pixel &p : drawn_pixels(reference_walk(9, 2, 9, 7, 12, 12, 0xE38E38E3U, hatch, false))) expected.insert(p);
  for (const pixel &p : drawn_pixels(reference_walk(9, 8, 1, 8, 12, 12, 0xE38E38E3U, hatch, false))) expected.insert(p);
  for (const pixel &p : drawn_pixels(reference_walk(1, 7, 1, 2, 12, 12, 0xE38E38E3U, hatch, false))) expected.insert(p);
  EXPECT_EQ(show(changed(dashed)), show(expected));
}

TYPED_TEST(Shapes, ArrowShaftAndHead) {
  const float color[1] = { 1 };
  Kovo<TypeParam> img = canvas<TypeParam>(24, 20);
  img.draw_arrow(20, 10, 10, 10, color);
  // The tip is the second point, (10, 10), and the head reaches back to x = 14. The shaft adds
  // only columns 15 to 20, since the triangle already covers the rest.
  pixel_set expected = reference_triangle_pixels(10, 10, 14, 8, 14, 12, 24, 20);
  for (int x = 15; x <= 20; ++x) expected.insert(pixel(x, 10));
  EXPECT_EQ(show(changed(img)), show(expected));
  Kovo<TypeParam> dot = canvas<TypeParam>(8, 8);
  dot.draw_arrow(3, 4, 3, 4, color);
  EXPECT_EQ(show(changed(dot)), show(pixels({ { 3, 4 } })));
  // The pattern applies to the shaft only.
  Kovo<TypeParam> dashed = canvas<TypeParam>(24, 20);
  // Only the first pattern position is set, so the shaft leaves a single pixel at the tail (20,
  // 10), where its line starts, while the head stays solid.
  dashed.draw_arrow(20, 10, 10, 10, color, 1.0f, 0x80000000U);
  expected = reference_triangle_pixels(10, 10, 14, 8, 14, 12, 24, 20);
  expected.insert(pixel(20, 10));
  EXPECT_EQ(show(changed(dashed)), show(expected));
}

TYPED_TEST(Shapes, GaussianValuesAndTensorChecks) {
  const float color[2] = { 200, 100 };
  Kovo<float> identity(2, 2, 1, 1, 0.0f);
  identity(0, 0) = identity(1, 1) = 1;
  // The fill of 77 must vanish everywhere: at full opacity even pixels far from the centre are
  // overwritten with values near 0.
  Kovo<TypeParam> img = canvas<TypeParam>(6, 5, 2, 77);
  img.draw_gaussian(2.0f, 2.0f, identity, color);
  for (unsigned int y = 0; y < 5; ++y)
    for (unsigned int x = 0; x < 6; ++x) {
      const double r2 = (x - 2.0) * (x - 2.0) + (y - 2.0) * (y - 2.0), g = std::exp(-r2 / 2);
      for (unsigned int c = 0; c < 2; ++c) {
        // One step away, 200 * exp(-0.5) is about 121.3, stored as 121 in unsigned char.
        // Truncation can turn a tiny rounding difference into a whole step, hence the tolerance of
        // 1; other types get a tolerance relative to the colour.
        if (std::is_same<TypeParam, unsigned char>::value)
          EXPECT_NEAR((double)img(x, y, 0, c), std::trunc(color[c] * g), 1.0) << x << "," << y;
        else
          EXPECT_NEAR((double)img(x, y, 0, c), color[c] * g, 1e-4 * color[c]) << x << "," << y;
      }
    }
  EXPECT_EQ((double)img(2, 2, 0, 0), 200.0);
  // 2 x identity: exp(-r^2 / 8); an anisotropic tensor stretches along x.
  Kovo<float> wide(2, 2, 1, 1, 0.0f);
  // The diagonal entries act as standard deviations: 4 pixels along x and 1 pixel along y both
  // give exp(-0.5), about 121.3 for colour 200. The tolerance of 1 below covers truncated and
  // fractional pixel types alike.
  wide(0, 0) = 4;
  wide(1, 1) = 1;
  Kovo<TypeParam> spot = canvas<TypeParam>(9, 9, 2);
  spot.draw_gaussian(4.0f, 4.0f, wide, color);
  EXPECT_NEAR((double)spot(8, 4, 0, 0), std::trunc(200 * std::exp(-0.5)), 1.0);
  EXPECT_NEAR((double)spot(4, 5, 0, 0), std::trunc(200 * std::exp(-0.5)), 1.0);

  const float *none = nullptr;
  Kovo<float> planes(2, 2, 1, 3, 1.0f), big(3, 3, 1, 1, 1.0f);
  for (const Kovo<float> *t : { &planes, &big }) {
    // The colour is null too, so the tensor is checked first. The message contains the address of
    // the tensor's data, so the expected text must be built from the very object passed in.
    EXPECT_EQ(argument_error([&] { img.draw_gaussian(0, 0, *t, none); }),
              message(img, format("draw_gaussian(): Specified tensor (%u,%u,%u,%u,%p) is not a 2x2 matrix.", t->width,
                                  t->height, t->depth, t->spectrum, (const void *)t->data)));
  }
  EXPECT_EQ(argument_error([&] { img.draw_gaussian(0, 0, identity, none); }),
            message(img, "draw_gaussian(): Specified color is (null)."));
  Kovo<TypeParam> empty;
  // Tensor and colour are both invalid here, yet an empty image returns before either is checked.
  EXPECT_EQ(argument_error([&] { empty.draw_gaussian(0, 0, big, none); }), "");
}

} // namespace

} // namespace shape_test
