// Polygons and ellipses: the filled polygon against a reference model of
// its crossing rule and the even-odd inside of the shape, the outline with
// its pattern running around, the shortcuts for one to three points, the
// filled and outlined ellipses and their shortcuts, and the checks.
#include <random>

#include "draw_test_util.h"

namespace polygon_test {

namespace {

using namespace draw_test;

template<typename T> class Polygons : public ::testing::Test {};
TYPED_TEST_SUITE(Polygons, image_types);

typedef std::vector<std::pair<int, int>> point_list;

Kovo<int> point_set(const point_list &p) {
  Kovo<int> res((unsigned int)p.size(), 2);
  for (std::size_t k = 0; k < p.size(); ++k) {
    res((unsigned int)k, 0) = p[k].first;
    res((unsigned int)k, 1) = p[k].second;
  }
  return res;
}

// The filled polygon of n >= 4 points by its definition: the crossings of
// each edge with the rows, local extrema counted twice, sorted per row and
// taken in pairs, a pair starting where the previous one ended moved by one.
pixel_set reference_fill(const point_list &p, long long w, long long h) {
  const long long n = (long long)p.size();
  long long ymin = p[0].second, ymax = ymin;
  for (const auto &q : p) ymin = std::min<long long>(ymin, q.second), ymax = std::max<long long>(ymax, q.second);
  const long long ylo = std::max(ymin, 0LL), yhi = std::min(ymax, h - 1);
  std::vector<std::vector<long long>> rows((std::size_t)std::max(0LL, yhi - ylo + 1));
  for (long long i = 0; i < n; ++i) {
    const long long j = (i + 1) % n, xa = p[i].first, ya = p[i].second, dx = p[j].first - xa, dy = p[j].second - ya;
    if (!dy) continue;
    long long k = (j + 1) % n;
    while (p[k].second == p[j].second) k = (k + 1) % n;
    const long long sy = dy > 0 ? 1 : -1, ady = dy * sy;
    const long long count = sign_of(p[k].second - p[j].second) == sy ? ady : ady + 1;
    for (long long r = 0; r < count; ++r) {
      const long long y = ya + r * sy;
      if (y < ylo || y > yhi) continue;
      rows[(std::size_t)(y - ylo)].push_back(xa + (long long)(((i128)sign_of(dx) * (ady / 2) + (i128)r * dx) / ady));
    }
  }
  pixel_set res;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::sort(rows[r].begin(), rows[r].end());
    long long previous = w;
    for (std::size_t k = 0; k + 1 < rows[r].size(); k += 2) {
      const long long start = std::max(rows[r][k] == previous ? rows[r][k] + 1 : rows[r][k], 0LL),
                      end = std::min(rows[r][k + 1], w - 1);
      previous = end;
      for (long long x = start; x <= end; ++x) res.insert(pixel(x, ylo + (long long)r));
    }
  }
  return res;
}

// True when (x, y) lies strictly inside the polygon by the even-odd rule
// and on none of its edges.
bool strictly_inside(const point_list &p, double x, double y) {
  bool inside = false;
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    const double xi = p[i].first, yi = p[i].second, xj = p[j].first, yj = p[j].second;
    const double cross = (xj - xi) * (y - yi) - (yj - yi) * (x - xi);
    if (cross == 0 && x >= std::min(xi, xj) && x <= std::max(xi, xj) && y >= std::min(yi, yj) &&
        y <= std::max(yi, yj))
      return false;
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

template<typename T>
pixel_set filled(const point_list &p, unsigned int w, unsigned int h) {
  const float color[1] = { 100 };
  Kovo<T> img = canvas<T>(w, h);
  img.draw_polygon(point_set(p), color, 1.0f);
  return changed(img);
}

TYPED_TEST(Polygons, FilledShapesFollowTheCrossingRule) {
  const std::vector<point_list> shapes = {
    { { 2, 2 }, { 12, 2 }, { 12, 10 }, { 2, 10 } },                                // horizontal edges
    { { 1, 1 }, { 14, 1 }, { 14, 12 }, { 9, 12 }, { 9, 5 }, { 6, 5 }, { 6, 12 }, { 1, 12 } }, // concave U
    { { 7, 0 }, { 9, 6 }, { 15, 7 }, { 9, 9 }, { 7, 15 }, { 5, 9 }, { -1, 7 }, { 5, 6 } }, // star, clipped
    { { 0, 0 }, { 14, 13 }, { 14, 0 }, { 0, 13 } },                                // self-crossing bow tie
    { { 3, -20 }, { 30, 4 }, { 4, 40 }, { -25, 6 }, { 2, 2 } },                    // far outside
    { { 2, 2 }, { 8, 2 }, { 8, 2 }, { 8, 8 }, { 5, 5 }, { 2, 8 } },                // duplicate and dent
  };
  for (const point_list &p : shapes) {
    SCOPED_TRACE(::testing::Message() << "shape of " << p.size() << " points starting " << p[0].first << ","
                                      << p[0].second);
    const pixel_set got = filled<TypeParam>(p, 16, 14);
    EXPECT_EQ(show(got), show(reference_fill(p, 16, 14)));
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 16; ++x)
        if (strictly_inside(p, x, y)) {
          EXPECT_TRUE(got.count(pixel(x, y))) << x << "," << y;
        }
  }
  // The top row of a horizontal top edge is filled between the edge's ends.
  const pixel_set square = filled<TypeParam>(shapes[0], 16, 14);
  for (int x = 2; x <= 12; ++x) EXPECT_TRUE(square.count(pixel(x, 2))) << x;
  // Random polygons against the reference.
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> coord(-5, 20), count(4, 9);
  for (int k = 0; k < 100; ++k) {
    point_list p(count(rng));
    for (auto &q : p) q = { coord(rng), coord(rng) };
    int ymin = p[0].second, ymax = ymin;
    for (const auto &q : p) ymin = std::min(ymin, q.second), ymax = std::max(ymax, q.second);
    if (ymin == ymax) continue;
    ASSERT_EQ(show(filled<TypeParam>(p, 16, 14)), show(reference_fill(p, 16, 14))) << k;
  }
}

TYPED_TEST(Polygons, FilledShortcutsForFewPoints) {
  const float color[1] = { 100 };
  // Four points on one row: one solid line from xmin to xmax.
  EXPECT_EQ(show(filled<TypeParam>({ { 5, 3 }, { 2, 3 }, { 9, 3 }, { 4, 3 } }, 16, 8)),
            show(pixels({ { 2, 3 }, { 3, 3 }, { 4, 3 }, { 5, 3 }, { 6, 3 }, { 7, 3 }, { 8, 3 }, { 9, 3 } })));
  // Three points: the flat triangle; two: a line; one: a point.
  EXPECT_EQ(show(filled<TypeParam>({ { 1, 1 }, { 12, 4 }, { 3, 10 } }, 16, 14)),
            show(reference_triangle_pixels(1, 1, 12, 4, 3, 10, 16, 14)));
  unsigned int hatch = 0;
  EXPECT_EQ(show(filled<TypeParam>({ { 1, 1 }, { 12, 4 } }, 16, 14)),
            show(drawn_pixels(reference_walk(1, 1, 12, 4, 16, 14, ~0U, hatch, true))));
  EXPECT_EQ(show(filled<TypeParam>({ { 4, 5 } }, 16, 14)), show(pixels({ { 4, 5 } })));
  // A polygon wholly outside draws nothing.
  EXPECT_TRUE(filled<TypeParam>({ { 20, 1 }, { 30, 1 }, { 30, 9 }, { 20, 9 } }, 16, 14).empty());
  // Blending: each pixel once, even where two pairs meet.
  Kovo<TypeParam> img = canvas<TypeParam>(16, 14);
  const point_list bow = { { 0, 0 }, { 14, 13 }, { 14, 0 }, { 0, 13 } };
  img.draw_polygon(point_set(bow), color, 0.5f);
  EXPECT_EQ(show(with_value(img, blended<TypeParam>(0, 100, 0.5f))), show(reference_fill(bow, 16, 14)));
}

TYPED_TEST(Polygons, OutlinesRunOnePatternAround) {
  const float color[1] = { 100 };
  const unsigned int pattern = 0xF3C3F0F3U;
  // A square whose last point repeats the first: the closing segment has
  // length 0 and still takes one pattern position.
  const point_list square = { { 1, 1 }, { 9, 1 }, { 9, 9 }, { 9, 9 }, { 1, 9 }, { 1, 1 } };
  Kovo<TypeParam> img = canvas<TypeParam>(12, 12);
  img.draw_polygon(point_set(square), color, 1.0f, pattern);
  unsigned int hatch = 0;
  pixel_set expected = drawn_pixels(reference_walk(1, 1, 9, 1, 12, 12, pattern, hatch, true));
  const int kept[][4] = { { 9, 1, 9, 9 }, { 9, 9, 1, 9 }, { 1, 9, 1, 1 }, { 1, 1, 1, 1 } };
  for (const auto &s : kept)
    for (const pixel &q : drawn_pixels(reference_walk(s[0], s[1], s[2], s[3], 12, 12, pattern, hatch, false)))
      expected.insert(q);
  EXPECT_EQ(show(changed(img)), show(expected));
  // The next line with init_hatch false goes on after the closing segment.
  img.draw_line(0, 11, 11, 11, color, 1.0f, pattern, false);
  for (const pixel &q : drawn_pixels(reference_walk(0, 11, 11, 11, 12, 12, pattern, hatch, false))) expected.insert(q);
  EXPECT_EQ(show(changed(img)), show(expected));

  // One and two points; all points equal: one zero-length line.
  Kovo<TypeParam> one = canvas<TypeParam>(8, 8), same = canvas<TypeParam>(8, 8), two = canvas<TypeParam>(8, 8);
  one.draw_polygon(point_set({ { 3, 4 } }), color, 1.0f, pattern);
  same.draw_polygon(point_set({ { 3, 4 }, { 3, 4 }, { 3, 4 } }), color, 1.0f, ~0U);
  two.draw_polygon(point_set({ { 0, 0 }, { 7, 3 } }), color, 1.0f, 0x80000000U);
  EXPECT_EQ(show(changed(one)), show(pixels({ { 3, 4 } })));
  EXPECT_EQ(show(changed(same)), show(pixels({ { 3, 4 } })));
  EXPECT_EQ(show(changed(two)), show(pixels({ { 0, 0 } })));
}

TYPED_TEST(Polygons, PointSetAndColourChecks) {
  Kovo<TypeParam> img = canvas<TypeParam>(8, 8);
  const float color[1] = { 1 }, *none = nullptr;
  const Kovo<int> one_row(4, 1, 1, 1, 2), three_rows(4, 3, 1, 1, 2), two_rows(4, 2, 1, 1, 2), short_row(2, 1, 1, 1, 2);
  const auto invalid = [&](const Kovo<int> &p) {
    return message(img, format("draw_polygon(): Invalid specified point set (%u,%u,%u,%u).", p.width, p.height,
                               p.depth, p.spectrum));
  };
  EXPECT_EQ(argument_error([&] { img.draw_polygon(two_rows, none); }),
            message(img, "draw_polygon(): Specified color is (null)."));
  EXPECT_EQ(argument_error([&] { img.draw_polygon(one_row, none, 1.0f, 0xFFU); }),
            message(img, "draw_polygon(): Specified color is (null)."));
  EXPECT_EQ(argument_error([&] { img.draw_polygon(three_rows, color); }), invalid(three_rows));
  EXPECT_EQ(argument_error([&] { img.draw_polygon(one_row, color); }), invalid(one_row));
  EXPECT_EQ(argument_error([&] { img.draw_polygon(one_row, color, 1.0f, 0xFFU); }), invalid(one_row));
  // Fewer than three points need row 1 as well: refused, not read past the set.
  EXPECT_EQ(argument_error([&] { img.draw_polygon(short_row, color, 1.0f, 0xFFU); }), invalid(short_row));
  EXPECT_EQ(argument_error([&] { img.draw_polygon(three_rows, color, 1.0f, ~0U); }), "");
  EXPECT_TRUE(changed(img).size() > 0);
  Kovo<TypeParam> empty;
  EXPECT_EQ(argument_error([&] { empty.draw_polygon(three_rows, none); }), "");
  EXPECT_EQ(argument_error([&] { img.draw_polygon(Kovo<int>(), none); }), "");
}

// ---- Ellipses ----

// The filled ellipse by its row formula, in single precision.
pixel_set reference_ellipse(int x0, int y0, float r1, float r2, float angle, long long w, long long h) {
  const float rad = (float)(angle * 0.017453292519943295), c = std::cos(rad), s = std::sin(rad);
  const float A = 1 / (r1 * r1), B = 1 / (r2 * r2), P = c * c * A + s * s * B, Q = s * s * A + c * c * B,
              K = -2 * (B - A) * s * c, rmax = std::max(r1, r2);
  pixel_set res;
  const long long first = (long long)std::max(std::floor((float)y0 - rmax), 0.0f),
                  last = (long long)std::min(std::ceil((float)y0 + rmax), (float)(h - 1));
  for (long long y = first; y <= last; ++y) {
    const float Y = (float)(y - y0) + 0.5f, b = K * Y, D = 4 * P * (1 - Q * Y * Y) + b * b;
    if (D < 0) continue;
    const float R = std::sqrt(D);
    const long long left = std::max(0LL, x0 + (long long)std::floor(0.5f - (R + b) * (0.5f / P))),
                    right = std::min(w - 1, x0 + (long long)std::floor((R - b) * (0.5f / P) + 0.5f));
    for (long long x = left; x <= right; ++x) res.insert(pixel(x, y));
  }
  return res;
}

TYPED_TEST(Polygons, FilledEllipsesByRows) {
  const float color[1] = { 100 };
  struct ellipse_case {
    int x0, y0;
    float r1, r2, angle;
  };
  const ellipse_case cases[] = { { 10, 8, 7, 3, 0 }, { 10, 8, 7.6f, 2.2f, 30 }, { 3, 14, 9, 4, -70 },
                                 { 10, 8, 1, 5, 90 }, { -4, 2, 6, 2, 10 } };
  for (const ellipse_case &e : cases) {
    SCOPED_TRACE(::testing::Message() << e.r1 << "," << e.r2 << "," << e.angle);
    Kovo<TypeParam> img = canvas<TypeParam>(21, 17);
    img.draw_ellipse(e.x0, e.y0, e.r1, e.r2, e.angle, color, 1.0f, 0U, true);
    const pixel_set got = changed(img);
    EXPECT_EQ(show(got), show(reference_ellipse(e.x0, e.y0, e.r1, e.r2, e.angle, 21, 17)));
    EXPECT_FALSE(got.empty());
  }
  // Equal rounded radii: the circles; both below 0.5: one point.
  Kovo<TypeParam> e3 = canvas<TypeParam>(11, 11), c3 = canvas<TypeParam>(11, 11), o3 = canvas<TypeParam>(11, 11),
                  oc3 = canvas<TypeParam>(11, 11), dot = canvas<TypeParam>(11, 11);
  e3.draw_ellipse(5, 5, 3.2f, 2.9f, 40, color, 1.0f, 0U, true);
  c3.draw_circle(5, 5, 3, color);
  o3.draw_ellipse(5, 5, 3, 3, 0, color, 1.0f, ~0U, false);
  oc3.draw_circle(5, 5, 3, color, 1.0f, true);
  dot.draw_ellipse(5, 5, 0.4f, 0.4f, 0, color, 1.0f, 0U, true);
  EXPECT_EQ(show(changed(e3)), show(changed(c3)));
  EXPECT_EQ(show(changed(o3)), show(changed(oc3)));
  EXPECT_EQ(show(changed(dot)), show(pixels({ { 5, 5 } })));
  // One radius 0 and the other at least 0.5: the row ends are not finite,
  // nothing is drawn.
  Kovo<TypeParam> flat = canvas<TypeParam>(11, 11);
  flat.draw_ellipse(5, 5, 0, 4, 0, color, 1.0f, 0U, true);
  flat.draw_ellipse(5, 5, 4, 0, 25, color, 1.0f, 0U, true);
  EXPECT_TRUE(changed(flat).empty());
}

TYPED_TEST(Polygons, OutlinedEllipseIsAPolygonOfItsPoints) {
  const float color[1] = { 100 };
  const unsigned int pattern = 0xFFF0FFF0U;
  Kovo<TypeParam> img = canvas<TypeParam>(30, 30), ref = canvas<TypeParam>(30, 30);
  img.draw_ellipse(14, 15, 10, 6, 20, color, 1.0f, pattern, false);
  // rmax = 10: 60 points.
  const float rad = (float)(20 * 0.017453292519943295), c = std::cos(rad), s = std::sin(rad);
  point_list p;
  for (int i = 0; i < 60; ++i) {
    const float t = (float)(i * 2 * 3.141592653589793 / 60), ci = std::cos(t), si = std::sin(t);
    p.push_back({ (int)std::floor(14.0f + 0.5f + ci * 10 * c - si * 6 * s),
                  (int)std::floor(15.0f + 0.5f + si * 6 * c + ci * 10 * s) });
  }
  ref.draw_polygon(point_set(p), color, 1.0f, pattern);
  EXPECT_EQ(show(changed(img)), show(changed(ref)));
  EXPECT_GT(changed(img).size(), 20u);
}

TYPED_TEST(Polygons, EllipseRejectionsAndChecks) {
  Kovo<TypeParam> img = canvas<TypeParam>(10, 10);
  const float *none = nullptr;
  // Nothing, without error: pattern 0 outlined, negative or NaN radii, outside.
  EXPECT_EQ(argument_error([&] { img.draw_ellipse(5, 5, 3, 4, 0, none, 1.0f, 0U, false); }), "");
  EXPECT_EQ(argument_error([&] { img.draw_ellipse(5, 5, -3, 4, 0, none, 1.0f, ~0U, true); }), "");
  EXPECT_EQ(argument_error([&] { img.draw_ellipse(5, 5, 3, NAN, 0, none, 1.0f, ~0U, true); }), "");
  EXPECT_EQ(argument_error([&] { img.draw_ellipse(13, 5, 3, 2, 0, none, 1.0f, ~0U, true); }), "");
  EXPECT_EQ(argument_error([&] { img.draw_ellipse(5, -4, 3, 2, 0, none, 1.0f, ~0U, true); }), "");
  EXPECT_EQ(argument_error([&] { img.draw_ellipse(5, 5, 3, 2, 0, none, 1.0f, ~0U, true); }),
            message(img, "draw_ellipse(): Specified color is (null)."));
  const float color[1] = { 1 };
  // Radii so large that the outline cannot be a point set: an error.
  EXPECT_EQ(argument_error([&] { img.draw_ellipse(5, 5, 1e30f, 2, 0, color, 1.0f, ~0U, false); }),
            message(img, "draw_ellipse(): Specified radii (1e+30,2) are too large."));
  EXPECT_TRUE(changed(img).empty());
}

} // namespace

} // namespace polygon_test
