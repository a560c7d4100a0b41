// Graphs as exact pixel sets on small images: where segments, splines,
// bars and markers land, the automatic vertical range, the pattern phase
// of the spline, and series that draw nothing.
#include <cmath>
#include <limits>
#include <vector>

#include "tests/draw/draw_test_util.h"

namespace graph_test {

using namespace draw_test;

namespace {

const float colour[4] = { 9, 9, 9, 9 };

template<typename t> Kovo<t> series(std::initializer_list<double> values) {
  Kovo<t> res((unsigned int)values.size(), 1, 1, 1);
  unsigned int k = 0;
  for (const double v : values) res[k++] = (t)v;
  return res;
}

// The pixels of the solid lines between consecutive points.
pixel_set polyline(const std::vector<pixel> &points, long long w, long long h) {
  pixel_set res;
  for (std::size_t k = 1; k < points.size(); ++k) {
    unsigned int hatch = 0;
    const pixel_set s = drawn_pixels(reference_walk(points[k - 1].first, points[k - 1].second, points[k].first,
                                                    points[k].second, w, h, ~0U, hatch, true));
    res.insert(s.begin(), s.end());
  }
  return res;
}

template<typename T> class Graph : public ::testing::Test {};
TYPED_TEST_SUITE(Graph, image_types);

TYPED_TEST(Graph, SegmentsEndWhereMarkersDoNot) {
  // 10 x 5 with 0, 1, 2 and the automatic range: rows 4, 2 and 0.
  Kovo<TypeParam> img = canvas<TypeParam>(10, 5);
  img.draw_graph(series<float>({ 0, 1, 2 }), colour, 1, 1, 0, 0, 0);
  EXPECT_EQ(show(changed(img)), show(polyline({ { 0, 4 }, { 4, 2 }, { 9, 0 } }, 10, 5)));
  Kovo<TypeParam> marks = canvas<TypeParam>(10, 5);
  marks.draw_graph(series<double>({ 0, 1, 2 }), colour, 1, 0, 1, 0, 0);
  EXPECT_EQ(show(changed(marks)), show(pixels({ { 0, 4 }, { 5, 2 }, { 9, 0 } })));
}

TYPED_TEST(Graph, VerticalRange) {
  struct range_case {
    std::vector<double> values;
    unsigned int height;
    double ymin, ymax;
    pixel_set expected;  // markers
  };
  const std::vector<range_case> cases = {
    // A constant series c is drawn with the range c - 1 .. c + 1: the
    // middle row on an odd height. On height 6 the float step 0.4 is a
    // little above 2/5, so 1 / step + 0.5 stays below 3: row 2.
    { { 3, 3, 3 }, 5, 0, 0, pixels({ { 0, 2 }, { 5, 2 }, { 9, 2 } }) },
    { { 3, 3, 3 }, 9, 0, 0, pixels({ { 0, 4 }, { 5, 4 }, { 9, 4 } }) },
    { { 3, 3, 3 }, 6, 0, 0, pixels({ { 0, 2 }, { 5, 2 }, { 9, 2 } }) },
    // Given explicitly, ymin is the top row.
    { { 0, 1 }, 5, 0, 1, pixels({ { 0, 0 }, { 9, 4 } }) },
    { { 0, 0.5 }, 5, 0, 1, pixels({ { 0, 0 }, { 9, 2 } }) },
    // Swapped: larger values higher up.
    { { 0, 1 }, 5, 1, 0, pixels({ { 0, 4 }, { 9, 0 } }) },
    // Values outside the range fall off the image.
    { { 0, 5, 1 }, 5, 0, 1, pixels({ { 0, 0 }, { 9, 4 } }) },
  };
  for (const range_case &c : cases) {
    Kovo<TypeParam> img = canvas<TypeParam>(10, c.height);
    Kovo<float> data((unsigned int)c.values.size());
    for (unsigned int k = 0; k < data.width; ++k) data[k] = (float)c.values[k];
    img.draw_graph(data, colour, 1, 0, 1, c.ymin, c.ymax);
    EXPECT_EQ(show(changed(img)), show(c.expected)) << c.ymin << " " << c.ymax << " " << c.values.size();
  }
}

TYPED_TEST(Graph, OneValueIsAFullWidthLine) {
  Kovo<TypeParam> img = canvas<TypeParam>(7, 5);
  img.draw_graph(series<double>({ 5 }), colour, 1, 1, 0, 0, 0);
  pixel_set row;
  for (long long x = 0; x < 7; ++x) row.insert(pixel(x, 2));
  EXPECT_EQ(show(changed(img)), show(row));
}

TYPED_TEST(Graph, BarsSwapTheirEdgesBelowTheBaseline) {
  // 2 and -2 on 8 x 9: rows 0 and 8, baseline row 4; colour 100 gives the
  // bright shade 120 and the dark shade 40.
  Kovo<TypeParam> img = canvas<TypeParam>(8, 9);
  const float c[1] = { 100 };
  img.draw_graph(series<float>({ 2, -2 }), c, 1, 3, 0, 0, 0);
  const int expected[9][8] = {
    { 120, 120, 120, 120, 0, 0, 0, 0 },       { 40, 100, 100, 120, 0, 0, 0, 0 },
    { 40, 100, 100, 120, 0, 0, 0, 0 },        { 40, 100, 100, 120, 0, 0, 0, 0 },
    { 40, 40, 40, 120, 120, 120, 120, 120 },  { 0, 0, 0, 0, 40, 100, 100, 120 },
    { 0, 0, 0, 0, 40, 100, 100, 120 },        { 0, 0, 0, 0, 40, 100, 100, 120 },
    { 0, 0, 0, 0, 40, 40, 40, 40 },
  };
  for (unsigned int y = 0; y < 9; ++y)
    for (unsigned int x = 0; x < 8; ++x) EXPECT_EQ((int)img(x, y), expected[y][x]) << x << "," << y;
  // Bar markers sit in the middle of their bars: width / (2 siz) = 2 added.
  Kovo<TypeParam> marks = canvas<TypeParam>(8, 9);
  marks.draw_graph(series<float>({ 2, -2 }), c, 1, 3, 1, 0, 0);
  EXPECT_EQ(marks(2, 0), 100);
  EXPECT_EQ(marks(6, 8), 100);
}

TYPED_TEST(Graph, SplineKeepsThePatternPhase) {
  // A constant series: every spline step is a two-pixel line on row 2,
  // walked from its first point with the pattern running on.
  const unsigned int pattern = 0xCCCCCCCCU;
  for (const int before : { 1, 2, 3, 4 }) {
    Kovo<TypeParam> img = canvas<TypeParam>(12, 5), scratch = canvas<TypeParam>(4, 1);
    unsigned int hatch = 0;
    scratch.draw_line(0, 0, before - 1, 0, colour, 1, pattern, true);
    reference_walk(0, 0, before - 1, 0, 4, 1, pattern, hatch, true);
    img.draw_graph(series<float>({ 3, 3, 3 }), colour, 1, 2, 0, 0, 0, pattern);
    pixel_set expected;
    for (long long x = 1; x < 12; ++x) {
      const pixel_set s = drawn_pixels(reference_walk(x, 2, x + 1, 2, 12, 5, pattern, hatch, false));
      expected.insert(s.begin(), s.end());
    }
    EXPECT_EQ(show(changed(img)), show(expected)) << before;
  }
}

TYPED_TEST(Graph, SplineFollowsTheValues) {
  // Linear data: the Catmull-Rom curve reproduces it, between the values
  // too (0, 2, 4 on a width of 5 samples 1 and 3 half-way). Column x draws
  // from the previous row to its own row at x + 1; column 0 draws nothing.
  const pixel_set expected = pixels({ { 1, 0 }, { 2, 1 }, { 3, 2 }, { 4, 3 } });
  Kovo<TypeParam> img = canvas<TypeParam>(5, 5);
  img.draw_graph(series<double>({ 0, 1, 2, 3, 4 }), colour, 1, 2, 0, 0, 4);
  EXPECT_EQ(show(changed(img)), show(expected));
  Kovo<TypeParam> halves = canvas<TypeParam>(5, 5);
  halves.draw_graph(series<float>({ 0, 2, 4 }), colour, 1, 2, 0, 0, 4);
  EXPECT_EQ(show(changed(halves)), show(expected));
}

TYPED_TEST(Graph, Markers) {
  // One value in the middle of an 11 x 11 image (range 0..10, value 5).
  const auto drawn = [](unsigned int type) {
    Kovo<TypeParam> centre = canvas<TypeParam>(21, 11);
    centre.draw_graph(series<float>({ 5, 5, 5 }), colour, 1, 0, type, 0, 10);
    return changed(centre);
  };
  // Three values on width 21: centres at x = 0, 10 and 20, row 5.
  const pixel_set upright = polyline({ { 7, 5 }, { 13, 5 } }, 21, 11);
  pixel_set cross = upright;
  for (long long y = 2; y <= 8; ++y) cross.insert(pixel(10, y));
  pixel_set expected;
  for (const long long x : { 0LL, 10LL, 20LL })
    for (const pixel &p : cross)
      if (p.first - 10 + x >= 0 && p.first - 10 + x < 21) expected.insert(pixel(p.first - 10 + x, p.second));
  EXPECT_EQ(show(drawn(2)), show(expected));
  const pixel_set diamond = drawn(7);
  EXPECT_TRUE(diamond.count(pixel(10, 1)) && diamond.count(pixel(14, 5)) && diamond.count(pixel(12, 3)));
  EXPECT_FALSE(diamond.count(pixel(10, 5)));
  const pixel_set square = drawn(6);
  EXPECT_TRUE(square.count(pixel(7, 2)) && square.count(pixel(13, 8)) && square.count(pixel(10, 2)));
  EXPECT_FALSE(square.count(pixel(10, 5)));
  EXPECT_EQ(drawn(6).size(), 24U + 2 * 13U);  // two squares clipped to their inner halves
  const pixel_set diagonal = drawn(3);
  EXPECT_TRUE(diagonal.count(pixel(7, 2)) && diagonal.count(pixel(13, 8)) && diagonal.count(pixel(7, 8)));
  EXPECT_FALSE(diagonal.count(pixel(10, 2)));
  const pixel_set disc = drawn(4), ring = drawn(5);
  EXPECT_TRUE(disc.count(pixel(10, 5)) && disc.count(pixel(13, 5)));
  EXPECT_FALSE(ring.count(pixel(10, 5)));
  EXPECT_TRUE(ring.count(pixel(13, 5)) && ring.count(pixel(10, 8)));
  // Vertex types are taken modulo 8: 9 draws points, 8 nothing.
  EXPECT_EQ(show(drawn(9)), show(drawn(1)));
  EXPECT_EQ(show(drawn(1)), show(pixels({ { 0, 5 }, { 10, 5 }, { 20, 5 } })));
  EXPECT_TRUE(drawn(8).empty());
}

TYPED_TEST(Graph, NothingToDraw) {
  Kovo<TypeParam> img = canvas<TypeParam>(10, 5);
  for (const int plot : { 0, 1, 2, 3 }) {
    img.draw_graph(Kovo<float>(), colour, 1, plot, 1, 0, 0);
    img.draw_graph(Kovo<double>(), colour, 1, plot, 1, 2, 2);
  }
  Kovo<TypeParam> flat = canvas<TypeParam>(10, 1);
  flat.draw_graph(series<float>({ 0, 1 }), colour, 1, 1, 1, 0, 0);
  EXPECT_TRUE(changed(img).empty());
  EXPECT_TRUE(changed(flat).empty());
  EXPECT_EQ(argument_error([&] { img.draw_graph(series<float>({ 1 }), (const float *)nullptr); }),
            message(img, "draw_graph(): Specified color is (null)."));
}

TYPED_TEST(Graph, ValuesThatAreNotNumbersAreLeftOut) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const int plot : { 1, 2, 3 }) {
    Kovo<TypeParam> img = canvas<TypeParam>(10, 5);
    img.draw_graph(series<double>({ 0, nan, 2 }), colour, 1, plot, 1, 0, 2);
    // The marker of 0 at (0, 0) stays, nothing lands on a row of its own.
    EXPECT_TRUE(changed(img).count(pixel(0, 0))) << plot;
    // A range whose width is 0 as a float: no row is a number.
    Kovo<TypeParam> narrow = canvas<TypeParam>(10, 5);
    narrow.draw_graph(series<double>({ 0, 1e-300 }), colour, 1, plot, 1, 0, 1e-300);
    EXPECT_TRUE(changed(narrow).empty()) << plot;
  }
  Kovo<TypeParam> img = canvas<TypeParam>(10, 5);
  img.draw_graph(series<double>({ 0, nan, 2 }), colour, 1, 1, 0, 0, 2);
  EXPECT_TRUE(changed(img).empty());
}

} // namespace

} // namespace graph_test
